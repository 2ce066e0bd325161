// ZQ::LDeviceStateChangeNotificationData: construction of the device state change data.
#include "Panel/Engine/DeviceStateChangeNotificationData.h"

namespace ZQ {

// The only way to make one, since the constructor is protected; the new object goes straight into
// the reference-counted pointer that is returned.
RCPtr<LDeviceStateChangeNotificationData> LDeviceStateChangeNotificationData::Create(int32_t newState,
                                                                                     int32_t oldState)
{
    return RCPtr<LDeviceStateChangeNotificationData>(
        new LDeviceStateChangeNotificationData(newState, oldState));
}

// Both states are stored as given, with no range check, so any int32_t value passes through
// unchanged.
LDeviceStateChangeNotificationData::LDeviceStateChangeNotificationData(int32_t newState, int32_t oldState)
    : mNewState(newState), mOldState(oldState)
{
}

LDeviceStateChangeNotificationData::~LDeviceStateChangeNotificationData() = default;

}  // namespace ZQ
