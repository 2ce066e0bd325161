// ZQ::LThreadWorker: the interface of work run on a ZQ::RetriggerableThreader.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

class LThreadWorker : public virtual LRefCountedObject {
public:
    // Runs on the threader's thread; parameters may be null. Long work should
    // return soon after ZQ::Thread::IsStopRequested() turns true (its waits end early then).
    virtual uint32_t DoWork(RCPtr<LRefCountedObject>& parameters) = 0;
};

using ThreadWorkerRCPtr = RCPtr<LThreadWorker>;
using ConstThreadWorkerRCPtr = ConstRCPtr<LThreadWorker>;

}  // namespace ZQ
