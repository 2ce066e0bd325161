// Picks the program's MIDI backend from the environment.
#include "Platform/Midi/MidiBackendFactory.h"

#include "Platform/Midi/VirtualHub.h"
#ifdef PLATFORM_MIDI_HAVE_ALSA
#include "Platform/Midi/AlsaSequencer.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Platform::Midi {

std::shared_ptr<MidiBackend> MidiBackendFactory::Create(const Timing& timing)
{
    const char* chosen = std::getenv(kBackendVariable);
    const char* bridge = std::getenv(kBridgeVariable);
    const std::string choice = chosen != nullptr ? chosen : "";
    if (!choice.empty() && choice != "alsa" && choice != "virtual") {
        std::fprintf(stderr, "midi: %s=\"%s\" is neither \"alsa\" nor \"virtual\"; using the default\n",
                     kBackendVariable, choice.c_str());
    }
    const bool bridged = bridge != nullptr && *bridge != '\0';
    const bool wantAlsa = choice == "alsa" || (choice != "virtual" && !bridged);
    if (wantAlsa) {
#ifdef PLATFORM_MIDI_HAVE_ALSA
        if (auto sequencer = AlsaSequencer::Open(timing)) {
            return sequencer;
        }
        if (choice == "alsa") {
            std::fprintf(stderr, "midi: the ALSA sequencer does not open; using the virtual hub\n");
        }
#else
        if (choice == "alsa") {
            std::fprintf(stderr, "midi: built without ALSA; using the virtual hub\n");
        }
#endif
    }
    auto hub = std::make_shared<VirtualHub>(timing);
    if (bridged && hub->ServeBridge(bridge) != MidiOk) {
        std::fprintf(stderr, "midi: the bridge at \"%s\" is not served; no bridged devices\n", bridge);
    }
    return hub;
}

}  // namespace Platform::Midi
