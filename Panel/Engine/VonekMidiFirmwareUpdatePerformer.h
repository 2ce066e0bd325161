// LVonekMidiFirmwareUpdatePerformer: one firmware transfer to the device's bootloader, and the capture of its replies.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Panel/Engine/ByteView.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/FirmwareImage.h"
#include "Panel/Engine/ProtoBootloaderMidiMessagePayloadData.h"
#include "Panel/Engine/TrafficLightWithData.h"
#include "Panel/Engine/VonekFirmwareImage.h"
#include "ZQFramework/Midi/MidiCommInterface.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationHandler.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/System/TrafficLight.h"

// The transfer runs on the caller's thread (the engine's worker) and blocks it; the replies
// arrive on the MIDI object's delivery threads and reach the transfer through the reply light.
//
// Stopping: RequestStop (any thread), or a cooperative stop request of the ZQ::Thread that runs
// the transfer. Every wait and sleep of the transfer ends early on either, and the transfer
// then returns E_ABORT at the next check (between packets and regions) without sending C1.
class LVonekMidiFirmwareUpdatePerformer : public ZQ::LNotificationClient {
public:
    enum ProtocolState : uint32_t {
        kIdle = 1,
        kStarted = 2,
        kRegionSelected = 3,
        kHeaderSent = 4,
        kVerifying = 6,
    };

    // A transfer survives this many counted failures; the next one ends it.
    static constexpr uint32_t kMaxFailures = 5;
    static constexpr uint32_t kVerifyAttempts = 2;
    // Every 8th data packet of a section is acknowledged.
    static constexpr uint32_t kPacketsPerAcknowledgement = 8;

    // A performer for the device with these words (word A 0xFFFFFFFF: taken from the first 0x83
    // reply); null when it cannot be made. Tests pass scaled timing.
    static ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> Create(uint32_t wordA, uint32_t wordB,
                                                               const EngineTiming& timing = EngineTiming());

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                     const ZQ::ConstNotificationRCPtr& notificationRCPtr) override;
    ZQRESULT UnregisterForNotification(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                       const char16_t* name) override;
    // S_OK when every region for the device was sent and verified (or skipped) and C1 was sent;
    // E_FAIL for an invalid image, ports that do not open, a missing or wrong answer to C2 or C4,
    // a region header that cannot be found, or more than kMaxFailures failures; E_OUTOFMEMORY
    // when no MIDI object can be made or a reply light came without a reply; E_ABORT on a stop.
    virtual ZQRESULT PerformUpdate(const ByteArray& image, const ZQ::WString& capturePortName,
                                   const ZQ::WString& renderPortName);
    // The same transfer of an image its caller has validated already (it keeps its bytes, see
    // VonekFirmwareImage::ValidateAndKeep); E_FAIL for an image with no regions.
    ZQRESULT PerformUpdate(const VonekFirmwareImage& image, const ZQ::WString& capturePortName,
                           const ZQ::WString& renderPortName);
    virtual ZQRESULT Initialize();
    // An 's' message: F0 00 00 17 73, the packed word A, word B and command bytes, F7.
    virtual ZQRESULT BuildSysExMessage(std::span<const unsigned char> commandBytes,
                                       std::vector<uint8_t>& message);
    virtual ZQRESULT SendSelectRegion(uint32_t regionIndex);
    virtual ZQRESULT SendRegionCount(uint8_t count);
    // E_FAIL, nothing sent, when the image has no region for the word and index.
    virtual ZQRESULT SendRegionHeader(uint32_t deviceWord, uint32_t regionIndex);
    // S_OK; E_FAIL for a bad position or a missing or wrong acknowledgement; E_OUTOFMEMORY for a
    // light without a reply; E_ABORT on a stop request.
    virtual ZQRESULT SendSectionData(uint32_t regionIndex, uint32_t sectionIndex);
    // Keeps its own copy of the bytes and loads them when they validate; S_OK or E_FAIL.
    virtual ZQRESULT LoadFirmwareImage(const ByteArray& image);

    ZQRESULT ReleaseInternalReferences() override;

    // Empties the regions, checks the whole image and loads it when it passes.
    bool ValidateImage(const ByteArray& image);
    ZQRESULT FindRegion(uint32_t deviceWord, uint32_t regionIndex, RegionHeaderBytes& header) const;

    // The capture handler: hands the bootloader's replies to the transfer, filtered by protocol state.
    ZQ::NHRESULT OnMidiDataCaptured(const ZQ::NotificationDistributorRCPtr& distributorRCPtr,
                                    const ZQ::ConstNotificationRCPtr& notificationRCPtr);

    void RequestStop();
    bool IsStopRequested() const;

    // Uses this MIDI object instead of making one in PerformUpdate.
    void SetMidiCommInterface(const ZQ::RCPtr<ZQ::LMidiCommInterface>& midi);
    const ZQ::RCPtr<ZQ::LMidiCommInterface>& GetMidiCommInterface() const { return mMidi; }

    uint32_t GetProtocolState() const { return mProtocolState.load(); }
    void SetProtocolState(uint32_t state) { mProtocolState.store(state); }
    uint32_t GetDeviceWordA() const { return mDeviceWordA.load(); }
    uint32_t GetDeviceWordB() const { return mDeviceWordB; }
    uint32_t GetFailureCount() const { return mFailures.load(); }
    const ZQ::Array<VonekFileRegion>& GetRegions() const { return mImage.GetRegions(); }

    // The reply light, and a reference to the object in its slot taken under the lock.
    TrafficLightWithData& GetReplyLight() { return mReplyLight; }
    ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData> TakeReply();

    ~LVonekMidiFirmwareUpdatePerformer() override;

private:
    LVonekMidiFirmwareUpdatePerformer(uint32_t wordA, uint32_t wordB, const EngineTiming& timing);

    enum class WaitOutcome { kReply, kTimeout, kStopped };

    // The conversation from the ports to C1, over the loaded image.
    ZQRESULT Transfer(const ZQ::WString& capturePortName, const ZQ::WString& renderPortName);
    // The conversation's steps.
    ZQRESULT OpenPorts(const ZQ::WString& capturePortName, const ZQ::WString& renderPortName);
    ZQRESULT AskRegionCount();
    // S_OK with the region verified, S_FALSE for a counted failure, another result ends the transfer.
    ZQRESULT TransferRegion(uint32_t regionIndex, bool& skipped);
    ZQRESULT VerifyRegion(uint32_t regionIndex);

    // Frames and sends command bytes; the send's result.
    ZQRESULT SendCommand(std::span<const unsigned char> commandBytes);
    ZQRESULT SendCommand(std::initializer_list<unsigned char> commandBytes);
    ZQRESULT SendMessage(std::span<const uint8_t> message);
    void ResetReplyLight(bool clearSlot);
    WaitOutcome AwaitReply(std::chrono::milliseconds limit);
    // Awaits the reply to the step just sent (named by step for the log) within the reply limit,
    // takes it and checks its code (none expected: any reply will do). S_OK with the reply;
    // E_ABORT on a stop; onTimeout when none came; E_OUTOFMEMORY for a light without a reply;
    // E_FAIL for another code. Every failure but the stop is logged with the step and the values.
    ZQRESULT AwaitCheckedReply(const std::string& step, std::optional<uint8_t> expectedCode,
                               ZQRESULT onTimeout, ZQ::RCPtr<LProtoBootloaderMidiMessagePayloadData>& reply);
    // True when the reply is a value reply (0x81) carrying the expected 32-bit value; else logged
    // with the step, the code and both values, and false.
    static bool CheckReplyValue(const std::string& step, const LProtoBootloaderMidiMessagePayloadData* reply,
                                uint32_t expected);
    // False when a stop request ended the sleep.
    bool Sleep(std::chrono::milliseconds duration);
    void PostProgress(uint32_t regionIndex, uint32_t sectionIndex, uint32_t offset);

    ZQ::RCPtr<ZQ::LNotificationHandler<LVonekMidiFirmwareUpdatePerformer>> mHandler;
    ZQ::RCPtr<ZQ::LMidiCommInterface> mMidi;
    ZQ::RCPtr<ZQ::LRefCountedObject> mCapturePort;
    ZQ::RCPtr<ZQ::LRefCountedObject> mRenderPort;
    TrafficLightWithData mReplyLight;
    std::atomic<uint32_t> mDeviceWordA;
    uint32_t mDeviceWordB;
    std::atomic<uint32_t> mProtocolState{kIdle};
    // Keeps its bytes: the loaded regions point into them.
    VonekFirmwareImage mImage;
    // Guards the reply light's slot together with its reset and set.
    ZQ::Mutex mLock;

    const EngineTiming mTiming;
    ZQ::TrafficLight mStopLight;
    std::atomic<uint32_t> mFailures{0};
    uint64_t mTotalBytes = 0;
};

using VonekMidiFirmwareUpdatePerformerRCPtr = ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer>;
