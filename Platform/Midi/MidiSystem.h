// The WinMM-shaped MIDI device layer: device counts, caps, input and output handles, the clock.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Midi/MidiTypes.h"
#include "Platform/Timing.h"

#include <memory>

namespace Platform::Midi {

// Handles, header rules and callback threads are the same for every backend; the backend only
// lists devices, carries bytes and reports removals. Every call may come from any thread,
// including from inside a callback (header, caps and send calls; close and reset of the handle
// being called back do not wait for themselves, and such a close drops the close message).
class MidiSystem {
public:
    MidiSystem(std::shared_ptr<MidiBackend> backend, const Timing& timing);
    ~MidiSystem();  // closes every handle still open

    MidiSystem(const MidiSystem&) = delete;
    MidiSystem& operator=(const MidiSystem&) = delete;

    // The process's layer: the one installed last, null before any. Its maker chooses the backend
    // and the timing (the program one over the factory's backend, tests one over a virtual hub).
    static std::shared_ptr<MidiSystem> Current();
    // Replaces the process's layer; null removes it.
    static void Install(std::shared_ptr<MidiSystem> system);

    // Milliseconds of a steady clock, wrapping at 32 bits.
    static uint32_t TimeGetTime();

    uint32_t InGetNumDevs();
    MidiResult InGetDevCaps(uint32_t device, MidiInCaps& caps);
    MidiResult InGetDevCaps(MidiInHandle handle, MidiInCaps& caps);
    MidiResult InOpen(MidiInHandle* handle, uint32_t device, MidiInCallback callback, uintptr_t instance,
                      uint32_t flags);
    MidiResult InPrepareHeader(MidiInHandle handle, MidiHeader* header);
    MidiResult InUnprepareHeader(MidiInHandle handle, MidiHeader* header);
    MidiResult InAddBuffer(MidiInHandle handle, MidiHeader* header);
    MidiResult InStart(MidiInHandle handle);
    MidiResult InStop(MidiInHandle handle);
    MidiResult InReset(MidiInHandle handle);
    MidiResult InClose(MidiInHandle handle);

    uint32_t OutGetNumDevs();
    MidiResult OutGetDevCaps(uint32_t device, MidiOutCaps& caps);
    MidiResult OutGetDevCaps(MidiOutHandle handle, MidiOutCaps& caps);
    MidiResult OutOpen(MidiOutHandle* handle, uint32_t device, MidiOutCallback callback, uintptr_t instance,
                       uint32_t flags);
    // Status in the low byte, then the data bytes; sends as many bytes as the status implies.
    MidiResult OutShortMsg(MidiOutHandle handle, uint32_t packed);
    MidiResult OutPrepareHeader(MidiOutHandle handle, MidiHeader* header);
    MidiResult OutUnprepareHeader(MidiOutHandle handle, MidiHeader* header);
    MidiResult OutLongMsg(MidiOutHandle handle, MidiHeader* header);
    MidiResult OutReset(MidiOutHandle handle);
    MidiResult OutClose(MidiOutHandle handle);

    const Timing& GetTiming() const;

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
