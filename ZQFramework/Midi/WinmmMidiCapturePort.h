// ZQ::LWinmmMidiCapturePort: one open input port: input buffers, the input callback and SysEx assembly.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Platform/Midi/MidiSystem.h"
#include "ZQFramework/Midi/MidiCaptureNotificationData.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LWinmmMidiComm;

class LWinmmMidiCapturePort final : public virtual LRefCountedObject {
public:
    // Sixteen buffers, each queued again before its bytes are handed on: a burst of messages followed
    // at once by a reply, or one message of up to 4 KiB, finds a buffer for every byte.
    static constexpr uint32_t kBufferCount = 16;
    // A close whose buffers the device layer still holds resets and tries again this often.
    static constexpr int32_t kCloseTries = 5;
    static constexpr uint32_t kBufferSize = 256;
    // A system-exclusive message growing past this is dropped whole.
    static constexpr uint32_t kMaxSysExSize = 64 * 1024;

    // One buffer queued with the device layer for system-exclusive bytes.
    class InputBuffer {
    public:
        InputBuffer();
        ~InputBuffer();
        InputBuffer(const InputBuffer&) = delete;
        InputBuffer& operator=(const InputBuffer&) = delete;

        void Attach(const std::shared_ptr<Platform::Midi::MidiSystem>& system,
                    Platform::Midi::MidiInHandle handle);
        // 1 when not attached, else the first failing result of prepare and add, or 0.
        uint32_t Queue();
        // The unprepare's result (MidiStillPlaying while the device layer holds the buffer); detached
        // only on success or when the handle is gone.
        uint32_t Detach();
        bool Owns(const Platform::Midi::MidiHeader* header) const { return header == &mHeader; }

    private:
        Platform::Midi::MidiHeader mHeader;
        uint8_t mData[kBufferSize] = {};
        Platform::Midi::MidiInHandle mDevice = Platform::Midi::MidiInHandle::Null;
        std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    };

    // A closed port; null for an empty name or a null owner.
    static RCPtr<LWinmmMidiCapturePort> Create(const WString& name, const RCPtr<LWinmmMidiComm>& owner);

    // The names of the input devices, numbered where they repeat.
    static ZQRESULT GetDeviceNames(Platform::Midi::MidiSystem& system, IArray<WString>& names);

    // 0 when the device is open with its buffers queued (input not started); otherwise the failing
    // result, 1 for an open without a handle, or MidiNoDriver when no device matches.
    uint32_t Open();
    void Close();
    bool IsOpen();

    const WString& GetName() const { return mName; }
    const WString& GetDeviceName() const { return mDeviceName; }
    uint32_t GetDevice() const { return mDevice; }
    Platform::Midi::MidiInHandle GetHandle() const { return mHandle; }

    // Puts system-exclusive bytes together: a buffer ending in F7 completes the message, a full one
    // without it continues it, a short one without it (cut by stop or reset) drops it.
    void AddSysExData(const uint8_t* bytes, int32_t count, bool complete, bool full);

    ZQRESULT ReleaseInternalReferences() override;

    static void MidiInCallback(Platform::Midi::MidiInHandle handle, uint32_t message, uintptr_t instance,
                               uintptr_t param1, uintptr_t param2);

private:
    LWinmmMidiCapturePort(const WString& name, const RCPtr<LWinmmMidiComm>& owner);
    ~LWinmmMidiCapturePort() override;

    void HandOff(const RCPtr<LMidiCaptureNotificationData>& data);
    void DropPending();

    WString mName;
    WString mDeviceName;
    uint32_t mDevice = 0;
    Platform::Midi::MidiInHandle mHandle = Platform::Midi::MidiInHandle::Null;
    RCPtr<LWinmmMidiComm> mOwner;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    std::array<InputBuffer, kBufferCount> mInputBuffers;
    // Close and the callback agree under this lock: once closing is set no buffer is queued again.
    std::mutex mQueueLock;
    bool mClosing = false;
    // Touched by the callback thread, and by open and close once no callback runs.
    std::mutex mPendingLock;
    RCPtr<LMidiCaptureNotificationData> mPendingMessage;
    LMidiCaptureNotificationData::SourceNameRCPtr mDeviceNameObject;
};

using WinmmMidiCapturePortRCPtr = RCPtr<LWinmmMidiCapturePort>;

}  // namespace ZQ
