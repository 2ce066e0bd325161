// LUpdateEngine: the update engine over MIDI: driver check, device query and discovery, and the found devices.
#pragma once

#include <cstdint>
#include <mutex>
#include <span>
#include <string>

#include "Panel/Engine/ByteView.h"
#include "Panel/Engine/UpdateEngineInterface.h"
#include "Panel/Engine/VonekMidiFirmwareUpdatePerformer.h"
#include "ZQFramework/Midi/MidiCommInterface.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/System/TrafficLight.h"

class LUpdateEngine : public LUpdateEngineInterface, public ZQ::LNotificationClient {
public:
    // A found device: the definition it was found by and what its answer told.
    struct DeviceDefinitionEx : LUpdateEngineInterface::DeviceDefinition {
        DeviceDefinitionEx() = default;
        // Version 0.0.0.0 with an empty text; flag, error code and words as by default.
        explicit DeviceDefinitionEx(const DeviceDefinition& definition) : DeviceDefinition(definition) {}
        DeviceDefinitionEx(const DeviceDefinitionEx&) = default;
        DeviceDefinitionEx& operator=(const DeviceDefinitionEx&) = default;
        virtual ~DeviceDefinitionEx();

        // The answer's version, or the text "Unknown" for a device found in update mode.
        FirmwareVersion firmwareVersion;
        bool inUpdateMode = false;
        ErrorCode errorCode = NoReason;
        // 0xFFFFFFFF until an answer carries them.
        uint32_t deviceWordA = 0xFFFFFFFFu;
        uint32_t deviceWordB = 0xFFFFFFFFu;
    };

    // The reply signals: a firmware answer, a zero-version (update mode) answer, the bootloader's
    // ready reply. 1 is only ever reset; 3 and 5 are spare.
    enum ReplySignal : uint32_t {
        kFirmwareAnswerSignal = 0,
        kEnterUpdateModeSignal = 1,
        kUpdateModeAnswerSignal = 2,
        kBootloaderReadySignal = 4,
        kReplySignalCount = 6,
    };

    static constexpr uint16_t kDefaultRawSendChunkSize = 256;
    static constexpr uint16_t kDefaultRawSendPause = 60;
    // The number of query messages sent before the update-mode probe.
    static constexpr uint32_t kQueryTries = 6;
    // A larger file is no image of this device: it is refused like one that cannot be read.
    static constexpr uint32_t kMaxImageBytes = 64u * 1024u * 1024u;

    static ZQ::RCPtr<LUpdateEngine>& Create(ZQ::RCPtr<LUpdateEngine>& out,
                                            const EngineTiming& timing = EngineTiming());

    // --- slots of the interface ----------------------------------------------------------------

    // Driver check (a failure enters state 5 but does not fail), a new MIDI object and the
    // capture handler's registration with it (E_FAIL when that is refused).
    ZQRESULT Initialize(const ZQ::WString& commandLine) override;
    ZQRESULT ScanForDevices() override;
    ZQRESULT GetFoundDevices(ZQ::IArray<DeviceDefinition>& definitions) override;
    uint32_t GetNumberOfFoundDevices() const override;
    ZQRESULT GetDeviceFirmwareVersion(int32_t index, FirmwareVersion& version) const override;
    // Allowed above state 4 with a selected device, or in state 7; refused (E_FAIL) while the
    // worker runs a task.
    ZQRESULT RefreshCurrentDevice() override;
    // State 8: 1. States 6 and 7: 'r' on the normal-mode ports, state 7 (5 with error code 4 when
    // the send fails). Any other state: E_FAIL.
    ZQRESULT EnterUpdateMode() override;
    ZQRESULT StartEnterUpdateMode() override;
    ZQRESULT StartFirmwareUpdate() override;
    // In state 9: sets the abort flag and stops a running transfer between packets or regions.
    ZQRESULT AbortUpdate() override;
    bool IsDeviceInUpdateMode(int32_t index) const override;
    ZQRESULT GetDeviceErrorCode(int32_t index, int32_t& code) const override;
    // The update task, on the worker: ports, image, start command, transfer, conclusion.
    ZQRESULT PerformFirmwareUpdate() override;

    // --- slots 42 to 50 ------------------------------------------------------------------------

    virtual ZQRESULT GetDeviceWordA(uint32_t& word) const;
    virtual ZQRESULT GetDeviceWordB(uint32_t& word) const;
    virtual void SetSysExDelay(uint16_t pauseMs);
    virtual ZQRESULT SendSysExMessage(const ZQ::IArray<signed char>& payload,
                                      const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort);
    virtual ZQRESULT ReservedOperation();
    virtual ZQRESULT SendSysExInChunks(const ZQ::IArray<unsigned char>& bytes, const ZQ::WString& unused,
                                       const ZQ::WString& renderName);
    virtual ZQRESULT SendSysExDump(const ZQ::IArray<unsigned char>& bytes, const ZQ::WString& unused,
                                   const ZQ::WString& renderName);
    virtual void SendIdentityRequest(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort);
    // Up to 6 query messages on the render port, each awaited for the query limit; S_OK once a
    // firmware answer came (written into the scratch record), else E_FAIL. The capture port is
    // not used: the capture handler receives from every open port.
    virtual ZQRESULT QueryDevice(DeviceDefinitionEx& record,
                                 const ZQ::RCPtr<ZQ::LRefCountedObject>& capturePort,
                                 const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort);

    // --- not virtual ---------------------------------------------------------------------------

    // True when the installed driver's "DisplayVersion" is at least "1.0.3".
    bool CheckDriver();
    // The capture handler, on the MIDI delivery thread.
    ZQ::NHRESULT OnMidiDataCaptured(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                    const ZQ::ConstNotificationRCPtr& notificationRCPtr);
    // Makes a fresh MIDI object (which sees the ports as they are now) and tells whether both ports exist.
    bool ArePortsPresent(const ZQ::WString& captureName, const ZQ::WString& renderName);
    // One query on the update-mode ports: true when a zero-version answer came.
    bool ProbeUpdateModePorts(const ZQ::WString& captureName, const ZQ::WString& renderName);
    // S_OK when the record's device answers in normal mode (version and words written) or in
    // update mode (flag set, text "Unknown"); E_FAIL when it is not there.
    ZQRESULT QueryDeviceRecord(DeviceDefinitionEx& record);

    // --- notification client -------------------------------------------------------------------

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                     const ZQ::ConstNotificationRCPtr& notificationRCPtr) override;
    ZQRESULT UnregisterForNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                       const char16_t* name) override;
    // Stops and joins a running update task first (its last holder let go), then takes every
    // registration back, so the MIDI object's registration never keeps the engine alive.
    ZQRESULT ReleaseInternalReferences() override;

    // --- for inspection ------------------------------------------------------------------------

    bool GetDriverCheckResult() const { return mDriverCheckPassed.load(); }
    uint16_t GetRawSendChunkSize() const { return mRawSendChunkSize; }
    uint16_t GetRawSendPause() const { return mRawSendPause; }
    ZQ::RCPtr<ZQ::LMidiCommInterface> GetMidiComm() const;
    // A copy of the found device at index; false for an index not below the count.
    bool GetFoundDevice(int32_t index, DeviceDefinitionEx& record) const;
    // A copy of the scratch record, taken under its lock.
    DeviceDefinitionEx GetScratchRecord() const;

protected:
    explicit LUpdateEngine(const EngineTiming& timing);
    ~LUpdateEngine() override;

    ZQ::TrafficLight& GetReplySignal(ReplySignal signal) { return mReplySignals[signal]; }
    // The found device at index (in range: the caller checked it).
    DeviceDefinitionEx& FoundDeviceAt(int32_t index)
    {
        return mFoundDevices.GetAt(static_cast<uint32_t>(index));
    }
    bool IsFoundDeviceIndex(int32_t index) const
    {
        return static_cast<uint32_t>(index) < mFoundDevices.GetCount();
    }

    // Registers the capture handler with the MIDI object; false when refused.
    bool RegisterCaptureHandler(const ZQ::RCPtr<ZQ::LMidiCommInterface>& comm);
    // Takes the capture handler's registration with the MIDI object back, when it is there.
    void UnregisterCaptureHandler(const ZQ::RCPtr<ZQ::LMidiCommInterface>& comm);
    // Sends a message on a render port as signed bytes; the send's result.
    int32_t SendBytes(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort,
                      std::span<const unsigned char> bytes);

private:
    // The update task's failure ending: device state 5, update state 2, the record's error code
    // (unless NoReason is passed: then it stays), and one debug-log line with the failed step
    // (why), the error code and the result; returns result.
    ZQRESULT FailUpdate(DeviceDefinitionEx& record, ErrorCode code, ZQRESULT result, const std::string& why);
    // The update task's abort ending: nothing more is sent, the device stays in its bootloader.
    ZQRESULT AbortedUpdate();
    // Reads the whole image file at the firmware path and validates it once into image, which
    // keeps the bytes; E_FAIL (a FileAccessFailure reason) with failure naming the step, the path
    // and the value (open result, size, validation fault and region) when it cannot.
    ZQRESULT ReadImage(VonekFirmwareImage& image, std::string& failure) const;
    // Sends the start command and waits for the bootloader's ready reply: S_OK, E_ABORT on an
    // abort, E_FAIL when no reply came (or the worker was asked to stop), with failure saying which.
    ZQRESULT StartBootloader(const ZQ::RCPtr<ZQ::LRefCountedObject>& renderPort, uint32_t wordA,
                             uint32_t wordB, std::string& failure);
    // The raw senders' pause; false when an abort ended it early.
    bool RawSendPause();
    // Opens a render port of the engine's MIDI object by name; null when it does not open.
    ZQ::RCPtr<ZQ::LRefCountedObject> OpenRenderPort(const ZQ::WString& name);
    void PostRawProgress(uint64_t done, uint64_t total);

    // Unregisters from the old MIDI object, makes a new one and registers with it; false when
    // no object could be made or the registration was refused.
    bool ReplaceMidiComm();

    ZQ::Array<DeviceDefinitionEx> mFoundDevices;
    // The handler table and the MIDI object are swapped on the caller's thread while the MIDI
    // delivery thread reads them.
    mutable std::mutex mLinkLock;
    ZQ::RCPtr<ZQ::LNotificationHandler<LUpdateEngine>> mNotificationHandlerRCPtr;
    ZQ::RCPtr<ZQ::LMidiCommInterface> mMidiCommRCPtr;
    ZQ::TrafficLight mReplySignals[kReplySignalCount];
    uint16_t mRawSendChunkSize = kDefaultRawSendChunkSize;
    uint16_t mRawSendPause = kDefaultRawSendPause;
    // Written by the capture handler; a late answer after a time-out must not race the query's copies.
    mutable std::mutex mScratchLock;
    DeviceDefinitionEx mScratchRecord;
    std::atomic<bool> mDriverCheckPassed{false};
    // Green while the abort flag is set, so waits and pauses end at once on an abort.
    ZQ::TrafficLight mAbortLight;
    // The running transfer, for AbortUpdate on another thread.
    std::mutex mPerformerLock;
    ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> mActivePerformer;
    // While the performer runs, only its own handler acts on the bootloader's replies.
    std::atomic<bool> mPerformerOwnsReplies{false};
};

using UpdateEngineRCPtr = ZQ::RCPtr<LUpdateEngine>;
