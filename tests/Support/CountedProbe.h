// An instrumented counted object for tests: records its destruction and
// its calls to ReleaseInternalReferences.
#pragma once

#include <atomic>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQTest {

struct ProbeLog {
    std::atomic<int> destroyed{0};
    std::atomic<int> releaseInternalCalls{0};
};

class LCountedProbe : public virtual ZQ::LRefCountedObject {
public:
    explicit LCountedProbe(ProbeLog* log = nullptr, int value = 0) : mLog(log), mValue(value) {}
    ~LCountedProbe() override
    {
        if (mLog)
            ++mLog->destroyed;
    }
    int GetValue() const { return mValue; }

private:
    ProbeLog* mLog;
    int mValue;
};

}  // namespace ZQTest
