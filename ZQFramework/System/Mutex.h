// ZQ::Mutex: the framework's re-entrant lock for longer critical regions.
#pragma once

#include <mutex>

namespace ZQ {

class Mutex {
public:
    // How often Lock tries before it sleeps; between tries it pauses the processor 1, 2, 4 ...
    // times, so a waiter does not keep the lock's cache line from its holder.
    static constexpr int SPIN_TRIES = 8;

    Mutex() = default;
    Mutex(const Mutex&) = delete;
    Mutex& operator=(const Mutex&) = delete;
    virtual ~Mutex();

    // The owning thread may lock again; each Lock needs its Unlock. Under contention the caller
    // spins briefly before it blocks: most holds are short (a ring index, a look-up), and a sleep
    // and wake-up cost far more than they do.
    void Lock();
    void Unlock();

private:
    std::recursive_mutex mLock;
};

}  // namespace ZQ
