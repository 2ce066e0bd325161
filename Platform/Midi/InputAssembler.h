// Turns the raw byte stream of one input device into short messages and filled input buffers.
#pragma once

#include "Platform/Midi/MidiTypes.h"

#include <deque>
#include <vector>

namespace Platform::Midi {

// Shared by every backend: a backend only delivers bytes, this class decides what the host sees.
// Not thread-safe; the owner serialises calls. The buffers it holds are the caller's; it writes
// into them only while they are queued and sets done / clears in-queue when it returns them.
class InputAssembler {
public:
    enum class EventKind : uint8_t {
        Data,       // a short or realtime message: packed (status in the low byte), time
        LongData,   // a returned buffer with system-exclusive bytes (possibly none)
        LongError,  // a returned buffer whose system-exclusive message was cut or lost
    };

    struct Event {
        EventKind kind = EventKind::Data;
        uint32_t packed = 0;
        uint32_t time = 0;
        MidiHeader* header = nullptr;
    };

    // Queues a buffer at the end. A loss still waiting to be reported returns it at once as
    // LongError. The header's done flag and recorded length are cleared, in-queue set.
    void AddBuffer(MidiHeader* header, std::vector<Event>& out);

    // Processes bytes that arrived at time (milliseconds since start).
    void Feed(const uint8_t* bytes, size_t count, uint32_t time, std::vector<Event>& out);

    // Input stops: a partly filled current buffer is returned, empty ones stay queued, and any
    // message in progress is forgotten.
    void Stop(std::vector<Event>& out);

    // Every queued buffer is returned, in queue order, with what it recorded.
    void Reset(std::vector<Event>& out);

    // The device went away: a message in progress is lost (its buffer returns as LongError),
    // empty buffers stay queued.
    void Abort(std::vector<Event>& out);

    bool IsQueued(const MidiHeader* header) const;
    size_t QueuedCount() const { return mQueue.size(); }

private:
    void FeedOne(uint8_t byte, uint32_t time, std::vector<Event>& out);
    void StoreSysEx(uint8_t byte, std::vector<Event>& out);
    void CutSysEx(std::vector<Event>& out);
    void ReturnFront(EventKind kind, std::vector<Event>& out);
    void ForgetMessage();

    std::deque<MidiHeader*> mQueue;
    uint32_t mTime = 0;     // arrival time of the bytes being processed
    uint8_t mStatus = 0;    // running status or pending system common status; 0 = none
    uint8_t mData[2] = {};  // data bytes collected for mStatus
    uint32_t mNeeded = 0;   // data bytes mStatus takes
    uint32_t mCollected = 0;
    bool mInSysEx = false;
    bool mDropping = false;     // the current system-exclusive message lost bytes for want of a buffer
    bool mLossPending = false;  // a loss not yet reported on a buffer
};

}  // namespace Platform::Midi
