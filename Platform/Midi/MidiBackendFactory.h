// Picks the program's MIDI backend from the environment.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Timing.h"

#include <memory>
#include <string>

namespace Platform::Midi {

// ORBEL_MIDI_BACKEND = "alsa", "jack" or "virtual" chooses; without it the ALSA sequencer is used
// when it opens, else the virtual hub. A chosen server that does not answer also falls back to
// the virtual hub. ORBEL_MIDI_BRIDGE = a socket path makes the virtual hub (then the default)
// serve the cross-process bridge there.
class MidiBackendFactory {
public:
    static constexpr const char* kBackendVariable = "ORBEL_MIDI_BACKEND";
    static constexpr const char* kBridgeVariable = "ORBEL_MIDI_BRIDGE";

    static std::shared_ptr<MidiBackend> Create(const Timing& timing);

    // The line printed for a value of ORBEL_MIDI_BACKEND that names no backend.
    static std::string UnknownChoiceMessage(const std::string& choice);
};

}  // namespace Platform::Midi
