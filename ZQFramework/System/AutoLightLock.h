// ZQ::CAutoLightLock: holds a ZQ::LightLock for one scope, released also when an exception passes.
#pragma once

#include "ZQFramework/System/LightLock.h"

namespace ZQ {

class CAutoLightLock {
public:
    explicit CAutoLightLock(LightLock* lock) : mLock(lock) { mLock->Acquire(); }
    ~CAutoLightLock() { mLock->Release(); }
    CAutoLightLock(const CAutoLightLock&) = delete;
    CAutoLightLock& operator=(const CAutoLightLock&) = delete;

private:
    LightLock* mLock;
};

}  // namespace ZQ
