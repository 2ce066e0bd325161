// Picks the program's MIDI backend from the environment.
#include "Platform/Midi/MidiBackendFactory.h"

#include "Platform/Midi/RtMidiBackend.h"
#include "Platform/Midi/VirtualHub.h"

#include <cstdio>
#include <cstdlib>

namespace Platform::Midi {

std::string MidiBackendFactory::UnknownChoiceMessage(const std::string& choice)
{
    return std::string("midi: ") + kBackendVariable + "=\"" + choice +
           "\" is none of \"alsa\", \"jack\" and \"virtual\"; using the default";
}

std::shared_ptr<MidiBackend> MidiBackendFactory::Create(const Timing& timing)
{
    const char* chosen = std::getenv(kBackendVariable);
    const char* bridge = std::getenv(kBridgeVariable);
    std::string choice = chosen != nullptr ? chosen : "";
    if (!choice.empty() && choice != "alsa" && choice != "jack" && choice != "virtual") {
        std::fprintf(stderr, "%s\n", UnknownChoiceMessage(choice).c_str());
        choice.clear();
    }
    const bool bridged = bridge != nullptr && *bridge != '\0';
    if (choice == "jack") {
        if (auto backend = RtMidiBackend::Open(RtMidiApi::Jack, timing)) {
            return backend;
        }
        std::fprintf(stderr, "midi: no JACK server answers; using the virtual hub\n");
    } else if (choice == "alsa" || (choice.empty() && !bridged)) {
        if (auto backend = RtMidiBackend::Open(RtMidiApi::Alsa, timing)) {
            return backend;
        }
        if (choice == "alsa") {
            std::fprintf(stderr, "midi: the ALSA sequencer does not open; using the virtual hub\n");
        }
    }
    auto hub = std::make_shared<VirtualHub>(timing);
    if (bridged && hub->ServeBridge(bridge) != MidiOk) {
        std::fprintf(stderr, "midi: the bridge at \"%s\" is not served; no bridged devices\n", bridge);
    }
    return hub;
}

}  // namespace Platform::Midi
