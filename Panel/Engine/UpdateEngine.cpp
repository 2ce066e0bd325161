// LUpdateEngine: start-up, discovery, the enter-update-mode request, the update task and the raw senders.
#include "Panel/Engine/UpdateEngine.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/DriverCheck.h"
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/MidiDeviceStatusChecker.h"
#include "ZQFramework/Midi/WinmmMidiComm.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/RegistryKey.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/VariantEx.h"

namespace {

// Name of the notification the MIDI object raises for each captured message;
// RegisterCaptureHandler uses it to register OnMidiDataCaptured, and UnregisterCaptureHandler uses
// it to remove that registration.
constexpr const char16_t* kMidiDataCaptured = u"NID_MIDI_DATA_CAPTURED";

// A plain cast of the millisecond count, so the limit must fit in uint32_t to reach the waits
// unchanged.
uint32_t ToMs(EngineTiming::Ms limit)
{
    return static_cast<uint32_t>(limit.count());
}

// Results print as the unsigned hexadecimal the platform's headers use.
uint32_t Hex(ZQRESULT result)
{
    return static_cast<uint32_t>(result);
}

// This process is never a 32-bit process on a 64-bit system, so the registry has one view.
bool IsWow64Process()
{
    // Its result is passed as the view flag when CheckDriver opens the uninstall key.
    return false;
}

}  // namespace

LUpdateEngine::DeviceDefinitionEx::~DeviceDefinitionEx() = default;

// Stores the new engine in out and returns out itself, so a caller can create and test the result
// in one expression.
ZQ::RCPtr<LUpdateEngine>& LUpdateEngine::Create(ZQ::RCPtr<LUpdateEngine>& out, const EngineTiming& timing)
{
    out = ZQ::RCPtr<LUpdateEngine>(new LUpdateEngine(timing));
    return out;
}

// The interface's factory lives beside the one engine it makes, so the interface needs no part of it.
ZQ::RCPtr<LUpdateEngineInterface>& LUpdateEngineInterface::Create(ZQ::RCPtr<LUpdateEngineInterface>& out,
                                                                  const EngineTiming& timing)
{
    // The concrete pointer is only a local; once the assignment converts it to the interface
    // pointer and the local goes at return, out is left as its holder.
    ZQ::RCPtr<LUpdateEngine> engine;
    out = LUpdateEngine::Create(engine, timing);
    return out;
}

LUpdateEngine::LUpdateEngine(const EngineTiming& timing) : LUpdateEngineInterface(timing)
{
}

LUpdateEngine::~LUpdateEngine()
{
    // Before any member goes: a task still running reads them.
    StopWorker();
}

// --- start-up ------------------------------------------------------------------------------------

ZQRESULT LUpdateEngine::Initialize(const ZQ::WString& commandLine)
{
    // The base result is kept and only weighed at the end, so a failing base step still lets the
    // driver check and the MIDI setup run.
    const ZQRESULT base = LUpdateEngineInterface::Initialize(commandLine);
    // A failed check moves the device state to DeviceCannotBeUpdated and, through
    // mDriverCheckPassed, makes GetDeviceErrorCode report DriverTooOld for every index.
    const bool passed = CheckDriver();
    mDriverCheckPassed.store(passed);
    if (!passed)
        SetDeviceState(DeviceCannotBeUpdated, false);
    // The raw-send tuning is reset on every Initialize, which discards any pause set earlier
    // through SetSysExDelay.
    mRawSendChunkSize = kDefaultRawSendChunkSize;
    mRawSendPause = kDefaultRawSendPause;

    // The old MIDI object is copied out under the lock and unregistered outside it;
    // UnregisterCaptureHandler takes mLinkLock itself, and std::mutex is not recursive, so holding
    // the lock here would deadlock.
    ZQ::RCPtr<ZQ::LMidiCommInterface> old;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        old = mMidiCommRCPtr;
    }
    if (old)
        UnregisterCaptureHandler(old);
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        mMidiCommRCPtr = nullptr;
        // The new handler replaces the earlier one only after the old registration was removed
        // above, while the old handler was still current.
        mNotificationHandlerRCPtr = ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>>(
            new ZQ::LNotificationHandler<LUpdateEngine>(this));
    }
    // Drops the last local reference to the old MIDI object here, with no lock held.
    old = nullptr;

    // The same create-store-register sequence as ReplaceMidiComm, except that a failure here gives
    // E_FAIL instead of false.
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = ZQ::LWinmmMidiComm::Create();
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        mMidiCommRCPtr = comm;
    }
    // A null object has already been stored at this point, so later GetMidiComm callers see null
    // and fail their own checks.
    if (!comm) {
        ZQ::gDebugLog.WriteNarrow("LUpdateEngine: Initialize: no MIDI communication object could be made\n");
        return E_FAIL;
    }
    if (!RegisterCaptureHandler(comm)) {
        ZQ::gDebugLog.WriteNarrow(
            "LUpdateEngine: Initialize: the capture handler was not registered with the MIDI object\n");
        return E_FAIL;
    }
    // A failing base result wins over a successful MIDI setup; any other base result, such as
    // S_FALSE, becomes S_OK.
    return base < 0 ? base : S_OK;
}

// Two registry reads. The driver key gives a product code, and that code picks the uninstall entry
// whose display version is compared with kMinimumDriverVersion; any read failure or rejected
// version returns false.
bool LUpdateEngine::CheckDriver()
{
    const ZQ::RCPtr<ZQ::LRegistryKey> driverKey(
        new ZQ::LRegistryKey(ZQ::LRegistryKey::kLocalMachine, GetDriverKeyPath(), false));
    ZQ::VariantEx productCodeValue;
    const ZQRESULT productCodeRead = driverKey->QueryValue(ZQ::WString(kProductCodeValueName),
                                                           productCodeValue);
    if (productCodeRead < 0) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: driver check failed: no \"%s\" under \"%s\": result 0x%08X\n",
            kProductCodeValueName, GetDriverKeyPath(), Hex(productCodeRead));
        return false;
    }
    // A product code that is no text names no entry.
    const ZQ::WString productCode = productCodeValue.GetType() == ZQ::Variant::kString
                                        ? productCodeValue.ToString()
                                        : ZQ::WString();

    const ZQ::RCPtr<ZQ::LRegistryKey> uninstallKey(new ZQ::LRegistryKey(
        ZQ::LRegistryKey::kLocalMachine, GetUninstallKeyPath(productCode), IsWow64Process()));
    ZQ::VariantEx displayVersion;
    const ZQRESULT versionRead = uninstallKey->QueryValue(ZQ::WString(kDisplayVersionValueName),
                                                          displayVersion);
    if (versionRead < 0) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: driver check failed: no \"%s\" under \"%s\": result 0x%08X\n",
            kDisplayVersionValueName, GetUninstallKeyPath(productCode), Hex(versionRead));
        return false;
    }
    // Unlike the product code, the display version is converted with ToString whatever its type.
    const ZQ::WString installed = displayVersion.ToString();
    if (!IsDriverVersionAccepted(installed)) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: driver check failed: version \"%s\" installed, expected \"%s\" or later\n",
            installed, kMinimumDriverVersion);
        return false;
    }
    return true;
}

// --- the capture handler and its registration ----------------------------------------------------

bool LUpdateEngine::RegisterCaptureHandler(const ZQ::RCPtr<ZQ::LMidiCommInterface>& comm)
{
    // The handler is copied under the lock so the registration call itself runs without mLinkLock
    // held.
    ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>> handler;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        handler = mNotificationHandlerRCPtr;
    }
    if (!handler || !comm)
        return false;
    // The handler only hears kMidiDataCaptured from this particular MIDI object; a negative
    // registration result is reported as false.
    return handler->RegisterForNotification(&LUpdateEngine::OnMidiDataCaptured,
                                            ZQ::NotificationDistributorRCPtr(comm), kMidiDataCaptured,
                                            0) >= 0;
}

void LUpdateEngine::UnregisterCaptureHandler(const ZQ::RCPtr<ZQ::LMidiCommInterface>& comm)
{
    ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>> handler;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        handler = mNotificationHandlerRCPtr;
    }
    const ZQ::NotificationDistributorRCPtr distributor(comm);
    // Unregisters only when the current handler reports a registration, so a second call, or a
    // call for an object that was never registered, does nothing.
    if (handler && handler->IsRegisteredForNotification(distributor, kMidiDataCaptured))
        (void)UnregisterForNotification(distributor, kMidiDataCaptured);
}

// Replaces the MIDI object with a newly made one: it unregisters from the old object, stores the
// new one, releases the old one, then registers. ArePortsPresent calls it before every port check.
bool LUpdateEngine::ReplaceMidiComm()
{
    ZQ::RCPtr<ZQ::LMidiCommInterface> old;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        old = mMidiCommRCPtr;
    }
    // The same lock discipline as Initialize: the unregistration runs outside mLinkLock because it
    // takes that lock itself.
    if (old)
        UnregisterCaptureHandler(old);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = ZQ::LWinmmMidiComm::Create();
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        mMidiCommRCPtr = comm;
    }
    // The old object goes here, on the caller's thread, with none of the engine's locks held.
    old = nullptr;
    // On either failure the stored object stays as it is, null or unregistered, so captures reach
    // no handler until the next replacement succeeds.
    if (!comm) {
        ZQ::gDebugLog.WriteNarrow("LUpdateEngine: no MIDI communication object could be made\n");
        return false;
    }
    if (!RegisterCaptureHandler(comm)) {
        ZQ::gDebugLog.WriteNarrow(
            "LUpdateEngine: the capture handler was not registered with the MIDI object\n");
        return false;
    }
    return true;
}

// Returns a counted copy, so the caller keeps a usable object even if ReplaceMidiComm swaps the
// member meanwhile.
ZQ::RCPtr<ZQ::LMidiCommInterface> LUpdateEngine::GetMidiComm() const
{
    std::lock_guard<std::mutex> guard(mLinkLock);
    return mMidiCommRCPtr;
}

// Runs on whatever thread the MIDI object delivers captures on. It only writes the scratch record
// and sets reply lights, and it always answers NH_FORWARD_TO_BASE.
ZQ::NHRESULT LUpdateEngine::OnMidiDataCaptured(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                               const ZQ::ConstNotificationRCPtr& notificationRCPtr)
{
    {
        // Captures from an object that is no longer current, such as one just replaced, are
        // ignored.
        std::lock_guard<std::mutex> guard(mLinkLock);
        const ZQ::LNotificationDistributor* current = mMidiCommRCPtr.Get();
        if (current == nullptr || distributorRCPtr.Get() != current)
            return ZQ::NH_FORWARD_TO_BASE;
    }
    const auto* data = dynamic_cast<const ZQ::LMidiCaptureNotificationData*>(
        notificationRCPtr->GetAttachedObject().Get());
    // While a performer runs the transfer, mPerformerOwnsReplies is set, and the engine leaves
    // both the scratch record and its lights untouched.
    if (data == nullptr || mPerformerOwnsReplies.load())
        return ZQ::NH_FORWARD_TO_BASE;
    // The span borrows the notification's buffer and is used only inside this call.
    const std::span<const unsigned char> message(reinterpret_cast<const unsigned char*>(data->GetData()),
                                                 data->GetCount());

    // A version reply fills the scratch version and device words under mScratchLock, then sets the
    // light that QueryDevice waits on; the parse results are ignored, so a partly parsed reply
    // still sets the light.
    if (IsFirmwareVersionReply(message)) {
        {
            std::lock_guard<std::mutex> guard(mScratchLock);
            (void)ParseQueryReplyVersion(message, mScratchRecord.firmwareVersion);
            (void)ParseQueryReplyWords(message, mScratchRecord.deviceWordA, mScratchRecord.deviceWordB);
        }
        (void)mReplySignals[kFirmwareAnswerSignal].Set();
    }
    // Only a bootloader message may count as the ready reply; the reader alone looks at the body only.
    if (IsBootloaderMessage(message) && IsBootloaderReadyReply(message))
        (void)mReplySignals[kBootloaderReadySignal].Set();
    // The three checks are independent rather than else-if, so one message can set more than one
    // light. A zero-version reply gives only the device words and answers ProbeUpdateModePorts.
    if (IsZeroVersionReply(message)) {
        {
            std::lock_guard<std::mutex> guard(mScratchLock);
            (void)ParseQueryReplyWords(message, mScratchRecord.deviceWordA, mScratchRecord.deviceWordB);
        }
        (void)mReplySignals[kUpdateModeAnswerSignal].Set();
    }
    return ZQ::NH_FORWARD_TO_BASE;
}

// --- notification client -------------------------------------------------------------------------

ZQ::NHRESULT LUpdateEngine::ReceiveNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                                const ZQ::ConstNotificationRCPtr& notificationRCPtr)
{
    // Hands every notification to the handler, which calls the member registered for it, such as
    // OnMidiDataCaptured; with no handler the result stays NH_FORWARD_TO_BASE.
    ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>> handler;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        handler = mNotificationHandlerRCPtr;
    }
    ZQ::NHRESULT result = ZQ::NH_FORWARD_TO_BASE;
    if (handler)
        (void)handler->Dispatch(distributorRCPtr, notificationRCPtr, &result);
    return result;
}

// Both the handler's and the client's registrations are removed; the client's result is returned
// and the handler's is dropped.
ZQRESULT LUpdateEngine::UnregisterForNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                                  const char16_t* name)
{
    ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>> handler;
    {
        std::lock_guard<std::mutex> guard(mLinkLock);
        handler = mNotificationHandlerRCPtr;
    }
    if (handler)
        (void)handler->UnregisterForNotification(distributorRCPtr, name);
    return ZQ::LNotificationClient::UnregisterForNotification(distributorRCPtr, name);
}

// Stops the worker before the client drops its references, in the same order the destructor uses.
ZQRESULT LUpdateEngine::ReleaseInternalReferences()
{
    StopWorker();
    return ZQ::LNotificationClient::ReleaseInternalReferences();
}

// --- ports and the query -------------------------------------------------------------------------

int32_t LUpdateEngine::SendBytes(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort,
                                 std::span<const unsigned char> bytes)
{
    // Takes a fresh copy on every send, so a send that overlaps ReplaceMidiComm uses whichever
    // object is current at that moment.
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    if (!comm)
        return E_FAIL;
    return comm->SendMidiBytes(renderPort, bytes);
}

// Every call makes a new MIDI object before checking, so each check runs with a freshly created
// object; if the replacement fails, the ports count as absent.
bool LUpdateEngine::ArePortsPresent(const ZQ::WString& captureName, const ZQ::WString& renderName)
{
    if (!ReplaceMidiComm())
        return false;
    const ZQ::RCPtr<ZQ::LMidiDeviceStatusChecker> checker = ZQ::LMidiDeviceStatusChecker::Create(
        GetMidiComm());
    checker->SetInputDeviceName(captureName);
    checker->SetOutputDeviceName(renderName);
    return checker->CheckDevices();
}

// Only the render port is used: the answer comes back through OnMidiDataCaptured, which sets the
// firmware-answer light.
ZQRESULT LUpdateEngine::QueryDevice(DeviceDefinitionEx&, const ZQ::RCPtr<ZQ::LRefCountedObject>&,
                                    const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort)
{
    ZQ::TrafficLight& answered = mReplySignals[kFirmwareAnswerSignal];
    // Reset once before all tries, so a late answer to an earlier try still ends the wait of a
    // later one.
    answered.Reset();
    ZQRESULT result = E_FAIL;
    // Up to kQueryTries sends, each waiting engineQueryReply ms; for example, 3 tries of 500 ms
    // give up after about 1.5 s.
    for (uint32_t attempt = 0; attempt < kQueryTries; ++attempt) {
        std::vector<uint8_t> query;
        result = BuildQueryMessage(query);
        // A build failure uses up a try without sending. The outcome of the last try is what is
        // returned, so a build error on the last try is returned as is.
        if (result < 0)
            continue;
        (void)SendBytes(renderPort, query);
        if (answered.Wait(ToMs(GetTiming().engineQueryReply)) == WAIT_OBJECT_0) {
            result = S_OK;
            break;
        }
        result = E_FAIL;
    }
    return result;
}

// Returns true only when a zero-version answer arrives. Every earlier exit returns the result of
// the first presence check instead.
bool LUpdateEngine::ProbeUpdateModePorts(const ZQ::WString& captureName, const ZQ::WString& renderName)
{
    const bool present = ArePortsPresent(captureName, renderName);
    if (!ArePortsPresent(captureName, renderName))
        return present;
    std::vector<uint8_t> query;
    if (BuildQueryMessage(query) < 0)
        return present;
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    ZQ::RCPtr<ZQ::LRefCountedObject> capturePort;
    ZQ::RCPtr<ZQ::LRefCountedObject> renderPort;
    if (!comm)
        return present;
    // The ports are opened on the object made by the most recent ArePortsPresent call, and they
    // are released when the locals go at return.
    const ZQRESULT captureOpened = comm->OpenCapturePort(captureName, capturePort);
    if (captureOpened < 0 || !capturePort) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: update-mode probe: cannot open the capture port \"%s\": result 0x%08X\n",
            captureName, Hex(captureOpened));
        return present;
    }
    const ZQRESULT renderOpened = comm->OpenRenderPort(renderName, renderPort);
    if (renderOpened < 0 || !renderPort) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: update-mode probe: cannot open the render port \"%s\": result 0x%08X\n",
            renderName, Hex(renderOpened));
        return present;
    }
    ZQ::TrafficLight& answered = mReplySignals[kUpdateModeAnswerSignal];
    // Reset just before the send, so a light left set earlier does not count as an answer to this
    // query.
    answered.Reset();
    (void)SendBytes(renderPort, query);
    (void)answered.Wait(ToMs(GetTiming().engineUpdateModeProbe));
    // IsSet, not the wait result, decides, so an answer that lands just after the timeout still
    // counts.
    return answered.IsSet();
}

// Tries normal mode first, then update mode, and updates the record in place. The result is S_OK
// when either mode answers and E_FAIL when neither does.
ZQRESULT LUpdateEngine::QueryDeviceRecord(DeviceDefinitionEx& record)
{
    if (ArePortsPresent(record.normalModeInputName, record.normalModeOutputName)) {
        record.inUpdateMode = false;
        record.errorCode = NoReason;
        {
            std::lock_guard<std::mutex> guard(mScratchLock);
            // The scratch record starts as the caller's record so that OnMidiDataCaptured can
            // write the reply's version and words into it; it is copied back afterwards whether or
            // not an answer came.
            mScratchRecord = record;
        }
        const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
        ZQ::RCPtr<ZQ::LRefCountedObject> capturePort;
        ZQ::RCPtr<ZQ::LRefCountedObject> renderPort;
        // A port that does not open makes the query fail, which is what gets reported.
        ZQRESULT captureOpened = E_FAIL;
        ZQRESULT renderOpened = E_FAIL;
        if (comm) {
            captureOpened = comm->OpenCapturePort(record.normalModeInputName, capturePort);
            renderOpened = comm->OpenRenderPort(record.normalModeOutputName, renderPort);
        }
        const ZQRESULT result = QueryDevice(record, capturePort, renderPort);
        if (result < 0)
            ZQ::gDebugLog.WriteFormatted(
                "LUpdateEngine: no answer to the query ('p') on \"%s\" after %u tries of %u ms (capture "
                "\"%s\" opened 0x%08X, render opened 0x%08X)\n",
                record.normalModeOutputName, kQueryTries, ToMs(GetTiming().engineQueryReply),
                record.normalModeInputName, Hex(captureOpened), Hex(renderOpened));
        {
            std::lock_guard<std::mutex> guard(mScratchLock);
            // Copied back even after a failed query, so any fields a reply did write stay in the
            // record.
            record = mScratchRecord;
        }
        renderPort = nullptr;
        capturePort = nullptr;
        // A normal-mode failure falls through to the update-mode probe, carrying the record as it
        // was copied back.
        if (result >= 0)
            return result;
    }
    if (ProbeUpdateModePorts(record.updateModeInputName, record.updateModeOutputName)) {
        // The numbers stay: 0.0.0.0 from a scan, or the firmware's version after a restart request.
        record.firmwareVersion.text = ZQ::WString(u"Unknown");
        record.inUpdateMode = true;
        record.errorCode = NoReason;
        return S_OK;
    }
    ZQ::gDebugLog.WriteFormatted(
        "LUpdateEngine: device not found: no answer on its normal-mode ports (\"%s\", \"%s\") nor a "
        "zero-version answer on its update-mode ports (\"%s\", \"%s\")\n",
        record.normalModeInputName, record.normalModeOutputName, record.updateModeInputName,
        record.updateModeOutputName);
    return E_FAIL;
}

// --- discovery and the found devices ---------------------------------------------------------------

ZQRESULT LUpdateEngine::ScanForDevices()
{
    // The found list is rebuilt from nothing, so indices from an earlier scan may no longer name
    // the same device.
    mFoundDevices.Clear();
    const ZQ::Array<DeviceDefinition>& definitions = GetDeviceDefinitions();
    for (uint32_t i = 0; i < definitions.GetCount(); ++i) {
        // Each definition is queried in order, and only those that answer in either mode are kept;
        // found index i therefore need not match definition index i.
        DeviceDefinitionEx record(definitions.GetAt(i));
        if (QueryDeviceRecord(record) >= 0)
            (void)mFoundDevices.AddItem(record);
    }
    return S_OK;
}

// Each found record is cut down to its DeviceDefinition part, which drops the query results.
ZQRESULT LUpdateEngine::GetFoundDevices(ZQ::IArray<DeviceDefinition>& definitions)
{
    definitions.Clear();
    for (uint32_t i = 0; i < mFoundDevices.GetCount(); ++i)
        (void)definitions.AddItem(static_cast<const DeviceDefinition&>(mFoundDevices.GetAt(i)));
    return S_OK;
}

uint32_t LUpdateEngine::GetNumberOfFoundDevices() const
{
    return mFoundDevices.GetCount();
}

ZQRESULT LUpdateEngine::GetDeviceFirmwareVersion(int32_t index, FirmwareVersion& version) const
{
    if (!IsFoundDeviceIndex(index))
        return E_FAIL;
    version = mFoundDevices.GetAt(static_cast<uint32_t>(index)).firmwareVersion;
    return S_OK;
}

bool LUpdateEngine::IsDeviceInUpdateMode(int32_t index) const
{
    return IsFoundDeviceIndex(index) && mFoundDevices.GetAt(static_cast<uint32_t>(index)).inUpdateMode;
}

// A failed driver check overrides the index: the code is DriverTooOld with S_OK, even for an index
// that names no device.
ZQRESULT LUpdateEngine::GetDeviceErrorCode(int32_t index, int32_t& code) const
{
    if (!mDriverCheckPassed.load()) {
        code = DriverTooOld;
        return S_OK;
    }
    if (!IsFoundDeviceIndex(index)) {
        code = NoReason;
        return E_FAIL;
    }
    code = mFoundDevices.GetAt(static_cast<uint32_t>(index)).errorCode;
    return S_OK;
}

bool LUpdateEngine::GetFoundDevice(int32_t index, DeviceDefinitionEx& record) const
{
    if (!IsFoundDeviceIndex(index))
        return false;
    record = mFoundDevices.GetAt(static_cast<uint32_t>(index));
    return true;
}

LUpdateEngine::DeviceDefinitionEx LUpdateEngine::GetScratchRecord() const
{
    std::lock_guard<std::mutex> guard(mScratchLock);
    return mScratchRecord;
}

// Re-queries the current device and moves the state to match. It runs in any state past
// DevicesAvailableNoneSelected with a valid selection, or in TransitioningToUpdateMode with or
// without one.
ZQRESULT LUpdateEngine::RefreshCurrentDevice()
{
    // The update task reads the current record on the worker: it must not change underneath.
    if (IsWorkerBusy())
        return E_FAIL;
    const DeviceState state = GetDeviceState();
    const int32_t index = GetCurrentDeviceIndex();
    // For example, TransitioningToUpdateMode with index -1 passes this check and then returns S_OK
    // at the next one without querying.
    if (!((state > DevicesAvailableNoneSelected && IsFoundDeviceIndex(index)) ||
          state == TransitioningToUpdateMode))
        return E_FAIL;
    // In state 7 without a selection there is no record to ask about.
    if (!IsFoundDeviceIndex(index))
        return S_OK;
    DeviceDefinitionEx& record = FoundDeviceAt(index);
    const ZQRESULT result = QueryDeviceRecord(record);
    // During the restart into update mode a failed query is expected and changes nothing; in any
    // other state the device is marked inaccessible.
    if (result < 0) {
        if (state != TransitioningToUpdateMode) {
            record.errorCode = DeviceAccessFailure;
            SetDeviceState(DeviceCannotBeUpdated, false);
        }
    } else if (state == TransitioningToUpdateMode) {
        // During the transition, only a device found in update mode moves the state; a device
        // still answering in normal mode leaves the state at TransitioningToUpdateMode.
        if (record.inUpdateMode)
            SetDeviceState(DeviceInUpdateMode, false);
    } else {
        SetDeviceState(record.inUpdateMode ? DeviceInUpdateMode : DeviceNotInUpdateMode, false);
    }
    return S_OK;
}

// An abort is only a request. The flag, the light and the performer's stop are set here, and the
// worker acts on them at its next check or wait.
ZQRESULT LUpdateEngine::AbortUpdate()
{
    if (GetDeviceState() != UpdateInProgress)
        return E_FAIL;
    // Both are needed. Loops poll IsAbortRequested, while waits such as StartBootloader and
    // RawSendPause wake on the light.
    SetAbortFlag(true);
    (void)mAbortLight.Set();
    ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> performer;
    {
        std::lock_guard<std::mutex> guard(mPerformerLock);
        // Copied under the lock so the stop request runs unlocked, even if the task clears
        // mActivePerformer meanwhile.
        performer = mActivePerformer;
    }
    if (performer)
        performer->RequestStop();
    return S_OK;
}

// Reads the current found record, whose words were last written by a scan or by
// RefreshCurrentDevice.
ZQRESULT LUpdateEngine::GetDeviceWordA(uint32_t& word) const
{
    const int32_t index = GetCurrentDeviceIndex();
    if (index < 0 || !IsFoundDeviceIndex(index))
        return E_FAIL;
    word = mFoundDevices.GetAt(static_cast<uint32_t>(index)).deviceWordA;
    return S_OK;
}

ZQRESULT LUpdateEngine::GetDeviceWordB(uint32_t& word) const
{
    const int32_t index = GetCurrentDeviceIndex();
    if (index < 0 || !IsFoundDeviceIndex(index))
        return E_FAIL;
    word = mFoundDevices.GetAt(static_cast<uint32_t>(index)).deviceWordB;
    return S_OK;
}

// Changes only the pause; the next Initialize resets it to kDefaultRawSendPause.
void LUpdateEngine::SetSysExDelay(uint16_t pauseMs)
{
    mRawSendPause = pauseMs;
}

ZQRESULT LUpdateEngine::ReservedOperation()
{
    return S_OK;
}

// --- the enter-update-mode request -----------------------------------------------------------------

ZQRESULT LUpdateEngine::StartEnterUpdateMode()
{
    // Cleared before the base starts the request, so a light left set by an earlier abort does not
    // end this run at once.
    mAbortLight.Reset();
    return LUpdateEngineInterface::StartEnterUpdateMode();
}

// Returns S_FALSE when the device is already in update mode. Only DeviceNotInUpdateMode or
// TransitioningToUpdateMode may send the restart request.
ZQRESULT LUpdateEngine::EnterUpdateMode()
{
    const DeviceState state = GetDeviceState();
    if (state == DeviceInUpdateMode)
        return S_FALSE;
    if (state != DeviceNotInUpdateMode && state != TransitioningToUpdateMode)
        return E_FAIL;
    const int32_t index = GetCurrentDeviceIndex();
    // States 6 and 7 come with a selection, but a state set from outside may not.
    if (!IsFoundDeviceIndex(index))
        return E_FAIL;
    // The state changes before the send, so RefreshCurrentDevice treats the device vanishing
    // during its restart as expected.
    SetDeviceState(TransitioningToUpdateMode, false);

    DeviceDefinitionEx& record = FoundDeviceAt(index);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    ZQ::RCPtr<ZQ::LRefCountedObject> capturePort;
    ZQ::RCPtr<ZQ::LRefCountedObject> renderPort;
    ZQRESULT captureOpened = E_FAIL;
    ZQRESULT renderOpened = E_FAIL;
    if (comm) {
        // A port that does not open makes the send below fail, which is what gets reported.
        captureOpened = comm->OpenCapturePort(record.normalModeInputName, capturePort);
        renderOpened = comm->OpenRenderPort(record.normalModeOutputName, renderPort);
    }
    std::vector<uint8_t> message;
    // A build failure returns with the state left at TransitioningToUpdateMode; the ports are
    // released when the locals go.
    if (BuildEnterUpdateModeMessage(message) < 0)
        return E_FAIL;
    // With no render port, the failure path below runs with E_FAIL.
    const int32_t sent = renderPort ? SendBytes(renderPort, message) : E_FAIL;
    // The device restarts at once: its ports are let go now, no answer is awaited.
    renderPort = nullptr;
    if (sent < 0) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: the restart request ('r') was not sent on \"%s\": result 0x%08X (render opened "
            "0x%08X, capture \"%s\" opened 0x%08X); error %d\n",
            record.normalModeOutputName, Hex(sent), Hex(renderOpened), record.normalModeInputName,
            Hex(captureOpened), static_cast<int32_t>(DeviceAccessFailure));
        record.errorCode = DeviceAccessFailure;
        SetDeviceState(DeviceCannotBeUpdated, false);
    }
    capturePort = nullptr;
    // A send answers the message length on success; 1 here would read as "already in update mode".
    return sent < 0 ? sent : S_OK;
}

// --- the update task ---------------------------------------------------------------------------------

ZQRESULT LUpdateEngine::StartFirmwareUpdate()
{
    // The light is cleared before the state allows an abort, so an early abort is never lost.
    mAbortLight.Reset();
    return LUpdateEngineInterface::StartFirmwareUpdate();
}

// Logs the failure and sets Failed and DeviceCannotBeUpdated. NoReason keeps the error code
// already in the record, as when StartBootloader fails.
ZQRESULT LUpdateEngine::FailUpdate(DeviceDefinitionEx& record, ErrorCode code, ZQRESULT result,
                                   const std::string& why)
{
    if (code != NoReason)
        record.errorCode = code;
    ZQ::gDebugLog.WriteFormatted("LUpdateEngine: the update failed: %s; error %d, result 0x%08X\n", why,
                                 static_cast<int32_t>(record.errorCode), Hex(result));
    SetUpdateState(Failed);
    SetDeviceState(DeviceCannotBeUpdated, false);
    return result;
}

// An abort leaves the device at DeviceInUpdateMode rather than DeviceCannotBeUpdated, and the
// record's error code is not touched.
ZQRESULT LUpdateEngine::AbortedUpdate()
{
    // The completion (without success) is posted once, by the worker's task.
    SetUpdateState(Aborted);
    SetDeviceState(DeviceInUpdateMode, false);
    return E_ABORT;
}

// Every E_FAIL comes with a reason in failure, which PerformFirmwareUpdate reports as
// FileAccessFailure.
ZQRESULT LUpdateEngine::ReadImage(VonekFirmwareImage& image, std::string& failure) const
{
    ZQ::WString path;
    (void)GetFirmwareFilePath(path);
    const uint32_t length = path.GetLength();
    // A path ending in a separator names a folder, not a file.
    if (length == 0 || path.GetString()[length - 1] == u'/' || path.GetString()[length - 1] == u'\\') {
        failure = ZQ::FormatText("the firmware path \"%s\" names no file", path);
        return E_FAIL;
    }
    // The path is split because File::Open takes the folder and the name as separate arguments.
    const ZQ::WString folder = ZQ::File::GetDirectory(path);
    const ZQ::WString name = ZQ::File::GetFileName(path);
    if (folder.IsEmpty() || name.IsEmpty()) {
        failure = ZQ::FormatText("the firmware path \"%s\" has no folder or no name", path);
        return E_FAIL;
    }
    std::vector<unsigned char> bytes;
    try {
        ZQ::File file;
        const ZQRESULT opened = file.Open(folder, name, ZQ::File::kModeRead);
        if (opened != S_OK) {
            failure = ZQ::FormatText("cannot open the firmware file \"%s\": result 0x%08X", path,
                                     Hex(opened));
            return E_FAIL;
        }
        // A negative length, or one above kMaxImageBytes, is refused before the buffer is sized,
        // so the resize never reserves more than kMaxImageBytes.
        const int32_t size = file.GetLength();
        if (size < 0 || static_cast<uint32_t>(size) > kMaxImageBytes) {
            failure = ZQ::FormatText("the firmware file \"%s\" has %d bytes, at most %u are read", path, size,
                                     kMaxImageBytes);
            return E_FAIL;
        }
        bytes.resize(static_cast<size_t>(size));
        // An empty file skips Read and gives 0, which matches its size, so the empty buffer passes
        // on to validation.
        const int32_t read = size > 0 ? file.Read(bytes.data(), static_cast<uint32_t>(size), 0) : 0;
        if (read != size) {
            failure = ZQ::FormatText("the firmware file \"%s\" gave %d of its %d bytes", path, read, size);
            return E_FAIL;
        }
    } catch (const std::exception& error) {
        // A read error after the open counts like a file that does not open.
        failure = ZQ::FormatText("reading the firmware file \"%s\" failed: %s", path, error.what());
        return E_FAIL;
    }
    // The size is taken here because bytes is moved into the image on the next line.
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // On a refusal, the fault kind and the region are read back from the image to build the
    // message.
    if (!image.ValidateAndKeep(std::move(bytes))) {
        failure = ZQ::FormatText("the firmware image \"%s\" (%u bytes) was refused: %s at region %u", path,
                                 size, ImageFaultName(image.GetLastFault()), image.GetLastFaultRegion());
        return E_FAIL;
    }
    return S_OK;
}

// Sends the start command, then waits for the ready reply or an abort. An empty message means
// there is nothing to start and counts as success.
ZQRESULT LUpdateEngine::StartBootloader(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort, uint32_t wordA,
                                        uint32_t wordB, std::string& failure)
{
    std::vector<uint8_t> message;
    (void)BuildStartMessage(message, wordA, wordB);
    if (message.empty())
        return S_OK;
    ZQ::TrafficLight& ready = GetReplySignal(kBootloaderReadySignal);
    // Reset before the send, so a ready reply left from before does not count.
    ready.Reset();
    const int32_t sent = SendBytes(renderPort, message);
    // Index 0 is the ready light and index 1 the abort light, which gives the WAIT_OBJECT_0 and
    // WAIT_OBJECT_0 + 1 cases below.
    const ZQ::EventHandle handles[] = {ready.GetHandle(), mAbortLight.GetHandle()};
    // Also ends at once when the worker is asked to stop (the engine goes): no reply then.
    const uint32_t limit = ToMs(GetTiming().engineStartReply);
    const uint32_t outcome = ZQ::Event::WaitForMultiple(handles, 2, limit);
    if (outcome == WAIT_OBJECT_0)
        return S_OK;
    if (outcome == WAIT_OBJECT_0 + 1)
        return E_ABORT;
    // A failed send does not end the wait early; it is only mentioned in the timeout message.
    const std::string send = sent < 0 ? ZQ::FormatText("its send failed with 0x%08X", Hex(sent))
                                      : ZQ::FormatText("%d bytes sent", sent);
    failure =
        outcome == WAIT_TIMEOUT
            ? ZQ::FormatText(
                  "no ready reply (0x80) to the start command (C0) within %u ms (%s, words 0x%08X 0x%08X)",
                  limit, send, wordA, wordB)
            : ZQ::FormatText(
                  "the wait for the ready reply (0x80) to the start command (C0) ended with 0x%08X", outcome);
    return E_FAIL;
}

// Runs on the worker. It opens the update-mode ports, reads the image, starts the bootloader, then
// hands the transfer to a performer; each exit sets the update state through FailUpdate,
// AbortedUpdate or Succeeded.
ZQRESULT LUpdateEngine::PerformFirmwareUpdate()
{
    SetUpdateState(Running);
    const int32_t index = GetCurrentDeviceIndex();
    // With no valid index, FailUpdate writes into this local, so nothing in the found list
    // changes.
    DeviceDefinitionEx none;
    DeviceDefinitionEx& record = IsFoundDeviceIndex(index) ? FoundDeviceAt(index) : none;
    if (!IsFoundDeviceIndex(index))
        return FailUpdate(record, DeviceAccessFailure, E_FAIL,
                          ZQ::FormatText("no found device at index %d", index));
    const ZQ::WString captureName = record.updateModeInputName;
    const ZQ::WString renderName = record.updateModeOutputName;

    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    ZQ::RCPtr<ZQ::LRefCountedObject> capturePort;
    ZQ::RCPtr<ZQ::LRefCountedObject> renderPort;
    if (!comm)
        return FailUpdate(record, DeviceAccessFailure, E_FAIL, "no MIDI communication object");
    const ZQRESULT captureOpened = comm->OpenCapturePort(captureName, capturePort);
    if (captureOpened < 0 || !capturePort)
        return FailUpdate(record, DeviceAccessFailure, E_FAIL,
                          ZQ::FormatText("cannot open the update-mode capture port \"%s\": result 0x%08X",
                                         captureName, Hex(captureOpened)));
    const ZQRESULT renderOpened = comm->OpenRenderPort(renderName, renderPort);
    if (renderOpened < 0 || !renderPort)
        return FailUpdate(record, DeviceAccessFailure, E_FAIL,
                          ZQ::FormatText("cannot open the update-mode render port \"%s\": result 0x%08X",
                                         renderName, Hex(renderOpened)));

    // Read and checked once, before the device is told anything: a bad file is no fault of the
    // device. The performer is handed the validated image.
    VonekFirmwareImage image;
    std::string failure;
    if (ReadImage(image, failure) < 0)
        return FailUpdate(record, FileAccessFailure, E_FAIL, failure);
    // The abort is checked after the file is read and before the device is sent anything.
    if (IsAbortRequested())
        return AbortedUpdate();

    // The record's words are the fallback; GetDeviceWordA and GetDeviceWordB overwrite them only
    // when the current index is valid.
    uint32_t wordA = record.deviceWordA;
    uint32_t wordB = record.deviceWordB;
    (void)GetDeviceWordA(wordA);
    (void)GetDeviceWordB(wordB);
    const ZQRESULT started = StartBootloader(renderPort, wordA, wordB, failure);
    if (started == E_ABORT)
        return AbortedUpdate();
    // NoReason keeps the record's error code, and failure carries StartBootloader's message.
    if (started < 0)
        return FailUpdate(record, NoReason, E_FAIL, failure);

    // The performer opens the same ports with its own MIDI object.
    renderPort = nullptr;
    capturePort = nullptr;

    // E_OUTOFMEMORY stays the result only when Create returns null.
    ZQRESULT result = E_OUTOFMEMORY;
    const ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> performer = LVonekMidiFirmwareUpdatePerformer::Create(
        wordA, wordB, GetTiming());
    if (performer) {
        {
            std::lock_guard<std::mutex> guard(mPerformerLock);
            mActivePerformer = performer;
        }
        // An abort that came before the performer was published still stops it.
        if (IsAbortRequested())
            performer->RequestStop();
        // While this is set, OnMidiDataCaptured ignores captures, so transfer traffic does not
        // trip the engine's lights; it is cleared as soon as PerformUpdate returns.
        mPerformerOwnsReplies.store(true);
        result = performer->PerformUpdate(image, captureName, renderName);
        mPerformerOwnsReplies.store(false);
        {
            std::lock_guard<std::mutex> guard(mPerformerLock);
            mActivePerformer = nullptr;
        }
        (void)performer->ReleaseInternalReferences();
    }

    // A failed transfer after an abort is reported as aborted, not failed.
    if (result < 0 && IsAbortRequested())
        return AbortedUpdate();
    if (result < 0)
        return FailUpdate(record, DeviceAccessFailure, result,
                          performer ? ZQ::FormatText("the transfer on \"%s\" failed", renderName)
                                    : std::string("no transfer performer could be made"));
    // An abort that came after the transfer finished changes nothing.
    SetUpdateState(Succeeded);
    return S_OK;
}

// --- the raw senders ---------------------------------------------------------------------------------

ZQ::RCPtr<ZQ::LRefCountedObject> LUpdateEngine::OpenRenderPort(const ZQ::WString& name)
{
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    ZQ::RCPtr<ZQ::LRefCountedObject> port;
    const ZQRESULT opened = comm ? comm->OpenRenderPort(name, port) : E_FAIL;
    if (opened < 0) {
        ZQ::gDebugLog.WriteFormatted(
            "LUpdateEngine: raw send: cannot open the render port \"%s\": result 0x%08X\n", name,
            Hex(opened));
        return nullptr;
    }
    return port;
}

// Waits mRawSendPause ms on the abort light and returns false when the light was set. The callers
// ignore that value and rely on IsAbortRequested at their next loop check.
bool LUpdateEngine::RawSendPause()
{
    return mAbortLight.Wait(mRawSendPause) != WAIT_OBJECT_0;
}

void LUpdateEngine::PostRawProgress(uint64_t done, uint64_t total)
{
    // A total of zero counts as complete. Otherwise the fraction is done/total capped at 1.0; for
    // example, 300 of 1000 bytes gives 0.3.
    const double fraction = total == 0
                                ? 1.0
                                : std::min(1.0, static_cast<double>(done) / static_cast<double>(total));
    NotifyFirmwareUpdateProgress(0, fraction, true, 0xFFFFFFFFu, false, ZQ::WString());
}

ZQRESULT LUpdateEngine::SendSysExMessage(const ZQ::IArray<signed char>& payload,
                                         const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort)
{
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = GetMidiComm();
    if (!renderPort || !comm)
        return E_FAIL;
    // Frames the payload with F0 at the front and F7 at the end, then sends it as one message.
    ZQ::Array<signed char> message;
    (void)message.AddItem(static_cast<signed char>(0xF0));
    for (uint32_t i = 0; i < payload.GetCount(); ++i)
        (void)message.AddItem(payload.GetAt(i));
    (void)message.AddItem(static_cast<signed char>(0xF7));
    return comm->SendMidiMessage(renderPort, message);
}

// The second parameter, the capture name, is not used.
ZQRESULT LUpdateEngine::SendSysExInChunks(const ZQ::IArray<unsigned char>& bytes, const ZQ::WString&,
                                          const ZQ::WString& renderName)
{
    const ZQ::RCPtr<ZQ::LRefCountedObject> renderPort = OpenRenderPort(renderName);
    if (!renderPort)
        return E_FAIL;
    const std::span<const unsigned char> all = BytesOf(bytes);
    const size_t chunkSize = mRawSendChunkSize;
    // The size is set at construction and never to 0; the guard keeps the division safe anyway.
    if (chunkSize == 0)
        return E_FAIL;
    // Ceiling division: for example, 10 bytes in chunks of 4 give 2 full chunks plus one of 2
    // bytes, 3 in all.
    const size_t chunks = all.size() / chunkSize + (all.size() % chunkSize != 0 ? 1 : 0);
    for (size_t c = 0; c < chunks && !IsAbortRequested(); ++c) {
        const size_t offset = c * chunkSize;
        // The last chunk takes only the bytes that remain.
        const std::span<const unsigned char> chunk = all.subspan(offset,
                                                                 std::min(chunkSize, all.size() - offset));
        const int32_t sent = chunk.empty() ? S_OK : SendBytes(renderPort, chunk);
        if (sent < 0) {
            ZQ::gDebugLog.WriteFormatted(
                "LUpdateEngine: raw send: chunk %u of %u (%u bytes) on \"%s\": result 0x%08X\n",
                static_cast<uint32_t>(c + 1), static_cast<uint32_t>(chunks),
                static_cast<uint32_t>(chunk.size()), renderName, Hex(sent));
            return E_FAIL;
        }
        // Progress counts the bytes through the end of this chunk, so the last chunk posts 1.0.
        PostRawProgress(offset + chunk.size(), all.size());
        (void)RawSendPause();
    }
    // An abort stops the loop between chunks, and E_ABORT is returned even if it came after the
    // last chunk went out.
    return IsAbortRequested() ? E_ABORT : S_OK;
}

// Splits the bytes into SysEx messages. F0 bytes are dropped, F7 or a carriage return (0x0D) ends
// a message, and SendSysExMessage re-frames each message.
ZQRESULT LUpdateEngine::SendSysExDump(const ZQ::IArray<unsigned char>& bytes, const ZQ::WString&,
                                      const ZQ::WString& renderName)
{
    const ZQ::RCPtr<ZQ::LRefCountedObject> renderPort = OpenRenderPort(renderName);
    if (!renderPort)
        return E_FAIL;
    const std::span<const unsigned char> all = BytesOf(bytes);
    ZQ::Array<signed char> message;
    for (size_t i = 0; i < all.size() && !IsAbortRequested(); ++i) {
        const unsigned char byte = all[i];
        // An F7 with nothing collected, such as at the very start or right after another F7, fails
        // the whole dump.
        if (byte == 0xF7 || byte == 0x0D) {
            if (message.GetCount() == 0) {
                ZQ::gDebugLog.WriteFormatted("LUpdateEngine: raw dump: an empty message ends at byte %u\n",
                                             static_cast<uint32_t>(i));
                return E_FAIL;
            }
            const ZQRESULT sent = SendSysExMessage(message, renderPort);
            if (sent < 0) {
                ZQ::gDebugLog.WriteFormatted(
                    "LUpdateEngine: raw dump: the message ending at byte %u (%u bytes) on \"%s\": result "
                    "0x%08X\n",
                    static_cast<uint32_t>(i), message.GetCount(), renderName, Hex(sent));
                return E_FAIL;
            }
            // Progress uses the delimiter's index; for example, 100 bytes ending in F7 at index 99
            // post 0.99, so a dump never reports 1.0.
            PostRawProgress(i, all.size());
            message.Clear();
            (void)RawSendPause();
            // A carriage return also opens the next message.
            if (byte == 0x0D)
                (void)message.AddItem(static_cast<signed char>(byte));
        } else if (byte != 0xF0) {
            (void)message.AddItem(static_cast<signed char>(byte));
        }
    }
    // Bytes after the last delimiter make no message.
    return IsAbortRequested() ? E_ABORT : S_OK;
}

// The standard MIDI universal identity request addressed to all devices (7F); a null port skips
// the send, and a send failure is ignored.
void LUpdateEngine::SendIdentityRequest(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort)
{
    static constexpr unsigned char kIdentityRequest[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
    if (renderPort)
        (void)SendBytes(renderPort, kIdentityRequest);
}
