// Picks the program's MIDI backend from the environment.
#include "Platform/Midi/MidiBackendFactory.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/VirtualHub.h"
#ifdef PLATFORM_MIDI_HAVE_ALSA
#include "Platform/Midi/AlsaSequencer.h"
#endif

#include <cstdlib>
#include <string>

namespace Platform::Midi {

std::shared_ptr<MidiBackend> MidiBackendFactory::Create(const Timing& timing)
{
    const char* chosen = std::getenv(kBackendVariable);
    const char* bridge = std::getenv(kBridgeVariable);
    const std::string choice = chosen != nullptr ? chosen : "";
    if (!choice.empty() && choice != "alsa" && choice != "virtual") {
        Diagnostics::ReportProblemFormatted(
            "midi: %s=\"%s\" is neither \"alsa\" nor \"virtual\"; using the default", kBackendVariable,
            choice.c_str());
    }
    const bool bridged = bridge != nullptr && *bridge != '\0';
    const bool wantAlsa = choice == "alsa" || (choice != "virtual" && !bridged);
    if (wantAlsa) {
#ifdef PLATFORM_MIDI_HAVE_ALSA
        if (auto sequencer = AlsaSequencer::Open(timing)) {
            return sequencer;
        }
        if (choice == "alsa") {
            Diagnostics::ReportProblem("midi: the ALSA sequencer does not open; using the virtual hub");
        }
#else
        if (choice == "alsa") {
            Diagnostics::ReportProblem("midi: built without ALSA; using the virtual hub");
        }
#endif
    }
    auto hub = std::make_shared<VirtualHub>(timing);
    if (bridged && hub->ServeBridge(bridge) != MidiOk) {
        Diagnostics::ReportProblemFormatted("midi: the bridge at \"%s\" is not served; no bridged devices",
                                            bridge);
    }
    return hub;
}

}  // namespace Platform::Midi
