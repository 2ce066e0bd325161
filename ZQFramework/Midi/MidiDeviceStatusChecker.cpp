// The device status checker: presence by opening, and one notification for each change it sees.
#include "ZQFramework/Midi/MidiDeviceStatusChecker.h"

#include "ZQFramework/Midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace ZQ {

namespace {

using PresenceTest = bool (*)(const RCPtr<LMidiCommInterface>&, const WString&);

// Each name is appended only when no entry already equals it. Entries added earlier in the same
// call count, so names {"A","A"} give one entry. An entry already watched keeps its stored state
// and is not refreshed.
void AddWatched(const RCPtr<LMidiCommInterface>& comm,
                std::vector<LMidiDeviceStatusChecker::DeviceInfo>& watched, const IArray<WString>& names,
                PresenceTest present)
{
    for (uint32_t i = 0; i < names.GetCount(); ++i) {
        const WString& name = names.GetAt(i);
        // Presence is tested for every name, even one already watched, so each call opens each
        // listed port once; the result is discarded when the name is known.
        const bool connected = present(comm, name);
        bool known = false;
        for (const auto& entry : watched)
            known = known || entry.name == name;
        if (!known)
            watched.push_back(LMidiDeviceStatusChecker::DeviceInfo{name, connected});
    }
}

// Tests every entry, even after one is found missing, and posts one notification per entry whose
// presence differs from its stored state. The return value reflects the updated states, and an
// empty list gives true.
bool Check(const RCPtr<LMidiCommInterface>& comm, std::vector<LMidiDeviceStatusChecker::DeviceInfo>& watched,
           PresenceTest present, const char16_t* notificationName)
{
    bool allConnected = true;
    for (auto& entry : watched) {
        const bool now = present(comm, entry.name);
        if (now != entry.connected) {
            const uint32_t status = now ? LMidiDeviceConnectionStatusChangedNotification::STATUS_CONNECTED
                                        : LMidiDeviceConnectionStatusChangedNotification::STATUS_DISCONNECTED;
            const NotificationRCPtr notification = LNotification::Create(
                notificationName, LMidiDeviceConnectionStatusChangedNotification::Create(entry.name, status));
            // The default center is looked up for each change; with none set, the change is not
            // posted.
            const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter();
            if (center)
                (void)center->Post(notification);
            // The state is updated even when nothing was posted, so a change is reported at most
            // once and is never posted later. For example, A stored as connected and now missing
            // gives STATUS_DISCONNECTED (1), and A becomes false.
            entry.connected = now;
        }
        // For example, with A present and B missing the result is false, though both entries were
        // tested.
        allConnected = allConnected && entry.connected;
    }
    return allConnected;
}

// Wraps one name so the single-name setters share the list setters' duplicate check.
Array<WString> OneName(const WString& name)
{
    Array<WString> names;
    (void)names.AddItem(name);
    return names;
}

}  // namespace

RCPtr<LMidiDeviceStatusChecker> LMidiDeviceStatusChecker::Create(const RCPtr<LMidiCommInterface>& comm)
{
    return RCPtr<LMidiDeviceStatusChecker>(new LMidiDeviceStatusChecker(comm));
}

// A null comm counts as absent. Presence means the open returned a non-negative result and also
// handed back a port.
bool LMidiDeviceStatusChecker::IsInputDevicePresent(const RCPtr<LMidiCommInterface>& comm,
                                                    const WString& name)
{
    if (!comm)
        return false;
    RCPtr<LRefCountedObject> port;
    // Released at once: a port nobody else holds closes again.
    return comm->OpenCapturePort(name, port) >= 0 && port;
}

bool LMidiDeviceStatusChecker::IsOutputDevicePresent(const RCPtr<LMidiCommInterface>& comm,
                                                     const WString& name)
{
    if (!comm)
        return false;
    RCPtr<LRefCountedObject> port;
    return comm->OpenRenderPort(name, port) >= 0 && port;
}

void LMidiDeviceStatusChecker::SetInputDeviceNames(const IArray<WString>& names)
{
    AddWatched(mComm, mInputs, names, &IsInputDevicePresent);
}

void LMidiDeviceStatusChecker::SetOutputDeviceNames(const IArray<WString>& names)
{
    AddWatched(mComm, mOutputs, names, &IsOutputDevicePresent);
}

void LMidiDeviceStatusChecker::SetInputDeviceName(const WString& name)
{
    SetInputDeviceNames(OneName(name));
}

void LMidiDeviceStatusChecker::SetOutputDeviceName(const WString& name)
{
    SetOutputDeviceNames(OneName(name));
}

bool LMidiDeviceStatusChecker::CheckInputDevices(const RCPtr<LMidiCommInterface>& comm,
                                                 std::vector<DeviceInfo>& watched)
{
    return Check(comm, watched, &IsInputDevicePresent, u"NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED");
}

bool LMidiDeviceStatusChecker::CheckOutputDevices(const RCPtr<LMidiCommInterface>& comm,
                                                  std::vector<DeviceInfo>& watched)
{
    return Check(comm, watched, &IsOutputDevicePresent, u"NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED");
}

// While an input is missing, the stored output states are left as they were until a later call
// gets past the inputs.
bool LMidiDeviceStatusChecker::CheckDevices()
{
    if (!CheckInputDevices(mComm, mInputs))
        return false;
    return CheckOutputDevices(mComm, mOutputs);
}

}  // namespace ZQ
