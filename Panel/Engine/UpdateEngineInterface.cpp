// LUpdateEngineInterface: the state-keeping operations, the firmware file, the worker hand-over and the notifications.
#include "Panel/Engine/UpdateEngineInterface.h"

#include "Panel/Engine/DeviceStateChangeNotificationData.h"
#include "Panel/Engine/FirmwareFileStateChangeNotificationData.h"
#include "Panel/Engine/FirmwareUpdateCompletedNotificationData.h"
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace {

// Each name is passed to LNotification::Create together with its data in Post; the name is the
// only thing that tells the five kinds of notification apart.
constexpr const char16_t* kDeviceStateChange = u"NID_DEVICE_STATE_CHANGE";
constexpr const char16_t* kFirmwareFileStateChange = u"NID_FIRMWARE_FILE_STATE_CHANGE";
constexpr const char16_t* kFoundDeviceListChange = u"NID_FOUND_DEVICE_LIST_CHANGE";
constexpr const char16_t* kFirmwareUpdateProgress = u"NID_FIRMWARE_UPDATE_PROGRESS";
constexpr const char16_t* kFirmwareUpdateCompleted = u"NID_FIRMWARE_UPDATE_COMPLETED";

// Narrows the limit's millisecond count to 32 bits by a plain cast, so the worker gets its stop
// limit as an unsigned millisecond value.
uint32_t ToMs(EngineTiming::Ms limit)
{
    return static_cast<uint32_t>(limit.count());
}

// Only the ASCII digits '0' to '9' count, so the file-name parser accepts no other digit forms.
bool IsDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

// Hands the worker's task to the engine without holding the engine: its last holder may let go
// during a task, and the engine then stops and joins the worker before any member goes.
class LWorkerLink : public ZQ::LThreadWorker {
public:
    // Keeps a raw pointer rather than a counted reference. The engine stays valid for the whole
    // task because its teardown stops and joins the worker first.
    explicit LWorkerLink(ZQ::LThreadWorker* target) : mTarget(target) {}
    uint32_t DoWork(ZQ::RCPtr<ZQ::LRefCountedObject>& parameters) override
    {
        // Forwards to the engine's DoWork, which chooses the task by the holder's value.
        return mTarget->DoWork(parameters);
    }

private:
    ZQ::LThreadWorker* mTarget;
};

}  // namespace

// The worker is given the engineWorkerStop limit in milliseconds. The one completion event is
// handed to every Trigger, and WaitForUpdateCompletion waits on that same event.
LUpdateEngineInterface::LUpdateEngineInterface(const EngineTiming& timing)
    : mTiming(timing),
      mWorker(ZQ::WString(u"UpdateEngineWorker"), ToMs(timing.engineWorkerStop)),
      mCompletionEventRCPtr(new ZQ::LEvent(false))
{
}

LUpdateEngineInterface::~LUpdateEngineInterface()
{
    // Joins any running task before the base members go. This only holds back the base's own
    // members; the derived engine stops the task earlier, in ReleaseInternalReferences.
    StopWorker();
}

void LUpdateEngineInterface::StopWorker()
{
    // The task ends within one bounded wait once asked, so the join needs no limit of its own.
    mWorker.StopIfBusy(INFINITE);
}

// --- simple slots ------------------------------------------------------------------------------

ZQRESULT LUpdateEngineInterface::Initialize(const ZQ::WString&)
{
    // The base needs no setup; the derived engine's Initialize does the driver check and creates
    // the MIDI object.
    return S_OK;
}

LUpdateEngineInterface::DeviceState LUpdateEngineInterface::GetDeviceState() const
{
    return mDeviceState.load();
}

ZQRESULT LUpdateEngineInterface::Uninitialize(int32_t)
{
    return S_OK;
}

int32_t LUpdateEngineInterface::GetCurrentDeviceIndex() const
{
    return mCurrentDeviceIndex.load();
}

int32_t LUpdateEngineInterface::GetUpdateFlowKind() const
{
    return kUpdateFlowKind;
}

int32_t LUpdateEngineInterface::GetReservedValue() const
{
    return 1;
}

bool LUpdateEngineInterface::IsAsynchronous() const
{
    return mAsynchronous;
}

LUpdateEngineInterface::FirmwareFileState LUpdateEngineInterface::GetFirmwareFileState() const
{
    return mFirmwareFileState.load();
}

LUpdateEngineInterface::UpdateState LUpdateEngineInterface::GetUpdateState(bool acknowledge)
{
    UpdateState state = mUpdateState.load();
    // With acknowledge, a finished state (above Running, such as the failure state 2 set by
    // FailUpdate) is reset to Idle in the same atomic step that read it, so it is reported once. A
    // failed weak exchange reloads state, and the loop tests it again.
    while (acknowledge && state > Running && !mUpdateState.compare_exchange_weak(state, Idle)) {
    }
    return state;
}

void LUpdateEngineInterface::SetDeviceState(DeviceState state, bool silent)
{
    // The exchange returns the old state atomically, so only a real change is notified. silent
    // suppresses even that notification.
    const DeviceState old = mDeviceState.exchange(state);
    if (old != state && !silent)
        NotifyDeviceStateChange(state, old);
}

void LUpdateEngineInterface::SetFirmwareFileState(FirmwareFileState state)
{
    const FirmwareFileState old = mFirmwareFileState.exchange(state);
    if (old != state)
        NotifyFirmwareFileStateChange(state, old);
}

// --- device definitions, finding and selecting -------------------------------------------------

ZQRESULT LUpdateEngineInterface::SetDeviceDefinitions(const ZQ::IArray<DeviceDefinition>& definitions)
{
    const DeviceState state = GetDeviceState();
    // The definition list is not replaced while a scan, a transition to update mode or an update
    // is running.
    if (state == ScanningForDevice || state == TransitioningToUpdateMode || state == UpdateInProgress)
        return E_FAIL;
    mDeviceDefinitions.Clear();
    for (uint32_t i = 0; i < definitions.GetCount(); ++i)
        (void)mDeviceDefinitions.AddItem(definitions.GetAt(i));
    // Clearing the selection and returning to NoDeviceFound makes the caller search again under
    // the new definitions.
    SetCurrentDeviceIndex(-1);
    SetDeviceState(NoDeviceFound, false);
    return S_OK;
}

ZQRESULT LUpdateEngineInterface::FindDevices()
{
    const DeviceState state = GetDeviceState();
    if (state == ScanningForDevice || state == TransitioningToUpdateMode || state == UpdateInProgress)
        return E_FAIL;
    SetCurrentDeviceIndex(-1);
    // The found count is read even when the scan fails.
    const ZQRESULT result = ScanForDevices();
    const uint32_t found = GetNumberOfFoundDevices();
    // A negative result counts as nothing found, even when the scan recorded devices.
    if (result < 0 || found == 0) {
        SetDeviceState(NoDeviceFound, false);
    } else if (found == 1) {
        // Only the selection's outcome is worth telling the screen.
        SetDeviceState(DevicesAvailableNoneSelected, true);
        (void)SelectDevice(0);
    } else {
        // With several devices, none is chosen here; the caller must call SelectDevice.
        SetDeviceState(DevicesAvailableNoneSelected, false);
    }
    return result;
}

ZQRESULT LUpdateEngineInterface::SelectDevice(int32_t index)
{
    const DeviceState state = GetDeviceState();
    // A device can be selected only after a scan found devices, and not during a transition or an
    // update.
    if (state < DevicesAvailableNoneSelected || state == TransitioningToUpdateMode ||
        state == UpdateInProgress)
        return E_FAIL;
    SetCurrentDeviceIndex(-1);
    // The unsigned cast also rejects negative indices: -1 becomes 0xFFFFFFFF, which is never below
    // the count.
    if (static_cast<uint32_t>(index) >= GetNumberOfFoundDevices()) {
        SetDeviceState(DevicesAvailableNoneSelected, false);
        return E_INVALIDARG;
    }
    SetCurrentDeviceIndex(index);
    int32_t code = NoReason;
    // A device whose error code cannot be read, or is not NoReason, ends in DeviceCannotBeUpdated.
    // Otherwise its update-mode flag picks between the two selectable states.
    if (GetDeviceErrorCode(index, code) == S_OK && code == NoReason)
        SetDeviceState(IsDeviceInUpdateMode(index) ? DeviceInUpdateMode : DeviceNotInUpdateMode, false);
    else
        SetDeviceState(DeviceCannotBeUpdated, false);
    return S_OK;
}

ZQRESULT LUpdateEngineInterface::GetCurrentDeviceErrorCode(int32_t& code) const
{
    // An error code is reported only in DeviceCannotBeUpdated; in any other state the caller gets
    // NoReason with E_FAIL.
    if (GetDeviceState() != DeviceCannotBeUpdated) {
        code = NoReason;
        return E_FAIL;
    }
    return GetDeviceErrorCode(GetCurrentDeviceIndex(), code);
}

ZQRESULT LUpdateEngineInterface::GetCurrentDeviceFirmwareVersionText(ZQ::WString& text) const
{
    // "N/A" is preset so the caller always has text to show, even on E_FAIL.
    text = ZQ::WString(u"N/A");
    FirmwareVersion version;
    if (GetDeviceState() > DevicesAvailableNoneSelected &&
        GetDeviceFirmwareVersion(GetCurrentDeviceIndex(), version) == S_OK) {
        text = version.text;
        return S_OK;
    }
    return E_FAIL;
}

bool LUpdateEngineInterface::IsUpdateNeeded() const
{
    // A comparison needs both a known file version and a selected device, which means a device
    // state above DevicesAvailableNoneSelected.
    if (GetFirmwareFileState() != FileFoundVersionKnown || GetDeviceState() <= DevicesAvailableNoneSelected)
        return false;
    const int32_t index = GetCurrentDeviceIndex();
    if (static_cast<uint32_t>(index) >= GetNumberOfFoundDevices())
        return false;
    FirmwareVersion device;
    if (GetDeviceFirmwareVersion(index, device) != S_OK)
        return false;
    FirmwareVersion file;
    (void)GetFirmwareFileVersion(file);
    // An update is needed only when the device's version orders strictly below the file's version,
    // as FirmwareVersion compares them.
    return device < file;
}

// --- the firmware file -------------------------------------------------------------------------

ZQRESULT LUpdateEngineInterface::SetFirmwareFilePath(const ZQ::WString& path)
{
    {
        std::lock_guard<std::mutex> guard(mFirmwareFileLock);
        // The path is stored before the existence check, so GetFirmwareFilePath still returns a
        // path that was rejected.
        mFirmwareFilePath = path;
    }
    // For a missing file, the stored version is left unchanged and only the state becomes
    // FileInvalid.
    if (!ZQ::File::Exists(path)) {
        SetFirmwareFileState(FileInvalid);
        return E_FAIL;
    }
    {
        // The image carries no version the engine reads: every image counts as this one.
        std::lock_guard<std::mutex> guard(mFirmwareFileLock);
        mFirmwareFileVersion.numbers = {1, 5, 0, 2};
        mFirmwareFileVersion.text = ZQ::WString(u"1.5.0.2");
    }
    SetFirmwareFileState(FileFoundVersionKnown);
    return S_OK;
}

ZQRESULT LUpdateEngineInterface::SetFirmwareFile(const ZQ::WString& path, const FirmwareVersion& version)
{
    {
        std::lock_guard<std::mutex> guard(mFirmwareFileLock);
        mFirmwareFilePath = path;
        mFirmwareFileVersion = version;
    }
    // An empty path is refused without touching the file system. The given version is stored in
    // either case.
    if (!path.IsEmpty() && ZQ::File::Exists(path)) {
        SetFirmwareFileState(FileFoundVersionKnown);
        return S_OK;
    }
    SetFirmwareFileState(FileInvalid);
    return E_FAIL;
}

void LUpdateEngineInterface::SetFirmwareFileVersion(const FirmwareVersion& version)
{
    {
        std::lock_guard<std::mutex> guard(mFirmwareFileLock);
        mFirmwareFileVersion = version;
    }
    // Only FileFoundVersionUnknown is promoted here; FileInvalid and FileFoundVersionKnown stay as
    // they are.
    if (GetFirmwareFileState() == FileFoundVersionUnknown)
        SetFirmwareFileState(FileFoundVersionKnown);
}

ZQRESULT LUpdateEngineInterface::GetFirmwareFilePath(ZQ::WString& path) const
{
    std::lock_guard<std::mutex> guard(mFirmwareFileLock);
    path = mFirmwareFilePath;
    // path is assigned before the check, so an empty path is returned along with E_FAIL.
    return path.IsEmpty() ? E_FAIL : S_OK;
}

ZQRESULT LUpdateEngineInterface::GetFirmwareFileVersionText(ZQ::WString& text) const
{
    text = ZQ::WString(u"N/A");
    // Text is returned only when the file state is above FileFoundVersionUnknown, that is, when
    // the version is known.
    if (GetFirmwareFileState() <= FileFoundVersionUnknown)
        return E_FAIL;
    std::lock_guard<std::mutex> guard(mFirmwareFileLock);
    text = mFirmwareFileVersion.text;
    return S_OK;
}

ZQRESULT LUpdateEngineInterface::GetFirmwareFileVersion(FirmwareVersion& version) const
{
    {
        std::lock_guard<std::mutex> guard(mFirmwareFileLock);
        // The version is copied even when the call then reports E_FAIL, so callers must check the
        // result before using it.
        version = mFirmwareFileVersion;
    }
    return GetFirmwareFileState() > FileFoundVersionUnknown ? S_OK : E_FAIL;
}

bool LUpdateEngineInterface::GetVersionFromFileName()
{
    ZQ::WString path;
    if (GetFirmwareFilePath(path) != S_OK)
        return false;
    // Upper-casing lets "_v" match too. Only the first "_V" is examined: in "A_VB_V1_23" the 'B'
    // fails the parse, and no later marker is tried.
    const ZQ::WString name = ZQ::File::GetFileName(path).ToUpper();
    const int32_t marker = name.Find(ZQ::WString(u"_V"));
    if (marker < 0)
        return false;
    const char16_t* units = name.GetString();
    const uint32_t length = name.GetLength();
    // Past the end every unit reads as the terminating zero, which is no digit and no '_'.
    auto at = [&](uint32_t i) { return i < length ? units[i] : u'\0'; };
    // Example "FW_V12_34.BIN": the marker is at 2, so p starts at 4. The major number reads '1'
    // then '2' to give 12, and p stops on '_' at 6.
    uint32_t p = static_cast<uint32_t>(marker) + 2;
    if (!IsDigit(at(p)))
        return false;
    uint32_t major = static_cast<uint32_t>(at(p) - u'0');
    ++p;
    if (IsDigit(at(p))) {
        major = major * 10 + static_cast<uint32_t>(at(p) - u'0');
        ++p;
    }
    if (at(p) != u'_' || !IsDigit(at(p + 1)) || !IsDigit(at(p + 2)))
        return false;
    FirmwareVersion version;
    version.numbers = {major, static_cast<uint32_t>(at(p + 1) - u'0'),
                       static_cast<uint32_t>(at(p + 2) - u'0'), 0};
    // The text shows three parts, "12.3.4", while the fourth number is fixed at 0.
    version.text = ZQ::WString::Format(u"%d.%d.%d", static_cast<int32_t>(version.numbers[0]),
                                       static_cast<int32_t>(version.numbers[1]),
                                       static_cast<int32_t>(version.numbers[2]));
    // The version goes through SetFirmwareFileVersion so that an unknown file state becomes known.
    SetFirmwareFileVersion(version);
    return true;
}

// --- the worker --------------------------------------------------------------------------------

ZQRESULT LUpdateEngineInterface::StartEnterUpdateMode()
{
    // The abort flag is cleared so that an earlier abort does not end this request.
    SetAbortFlag(false);
    // The request is never asynchronous here: it runs on the calling thread.
    return EnterUpdateMode();
}

ZQRESULT LUpdateEngineInterface::StartFirmwareUpdate()
{
    // An update needs a file state of at least FileFoundVersionUnknown and a device already in
    // update mode.
    if (GetFirmwareFileState() < FileFoundVersionUnknown || GetDeviceState() != DeviceInUpdateMode)
        return E_FAIL;
    // The previous update state is kept so a failed Trigger can restore it.
    const UpdateState previousUpdateState = mUpdateState.load();
    SetAbortFlag(false);
    SetDeviceState(UpdateInProgress, false);
    SetUpdateState(Running);
    const ZQ::RCPtr<ZQ::LThreadWorker> worker(new LWorkerLink(static_cast<ZQ::LThreadWorker*>(this)));
    const ZQ::RCPtr<ZQ::LRefCountedObject> task(ThreadWorkerTaskHolder::Create(FirmwareUpdateTask));
    // The flag is set before Trigger. The task clears it when it ends, and setting it afterwards
    // could overwrite a clear made by a task that finished quickly.
    mTaskRunning.store(true);
    const ZQRESULT result = mWorker.Trigger(worker, task, mCompletionEventRCPtr, ZQ::Thread::PRIORITY_NORMAL);
    if (result < 0) {
        mTaskRunning.store(false);
        // Nothing runs: the device is still in its bootloader.
        SetUpdateState(previousUpdateState);
        SetDeviceState(DeviceInUpdateMode, false);
    }
    return result;
}

ZQRESULT LUpdateEngineInterface::WaitForUpdateCompletion(uint32_t timeoutMs)
{
    // When no update is running there is nothing to wait for, so the call returns S_OK at once.
    if (mUpdateState.load() != Running)
        return S_OK;
    // Only a signalled event counts; a time-out or any other wait result gives E_FAIL.
    return mCompletionEventRCPtr->Wait(timeoutMs) == WAIT_OBJECT_0 ? S_OK : E_FAIL;
}

uint32_t LUpdateEngineInterface::DoWork(ZQ::RCPtr<ZQ::LRefCountedObject>& parameters)
{
    // Parameters that are not a task holder end the task with E_FAIL.
    const auto* holder = dynamic_cast<const ThreadWorkerTaskHolder*>(parameters.Get());
    if (holder == nullptr)
        return static_cast<uint32_t>(E_FAIL);
    switch (holder->GetValue()) {
    case EnterUpdateModeTask:
        return static_cast<uint32_t>(EnterUpdateMode());
    case FirmwareUpdateTask: {
        const ZQRESULT result = PerformFirmwareUpdate();
        // Not busy any more before the completion is posted, so its handler may refresh the device.
        mTaskRunning.store(false);
        // Any non-negative result from the update task is reported as success.
        NotifyFirmwareUpdateCompleted(result >= 0);
        return static_cast<uint32_t>(result);
    }
    default:
        return static_cast<uint32_t>(E_FAIL);
    }
}

// --- notifications -----------------------------------------------------------------------------

void LUpdateEngineInterface::Post(const char16_t* name, const ZQ::ConstRCPtr<ZQ::LRefCountedObject>& data)
{
    const ZQ::NotificationCenterRCPtr center = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
    const ZQ::NotificationRCPtr notification = ZQ::LNotification::Create(name, data);
    // When no center exists or the notification cannot be created, the notification is dropped
    // without any error.
    if (center && notification)
        (void)center->Post(ZQ::ConstNotificationRCPtr(notification));
}

void LUpdateEngineInterface::NotifyFirmwareUpdateProgress(int32_t reservedValue, double fraction,
                                                          bool automaticTiming, uint32_t remainingTime,
                                                          bool reservedFlag, const ZQ::WString& text)
{
    // Create takes remainingTime before automaticTiming, the reverse of this method's parameter
    // order.
    Post(kFirmwareUpdateProgress,
         ZQ::LFirmwareUpdateProgressNotificationData::Create(reservedValue, fraction, remainingTime,
                                                             automaticTiming, reservedFlag, text));
}

void LUpdateEngineInterface::NotifyDeviceStateChange(DeviceState newState, DeviceState oldState)
{
    Post(kDeviceStateChange, ZQ::LDeviceStateChangeNotificationData::Create(newState, oldState));
}

void LUpdateEngineInterface::NotifyFirmwareFileStateChange(FirmwareFileState newState,
                                                           FirmwareFileState oldState)
{
    Post(kFirmwareFileStateChange, ZQ::LFirmwareFileStateChangeNotificationData::Create(newState, oldState));
}

void LUpdateEngineInterface::NotifyFoundDeviceListChange()
{
    // A change to the found-device list carries no data; listeners must query the engine
    // themselves.
    Post(kFoundDeviceListChange, nullptr);
}

void LUpdateEngineInterface::NotifyFirmwareUpdateCompleted(bool success)
{
    Post(kFirmwareUpdateCompleted, ZQ::LFirmwareUpdateCompletedNotificationData::Create(success));
}
