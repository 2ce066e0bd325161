// ZQ::LFirmwareUpdateCompletedNotificationData: construction of the update completion data.
#include "Panel/Engine/FirmwareUpdateCompletedNotificationData.h"

namespace ZQ {

// The constructor and destructor are protected, so this factory is the only way to make the
// object, and the returned reference-counted pointer holds it.
RCPtr<LFirmwareUpdateCompletedNotificationData> LFirmwareUpdateCompletedNotificationData::Create(bool success)
{
    return RCPtr<LFirmwareUpdateCompletedNotificationData>(
        new LFirmwareUpdateCompletedNotificationData(success));
}

// Stores the flag as given; nothing checks or changes it.
LFirmwareUpdateCompletedNotificationData::LFirmwareUpdateCompletedNotificationData(bool success)
    : mSuccess(success)
{
}

LFirmwareUpdateCompletedNotificationData::~LFirmwareUpdateCompletedNotificationData() = default;

}  // namespace ZQ
