// ZQ::EventPool: the events, their raw handles in the same order, and the wait on any of them.
#include "ZQFramework/System/EventPool.h"

#include "ZQFramework/ObjectBase/Exception.h"

namespace ZQ {

// A count of 0 passes the check. WaitForMultiple then gets no handles and answers WAIT_FAILED, so
// every WaitForAny on such a pool returns -1.
EventPool::EventPool(uint32_t count) : mRecord(std::make_unique<Record>())
{
    if (count > Event::MAXIMUM_WAIT_OBJECTS)
        ZQ_THROW_INVALID_ARGUMENT("more events than one wait can watch");
    mRecord->handles = std::make_unique<EventHandle[]>(count);
    mRecord->events.SetCount(count);
    for (uint32_t i = 0; i < count; ++i) {
        mRecord->events.GetAt(i) = RCPtr<LEvent>(new LEvent(true));
        // The handles array keeps the events' order, so the index WaitForMultiple reports is the
        // same index GetEvent takes.
        mRecord->handles[i] = mRecord->events.GetAt(i)->GetHandle();
    }
}

EventPool::~EventPool()
{
    // Drops the pool's reference to every event while the record, and with it the handle array,
    // still exists.
    mRecord->events.SetCount(0);
}

uint32_t EventPool::GetCount() const
{
    return mRecord->events.GetCount();
}

RCPtr<LEvent>* EventPool::GetEvent(uint32_t index)
{
    return &mRecord->events.GetAt(index);
}

int32_t EventPool::WaitForAny(uint32_t timeoutMs)
{
    // Counted across the whole wait, so GetWaiterCount includes threads still blocked inside
    // WaitForMultiple.
    mRecord->waiters.fetch_add(1);
    const uint32_t result = Event::WaitForMultiple(mRecord->handles.get(), GetCount(), timeoutMs);
    mRecord->waiters.fetch_sub(1);
    // With 3 events, WAIT_OBJECT_0 + 1 becomes 1, while any answer at WAIT_OBJECT_0 + 3 or above
    // becomes -1.
    if (result == WAIT_FAILED || result == WAIT_TIMEOUT || result >= WAIT_OBJECT_0 + GetCount())
        return -1;
    return static_cast<int32_t>(result - WAIT_OBJECT_0);
}

int32_t EventPool::GetWaiterCount() const
{
    return mRecord->waiters.load();
}

}  // namespace ZQ
