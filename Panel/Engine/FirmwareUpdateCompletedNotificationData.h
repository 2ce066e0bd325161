// ZQ::LFirmwareUpdateCompletedNotificationData: whether the update task succeeded.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Virtual inheritance from LRefCountedObject lets the payload sit in a class hierarchy that has
// other reference-counted bases and still keep one count.
class LFirmwareUpdateCompletedNotificationData : public virtual LRefCountedObject {
public:
    static RCPtr<LFirmwareUpdateCompletedNotificationData> Create(bool success);

    bool GetSuccess() const { return mSuccess; }

protected:
    // Protected, with the destructor, so instances exist only behind an RCPtr made by Create.
    explicit LFirmwareUpdateCompletedNotificationData(bool success);
    ~LFirmwareUpdateCompletedNotificationData() override;

private:
    // Set once by the constructor and never written again, since there is no setter.
    bool mSuccess;
};

using FirmwareUpdateCompletedNotificationDataRCPtr = RCPtr<LFirmwareUpdateCompletedNotificationData>;

}  // namespace ZQ
