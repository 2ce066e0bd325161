// ZQ::Event and its counted twin ZQ::LEvent: signalled flags that threads wait on, answering with the platform wait results.
#pragma once

#include <cstdint>
#include <memory>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ {

struct EventCore;
// The raw handle of an event: valid while the event lives, accepted by WaitForMultiple.
using EventHandle = EventCore*;

class Event {
public:
    // The most handles one WaitForMultiple accepts.
    static constexpr uint32_t MAXIMUM_WAIT_OBJECTS = 64;

    // Not signalled at first. Raises a "Runtime Error" when the event cannot be made.
    explicit Event(bool autoReset);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    virtual ~Event();

    // WAIT_OBJECT_0 when signalled (an auto-reset event consumes the signal),
    // WAIT_TIMEOUT when the time-out runs out, WAIT_FAILED when the wait fails.
    // INFINITE waits without limit. On a thread asked to stop (ZQ::Thread::RequestStop)
    // the wait ends at once with WAIT_TIMEOUT unless the event is signalled.
    uint32_t Wait(uint32_t timeoutMs);
    // The same wait, deaf to stop requests: for locks and joins, which are bounded anyway.
    uint32_t WaitIgnoringStop(uint32_t timeoutMs);

    // A wait of 0: true only when signalled (consumed on an auto-reset event).
    bool IsSet();
    // True while some thread is inside a wait on this event.
    bool HasWaiters() const;
    bool Set();
    bool Reset();
    EventHandle GetHandle() const { return mCore.get(); }

    // Waits until one of the events is signalled: WAIT_OBJECT_0 + the lowest
    // signalled index (only that event's signal is consumed), WAIT_TIMEOUT, or
    // WAIT_FAILED for no handles, more than MAXIMUM_WAIT_OBJECTS or a null handle.
    // Observes stop requests as Wait does.
    static uint32_t WaitForMultiple(const EventHandle* handles, uint32_t count, uint32_t timeoutMs);

    // The stop light of the calling thread (set by ZQ::Thread around its function);
    // every observing wait on this thread ends once that light is green.
    static void SetCurrentThreadStopHandle(EventHandle stop);
    static EventHandle GetCurrentThreadStopHandle();

private:
    std::unique_ptr<EventCore> mCore;
};

// A counted event, handed around through RCPtr (completion events, pool events).
class LEvent : public virtual LRefCountedObject, public Event {
public:
    explicit LEvent(bool autoReset = true) : Event(autoReset) {}
};

using EventRCPtr = RCPtr<LEvent>;
using ConstEventRCPtr = ConstRCPtr<LEvent>;

}  // namespace ZQ
