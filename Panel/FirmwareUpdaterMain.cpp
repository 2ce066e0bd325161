// The FirmwareUpdater program: one command line from argv, the update processor, and its exit code.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <thread>

#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/UpdateProcessor.h"
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Timing.h"
#include "ZQFramework/Application/CommandLine.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace {

constexpr const char* kStartupError =
    "The application encountered problems during startup and will now close.";

std::string ProgramFolder(const char* argv0)
{
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        self = std::filesystem::absolute(argv0, error);
    return self.parent_path().string();
}

// A device process on the bridge can only attach once this process serves the socket, unlike a
// USB device that is plugged in before the program starts: give it the bridge's answer limit to
// add its ports, so discovery sees a device that is there.
void AwaitBridgedDevice(Platform::Midi::MidiSystem& system, const Platform::Timing& timing)
{
    const char* bridge = std::getenv(Platform::Midi::MidiBackendFactory::kBridgeVariable);
    if (bridge == nullptr || *bridge == '\0')
        return;
    const auto deadline = std::chrono::steady_clock::now() + timing.midiBridgeAnswer;
    while (system.InGetNumDevs() == 0 || system.OutGetNumDevs() == 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The client adds its ports one after the other; let the rest of them arrive.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

}  // namespace

int main(int argc, char** argv)
{
    // Each layer's limits at their defaults: the MIDI layer's go to the device layer made here,
    // the engine's and the transfer's to the processor.
    const Platform::Timing midiTiming;
    const EngineTiming engineTiming;
    try {
        const auto system = std::make_shared<Platform::Midi::MidiSystem>(
            Platform::Midi::MidiBackendFactory::Create(midiTiming), midiTiming);
        Platform::Midi::MidiSystem::Install(system);
        AwaitBridgedDevice(*system, midiTiming);
        const UpdateProcessorRCPtr processor(
            new LUpdateProcessor(ZQ::PathBytes::Decode(ProgramFolder(argv[0])), engineTiming));
        const ZQRESULT result = processor->Initialize(ZQ::CommandLine::Build(argc, argv));
        if (result == LUpdateProcessor::kEndWithoutWindow)
            return gExitCode;
        if (result < 0) {
            std::fprintf(stderr, "%s\n", kStartupError);
            return gExitCode;
        }
        (void)processor->SetAlwaysUpdate(true);
        std::printf("FirmwareUpdater: the main window is not available yet; nothing more to do.\n");
        std::fflush(stdout);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n%s\n", kStartupError, error.what());
        return gExitCode;
    }
}
