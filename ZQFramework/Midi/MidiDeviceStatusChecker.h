// ZQ::LMidiDeviceStatusChecker: whether watched MIDI ports are present, with a notification per change.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Midi/MidiCommInterface.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// No lock of its own: one thread at a time uses a checker. Changes are posted to the default
// notification center as "NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED" and
// "NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED".
class LMidiDeviceStatusChecker : public virtual LRefCountedObject {
public:
    struct DeviceInfo {
        WString name;
        bool connected = false;
    };

    static RCPtr<LMidiDeviceStatusChecker> Create(const RCPtr<LMidiCommInterface>& comm);

    // Adds names not watched yet (exact comparison), each starting with its presence now.
    void SetInputDeviceName(const WString& name);
    void SetOutputDeviceName(const WString& name);
    void SetInputDeviceNames(const IArray<WString>& names);
    void SetOutputDeviceNames(const IArray<WString>& names);

    // True when every watched input is present and then every watched output; the outputs are
    // neither tested nor reported while an input is missing.
    bool CheckDevices();
    static bool CheckInputDevices(const RCPtr<LMidiCommInterface>& comm, std::vector<DeviceInfo>& watched);
    static bool CheckOutputDevices(const RCPtr<LMidiCommInterface>& comm, std::vector<DeviceInfo>& watched);
    static bool IsInputDevicePresent(const RCPtr<LMidiCommInterface>& comm, const WString& name);
    static bool IsOutputDevicePresent(const RCPtr<LMidiCommInterface>& comm, const WString& name);

    const std::vector<DeviceInfo>& GetInputDevices() const { return mInputs; }
    const std::vector<DeviceInfo>& GetOutputDevices() const { return mOutputs; }

private:
    explicit LMidiDeviceStatusChecker(const RCPtr<LMidiCommInterface>& comm) : mComm(comm) {}

    RCPtr<LMidiCommInterface> mComm;
    std::vector<DeviceInfo> mInputs;
    std::vector<DeviceInfo> mOutputs;
};

using MidiDeviceStatusCheckerRCPtr = RCPtr<LMidiDeviceStatusChecker>;

}  // namespace ZQ
