// LVonekMidiFirmwareUpdatePerformer: the bootloader conversation (C2 to C1), counted failures, progress and reply capture.
#include "Panel/Engine/VonekMidiFirmwareUpdatePerformer.h"

#include <sys/prctl.h>

#include <algorithm>
#include <cerrno>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/Crc32.h"
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"
#include "Panel/Engine/LittleEndian.h"
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/Midi/WinmmMidiComm.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/System/AutoLock.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace {

// Notification name under which the MIDI object posts captured input; OpenPorts registers
// OnMidiDataCaptured for it.
constexpr const char16_t* kMidiDataCaptured = u"NID_MIDI_DATA_CAPTURED";
// Name of the progress notification that PostProgress posts to the default centre.
constexpr const char16_t* kFirmwareUpdateProgress = u"NID_FIRMWARE_UPDATE_PROGRESS";

// Converts a duration to the 32-bit milliseconds the waits take, clamped to 0..0x7FFFFFFF: -5 ms
// gives 0, and anything longer than about 24.8 days gives 2147483647.
uint32_t Milliseconds(std::chrono::milliseconds duration)
{
    return static_cast<uint32_t>(std::clamp<std::chrono::milliseconds::rep>(duration.count(), 0, 0x7FFFFFFF));
}

// A value reply carries an unsigned 32-bit number; anything else never equals an expected value.
bool HasUInt32Value(const LProtoBootloaderMidiMessagePayloadData& reply, uint32_t expected)
{
    return reply.GetValue().GetType() == ZQ::Variant::kUInt32 && reply.GetValue().GetUInt32() == expected;
}

// While the transfer paces, its thread's timers fire with 1 ns of slack instead of the default 50 us,
// so each pause overshoots less (a pause is never shorter: slack only ever delays a wake-up). The
// thread's own slack comes back when the transfer ends.
class TightTimerSlack {
public:
    // The current slack is read first; when that read fails (negative) or the set fails, the slack
    // is left alone and errno is logged.
    TightTimerSlack() : mPrevious(::prctl(PR_GET_TIMERSLACK, 0, 0, 0, 0))
    {
        if (mPrevious < 0 || ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0) != 0)
            ZQ::gDebugLog.WriteFormatted(
                "LVonekMidiFirmwareUpdatePerformer: the timer slack stays as it is (errno %d)\n", errno);
    }
    ~TightTimerSlack()
    {
        // Only a previous slack that was read and is positive is put back, so a failed read leaves
        // the thread's slack untouched.
        if (mPrevious > 0)
            (void)::prctl(PR_SET_TIMERSLACK, static_cast<unsigned long>(mPrevious), 0, 0, 0);
    }
    // Not copyable: two copies would both restore the slack.
    TightTimerSlack(const TightTimerSlack&) = delete;
    TightTimerSlack& operator=(const TightTimerSlack&) = delete;

private:
    int mPrevious;
};

}  // namespace

// --- making and ending -------------------------------------------------------------------------

LVonekMidiFirmwareUpdatePerformer::LVonekMidiFirmwareUpdatePerformer(uint32_t wordA, uint32_t wordB,
                                                                     const EngineTiming& timing)
    : mDeviceWordA(wordA), mDeviceWordB(wordB), mTiming(timing)
{
}

// A performer whose Initialize fails is never handed out; the caller gets null instead.
ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> LVonekMidiFirmwareUpdatePerformer::Create(
    uint32_t wordA, uint32_t wordB, const EngineTiming& timing)
{
    ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> performer(
        new LVonekMidiFirmwareUpdatePerformer(wordA, wordB, timing));
    if (FAILED(performer->Initialize()))
        return nullptr;
    return performer;
}

LVonekMidiFirmwareUpdatePerformer::~LVonekMidiFirmwareUpdatePerformer()
{
    // Drops the image, any captured reply, the port handles and the MIDI object before the
    // notification handler.
    mImage.Clear();
    mReplyLight.ClearSlot();
    mCapturePort = nullptr;
    mRenderPort = nullptr;
    mMidi = nullptr;
    mHandler = nullptr;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::Initialize()
{
    // The handler dispatches registered notifications to this performer's member functions; it
    // must exist before OpenPorts registers OnMidiDataCaptured.
    mHandler = ZQ::RCPtr<ZQ::LNotificationHandler<LVonekMidiFirmwareUpdatePerformer>>(
        new ZQ::LNotificationHandler<LVonekMidiFirmwareUpdatePerformer>(this));
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::ReleaseInternalReferences()
{
    // Only the MIDI object's registration holds the performer now: take it back so it can go.
    return ZQ::LNotificationClient::ReleaseInternalReferences();
}

ZQ::NHRESULT LVonekMidiFirmwareUpdatePerformer::ReceiveNotification(
    const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
    const ZQ::ConstNotificationRCPtr& notificationRCPtr)
{
    // Starts at NH_FORWARD_TO_BASE, which is returned unchanged when there is no handler or
    // Dispatch leaves it as it is.
    ZQ::NHRESULT result = ZQ::NH_FORWARD_TO_BASE;
    if (mHandler)
        mHandler->Dispatch(distributorRCPtr, notificationRCPtr, &result);
    return result;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::UnregisterForNotification(
    const ZQ::NotificationDistributorRCPtr& distributorRCPtr, const char16_t* name)
{
    // Both the handler's own registration and the base client's are undone.
    if (mHandler)
        mHandler->UnregisterForNotification(distributorRCPtr, name);
    return ZQ::LNotificationClient::UnregisterForNotification(distributorRCPtr, name);
}

void LVonekMidiFirmwareUpdatePerformer::SetMidiCommInterface(const ZQ::RCPtr<ZQ::LMidiCommInterface>& midi)
{
    // Transfer makes a default MIDI object only when none was set here.
    mMidi = midi;
}

void LVonekMidiFirmwareUpdatePerformer::RequestStop()
{
    mStopLight.Set();
}

bool LVonekMidiFirmwareUpdatePerformer::IsStopRequested() const
{
    // A stop comes either from RequestStop on this performer or from the thread running it; the
    // const_cast lets the stop light be asked from this const method.
    return const_cast<ZQ::TrafficLight&>(mStopLight).IsSet() || ZQ::Thread::IsCurrentThreadStopRequested();
}

// --- the image -----------------------------------------------------------------------------------

bool LVonekMidiFirmwareUpdatePerformer::ValidateImage(const ByteArray& image)
{
    // Validation and loading are one step: true means mImage now holds the image's regions.
    return SUCCEEDED(LoadFirmwareImage(image));
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::LoadFirmwareImage(const ByteArray& image)
{
    // Regions are only ever loaded by a validation that passed, so loading validates again.
    const std::span<const unsigned char> bytes = BytesOf(image);
    // The bytes are copied into a vector the image keeps, so the regions stay valid however long
    // the caller keeps image.
    if (!mImage.ValidateAndKeep(std::vector<unsigned char>(bytes.begin(), bytes.end()))) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: firmware image of %u bytes refused: %s at region %u\n",
            static_cast<uint32_t>(bytes.size()), ImageFaultName(mImage.GetLastFault()),
            mImage.GetLastFaultRegion());
        return E_FAIL;
    }
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::FindRegion(uint32_t deviceWord, uint32_t regionIndex,
                                                       RegionHeaderBytes& header) const
{
    return mImage.FindRegion(deviceWord, regionIndex, header);
}

// --- sending and awaiting -------------------------------------------------------------------------

ZQRESULT LVonekMidiFirmwareUpdatePerformer::BuildSysExMessage(std::span<const unsigned char> commandBytes,
                                                              std::vector<uint8_t>& message)
{
    // Word A is read atomically because TransferRegion can learn it from a selection reply
    // mid-transfer; word B is fixed at creation.
    return BuildBootloaderMessage(message, mDeviceWordA.load(), mDeviceWordB, commandBytes);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendMessage(std::span<const uint8_t> message)
{
    if (!mMidi)
        return E_FAIL;
    const int32_t sent = mMidi->SendMidiBytes(mRenderPort, message);
    // A message that did not go out shows as a missing reply, which the conversation handles.
    return sent < 0 ? sent : S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendCommand(std::span<const unsigned char> commandBytes)
{
    std::vector<uint8_t> message;
    const ZQRESULT built = BuildSysExMessage(commandBytes, message);
    if (FAILED(built))
        return built;
    // A failed build is returned without anything being sent.
    return SendMessage(message);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendCommand(std::initializer_list<unsigned char> commandBytes)
{
    return SendCommand(std::span<const unsigned char>(commandBytes.begin(), commandBytes.size()));
}

void LVonekMidiFirmwareUpdatePerformer::ResetReplyLight(bool clearSlot)
{
    // Locked because OnMidiDataCaptured sets light and slot under the same lock; with clearSlot
    // false the last reply stays in the slot and only the signal is cleared.
    ZQ::CAutoLock lock(&mLock);
    if (clearSlot)
        mReplyLight.ClearSlot();
    mReplyLight.Reset();
}

ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> LVonekMidiFirmwareUpdatePerformer::TakeReply()
{
    ZQ::CAutoLock lock(&mLock);
    // Null when no reply was captured or the slot holds an object of another type.
    return ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData>::Downcast(mReplyLight.GetSlot());
}

LVonekMidiFirmwareUpdatePerformer::WaitOutcome LVonekMidiFirmwareUpdatePerformer::AwaitReply(
    std::chrono::milliseconds limit)
{
    // A reply already signalled is taken without waiting, but a stop always wins over it.
    if (IsStopRequested())
        return WaitOutcome::kStopped;
    if (mReplyLight.IsSet())
        return WaitOutcome::kReply;
    const ZQ::EventHandle handles[] = {mReplyLight.GetHandle(), mStopLight.GetHandle()};
    // Waits on the reply light and the stop light together, so RequestStop ends the wait at once.
    const uint32_t result = ZQ::Event::WaitForMultiple(handles, 2, Milliseconds(limit));
    // Stop is checked again after the wait, so a stop during it is reported even if a reply came
    // too; only the first handle, the reply light, counts as a reply.
    if (IsStopRequested())
        return WaitOutcome::kStopped;
    return result == WAIT_OBJECT_0 ? WaitOutcome::kReply : WaitOutcome::kTimeout;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::AwaitCheckedReply(
    const std::string& step, std::optional<uint8_t> expectedCode, ZQRESULT onTimeout,
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData>& reply)
{
    // reply stays null on every path that does not take a reply from the slot.
    reply = nullptr;
    const WaitOutcome outcome = AwaitReply(mTiming.performerReply);
    if (outcome == WaitOutcome::kStopped)
        return E_ABORT;
    if (outcome == WaitOutcome::kTimeout) {
        ZQ::gDebugLog.WriteFormatted("LVonekMidiFirmwareUpdatePerformer: no answer to %s within %u ms\n",
                                     step, Milliseconds(mTiming.performerReply));
        // The caller picks the timeout result: E_FAIL ends the whole transfer, S_FALSE makes
        // Transfer redo the region.
        return onTimeout;
    }
    reply = TakeReply();
    if (!reply) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: %s: the reply light came without a reply\n", step);
        // A set light with an empty or mistyped slot is reported as E_OUTOFMEMORY.
        return E_OUTOFMEMORY;
    }
    // With no expected code any reply passes.
    if (expectedCode && reply->GetCode() != *expectedCode) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: %s answered with code 0x%02X, expected 0x%02X\n", step,
            reply->GetCode(), static_cast<uint32_t>(*expectedCode));
        return E_FAIL;
    }
    return S_OK;
}

bool LVonekMidiFirmwareUpdatePerformer::CheckReplyValue(const std::string& step,
                                                        const LProtoBootloaderMidiMessagePayloadData* reply,
                                                        uint32_t expected)
{
    // True only for a value reply whose unsigned 32-bit value equals expected; the rest only
    // chooses the log message.
    if (reply && reply->GetCode() == kReplyValue && HasUInt32Value(*reply, expected))
        return true;
    if (!reply) {
        ZQ::gDebugLog.WriteFormatted("LVonekMidiFirmwareUpdatePerformer: no answer to %s, expected 0x%08X\n",
                                     step, expected);
        return false;
    }
    ZQ::gDebugLog.WriteFormatted(
        "LVonekMidiFirmwareUpdatePerformer: %s: code 0x%02X, expected 0x%08X, received 0x%08X\n", step,
        reply->GetCode(), expected, reply->GetValue().GetUInt32());
    return false;
}

bool LVonekMidiFirmwareUpdatePerformer::Sleep(std::chrono::milliseconds duration)
{
    // The pause waits on the stop light, so RequestStop ends it early; false means stop and every
    // caller aborts.
    if (IsStopRequested())
        return false;
    (void)mStopLight.Wait(Milliseconds(duration));
    return !IsStopRequested();
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendSelectRegion(uint32_t regionIndex)
{
    // The state is set before sending, so a selection reply that arrives at once passes the state
    // filter in OnMidiDataCaptured.
    mProtocolState.store(kRegionSelected);
    std::vector<unsigned char> command{kCommandSelectRegion};
    // Command: the select code followed by the region index as four little-endian bytes.
    AppendU32LE(command, regionIndex);
    // Only the signal is reset; a reply to this command sets it again.
    ResetReplyLight(false);
    return SendCommand(command);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendRegionCount(uint8_t count)
{
    // The count goes out as a single byte after the command code.
    return SendCommand({kCommandRegionCount, count});
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendRegionHeader(uint32_t deviceWord, uint32_t regionIndex)
{
    RegionHeaderBytes header{};
    if (FAILED(FindRegion(deviceWord, regionIndex, header))) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: no region header for device word 0x%08X, region %u\n",
            deviceWord, regionIndex);
        return E_FAIL;
    }
    // The state advances only once a header was found; the send result is ignored because a lost
    // message shows up as a missing reply.
    mProtocolState.store(kHeaderSent);
    std::vector<unsigned char> command{kCommandRegionHeader};
    // Only kRegionCommandBytes bytes of the header, from kRegionCommandBytesOffset on, are sent,
    // not the whole header.
    command.insert(command.end(), header.begin() + kRegionCommandBytesOffset,
                   header.begin() + kRegionCommandBytesOffset + kRegionCommandBytes);
    ResetReplyLight(false);
    (void)SendCommand(command);
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::SendSectionData(uint32_t regionIndex, uint32_t sectionIndex)
{
    const ZQ::Array<VonekFileRegion>& regions = mImage.GetRegions();
    // Out-of-range indices fail before any byte is sent.
    if (regionIndex >= regions.GetCount() || sectionIndex >= regions.GetAt(regionIndex).sections.GetCount())
        return E_FAIL;
    const VonekFileSection& section = regions.GetAt(regionIndex).sections.GetAt(sectionIndex);
    const uint32_t length = section.GetLength();
    uint32_t packetCounter = 0;
    for (uint32_t offset = 0; offset < length;) {
        if (IsStopRequested())
            return E_ABORT;
        // Packets carry at most kMaxSectionPacketBytes: if that limit were 128, a 300-byte section
        // would go as 128, 128 and 44 bytes at target address +0, +128 and +256.
        const uint32_t n = std::min(kMaxSectionPacketBytes, length - offset);
        // Every kPacketsPerAcknowledgement-th packet asks for an answer: were it 4, the counter
        // runs 0, 1, 2 for plain packets and the fourth packet, seeing 3, is acknowledged and
        // resets it to 0; the count restarts for each section.
        const bool acknowledged = packetCounter >= kPacketsPerAcknowledgement - 1;
        packetCounter = acknowledged ? 0 : packetCounter + 1;
        const std::span<const unsigned char> data(section.data + offset, n);
        const uint32_t address = section.GetTargetAddress() + offset;

        std::vector<unsigned char> command{acknowledged ? kCommandSectionDataAcknowledged
                                                        : kCommandSectionData};
        AppendU32LE(command, address);
        // The packet length goes out as one byte between the address and the data.
        command.push_back(static_cast<unsigned char>(n));
        command.insert(command.end(), data.begin(), data.end());

        if (!acknowledged) {
            (void)SendCommand(command);
            // Unacknowledged packets are paced by a pause instead of by a reply.
            if (!Sleep(mTiming.performerPacing))
                return E_ABORT;
        } else {
            // The CRC-32 of just this packet's data is the value the device must answer with.
            const uint32_t crc = Crc32(data);
            // The light is reset before the send so that only a reply to this packet can set it.
            ResetReplyLight(false);
            (void)SendCommand(command);
            const std::string step = ZQ::FormatText(
                "the acknowledged data (C6) of region %u at address 0x%08X", regionIndex, address);
            ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> reply;
            const ZQRESULT answered = AwaitCheckedReply(step, kReplyValue, E_FAIL, reply);
            // A stop, timeout or wrong code ends the section here; TransferRegion passes E_ABORT
            // on and turns other failures into a repeat of the region.
            if (answered != S_OK)
                return answered;
            if (!CheckReplyValue(step, reply.Get(), crc))
                return E_FAIL;
            // Progress is only reported at acknowledged packets, counted from the start of the
            // packet.
            PostProgress(regionIndex, sectionIndex, offset);
        }
        offset += n;
    }
    return S_OK;
}

void LVonekMidiFirmwareUpdatePerformer::PostProgress(uint32_t regionIndex, uint32_t sectionIndex,
                                                     uint32_t offset)
{
    const ZQ::Array<VonekFileRegion>& regions = mImage.GetRegions();
    // Bytes done: byte counts of all earlier regions, lengths of earlier sections of this region,
    // plus offset. Region 0 of 1000 bytes, section 0 of region 1 of 200 bytes and offset 64 in
    // section 1 give 1264, or 0.632 of a 2000-byte total.
    uint64_t done = offset;
    for (uint32_t r = 0; r < regionIndex; ++r)
        done += regions.GetAt(r).GetByteCount();
    const VonekFileRegion& region = regions.GetAt(regionIndex);
    for (uint32_t s = 0; s < sectionIndex; ++s)
        done += region.sections.GetAt(s).GetLength();
    // Byte counts come from the image, so they may disagree with the data: keep the fraction a fraction.
    double fraction = mTotalBytes == 0 ? 0.0 : static_cast<double>(done) / static_cast<double>(mTotalBytes);
    fraction = std::clamp(fraction, 0.0, 1.0);

    const ZQ::RCPtr<ZQ::LFirmwareUpdateProgressNotificationData> data =
        ZQ::LFirmwareUpdateProgressNotificationData::Create(0, fraction, 0xFFFFFFFFu, true, false,
                                                            ZQ::WString::GetEmpty());
    const ZQ::RCPtr<ZQ::LNotification> notification = ZQ::LNotification::Create(kFirmwareUpdateProgress,
                                                                                data);
    const ZQ::NotificationCenterRCPtr center = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
    // Posting is skipped when there is no default centre or the notification could not be made.
    if (center && notification)
        (void)center->Post(notification);
}

// --- the conversation ------------------------------------------------------------------------------

ZQRESULT LVonekMidiFirmwareUpdatePerformer::OpenPorts(const ZQ::WString& capturePortName,
                                                      const ZQ::WString& renderPortName)
{
    // Both ports are opened before either result is judged.
    const ZQRESULT captureResult = mMidi->OpenCapturePort(capturePortName, mCapturePort);
    const ZQRESULT renderResult = mMidi->OpenRenderPort(renderPortName, mRenderPort);
    // Without both ports no reply can ever come: fail now instead of waiting for one.
    if (FAILED(captureResult) || FAILED(renderResult) || !mCapturePort || !mRenderPort) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: cannot open the device's ports: capture \"%s\" 0x%08X, "
            "render \"%s\" 0x%08X\n",
            capturePortName, static_cast<uint32_t>(captureResult), renderPortName,
            static_cast<uint32_t>(renderResult));
        return E_FAIL;
    }
    // Replies are only captured after this registration, which needs the handler made by
    // Initialize.
    const ZQRESULT registered = mHandler->RegisterForNotification(
        &LVonekMidiFirmwareUpdatePerformer::OnMidiDataCaptured, ZQ::NotificationDistributorRCPtr(mMidi),
        kMidiDataCaptured);
    if (FAILED(registered)) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: the reply capture was not registered: 0x%08X\n",
            static_cast<uint32_t>(registered));
        return E_FAIL;
    }
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::AskRegionCount()
{
    // The state goes to kStarted before sending, so the count reply passes OnMidiDataCaptured,
    // which accepts it only in that state.
    mProtocolState.store(kStarted);
    ResetReplyLight(false);
    (void)SendCommand({kCommandAskRegionCount});
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> reply;
    const ZQRESULT answered = AwaitCheckedReply("the region count request (C2)", kReplyRegionCount, E_FAIL,
                                                reply);
    if (answered != S_OK)
        return answered;
    const uint32_t imageRegions = mImage.GetRegionCount();
    // The count is only sent when the device reports fewer regions than the image holds, and then
    // as one byte.
    if (reply->GetValue().GetUInt8() < imageRegions)
        (void)SendRegionCount(static_cast<uint8_t>(imageRegions & 0xFF));
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::VerifyRegion(uint32_t regionIndex)
{
    // Up to kVerifyAttempts asks; the loop ends early as soon as a reply comes within the wait.
    for (uint32_t attempt = 0; attempt < kVerifyAttempts; ++attempt) {
        mProtocolState.store(kVerifying);
        // Here the slot is cleared too, so the reply judged afterwards cannot be one left from the
        // data transfer.
        ResetReplyLight(true);
        std::vector<unsigned char> command{kCommandVerifyRegion};
        AppendU32LE(command, regionIndex);
        (void)SendCommand(command);
        // A light already set so soon can only be an earlier reply: ask again and judge the next.
        if (mReplyLight.IsSet()) {
            if (!Sleep(mTiming.performerVerifyPause))
                return E_ABORT;
            continue;
        }
        const WaitOutcome outcome = AwaitReply(mTiming.performerReply);
        if (outcome == WaitOutcome::kStopped)
            return E_ABORT;
        if (outcome == WaitOutcome::kReply)
            break;
        // A timeout pauses for performerVerifyPause and asks again.
        if (!Sleep(mTiming.performerVerifyPause))
            return E_ABORT;
    }
    // After the loop whatever is in the slot is judged; an empty slot is logged as no answer and,
    // like a wrong value, gives S_FALSE so the region is sent again.
    const ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> reply = TakeReply();
    // The expected value is the verify field of the region's header.
    const uint32_t expected = mImage.GetRegions().GetAt(regionIndex).GetVerifyValue();
    if (!CheckReplyValue(ZQ::FormatText("the verify (C8) of region %u", regionIndex), reply.Get(), expected))
        return S_FALSE;
    return S_OK;
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::TransferRegion(uint32_t i, bool& skipped)
{
    // skipped is true only for a region with no header for the known device word, or one where the
    // device selected another index and the image has none for the device at i.
    skipped = false;
    const uint32_t wordA = mDeviceWordA.load();
    RegionHeaderBytes header{};
    // With word A still unknown no region is skipped here, since the device word is only learned
    // from the first selection reply.
    if (wordA != kUnknownDeviceWord && FAILED(FindRegion(wordA, i, header))) {
        skipped = true;  // a region for another device
        return S_OK;
    }

    (void)SendSelectRegion(i);
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> selected;
    const std::string selection = ZQ::FormatText("the selection (C4) of region %u", i);
    const ZQRESULT answered = AwaitCheckedReply(selection, kReplyRegionSelected, E_FAIL, selected);
    if (answered != S_OK)
        return answered;
    // The selection reply carries the device word as its first word and the selected index as its
    // value.
    const uint32_t selectedWord = selected->GetWord1();
    const uint32_t selectedIndex = selected->GetValue().GetUInt32();
    if (selectedIndex != i) {
        // Another index skips the region only when the image has none for this device at i;
        // otherwise the region must still be sent.
        const uint32_t lookupWord = wordA != kUnknownDeviceWord ? wordA : selectedWord;
        if (FAILED(FindRegion(lookupWord, i, header))) {
            skipped = true;
            return S_OK;
        }
        ZQ::gDebugLog.WriteFormatted("LVonekMidiFirmwareUpdatePerformer: %s answered for region %u\n",
                                     selection, selectedIndex);
        // S_FALSE: Transfer tries the same region again.
        return S_FALSE;
    }
    // The first selection reply fixes word A for the rest of the transfer and for every later
    // message.
    if (wordA == kUnknownDeviceWord)
        mDeviceWordA.store(selectedWord);

    // The header is looked up with the word the device gave in its reply.
    if (FAILED(SendRegionHeader(selectedWord, i)))
        return E_FAIL;
    // Any reply to the header will do; only a missing one makes the region go again.
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> headerReply;
    const ZQRESULT headerAnswered = AwaitCheckedReply(ZQ::FormatText("the header (C5) of region %u", i),
                                                      std::nullopt, S_FALSE, headerReply);
    if (headerAnswered != S_OK)
        return headerAnswered;

    const uint32_t sectionCount = mImage.GetRegions().GetAt(i).sections.GetCount();
    for (uint32_t s = 0; s < sectionCount; ++s) {
        const ZQRESULT sent = SendSectionData(i, s);
        // A stop is passed on; any other section failure makes Transfer repeat the whole region
        // from its selection.
        if (sent == E_ABORT)
            return E_ABORT;
        if (FAILED(sent))
            return S_FALSE;
    }
    // The verify result decides: S_OK moves on, S_FALSE repeats the region.
    return VerifyRegion(i);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::PerformUpdate(const ByteArray& image,
                                                          const ZQ::WString& capturePortName,
                                                          const ZQ::WString& renderPortName)
{
    // The image is validated and loaded into mImage before any port is opened.
    if (!ValidateImage(image))
        return E_FAIL;
    return Transfer(capturePortName, renderPortName);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::PerformUpdate(const VonekFirmwareImage& image,
                                                          const ZQ::WString& capturePortName,
                                                          const ZQ::WString& renderPortName)
{
    // Only a validation that passed loads regions, and every valid image has at least one.
    if (image.GetRegionCount() == 0) {
        ZQ::gDebugLog.WriteFormatted(
            "LVonekMidiFirmwareUpdatePerformer: the image handed over holds no region (%s)\n",
            ImageFaultName(image.GetLastFault()));
        return E_FAIL;
    }
    // Copied, regions included; they point at the same bytes as the handed image's regions, so
    // those bytes must still exist.
    mImage = image;
    return Transfer(capturePortName, renderPortName);
}

ZQRESULT LVonekMidiFirmwareUpdatePerformer::Transfer(const ZQ::WString& capturePortName,
                                                     const ZQ::WString& renderPortName)
{
    // Without a MIDI object set by SetMidiCommInterface, a default one is made here.
    if (!mMidi)
        mMidi = ZQ::LWinmmMidiComm::Create();
    if (!mMidi) {
        ZQ::gDebugLog.WriteNarrow(
            "LVonekMidiFirmwareUpdatePerformer: no MIDI communication object could be made\n");
        return E_OUTOFMEMORY;
    }
    if (FAILED(OpenPorts(capturePortName, renderPortName)))
        return E_FAIL;
    // The tight timer slack holds from here until Transfer returns, on every path.
    const TightTimerSlack slack;

    const ZQ::Array<VonekFileRegion>& regions = mImage.GetRegions();
    // Sum of the regions' header byte counts, the denominator of the progress fraction.
    mTotalBytes = 0;
    for (uint32_t r = 0; r < regions.GetCount(); ++r)
        mTotalBytes += regions.GetAt(r).GetByteCount();

    const ZQRESULT counted = AskRegionCount();
    if (FAILED(counted))
        return counted;

    // Failures count across all regions and are never reset per region: were kMaxFailures 3, the
    // fourth S_FALSE ends the transfer before the next attempt.
    mFailures.store(0);
    for (uint32_t i = 0; i < regions.GetCount();) {
        // After an unanswered step give a late reply a moment to arrive before the region is redone.
        if (!mReplyLight.IsSet() && AwaitReply(mTiming.performerRegionPause) == WaitOutcome::kStopped)
            return E_ABORT;
        // Each region attempt starts after a pacing pause, which also checks for a stop.
        if (!Sleep(mTiming.performerPacing))
            return E_ABORT;
        if (mFailures.load() > kMaxFailures) {
            ZQ::gDebugLog.WriteFormatted(
                "LVonekMidiFirmwareUpdatePerformer: transfer ends after %u failures, before region %u\n",
                mFailures.load(), i);
            return E_FAIL;
        }
        bool skipped = false;
        const ZQRESULT result = TransferRegion(i, skipped);
        // A failure code such as E_ABORT or E_FAIL ends the transfer at once; only S_FALSE repeats
        // region i, while S_OK, skipped or not, moves on.
        if (FAILED(result))
            return result;
        if (result == S_FALSE)
            mFailures.fetch_add(1);  // the same region again
        else
            ++i;
    }
    if (IsStopRequested())
        return E_ABORT;
    (void)SendCommand({kCommandEnd});
    return S_OK;
}

// --- reply capture ---------------------------------------------------------------------------------

ZQ::NHRESULT LVonekMidiFirmwareUpdatePerformer::OnMidiDataCaptured(
    const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
    const ZQ::ConstNotificationRCPtr& notificationRCPtr)
{
    // Only notifications from this performer's own MIDI object are taken; every path returns 0.
    const ZQ::LNotificationDistributor* own = mMidi.Get();
    if (!notificationRCPtr || !own || distributorRCPtr.Get() != own)
        return 0;
    const auto* captured = dynamic_cast<const ZQ::LMidiCaptureNotificationData*>(
        notificationRCPtr->GetAttachedObject().Get());
    if (!captured)
        return 0;
    const std::span<const unsigned char> message(reinterpret_cast<const unsigned char*>(captured->GetData()),
                                                 captured->GetCount());
    // Anything that is not a bootloader message is ignored before its body is unpacked.
    if (!IsBootloaderMessage(message))
        return 0;
    std::vector<uint8_t> body;
    // The payload is unpacked from seven-bit bytes; a body too short to hold the reply code is
    // dropped.
    UnpackSevenBit(message, body);
    if (body.size() <= kBodyCodeOffset)
        return 0;

    const uint32_t code = body[kBodyCodeOffset];
    const uint32_t state = mProtocolState.load();
    switch (code) {
    // A ready message only moves the state from kIdle to kStarted and never sets the reply light.
    case kReplyReady: {
        uint32_t idle = kIdle;
        mProtocolState.compare_exchange_strong(idle, kStarted);
        return 0;
    }
    // Count and selection replies are only accepted in the state set before their command, so a
    // stray one cannot answer another step; value replies pass in any state.
    case kReplyRegionCount:
        if (state != kStarted)
            return 0;
        break;
    case kReplyRegionSelected:
        if (state != kRegionSelected)
            return 0;
        break;
    case kReplyValue:
    case kReplyOtherValue:
        break;
    default:
        return 0;
    }
    // A body that MakeBootloaderReply cannot turn into a reply is dropped.
    const ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> reply = MakeBootloaderReply(body);
    if (!reply)
        return 0;
    // Set under the lock that ResetReplyLight and TakeReply use, so slot and signal change
    // together.
    ZQ::CAutoLock lock(&mLock);
    mReplyLight.Set(reply);
    return 0;
}
