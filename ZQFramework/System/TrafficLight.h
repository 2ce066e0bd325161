// ZQ::TrafficLight: a manual-reset event created red; once green it lets every waiter through until reset.
#pragma once

#include <cstdint>

#include "ZQFramework/System/Event.h"

namespace ZQ {

class TrafficLight : public Event {
public:
    TrafficLight() : Event(false) {}

    // Non-zero on success, as the platform's own set call answers.
    int32_t Set() { return Event::Set() ? 1 : 0; }
    void Reset() { Event::Reset(); }
};

}  // namespace ZQ
