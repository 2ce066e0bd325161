// ZQ::Mutex: a re-entrant lock over the standard recursive mutex, spinning briefly before it blocks.
#include "ZQFramework/System/Mutex.h"

namespace ZQ {

namespace {

// Tells the processor that this is a spin-wait (less power, and the other hardware thread runs).
inline void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

}  // namespace

Mutex::~Mutex() = default;

void Mutex::Lock()
{
    for (int pauses = 1, tries = 0; tries < SPIN_TRIES; ++tries, pauses *= 2) {
        if (mLock.try_lock())
            return;
        for (int i = 0; i < pauses; ++i)
            CpuRelax();
    }
    mLock.lock();
}

void Mutex::Unlock()
{
    mLock.unlock();
}

}  // namespace ZQ
