// Counted test objects that record every release and destruction by id, in
// order, and can be copied when marked unshareable.
#pragma once

#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"

namespace ZQTest {

struct ReleaseLog {
    std::vector<int> releases;   // one id per Release call
    std::vector<int> destroyed;  // one id per destruction
    int copies = 0;
};

class LRecordedProbe : public virtual ZQ::LTaggableObject {
public:
    LRecordedProbe(ReleaseLog* log, int id) : mLog(log), mId(id) {}
    ~LRecordedProbe() override
    {
        if (mLog)
            mLog->destroyed.push_back(mId);
    }

    int32_t Release() const override
    {
        if (mLog)
            mLog->releases.push_back(mId);
        return ZQ::LRefCountedObject::Release();
    }

    // A copy carries the id plus 1000, so tests can tell it apart.
    ZQ::RCPtr<ZQ::LRefCountedObject> CreateCopy() const override
    {
        if (mLog)
            ++mLog->copies;
        auto* copy = new LRecordedProbe(mLog, mId + 1000);
        return ZQ::RCPtr<ZQ::LRefCountedObject>(copy);
    }

    int GetId() const { return mId; }

private:
    ReleaseLog* mLog;
    int mId;
};

}  // namespace ZQTest
