// The FirmwareUpdater program: the MIDI layer, then the framework's entry with the updater's application class.
#include <cstdio>
#include <exception>
#include <memory>

#include "Panel/App/Application.h"
#include "Platform/Midi/MidiBackendFactory.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Timing.h"
#include "ZQFramework/Application/MFCFrameworkApp.h"

// Libraries that keep what they allocated until the end: fontconfig's patterns, libdbus under SDL's
// X11 driver, Cairo's Xlib backend. Not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libcairo.so\n";
}

int main(int argc, char** argv)
{
    // The MIDI layer's limits at their defaults; the engine's are the processor's defaults.
    const Platform::Timing midiTiming;
    try {
        Platform::Midi::MidiSystem::Install(std::make_shared<Platform::Midi::MidiSystem>(
            Platform::Midi::MidiBackendFactory::Create(midiTiming), midiTiming));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "The application encountered problems during startup and will now close.\n%s\n",
                     error.what());
        return ZQ::MFCFrameworkAppBase::kStartupFailureExitCode;
    }
    const int code = ZQ::RunFrameworkApp<LApplication>(argc, argv);
    Platform::Midi::MidiSystem::Install(nullptr);
    return code;
}
