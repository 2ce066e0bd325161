// The output port: opening by name, short sends, and long sends that never leave a buffer to a device.
#include "ZQFramework/Midi/WinmmMidiRenderPort.h"

#include <cstring>
#include <vector>

#include "ZQFramework/Midi/WinmmMidiComm.h"

namespace ZQ {

using namespace Platform::Midi;

namespace {

uint32_t Ms(std::chrono::milliseconds limit)
{
    return static_cast<uint32_t>(limit.count());
}

// Sends whose done never came, even after a reset: the device may still read them, so they are
// kept for the life of the process (and stay reachable, so they are not reported as leaks).
struct AbandonedSends {
    std::mutex lock;
    std::vector<void*> sends;
};

AbandonedSends& Abandoned()
{
    static AbandonedSends* const abandoned = new AbandonedSends();
    return *abandoned;
}

}  // namespace

LWinmmMidiRenderPort::LWinmmMidiRenderPort(const WString& name, const RCPtr<LWinmmMidiComm>& owner)
    : mName(name), mOwner(owner), mSystem(owner->GetSystem())
{
    mIdleSignal.Set();
}

LWinmmMidiRenderPort::~LWinmmMidiRenderPort()
{
    Close();
}

RCPtr<LWinmmMidiRenderPort> LWinmmMidiRenderPort::Create(const WString& name,
                                                         const RCPtr<LWinmmMidiComm>& owner)
{
    if (name.IsEmpty() || !owner)
        return RCPtr<LWinmmMidiRenderPort>();
    return RCPtr<LWinmmMidiRenderPort>(new LWinmmMidiRenderPort(name, owner));
}

ZQRESULT LWinmmMidiRenderPort::GetDeviceNames(MidiSystem& system, IArray<WString>& names)
{
    std::vector<LWinmmMidiComm::PortEntry> entries;
    const ZQRESULT result = LWinmmMidiComm::ListPorts(system, Direction::Output, entries);
    (void)names.SetCount(0);
    for (const auto& entry : entries)
        (void)names.AddItem(entry.name);
    return result;
}

void LWinmmMidiRenderPort::Close()
{
    if (mHandle == MidiOutHandle::Null)
        return;
    // A send given up earlier may still be pending with the device: reset hands it back first.
    if (mSystem->OutClose(mHandle) == MidiStillPlaying) {
        (void)mSystem->OutReset(mHandle);
        (void)mSystem->OutClose(mHandle);
    }
    mHandle = MidiOutHandle::Null;
}

uint32_t LWinmmMidiRenderPort::Open()
{
    Close();
    LWinmmMidiComm::ResolvedDevice resolved;
    const MidiResult found = LWinmmMidiComm::ResolveDevice(*mSystem, Direction::Output, mName, resolved);
    if (found != MidiOk)
        return found;
    mDevice = resolved.device;
    mDeviceName = resolved.deviceName;
    const MidiResult r = mSystem->OutOpen(&mHandle, mDevice, &LWinmmMidiRenderPort::MidiOutCallback,
                                          reinterpret_cast<uintptr_t>(this), MidiCallbackFunction);
    if (r != MidiOk && mHandle != MidiOutHandle::Null) {
        (void)mSystem->OutClose(mHandle);
        mHandle = MidiOutHandle::Null;
    }
    return r;
}

bool LWinmmMidiRenderPort::IsOpen()
{
    if (mHandle == MidiOutHandle::Null)
        return false;
    MidiOutCaps caps;
    return mSystem->OutGetDevCaps(mHandle, caps) == MidiOk;
}

ZQRESULT LWinmmMidiRenderPort::ReleaseInternalReferences()
{
    if (GetInternalReferenceCount() > 0 && mOwner)
        (void)mOwner->RemoveRenderPort(this);
    return LRefCountedObject::ReleaseInternalReferences();
}

void LWinmmMidiRenderPort::MidiOutCallback(MidiOutHandle, uint32_t message, uintptr_t instance,
                                           uintptr_t param1, uintptr_t)
{
    if (instance == 0 || message != MidiOutDone)
        return;
    auto* port = reinterpret_cast<LWinmmMidiRenderPort*>(instance);
    // Only the done of the buffer being waited for counts; a late one of an earlier send does not.
    if (reinterpret_cast<MidiHeader*>(param1) == port->mAwaitedHeader.load())
        port->mDoneSignal.Set();
}

int32_t LWinmmMidiRenderPort::SendShort(const uint8_t* bytes, uint32_t count)
{
    // A system-exclusive send in progress from another thread finishes first (bounded).
    (void)mIdleSignal.Wait(Ms(mOwner->GetTiming().midiLongSendDone));
    uint32_t packed = 0;
    for (uint32_t i = 0; i < count && i < 3; ++i)
        packed |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    if (mSystem->OutShortMsg(mHandle, packed) != MidiOk)
        return E_FAIL;
    return static_cast<int32_t>(count);
}

uint32_t LWinmmMidiRenderPort::WaitDone(uint32_t limitMs, bool observeStop)
{
    return observeStop ? mDoneSignal.Wait(limitMs) : mDoneSignal.WaitIgnoringStop(limitMs);
}

int32_t LWinmmMidiRenderPort::SendLong(const uint8_t* bytes, uint32_t count)
{
    std::lock_guard<std::mutex> sending(mSendLock);
    const Platform::Timing& timing = mOwner->GetTiming();

    // The device reads the port's own copy, which outlives the caller's bytes.
    auto send = std::make_unique<LongSend>();
    send->bytes = std::make_unique<uint8_t[]>(count);
    std::memcpy(send->bytes.get(), bytes, count);
    send->header.data = send->bytes.get();
    send->header.bufferLength = count;
    send->header.bytesRecorded = count;
    if (mSystem->OutPrepareHeader(mHandle, &send->header) != MidiOk)
        return E_FAIL;

    mIdleSignal.Reset();
    mDoneSignal.Reset();
    mAwaitedHeader.store(&send->header);
    bool succeeded = mSystem->OutLongMsg(mHandle, &send->header) == MidiOk;
    // A refused message was never handed over, so it is free at once.
    bool returned = !succeeded;
    if (succeeded) {
        returned = WaitDone(Ms(timing.midiLongSendDone), true) == WAIT_OBJECT_0;
        succeeded = returned;
    }
    if (!returned) {
        // Get the buffer back before it is released: a reset returns it marked done.
        (void)mSystem->OutReset(mHandle);
        returned = WaitDone(Ms(timing.midiLongSendReset), false) == WAIT_OBJECT_0;
    }
    mAwaitedHeader.store(nullptr);
    if (returned) {
        (void)mSystem->OutUnprepareHeader(mHandle, &send->header);
    } else {
        AbandonedSends& abandoned = Abandoned();
        std::lock_guard<std::mutex> keep(abandoned.lock);
        abandoned.sends.push_back(send.release());
    }
    mIdleSignal.Set();
    return succeeded ? static_cast<int32_t>(count) : E_FAIL;
}

}  // namespace ZQ
