// The input port: opening with its queued buffers, the input callback and system-exclusive assembly.
#include "ZQFramework/Midi/WinmmMidiCapturePort.h"

#include <algorithm>
#include <array>
#include <vector>

#include "ZQFramework/Midi/WinmmMidiComm.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

using namespace Platform::Midi;

namespace {

// System-exclusive status bytes: F0 opens a message and F7 ends it.
constexpr uint8_t kSysExStart = 0xF0;
constexpr uint8_t kSysExEnd = 0xF7;

}  // namespace

// ---- InputBuffer ---------------------------------------------------------------

LWinmmMidiCapturePort::InputBuffer::InputBuffer()
{
    // The header points into this buffer's own array, which is why the buffer cannot be copied.
    mHeader.data = mData;
    mHeader.bufferLength = kBufferSize;
    mHeader.user = reinterpret_cast<uintptr_t>(this);
}

LWinmmMidiCapturePort::InputBuffer::~InputBuffer()
{
    // When the device layer still holds the header, Detach keeps it attached.
    Detach();
}

// Prepares the header once here; Queue prepares it again before every add, and the result here is
// ignored.
void LWinmmMidiCapturePort::InputBuffer::Attach(const std::shared_ptr<MidiSystem>& system,
                                                MidiInHandle handle)
{
    mSystem = system;
    mDevice = handle;
    (void)mSystem->InPrepareHeader(mDevice, &mHeader);
}

// Clearing the done flag and the recorded count lets the same header be handed back after the
// callback has consumed it.
uint32_t LWinmmMidiCapturePort::InputBuffer::Queue()
{
    if (mDevice == MidiInHandle::Null)
        return 1;
    mHeader.flags &= ~static_cast<uint32_t>(MidiHeaderDone);
    mHeader.bytesRecorded = 0;
    if (const MidiResult r = mSystem->InPrepareHeader(mDevice, &mHeader); r != MidiOk)
        return r;
    return mSystem->InAddBuffer(mDevice, &mHeader);
}

// With no device this is a no-op. On MidiStillPlaying the device is kept, so Close's next try can
// unprepare again.
uint32_t LWinmmMidiCapturePort::InputBuffer::Detach()
{
    if (mDevice == MidiInHandle::Null)
        return MidiOk;
    const MidiResult result = mSystem->InUnprepareHeader(mDevice, &mHeader);
    if (result == MidiStillPlaying)
        return result;
    mDevice = MidiInHandle::Null;
    return result;
}

// ---- LWinmmMidiCapturePort -------------------------------------------------------

LWinmmMidiCapturePort::LWinmmMidiCapturePort(const WString& name, const RCPtr<LWinmmMidiComm>& owner)
    : mName(name), mOwner(owner), mSystem(owner->GetSystem())
{
}

// Close runs first so no callback can still touch the pending message or the name object released
// below.
LWinmmMidiCapturePort::~LWinmmMidiCapturePort()
{
    Close();
    mDeviceNameObject = nullptr;
    mPendingMessage = nullptr;
}

RCPtr<LWinmmMidiCapturePort> LWinmmMidiCapturePort::Create(const WString& name,
                                                           const RCPtr<LWinmmMidiComm>& owner)
{
    if (name.IsEmpty() || !owner)
        return RCPtr<LWinmmMidiCapturePort>();
    return RCPtr<LWinmmMidiCapturePort>(new LWinmmMidiCapturePort(name, owner));
}

// The names are emptied before filling, and ListPorts' result is returned even when some entries
// were listed.
ZQRESULT LWinmmMidiCapturePort::GetDeviceNames(MidiSystem& system, IArray<WString>& names)
{
    std::vector<LWinmmMidiComm::PortEntry> entries;
    const ZQRESULT result = LWinmmMidiComm::ListPorts(system, Direction::Input, entries);
    (void)names.SetCount(0);
    for (const auto& entry : entries)
        (void)names.AddItem(entry.name);
    return result;
}

// Close runs first, so reopening an open port starts from a fresh handle with no leftover pending
// message.
uint32_t LWinmmMidiCapturePort::Open()
{
    Close();
    LWinmmMidiComm::ResolvedDevice resolved;
    const MidiResult found = LWinmmMidiComm::ResolveDevice(*mSystem, Direction::Input, mName, resolved);
    if (found != MidiOk)
        return found;
    mDevice = resolved.device;
    mDeviceName = resolved.deviceName;
    // One name object is shared by every message captured until the next open.
    mDeviceNameObject = LStringWrapper::Create(mDeviceName);

    // The port's raw address is the callback's instance value, which MidiInCallback casts back.
    const MidiResult r = mSystem->InOpen(&mHandle, mDevice, &LWinmmMidiCapturePort::MidiInCallback,
                                         reinterpret_cast<uintptr_t>(this),
                                         MidiCallbackFunction | MidiIoStatus);
    if (r != MidiOk) {
        Close();
        return r;
    }
    {
        std::lock_guard<std::mutex> lock(mQueueLock);
        // Closing is cleared only after the open succeeds, so the callback re-queues buffers from
        // here on.
        mClosing = false;
    }
    // A successful open that produced no handle is reported as 1.
    if (mHandle == MidiInHandle::Null) {
        Close();
        return 1;
    }
    for (InputBuffer& buffer : mInputBuffers) {
        buffer.Attach(mSystem, mHandle);
        if (const uint32_t q = buffer.Queue(); q != 0) {
            // Close takes the queued ones back before it detaches them.
            Close();
            return q;
        }
    }
    return 0;
}

void LWinmmMidiCapturePort::Close()
{
    if (mHandle != MidiInHandle::Null) {
        // Buffers the reset returns are not queued again: a callback re-queues only under the lock
        // and only while closing is not set, so none is queued after the reset below.
        {
            std::lock_guard<std::mutex> lock(mQueueLock);
            mClosing = true;
        }
        (void)mSystem->InStop(mHandle);
        (void)mSystem->InReset(mHandle);
        uint32_t unprepared = MidiOk;
        uint32_t closed = MidiOk;
        // Tries up to kCloseTries (5) times. Each try detaches every buffer and records the first
        // failure. While a buffer is still held, InClose is skipped and the device is reset before
        // the next try.
        for (int32_t attempt = 0; attempt < kCloseTries; ++attempt) {
            unprepared = MidiOk;
            for (InputBuffer& buffer : mInputBuffers)
                if (const uint32_t r = buffer.Detach(); r != MidiOk && unprepared == MidiOk)
                    unprepared = r;
            closed = unprepared == MidiStillPlaying ? unprepared : mSystem->InClose(mHandle);
            if (closed != MidiStillPlaying)
                break;
            // The device layer still holds a buffer: take it back and try again.
            (void)mSystem->InReset(mHandle);
        }
        if (closed != MidiOk || unprepared != MidiOk)
            gDebugLog.WriteFormatted(
                "LWinmmMidiCapturePort: closing \"%s\" ended with %u (unprepare %u) within %d tries\n", mName,
                closed, unprepared, kCloseTries);
        // The handle is cleared under the queue lock because the callback reads mHandle there
        // before re-queuing.
        std::lock_guard<std::mutex> lock(mQueueLock);
        mHandle = MidiInHandle::Null;
    }
    // A message cut by the close is never completed by a later open.
    DropPending();
}

// A device-caps query on the open handle serves as the liveness test.
bool LWinmmMidiCapturePort::IsOpen()
{
    if (mHandle == MidiInHandle::Null)
        return false;
    MidiInCaps caps;
    return mSystem->InGetDevCaps(mHandle, caps) == MidiOk;
}

// Only while internal references remain, the port removes itself from its owner's list before the
// base releases.
ZQRESULT LWinmmMidiCapturePort::ReleaseInternalReferences()
{
    if (GetInternalReferenceCount() > 0 && mOwner)
        (void)mOwner->RemoveCapturePort(this);
    return LRefCountedObject::ReleaseInternalReferences();
}

void LWinmmMidiCapturePort::HandOff(const RCPtr<LMidiCaptureNotificationData>& data)
{
    // Captured data is delivered on the owner's worker, not on the callback thread.
    mOwner->QueueCapturedData(data);
}

// Called by Close and by the callback on a broken long message.
void LWinmmMidiCapturePort::DropPending()
{
    RCPtr<LMidiCaptureNotificationData> dropped;  // released after the lock
    std::lock_guard<std::mutex> lock(mPendingLock);
    dropped = std::move(mPendingMessage);
}

// For example, a full 256-byte buffer starting with F0 opens a pending message and waits. A
// following 10-byte buffer ending in F7 completes it as 266 bytes and hands it off. A count of 0
// returns at once and leaves the pending message intact.
void LWinmmMidiCapturePort::AddSysExData(const uint8_t* bytes, int32_t count, bool complete, bool full)
{
    if (count <= 0 || bytes == nullptr)
        return;
    const auto n = static_cast<uint32_t>(count);
    RCPtr<LMidiCaptureNotificationData> ready;
    RCPtr<LMidiCaptureNotificationData> dropped;
    {
        std::lock_guard<std::mutex> lock(mPendingLock);
        if (!complete && !full) {
            // Cut short without its end: neither it nor what came before is a message.
            dropped = std::move(mPendingMessage);
            return;
        }
        if (!mPendingMessage) {
            // A message starts only with F0; continuations of a dropped one are skipped.
            if (bytes[0] != kSysExStart)
                return;
            mPendingMessage = LMidiCaptureNotificationData::Create(this, mDeviceNameObject);
        }
        // For example, 65,280 pending plus 256 is exactly 65,536 and is still appended; one more
        // full buffer exceeds the limit. Later continuations that do not begin with F0 are then
        // skipped.
        if (mPendingMessage->GetCount() + n > kMaxSysExSize) {
            dropped = std::move(mPendingMessage);
            return;
        }
        mPendingMessage->AppendBytes(bytes, n);
        if (complete)
            ready = std::move(mPendingMessage);
    }
    // The hand-off happens outside the pending lock, so the owner's queue never runs under it.
    if (ready)
        HandOff(ready);
}

void LWinmmMidiCapturePort::MidiInCallback(MidiInHandle, uint32_t message, uintptr_t instance,
                                           uintptr_t param1, uintptr_t param2)
{
    // Without an instance there is no port to deliver to.
    if (instance == 0)
        return;
    auto* port = reinterpret_cast<LWinmmMidiCapturePort*>(instance);
    switch (message) {
    case MidiInData:
    case MidiInMoreData: {
        // Short messages arrive packed in param1: the status is the low byte, then two data bytes.
        // For example, 0x00403C90 gives 90 3C 40, and only as many as ShortMessageLength gives for
        // the status are kept.
        const auto status = static_cast<uint8_t>(param1 & 0xFF);
        const uint32_t length = ShortMessageLength(status);
        RCPtr<LMidiCaptureNotificationData> data = LMidiCaptureNotificationData::Create(
            port, port->mDeviceNameObject);
        // The time stamp is param2 truncated to 32 bits.
        data->SetTimeStamp(static_cast<uint32_t>(param2));
        uint8_t bytes[3] = {status, static_cast<uint8_t>((param1 >> 8) & 0xFF),
                            static_cast<uint8_t>((param1 >> 16) & 0xFF)};
        data->AppendBytes(bytes, length);
        port->HandOff(data);
        return;
    }
    case MidiInLongData:
    case MidiInLongError: {
        auto* header = reinterpret_cast<MidiHeader*>(param1);
        if (header == nullptr)
            return;
        // The bytes are copied out and the buffer queued again before anything is handed on, so a
        // reply right behind a burst finds a buffer.
        const uint32_t recorded = std::min(header->bytesRecorded, header->bufferLength);
        const bool full = recorded >= header->bufferLength;
        std::array<uint8_t, kBufferSize> bytes{};
        std::copy_n(header->data, std::min<uint32_t>(recorded, kBufferSize), bytes.begin());
        {
            std::lock_guard<std::mutex> lock(port->mQueueLock);
            // The buffer is re-queued only while the port is open and not closing. Owns finds
            // which of the sixteen buffers the header belongs to.
            if (!port->mClosing && port->mHandle != MidiInHandle::Null) {
                for (InputBuffer& buffer : port->mInputBuffers) {
                    if (buffer.Owns(header)) {
                        (void)buffer.Queue();
                        break;
                    }
                }
            }
        }
        if (message == MidiInLongData) {
            const uint32_t count = std::min<uint32_t>(recorded, kBufferSize);
            // A zero count is neither complete nor full, but AddSysExData ignores it, so the
            // pending message survives an empty buffer.
            const bool complete = count > 0 && bytes[count - 1] == kSysExEnd;
            port->AddSysExData(bytes.data(), static_cast<int32_t>(count), complete, full);
        } else {
            // The driver reports the message broken: what was put together of it is no message.
            port->DropPending();
        }
        return;
    }
    // Any other callback message is ignored.
    default:
        return;
    }
}

}  // namespace ZQ
