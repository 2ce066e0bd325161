// A process-wide serial number for objects looked up by identity without holding a reference.
#pragma once

#include <atomic>
#include <cstdint>

namespace ZQ {

// Unlike an address, a serial is never handed to a later object, so a cache
// keyed by it cannot mistake a new object for a freed one. A copy is a new
// object and takes a new serial; 0 is never given.
class ObjectSerial {
public:
    ObjectSerial() : mValue(Next()) {}
    ObjectSerial(const ObjectSerial&) : mValue(Next()) {}
    ObjectSerial& operator=(const ObjectSerial&) { return *this; }

    uintptr_t Get() const { return mValue; }

private:
    static uintptr_t Next()
    {
        static std::atomic<uintptr_t> last{0};
        return last.fetch_add(1, std::memory_order_relaxed) + 1;
    }

    uintptr_t mValue;
};

}  // namespace ZQ
