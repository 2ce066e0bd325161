// ZQ::LFirmwareUpdateProgressNotificationData: the progress of a transfer carried by "NID_FIRMWARE_UPDATE_PROGRESS".
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The payload does not change once made: the constructor sets every field once, and the fields are
// read only through the const getters below.
class LFirmwareUpdateProgressNotificationData : public virtual LRefCountedObject {
public:
    // Fields in their stored order: the remaining time comes before the automatic timing flag.
    static RCPtr<LFirmwareUpdateProgressNotificationData> Create(int32_t reservedValue, double fraction,
                                                                 uint32_t remainingTime, bool automaticTiming,
                                                                 bool reservedFlag, const WString& text);

    int32_t GetReservedValue() const { return mReservedValue; }
    // No clamping here; the value is returned exactly as it was given to Create.
    double GetFraction() const { return mFraction; }
    uint32_t GetRemainingTime() const { return mRemainingTime; }
    bool GetAutomaticTiming() const { return mAutomaticTiming; }
    bool GetReservedFlag() const { return mReservedFlag; }
    // The returned reference points into this object, so it is valid only while something, such as
    // an RCPtr, keeps the object alive.
    const WString& GetText() const { return mText; }

protected:
    // Protected, with the destructor, so the object can only be made by Create and held through an
    // RCPtr.
    LFirmwareUpdateProgressNotificationData(int32_t reservedValue, double fraction, uint32_t remainingTime,
                                            bool automaticTiming, bool reservedFlag, const WString& text);
    ~LFirmwareUpdateProgressNotificationData() override;

private:
    // Carried through unchanged; nothing in this class reads it.
    int32_t mReservedValue;
    double mFraction;
    // Unsigned, so a value such as 0xFFFFFFFF is kept bit for bit rather than read as negative.
    uint32_t mRemainingTime;
    bool mAutomaticTiming;
    bool mReservedFlag;
    WString mText;
};

using FirmwareUpdateProgressNotificationDataRCPtr = RCPtr<LFirmwareUpdateProgressNotificationData>;

}  // namespace ZQ
