// ZQ::LFirmwareUpdateProgressNotificationData: construction of the progress data.
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"

namespace ZQ {

// Arguments go to the constructor in the same order; a call site that swaps remainingTime and
// automaticTiming still compiles, because bool and uint32_t convert into each other.
RCPtr<LFirmwareUpdateProgressNotificationData> LFirmwareUpdateProgressNotificationData::Create(
    int32_t reservedValue, double fraction, uint32_t remainingTime, bool automaticTiming, bool reservedFlag,
    const WString& text)
{
    return RCPtr<LFirmwareUpdateProgressNotificationData>(new LFirmwareUpdateProgressNotificationData(
        reservedValue, fraction, remainingTime, automaticTiming, reservedFlag, text));
}

// Every field is stored as given, with no range check on fraction or remainingTime, so whatever
// the caller passes is what the getters later return.
LFirmwareUpdateProgressNotificationData::LFirmwareUpdateProgressNotificationData(
    int32_t reservedValue, double fraction, uint32_t remainingTime, bool automaticTiming, bool reservedFlag,
    const WString& text)
    : mReservedValue(reservedValue),
      mFraction(fraction),
      mRemainingTime(remainingTime),
      mAutomaticTiming(automaticTiming),
      mReservedFlag(reservedFlag),
      mText(text)
{
}

LFirmwareUpdateProgressNotificationData::~LFirmwareUpdateProgressNotificationData() = default;

}  // namespace ZQ
