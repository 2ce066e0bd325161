// orbel-sim: the simulated ORBEL as a separate process, on the cross-process MIDI bridge or a JACK server.
#include <sys/prctl.h>

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/VirtualHub.h"
#include "tools/CommandLine/CommandLineParsing.h"
#include "tools/OrbelSimulator/OrbelSimulator.h"
#include "tools/OrbelSimulator/SimulatorBridgeRelay.h"
#include "tools/OrbelSimulator/SimulatorJackRelay.h"

namespace {

// Printed on stdout for --help and on stderr after any usage error. The defaults in parentheses
// are not applied by the parser: an option left out keeps whatever OrbelSimulatorOptions starts
// with.
constexpr const char* kUsage =
    "usage: orbel-sim [--backend bridge|jack] [--bridge PATH] [OPTION...]\n"
    "Plays the ORBEL on the bridge socket PATH (default: $ORBEL_MIDI_BRIDGE) of each updater that\n"
    "serves it, one after the other, keeping its state between them, until SIGINT or SIGTERM.\n"
    "With --backend jack it is a JACK client instead (the server JACK_DEFAULT_SERVER names), its\n"
    "ports named as the device's, for updaters run with ORBEL_MIDI_BACKEND=jack.\n"
    "  --mode firmware|bootloader       what the device runs at start (firmware)\n"
    "  --version A.B.C.D                the firmware's version (1.4.9.9)\n"
    "  --updated-version A.B.C.D        its version after a verified update (1.5.0.2)\n"
    "  --regions N                      the region count the bootloader reports (2)\n"
    "  --word-a N, --word-b N           the identification words\n"
    "  --port-name NAME                 all four port names (Vonek ORBEL Control)\n"
    "  --restart-delay MS, --end-restart-delay MS, --reply-delay MS\n"
    "  --fault ACTION:MESSAGE[:KEY=VALUE...]\n"
    "        ACTION: drop delay duplicate corrupt wrong-crc wrong-code wrong-index wrong-count\n"
    "                drop-data vanish old-version noise\n"
    "        MESSAGE: a command code 0xC0-0xC8, or p / r\n"
    "        KEY: occurrence (1; 0 every time), region, packet, delay (ms), return (firmware|bootloader),\n"
    "             value\n"
    "  --state-file PATH                the device's state, rewritten whenever it changes\n"
    "  --transcript-file PATH           the transcript, rewritten whenever it grows\n"
    "  --die-with-parent                end when the starting process ends\n"
    "At the end the final state is printed, and the transcript too when no transcript file is named.\n"
    "Numbers are decimal or 0x hexadecimal.\n";

// Set only by OnStopSignal and read by the loop in Run. It is atomic, so the store in a signal
// handler and the load on the main thread need no lock.
std::atomic<bool> gStop{false};

// Does nothing but set gStop; the loop in Run notices it between its short waits and then prints
// the final output normally.
extern "C" void OnStopSignal(int)
{
    gStop.store(true);
}

using Tools::ParseNumber;
using Tools::ParseU32;
using Tools::Split;
using Tools::UsageError;

std::array<uint8_t, 4> ParseVersion(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, '.');
    if (parts.size() != 4)
        throw UsageError("a version has four numbers: \"" + text + "\"");
    std::array<uint8_t, 4> version{};
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t number = ParseU32(parts[i]);
        if (number > 255)
            throw UsageError("a version number is at most 255: \"" + text + "\"");
        version[i] = static_cast<uint8_t>(number);
    }
    return version;
}

SimulatorMode ParseMode(const std::string& text)
{
    if (text == "firmware")
        return SimulatorMode::kFirmware;
    if (text == "bootloader")
        return SimulatorMode::kBootloader;
    throw UsageError("a mode is firmware or bootloader: \"" + text + "\"");
}

// Maps a --fault ACTION word to its FaultAction by a linear search of the table; any word not
// listed is a usage error.
FaultAction ParseAction(const std::string& text)
{
    static const std::pair<const char*, FaultAction> kActions[] = {
        {"drop", FaultAction::kDropReply},           {"delay", FaultAction::kDelayReply},
        {"duplicate", FaultAction::kDuplicateReply}, {"corrupt", FaultAction::kCorruptReply},
        {"wrong-crc", FaultAction::kWrongCrc},       {"wrong-code", FaultAction::kWrongCode},
        {"wrong-index", FaultAction::kWrongIndex},   {"wrong-count", FaultAction::kWrongCount},
        {"drop-data", FaultAction::kDropData},       {"vanish", FaultAction::kVanish},
        {"old-version", FaultAction::kOldVersion},   {"noise", FaultAction::kNoise},
    };
    for (const auto& [name, action] : kActions)
        if (text == name)
            return action;
    throw UsageError("unknown fault action: \"" + text + "\"");
}

// Splits ACTION:MESSAGE[:KEY=VALUE...]. For example, "delay:0xC6:delay=500:packet=3" gives a delay
// fault on message 0xC6 that waits 500 ms and matches only packet 3. Keys not given keep the
// SimulatorFault defaults.
SimulatorFault ParseFault(const std::string& text)
{
    const std::vector<std::string> parts = Split(text, ':');
    if (parts.size() < 2)
        throw UsageError("a fault is ACTION:MESSAGE[:KEY=VALUE...]: \"" + text + "\"");
    SimulatorFault fault;
    fault.action = ParseAction(parts[0]);
    // p and r name the firmware messages and are stored as 0x70 and 0x72, the ASCII codes of the
    // letters. Any other MESSAGE must be a bootloader command code from 0xC0 to 0xC8.
    if (parts[1] == "p")
        fault.message = 0x70;
    else if (parts[1] == "r")
        fault.message = 0x72;
    else {
        const uint32_t code = ParseU32(parts[1]);
        if (code < 0xC0 || code > 0xC8)
            throw UsageError("a fault's message is p, r or 0xC0 to 0xC8: \"" + parts[1] + "\"");
        fault.message = static_cast<uint8_t>(code);
    }
    for (size_t i = 2; i < parts.size(); ++i) {
        // Only the first '=' splits a setting. Because the whole text was already split on ':', a
        // value can never contain ':'.
        const size_t equals = parts[i].find('=');
        if (equals == std::string::npos)
            throw UsageError("a fault setting is KEY=VALUE: \"" + parts[i] + "\"");
        const std::string key = parts[i].substr(0, equals);
        const std::string value = parts[i].substr(equals + 1);
        if (key == "occurrence")
            fault.occurrence = ParseU32(value);
        else if (key == "region")
            fault.region = ParseU32(value);
        else if (key == "packet")
            fault.packet = ParseU32(value);
        else if (key == "delay")
            fault.delay = std::chrono::milliseconds(ParseU32(value));
        else if (key == "return")
            fault.returnMode = ParseMode(value);
        else if (key == "value")
            fault.value = ParseU32(value);
        else
            throw UsageError("unknown fault setting: \"" + key + "\"");
    }
    return fault;
}

// Everything parsed from the command line: the backend choice and bridge path, the device options
// and faults, the two output files and the parent-death flag.
struct SimSettings {
    bool jack = false;
    std::string bridge;
    OrbelSimulatorOptions options;
    std::vector<SimulatorFault> faults;
    std::string stateFile;
    std::string transcriptFile;
    bool dieWithParent = false;
};

// The bridge path starts from the environment variable, and a later --bridge overrides it.
// --die-with-parent is the only option without a value; every other name takes the argument after
// it. A dangling last argument is reported as a missing value when it starts with "--" and as
// unknown otherwise.
SimSettings ParseArguments(const std::vector<std::string>& args)
{
    SimSettings settings;
    if (const char* bridge = std::getenv(Platform::Midi::MidiBackendFactory::kBridgeVariable))
        settings.bridge = bridge;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (name == "--die-with-parent") {
            settings.dieWithParent = true;
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(name.rfind("--", 0) == 0 ? "missing value of " + name
                                                      : "unknown argument: " + name);
        const std::string& value = args[++i];
        OrbelSimulatorOptions& options = settings.options;
        if (name == "--bridge")
            settings.bridge = value;
        else if (name == "--backend") {
            if (value != "bridge" && value != "jack")
                throw UsageError("a backend is bridge or jack: \"" + value + "\"");
            settings.jack = value == "jack";
        } else if (name == "--mode")
            options.startMode = ParseMode(value);
        else if (name == "--version")
            options.version = ParseVersion(value);
        else if (name == "--updated-version")
            options.updatedVersion = ParseVersion(value);
        else if (name == "--regions") {
            const uint32_t count = ParseU32(value);
            if (count > 255)
                throw UsageError("at most 255 regions");
            options.regionCount = static_cast<uint8_t>(count);
        } else if (name == "--word-a")
            options.wordA = ParseU32(value);
        else if (name == "--word-b")
            options.wordB = ParseU32(value);
        else if (name == "--port-name")
            options.normalInputName = options.normalOutputName = options.updateInputName =
                options.updateOutputName = value;
        else if (name == "--restart-delay")
            options.restartDelay = std::chrono::milliseconds(ParseU32(value));
        else if (name == "--end-restart-delay")
            options.endRestartDelay = std::chrono::milliseconds(ParseU32(value));
        else if (name == "--reply-delay")
            options.replyDelay = std::chrono::milliseconds(ParseU32(value));
        else if (name == "--fault")
            settings.faults.push_back(ParseFault(value));
        else if (name == "--state-file")
            settings.stateFile = value;
        else if (name == "--transcript-file")
            settings.transcriptFile = value;
        else
            throw UsageError("unknown argument: " + name);
    }
    // A bridge path is required only for the bridge backend; with --backend jack it may stay
    // empty.
    if (!settings.jack && settings.bridge.empty())
        throw UsageError("no bridge socket: give --bridge PATH or set ORBEL_MIDI_BRIDGE");
    return settings;
}

// Writes two uppercase hex digits per byte, separated by single spaces: {0x0A, 0x3C} gives "0A
// 3C", and an empty vector gives "".
std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const uint8_t byte : bytes) {
        if (!text.empty())
            text += ' ';
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0x0F];
    }
    return text;
}

std::string VersionText(const std::array<uint8_t, 4>& version)
{
    return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." + std::to_string(version[2]) +
           "." + std::to_string(version[3]);
}

// Returns "?" only for a value outside the enumerators.
const char* KindName(TranscriptEntry::Kind kind)
{
    switch (kind) {
    case TranscriptEntry::Kind::kReceived:
        return "received";
    case TranscriptEntry::Kind::kSent:
        return "sent";
    case TranscriptEntry::Kind::kPortsGone:
        return "ports-gone";
    case TranscriptEntry::Kind::kPortsBack:
        return "ports-back";
    case TranscriptEntry::Kind::kNote:
        return "note";
    }
    return "?";
}

// One line per entry: milliseconds since start, what happened, and for messages their bytes and
// the decoded body of a bootloader message.
std::string TranscriptText(const std::vector<TranscriptEntry>& entries,
                           std::chrono::steady_clock::time_point start)
{
    std::ostringstream out;
    for (const TranscriptEntry& entry : entries) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(entry.time - start).count();
        out << ms << ' ' << KindName(entry.kind);
        // Only sent and received messages carry bytes. The type prints as a character when
        // nonzero, and the code as two hex digits when non-negative, that is, only when Describe
        // decoded one.
        if (entry.kind == TranscriptEntry::Kind::kReceived || entry.kind == TranscriptEntry::Kind::kSent) {
            if (entry.type != 0)
                out << " type=" << static_cast<char>(entry.type);
            if (entry.code >= 0) {
                char code[16];
                // Masked to the low byte so the text always has exactly two digits.
                std::snprintf(code, sizeof code, "%02X", static_cast<unsigned>(entry.code) & 0xFFu);
                out << " code=" << code;
            }
            out << " bytes=" << Hex(entry.message);
            if (!entry.body.empty())
                out << " body=" << Hex(entry.body);
        } else if (entry.kind == TranscriptEntry::Kind::kPortsBack) {
            out << " mode=" << SimulatorModeName(entry.mode);
        }
        if (!entry.note.empty())
            out << " note=" << entry.note;
        out << '\n';
    }
    return out.str();
}

// Writes one KEY=VALUE line per field. Run compares the whole text to decide whether the state
// file needs rewriting.
std::string StateText(const OrbelSimulator& device, bool hostConnected, size_t transcriptEntries)
{
    std::ostringstream out;
    out << "mode=" << SimulatorModeName(device.GetMode()) << '\n';
    out << "version=" << VersionText(device.GetVersion()) << '\n';
    out << "host=" << (hostConnected ? "connected" : "none") << '\n';
    // Shows "none" until the host has sent a region count.
    const std::optional<uint8_t> told = device.GetToldRegionCount();
    out << "told-region-count=" << (told ? std::to_string(*told) : std::string("none")) << '\n';
    out << "verified-regions=";
    bool first = true;
    // Lists only regions whose verify matched, comma-separated in ascending index order: {0:true,
    // 1:false, 2:true} gives "verified-regions=0,2".
    for (const auto& [region, verified] : device.GetVerifiedRegions()) {
        if (!verified)
            continue;
        out << (first ? "" : ",") << region;
        first = false;
    }
    out << '\n';
    out << "flash-bytes=" << device.GetFlash().size() << '\n';
    out << "transcript-entries=" << transcriptEntries << '\n';
    return out.str();
}

// Written beside and renamed over, so a reader never sees half a file.
void WriteAtomically(const std::string& path, const std::string& text)
{
    // The temporary file sits beside the target, and the rename below replaces the target in one
    // step.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Checked after the text is written. On failure the target keeps its old content and the
        // temporary file is left behind.
        if (!out) {
            std::fprintf(stderr, "orbel-sim: cannot write \"%s\"\n", temporary.c_str());
            return;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::fprintf(stderr, "orbel-sim: cannot write \"%s\": %s\n", path.c_str(), error.message().c_str());
}

int Run(const SimSettings& settings)
{
    Platform::Timing timing;
    // Short bridge waits keep the process quick to notice a stop request between hosts.
    timing.midiBridgeAnswer = std::chrono::milliseconds(1000);
    const auto start = std::chrono::steady_clock::now();
    auto hub = std::make_shared<Platform::Midi::VirtualHub>(timing);
    // The simulator's thread and start-mode ports exist from here on. The faults are armed right
    // after, before any relay exists to carry a host's messages.
    OrbelSimulator device(hub, settings.options);
    for (const SimulatorFault& fault : settings.faults)
        device.AddFault(fault);
    std::unique_ptr<SimulatorBridgeRelay> bridge;
    std::unique_ptr<SimulatorJackRelay> jack;
    if (settings.jack)
        jack = std::make_unique<SimulatorJackRelay>(hub);
    else
        bridge = std::make_unique<SimulatorBridgeRelay>(hub, timing);
    // With JACK this is the relay's own connection state; otherwise it is the bridge's. It is
    // false when neither relay exists, as after jack.reset() at the end.
    auto hostConnected = [&] { return jack ? jack->IsConnected() : bridge && bridge->IsConnected(); };

    std::string lastState;
    // The largest size_t, so the first publish always writes the transcript file, even when the
    // transcript is empty.
    size_t lastTranscriptSize = static_cast<size_t>(-1);
    // Rewrites each file only when its content changed since the previous call: the transcript
    // when its entry count changed, the state when its whole text changed.
    auto publish = [&] {
        const std::vector<TranscriptEntry> entries = device.GetTranscript().Entries();
        const std::string state = StateText(device, hostConnected(), entries.size());
        // The transcript first: a reader who sees the state sees at least the entries it counts.
        if (!settings.transcriptFile.empty() && entries.size() != lastTranscriptSize)
            WriteAtomically(settings.transcriptFile, TranscriptText(entries, start));
        if (!settings.stateFile.empty() && state != lastState)
            WriteAtomically(settings.stateFile, state);
        lastState = state;
        lastTranscriptSize = entries.size();
    };
    // The JACK ports are there before the state is first written, so a reader of the state file
    // finds the device on the server.
    if (jack)
        (void)jack->Reconcile();
    publish();

    // Blocks until the transcript gains an entry or 20 ms pass, so the loop reacts to traffic and
    // still rechecks gStop often.
    auto awaitChange = [&] {
        const size_t seen = device.GetTranscript().Entries().size();
        (void)device.GetTranscript().WaitUntil(
            [&](const std::vector<TranscriptEntry>& e) { return e.size() != seen; },
            std::chrono::milliseconds(20));
    };
    // Every pass ends in publish, so the state and transcript files follow the device within one
    // pass.
    while (!gStop.load()) {
        if (jack) {
            awaitChange();
            (void)jack->Reconcile();
        } else if (!bridge->IsConnected()) {
            std::error_code error;
            // While disconnected, a connection is tried only when the socket path exists, with a
            // 10 ms sleep after a missing path or a failed connect. This lets one run serve
            // updaters one after another while the device keeps its state.
            if (!std::filesystem::exists(settings.bridge, error) || !bridge->Connect(settings.bridge))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        } else {
            awaitChange();
            bridge->Reconcile();
            (void)bridge->WaitDisconnected(std::chrono::milliseconds(0));
        }
        publish();
    }
    // The relays are taken down before the last publish, so hostConnected() is false and the final
    // state file says host=none.
    if (bridge)
        bridge->Disconnect();
    jack.reset();
    publish();
    // The final state always goes to stdout; the transcript follows it only when no transcript
    // file holds it.
    std::fputs(StateText(device, false, device.GetTranscript().Entries().size()).c_str(), stdout);
    if (settings.transcriptFile.empty())
        std::fputs(TranscriptText(device.GetTranscript().Entries(), start).c_str(), stdout);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // -h or --help anywhere wins before any parsing, so help is shown even beside otherwise
    // invalid arguments.
    std::vector<std::string> args(argv + 1, argv + argc);
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    SimSettings settings;
    try {
        settings = ParseArguments(args);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "orbel-sim: %s\n%s", error.what(), kUsage);
        return 2;
    }
    // On Linux the kernel then sends SIGTERM when the parent dies. That signal reaches
    // OnStopSignal like any other SIGTERM, so the run still ends with its final output.
    if (settings.dieWithParent)
        (void)::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Both stop signals share one handler that only sets the flag; all the work of stopping
    // happens in Run.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    (void)::sigaction(SIGINT, &action, nullptr);
    (void)::sigaction(SIGTERM, &action, nullptr);
    return Run(settings);
}
