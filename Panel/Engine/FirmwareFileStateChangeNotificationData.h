// ZQ::LFirmwareFileStateChangeNotificationData: new and old firmware file state, for "NID_FIRMWARE_FILE_STATE_CHANGE".
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The fields are set only in the constructor and exposed read-only, so the payload cannot change
// after it is created and shared.
class LFirmwareFileStateChangeNotificationData : public virtual LRefCountedObject {
public:
    static RCPtr<LFirmwareFileStateChangeNotificationData> Create(int32_t newState, int32_t oldState);

    int32_t GetNewState() const { return mNewState; }
    int32_t GetOldState() const { return mOldState; }

protected:
    // Protected construction and destruction force creation through Create and release through the
    // reference count.
    LFirmwareFileStateChangeNotificationData(int32_t newState, int32_t oldState);
    ~LFirmwareFileStateChangeNotificationData() override;

private:
    int32_t mNewState;
    int32_t mOldState;
};

using FirmwareFileStateChangeNotificationDataRCPtr = RCPtr<LFirmwareFileStateChangeNotificationData>;

}  // namespace ZQ
