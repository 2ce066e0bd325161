// The data of a port's connection change.
#include "ZQFramework/Midi/MidiDeviceConnectionStatusChangedNotification.h"

namespace ZQ {

RCPtr<LMidiDeviceConnectionStatusChangedNotification> LMidiDeviceConnectionStatusChangedNotification::Create(
    const WString& deviceName, uint32_t status)
{
    return RCPtr<LMidiDeviceConnectionStatusChangedNotification>(
        new LMidiDeviceConnectionStatusChangedNotification(deviceName, status));
}

}  // namespace ZQ
