// ZQ::Mutex: the framework's re-entrant lock for longer critical regions.
#pragma once

#include <mutex>

namespace ZQ {

class Mutex {
public:
    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex();

    // The owning thread may lock again; each Lock needs its Unlock.
    void Lock();
    void Unlock();

private:
    std::recursive_mutex mLock;
};

}  // namespace ZQ
