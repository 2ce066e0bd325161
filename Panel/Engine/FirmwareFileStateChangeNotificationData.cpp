// ZQ::LFirmwareFileStateChangeNotificationData: construction of the firmware file state change data.
#include "Panel/Engine/FirmwareFileStateChangeNotificationData.h"

namespace ZQ {

// Sole factory, as the constructor is protected; the object made with new is adopted at once by
// the returned reference-counted pointer.
RCPtr<LFirmwareFileStateChangeNotificationData> LFirmwareFileStateChangeNotificationData::Create(
    int32_t newState, int32_t oldState)
{
    return RCPtr<LFirmwareFileStateChangeNotificationData>(
        new LFirmwareFileStateChangeNotificationData(newState, oldState));
}

// Both states are copied as given, with no check, so the caller decides what the numbers mean and
// must pass the new one first.
LFirmwareFileStateChangeNotificationData::LFirmwareFileStateChangeNotificationData(int32_t newState,
                                                                                   int32_t oldState)
    : mNewState(newState), mOldState(oldState)
{
}

LFirmwareFileStateChangeNotificationData::~LFirmwareFileStateChangeNotificationData() = default;

}  // namespace ZQ
