// Picks the program's MIDI backend from the environment.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Timing.h"

#include <memory>

namespace Platform::Midi {

// ORBEL_MIDI_BACKEND = "alsa" or "virtual" chooses; without it the sequencer is used when it is
// built and opens, else the virtual hub. ORBEL_MIDI_BRIDGE = a socket path makes the virtual hub
// (then the default) serve the cross-process bridge there.
class MidiBackendFactory {
public:
    static constexpr const char* kBackendVariable = "ORBEL_MIDI_BACKEND";
    static constexpr const char* kBridgeVariable = "ORBEL_MIDI_BRIDGE";

    static std::shared_ptr<MidiBackend> Create(const Timing& timing);
};

}  // namespace Platform::Midi
