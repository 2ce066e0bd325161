// ZQ::LDeviceStateChangeNotificationData: the new and the old device state carried by "NID_DEVICE_STATE_CHANGE".
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Fixed once built: the constructor alone sets the two states, and the getters only read them.
// Virtual inheritance means one LRefCountedObject base is shared if another class also derives
// from it.
class LDeviceStateChangeNotificationData : public virtual LRefCountedObject {
public:
    static RCPtr<LDeviceStateChangeNotificationData> Create(int32_t newState, int32_t oldState);

    int32_t GetNewState() const { return mNewState; }
    int32_t GetOldState() const { return mOldState; }

protected:
    LDeviceStateChangeNotificationData(int32_t newState, int32_t oldState);
    // Protected, together with the constructor, so that objects come only from Create and end
    // through the reference count, never through a plain delete or a stack instance.
    ~LDeviceStateChangeNotificationData() override;

private:
    int32_t mNewState;
    int32_t mOldState;
};

using DeviceStateChangeNotificationDataRCPtr = RCPtr<LDeviceStateChangeNotificationData>;

}  // namespace ZQ
