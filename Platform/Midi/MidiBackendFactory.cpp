// Picks the program's MIDI backend from the environment.
#include "Platform/Midi/MidiBackendFactory.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/RtMidiBackend.h"
#include "Platform/Midi/VirtualHub.h"

#include <cstdlib>

namespace Platform::Midi {

std::string MidiBackendFactory::UnknownChoiceMessage(const std::string& choice)
{
    return std::string("midi: ") + kBackendVariable + "=\"" + choice +
           "\" is none of \"alsa\", \"jack\" and \"virtual\"; using the default";
}

std::shared_ptr<MidiBackend> MidiBackendFactory::Create(const Timing& timing)
{
    // An empty value of either variable counts as unset: an empty choice means the default, and an
    // empty bridge path means no bridge.
    const char* chosen = std::getenv(kBackendVariable);
    const char* bridge = std::getenv(kBridgeVariable);
    std::string choice = chosen != nullptr ? chosen : "";
    // A value that names no backend is reported and then handled as unset, so it takes the default
    // path below.
    if (!choice.empty() && choice != "alsa" && choice != "jack" && choice != "virtual") {
        Diagnostics::ReportProblem(UnknownChoiceMessage(choice));
        choice.clear();
    }
    const bool bridged = bridge != nullptr && *bridge != '\0';
    if (choice == "jack") {
        if (auto backend = RtMidiBackend::Open(RtMidiApi::Jack, timing)) {
            return backend;
        }
        Diagnostics::ReportProblem("midi: no JACK server answers; using the virtual hub");
    } else if (choice == "alsa" || (choice.empty() && !bridged)) {
        if (auto backend = RtMidiBackend::Open(RtMidiApi::Alsa, timing)) {
            return backend;
        }
        // When ALSA was only the default, its failure falls back to the hub without a report.
        if (choice == "alsa") {
            Diagnostics::ReportProblem("midi: the ALSA sequencer does not open; using the virtual hub");
        }
    }
    // Reached for "virtual", for a bridge without a choice, and after any failed open. A bridge
    // that cannot be served is reported, but the hub is still returned.
    auto hub = std::make_shared<VirtualHub>(timing);
    if (bridged && hub->ServeBridge(bridge) != MidiOk) {
        Diagnostics::ReportProblemFormatted("midi: the bridge at \"%s\" is not served; no bridged devices",
                                            bridge);
    }
    return hub;
}

}  // namespace Platform::Midi
