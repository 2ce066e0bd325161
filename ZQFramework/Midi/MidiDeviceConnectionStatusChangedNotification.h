// ZQ::LMidiDeviceConnectionStatusChangedNotification: which watched port came (0) or went (1).
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Immutable payload of a port connection change: the port name and one of two status values. It
// can only be built through Create, because the constructor is private. The checker posts it
// inside an LNotification whose name tells inputs from outputs.
class LMidiDeviceConnectionStatusChangedNotification : public virtual LRefCountedObject {
public:
    // The checker picks 0 when the port now opens and 1 when it no longer does.
    static constexpr uint32_t STATUS_CONNECTED = 0;
    static constexpr uint32_t STATUS_DISCONNECTED = 1;

    // Always returns a new object; neither the name nor the status is checked.
    static RCPtr<LMidiDeviceConnectionStatusChangedNotification> Create(const WString& deviceName,
                                                                        uint32_t status);

    const WString& GetDeviceName() const { return mDeviceName; }
    uint32_t GetStatus() const { return mStatus; }

private:
    LMidiDeviceConnectionStatusChangedNotification(const WString& deviceName, uint32_t status)
        : mDeviceName(deviceName), mStatus(status)
    {
    }

    // A copy of the caller's name, so the notification stays valid after the caller's string goes.
    WString mDeviceName;
    uint32_t mStatus;
};

using MidiDeviceConnectionStatusChangedNotificationRCPtr =
    RCPtr<LMidiDeviceConnectionStatusChangedNotification>;

}  // namespace ZQ
