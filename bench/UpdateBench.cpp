// A full update of a 1 MiB image through the virtual hub against the pacing floor the protocol mandates.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/DriverCheck.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/UpdateEngine.h"
#include "Panel/Engine/VonekMidiFirmwareUpdatePerformer.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"
#include "Platform/Timing.h"
#include "ZQFramework/System/Event.h"
#include "tests/Support/TempRegistryFolder.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"
#include "tools/OrbelSimulator/OrbelSimulator.h"

namespace {

// The device words written into each region and given to the simulator, so the image matches the
// simulated device.
constexpr uint32_t kWordA = 0x0000A5B1u;
constexpr uint32_t kWordB = 0x00C0FFEEu;
constexpr size_t kImageBytes = 1u << 20;
constexpr uint32_t kRegions = 2;
// The largest data packet, used to count the packets of each section.
constexpr uint32_t kMaxPacketBytes = 240;
// Used as both the normal-mode and the update-mode port names in the device definition, so one hub
// port serves both modes.
constexpr const char* kPortName = "Vonek ORBEL Control";

// Two regions of one section each, together 1 MiB with headers and descriptors.
FirmwareImageSpec ImageSpec()
{
    // The bytes left after each region's header and section descriptor are split evenly; region 0
    // takes the remainder, so the image comes to exactly kImageBytes.
    const size_t overhead = kRegions * (kRegionHeaderBytes + kSectionDescriptorBytes);
    const size_t data = (kImageBytes - overhead) / kRegions;
    FirmwareImageSpec spec;
    for (uint32_t r = 0; r < kRegions; ++r) {
        ImageRegionSpec region;
        region.deviceWord = kWordA;
        ImageSectionSpec section;
        // Sections start 1 MiB apart, at 0x08000000 and 0x08100000.
        section.targetAddress = 0x08000000u + r * 0x00100000u;
        // The seed r + 1 gives the two regions different bytes.
        section.data = SeededBytes(data + (r == 0 ? (kImageBytes - overhead) % kRegions : 0), r + 1);
        region.sections.push_back(std::move(section));
        spec.regions.push_back(std::move(region));
    }
    return spec;
}

// The sleeps the transfer mandates: one pacing sleep before each region and one after every
// data packet that is not acknowledged (7 of every 8 in a section).
std::chrono::milliseconds PacingFloor(const FirmwareImageSpec& spec, const EngineTiming& timing)
{
    uint64_t sleeps = 0;
    for (const ImageRegionSpec& region : spec.regions) {
        ++sleeps;
        for (const ImageSectionSpec& section : region.sections) {
            // Packets round up: a 241-byte section is 2 packets.
            const uint64_t packets = (section.data.size() + kMaxPacketBytes - 1) / kMaxPacketBytes;
            // Every kPacketsPerAcknowledgement-th packet is acknowledged rather than slept after;
            // with 8, a section of 20 packets has 20 - 2 = 18 sleeps.
            sleeps += packets - packets / LVonekMidiFirmwareUpdatePerformer::kPacketsPerAcknowledgement;
        }
    }
    // The sleep count times the pacing in milliseconds is the least time the transfer can take.
    return std::chrono::milliseconds(static_cast<int64_t>(sleeps) * timing.performerPacing.count());
}

double ProcessCpuSeconds()
{
    // CPU time of all threads of this process, so anything running in-process beside the engine
    // counts too.
    timespec now{};
    (void)clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

std::string DriverHive()
{
    const std::string productCode = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
    // The key name is converted to a narrow string to build the hive text.
    const std::string keyName = ZQ::NString(GetDriverProductCodeKeyName().GetString()).GetString();
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\" +
           keyName + "]\n\"ProductCode\"=\"" + productCode +
           "\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
           productCode + "]\n\"DisplayVersion\"=\"6.1.0\"\n";
}

// The same number of pacing sleeps, slept the same way, alone: the baseline of the same run.
void BM_PacingFloor(benchmark::State& state)
{
    const EngineTiming timing;
    const FirmwareImageSpec spec = ImageSpec();
    // The floor is a whole number of pacing sleeps, so dividing by the pacing gives the count back
    // exactly.
    const int64_t sleeps = PacingFloor(spec, timing).count() / timing.performerPacing.count();
    // The event is never set, so each Wait below serves as a timed sleep of the pacing.
    ZQ::Event never(false);
    for (auto _ : state) {
        for (int64_t i = 0; i < sleeps; ++i)
            (void)never.Wait(static_cast<uint32_t>(timing.performerPacing.count()));
    }
    state.counters["sleeps"] = static_cast<double>(sleeps);
}

// The whole update task with the program's own timing, from StartFirmwareUpdate to its end.
void BM_FullUpdate(benchmark::State& state)
{
    const EngineTiming timing;
    const Platform::Timing midiTiming;
    // A temporary registry folder holding the driver entry; the image file is written into the
    // same folder.
    ZQTest::TempRegistryFolder registry;
    registry.WriteMachine(DriverHive());
    const FirmwareImageSpec spec = ImageSpec();
    const std::vector<unsigned char> image = WriteFirmwareImage(spec);
    const std::filesystem::path imagePath = registry.Path() / "UpdateImage.vbin";
    std::ofstream(imagePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

    auto hub = std::make_shared<Platform::Midi::VirtualHub>(midiTiming);
    auto system = std::make_shared<Platform::Midi::MidiSystem>(hub, midiTiming);
    // Installed for the whole run; the simulator's block closes before the system is removed at
    // the end.
    Platform::Midi::MidiSystem::Install(system);
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    bool succeeded = true;
    size_t verifies = 0;
    {
        OrbelSimulatorOptions options;
        options.wordA = kWordA;
        options.wordB = kWordB;
        options.startMode = SimulatorMode::kBootloader;
        options.regionCount = static_cast<uint8_t>(kRegions);
        // Short restart delays keep the device's resets from adding to the rounds.
        options.restartDelay = options.endRestartDelay = std::chrono::milliseconds(1);
        OrbelSimulator device(hub, options);

        for (auto _ : state) {
            // Engine creation, device definitions and discovery stay out of the timing, and the
            // device is waited back into its bootloader before the clock resumes.
            state.PauseTiming();
            ZQ::RCPtr<LUpdateEngine> engine;
            (void)LUpdateEngine::Create(engine, timing);
            (void)engine->Initialize(ZQ::WString(u""));
            ZQ::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
            LUpdateEngineInterface::DeviceDefinition definition;
            definition.normalModeInputName = definition.normalModeOutputName = ZQ::WString(kPortName);
            definition.updateModeInputName = definition.updateModeOutputName = ZQ::WString(kPortName);
            (void)definitions.AddItem(definition);
            (void)engine->SetDeviceDefinitions(definitions);
            (void)engine->SetFirmwareFilePath(ZQ::WString(imagePath.string().c_str()));
            (void)engine->FindDevices();
            (void)device.WaitForMode(SimulatorMode::kBootloader, std::chrono::seconds(10));
            state.ResumeTiming();

            // Wall and CPU time are measured apart from the benchmark's clock, only around the
            // update, and summed over rounds.
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = ProcessCpuSeconds();
            // A round counts as a success only when the update starts, finishes within the
            // engine's completion limit and ends in the Succeeded state.
            succeeded = succeeded && engine->StartFirmwareUpdate() == S_OK &&
                        engine->WaitForUpdateCompletion(
                            static_cast<uint32_t>(timing.engineUpdateCompletion.count())) == S_OK &&
                        engine->GetUpdateState(true) == LUpdateEngineInterface::Succeeded;
            cpuSeconds += ProcessCpuSeconds() - cpuStart;
            wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

            state.PauseTiming();
            // The transcript's verify commands are counted and cleared each round, so no command
            // is counted twice.
            verifies += device.GetTranscript().Received(kCommandVerifyRegion).size();
            device.GetTranscript().Clear();
            // The engine is released before the device resets and is sent back to its bootloader.
            engine = nullptr;
            // The device resets after the update; back into its bootloader for the next round.
            (void)device.WaitForMode(SimulatorMode::kFirmware, std::chrono::seconds(10));
            device.Vanish(SimulatorMode::kBootloader, std::chrono::milliseconds(1));
            state.ResumeTiming();
        }
    }
    Platform::Midi::MidiSystem::Install(nullptr);
    if (!succeeded)
        state.SkipWithError("the update did not succeed");
    const double rounds = static_cast<double>(state.iterations());
    const double floorSeconds = std::chrono::duration<double>(PacingFloor(spec, timing)).count();
    state.counters["floor_s"] = floorSeconds;
    state.counters["wall_s"] = wallSeconds / rounds;
    // For example 7.2 s per round over a 6 s floor gives 1.2.
    state.counters["ratio_to_floor"] = wallSeconds / rounds / floorSeconds;
    // The share of one core over the timed spans: 0.6 CPU seconds over 6 wall seconds gives 0.1.
    state.counters["cpu_share"] = cpuSeconds / wallSeconds;
    state.counters["cpu_s"] = cpuSeconds / rounds;
    // More verify commands than regions mean the verify pause was taken (a reply seen too early).
    state.counters["verifies"] = static_cast<double>(verifies) / rounds;
}

}  // namespace

// Both run once with real time; a full update lasts at least the pacing floor.
BENCHMARK(BM_PacingFloor)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FullUpdate)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
