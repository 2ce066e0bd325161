// ZQ::Mutex: a re-entrant lock over the standard recursive mutex.
#include "ZQFramework/System/Mutex.h"

namespace ZQ {

Mutex::~Mutex() = default;

void Mutex::Lock()
{
    mLock.lock();
}

void Mutex::Unlock()
{
    mLock.unlock();
}

}  // namespace ZQ
