// ZQ::CAutoLock: holds a ZQ::Mutex for one scope, released also when an exception passes.
#pragma once

#include "ZQFramework/System/Mutex.h"

namespace ZQ {

class CAutoLock {
public:
    explicit CAutoLock(Mutex* mutex) : mMutex(mutex) { mMutex->Lock(); }
    ~CAutoLock() { mMutex->Unlock(); }
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

private:
    Mutex* mMutex;
};

}  // namespace ZQ
