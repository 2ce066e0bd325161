// ZQ::EventPool: a fixed set of counted auto-reset events that one thread can wait on together.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "ZQFramework/System/Event.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

class EventPool {
public:
    // count new events, auto-reset and not signalled. More than one wait can
    // watch (Event::MAXIMUM_WAIT_OBJECTS) raises "Invalid Argument".
    explicit EventPool(uint32_t count);
    EventPool(const EventPool&) = delete;
    EventPool& operator=(const EventPool&) = delete;
    virtual ~EventPool();

    uint32_t GetCount() const;
    // The slot of event index; the index is not checked.
    RCPtr<LEvent>* GetEvent(uint32_t index);
    // The index of a signalled event (the lowest when several are; only its
    // signal is consumed), or -1 on time-out, on a failed wait, or when the
    // calling ZQ::Thread is asked to stop.
    int32_t WaitForAny(uint32_t timeoutMs);
    // Threads inside WaitForAny now.
    int32_t GetWaiterCount() const;

private:
    struct Record {
        RCPtrArray<LEvent, 1, 0> events;
        std::atomic<int32_t> waiters{0};
        std::unique_ptr<EventHandle[]> handles;
    };
    std::unique_ptr<Record> mRecord;
};

}  // namespace ZQ
