// ZQ::LWinmmMidiRenderPort: one open output port: device matching, opening and serialised sending.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/System/TrafficLight.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LWinmmMidiComm;

class LWinmmMidiRenderPort final : public virtual LRefCountedObject {
public:
    // A closed port; null for an empty name or a null owner.
    static RCPtr<LWinmmMidiRenderPort> Create(const WString& name, const RCPtr<LWinmmMidiComm>& owner);

    // The names of the output devices, numbered where they repeat.
    static ZQRESULT GetDeviceNames(Platform::Midi::MidiSystem& system, IArray<WString>& names);

    // Opens the device the name designates (closing first when open): the device layer's result,
    // or MidiNoDriver when no device matches.
    uint32_t Open();
    // True while the device layer can still describe the device through the handle.
    bool IsOpen();

    // The short message as its status implies it: the length, E_INVALIDARG for missing data bytes,
    // E_FAIL when refused.
    int32_t SendShort(const uint8_t* bytes, uint32_t count);
    // One system-exclusive (or raw) message: count on success, E_FAIL when refused or not done in time.
    int32_t SendLong(const uint8_t* bytes, uint32_t count);

    const WString& GetName() const { return mName; }
    const WString& GetDeviceName() const { return mDeviceName; }
    uint32_t GetDevice() const { return mDevice; }
    Platform::Midi::MidiOutHandle GetHandle() const { return mHandle; }

    // Takes the port out of its owner's list when only that list holds it besides the caller.
    ZQRESULT ReleaseInternalReferences() override;

    static void MidiOutCallback(Platform::Midi::MidiOutHandle handle, uint32_t message, uintptr_t instance,
                                uintptr_t param1, uintptr_t param2);

private:
    // A long message in flight: the header and the port's own copy of the bytes.
    struct LongSend {
        Platform::Midi::MidiHeader header;
        std::unique_ptr<uint8_t[]> bytes;
    };

    LWinmmMidiRenderPort(const WString& name, const RCPtr<LWinmmMidiComm>& owner);
    ~LWinmmMidiRenderPort() override;

    void Close();
    // Waits until the send's done is reported: the wait's result.
    uint32_t WaitDone(uint32_t limitMs, bool observeStop);

    WString mName;
    WString mDeviceName;
    uint32_t mDevice = 0;
    Platform::Midi::MidiOutHandle mHandle = Platform::Midi::MidiOutHandle::Null;
    RCPtr<LWinmmMidiComm> mOwner;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    // Green while no system-exclusive send is in progress.
    TrafficLight mIdleSignal;
    // One long send at a time; the done it waits for is matched to its own header.
    std::mutex mSendLock;
    std::atomic<Platform::Midi::MidiHeader*> mAwaitedHeader{nullptr};
    TrafficLight mDoneSignal;
};

using WinmmMidiRenderPortRCPtr = RCPtr<LWinmmMidiRenderPort>;

}  // namespace ZQ
