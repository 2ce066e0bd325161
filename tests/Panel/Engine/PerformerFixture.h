// Shared setup of the performer tests: a virtual hub with short limits, the simulated device, images and a progress recorder.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"
#include "Panel/Engine/VonekMidiFirmwareUpdatePerformer.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"
#include "Platform/Timing.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"
#include "tools/OrbelSimulator/OrbelSimulator.h"

namespace PerformerTest {

// Device words used to start the simulator and to create the performer. Transfer takes the first
// word as an argument, so a test can make the performer's word differ from the device's.
inline constexpr uint32_t kWordA = 0x0000A5B1u;
inline constexpr uint32_t kWordB = 0x00C0FFEEu;
// The notification name that SetUp registers the recorder for.
inline constexpr const char16_t* kProgressName = u"NID_FIRMWARE_UPDATE_PROGRESS";

// Records the fraction of every progress notification delivered to it.
class LProgressRecorder : public ZQ::LNotificationClient {
public:
    // Notifications that carry no progress payload are still answered with NH_HANDLED but are not
    // recorded.
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        const auto* data = dynamic_cast<const ZQ::LFirmwareUpdateProgressNotificationData*>(
            notification->GetAttachedObject().Get());
        if (data) {
            std::lock_guard<std::mutex> lock(mLock);
            mFractions.push_back(data->GetFraction());
            // Latches false. Once any progress notification has a nonzero reserved value, a
            // remaining time other than 0xFFFFFFFF, manual timing, the reserved flag or any text,
            // it stays false for the rest of the test.
            mWellFormed = mWellFormed && data->GetReservedValue() == 0 &&
                          data->GetRemainingTime() == 0xFFFFFFFFu && data->GetAutomaticTiming() &&
                          !data->GetReservedFlag() && data->GetText().GetLength() == 0;
        }
        return ZQ::NH_HANDLED;
    }
    // Returns a copy taken under the lock, so the caller can read it while more notifications are
    // recorded.
    std::vector<double> Fractions()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mFractions;
    }
    bool WellFormed()
    {
        std::lock_guard<std::mutex> lock(mLock);
        return mWellFormed;
    }

private:
    // Guards both fields below; every accessor and ReceiveNotification take it.
    std::mutex mLock;
    std::vector<double> mFractions;
    bool mWellFormed = true;
};

// Builds one section of length bytes from SeededBytes(length, seed), to be written at address. A
// length of 0 gives an empty section, as in the first section of TwoRegionImage.
inline ImageSectionSpec Section(uint32_t address, size_t length, uint64_t seed)
{
    ImageSectionSpec section;
    section.targetAddress = address;
    section.data = SeededBytes(length, seed);
    return section;
}

// passedValue is the same for every region, so tests built on this helper differ only in device
// word and sections.
inline ImageRegionSpec Region(uint32_t deviceWord, std::vector<ImageSectionSpec> sections)
{
    ImageRegionSpec region;
    region.deviceWord = deviceWord;
    region.passedValue = 0x01020304u;
    region.sections = std::move(sections);
    return region;
}

// Two regions for the device with sections of 0, 240, 1920 and 2000 bytes.
inline FirmwareImageSpec TwoRegionImage()
{
    FirmwareImageSpec spec;
    // Both regions carry kWordA, the word the default device and the default Transfer use. The
    // sections hold 0 + 240 + 1920 + 2000 = 4160 bytes in all.
    spec.regions.push_back(Region(kWordA, {Section(0x08000000, 0, 1), Section(0x08001000, 240, 2)}));
    spec.regions.push_back(Region(kWordA, {Section(0x08010000, 1920, 3), Section(0x08020000, 2000, 4)}));
    return spec;
}

// Copies one byte at a time into the framework array, discarding each AddItem result.
inline ZQ::Array<unsigned char> ToArray(const std::vector<unsigned char>& bytes)
{
    ZQ::Array<unsigned char> array;
    for (const unsigned char byte : bytes)
        (void)array.AddItem(byte);
    return array;
}

// Each test gets its own hub and device layer, limits cut to 6 %, and a device that
// answers a little after each send returned (so whether a reply is early is never a race).
class PerformerTestBase : public ::testing::Test {
protected:
    // Multiplies every engine and MIDI limit by 0.06; for example, a 1000 ms limit becomes 60 ms.
    static constexpr double kScale = 0.06;

    // The order matters. The hub is built with the scaled MIDI timing, then the MidiSystem on it
    // is installed globally before any performer exists. The center is cleared so that
    // notifications left queued by an earlier test cannot reach this recorder. The ASSERT fails
    // SetUp if registration returns 0.
    void SetUp() override
    {
        mTiming = EngineTiming().Scaled(kScale);
        mMidiTiming = Platform::Timing().Scaled(kScale);
        mHub = std::make_shared<Platform::Midi::VirtualHub>(mMidiTiming);
        mSystem = std::make_shared<Platform::Midi::MidiSystem>(mHub, mMidiTiming);
        Platform::Midi::MidiSystem::Install(mSystem);
        mCenter = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
        (void)mCenter->Clear();
        mProgress = ZQ::RCPtr<LProgressRecorder>(new LProgressRecorder());
        ASSERT_NE(mProgress->RegisterForNotification(mCenter, kProgressName, 0), 0u);
    }

    // Releases things roughly in the reverse order of SetUp. The performer and simulator go first
    // so that nothing still uses the hub. The queue is emptied before unregistering, and the
    // global MidiSystem is uninstalled before the system and hub are released.
    void TearDown() override
    {
        mPerformer = nullptr;
        mSimulator.reset();
        (void)mCenter->Clear();
        (void)mProgress->UnregisterForAllNotifications();
        Platform::Midi::MidiSystem::Install(nullptr);
        mSystem.reset();
        mHub.reset();
    }

    // A device already in bootloader mode with two regions and the same words as the performer.
    // The restart delays are 5 ms each.
    static OrbelSimulatorOptions DeviceOptions()
    {
        OrbelSimulatorOptions options;
        options.wordA = kWordA;
        options.wordB = kWordB;
        options.startMode = SimulatorMode::kBootloader;
        options.regionCount = 2;
        options.replyDelay = std::chrono::milliseconds(30);
        options.restartDelay = std::chrono::milliseconds(5);
        options.endRestartDelay = std::chrono::milliseconds(5);
        return options;
    }

    // Replaces any earlier simulator. The returned reference is valid until the next StartDevice
    // or TearDown.
    OrbelSimulator& StartDevice(OrbelSimulatorOptions options = DeviceOptions())
    {
        mSimulator = std::make_unique<OrbelSimulator>(mHub, options);
        return *mSimulator;
    }

    // Each call creates a fresh performer, which drops the previous one, and stores the result for
    // PerformerSentEnd. The same port name is passed as both port arguments.
    ZQRESULT Transfer(const std::vector<unsigned char>& image, uint32_t wordA = kWordA)
    {
        mPerformer = LVonekMidiFirmwareUpdatePerformer::Create(wordA, kWordB, mTiming);
        mLastResult = mPerformer->PerformUpdate(ToArray(image), ZQ::WString(u"Vonek ORBEL Control"),
                                                ZQ::WString(u"Vonek ORBEL Control"));
        return mLastResult;
    }

    // Delivers the queued progress notifications here, as the user-interface thread would.
    std::vector<double> DeliveredProgress()
    {
        // Pumps the queue until ProcessNotifications returns false, so every queued progress
        // notification has reached the recorder before the fractions are read.
        while (mCenter->ProcessNotifications(false)) {
        }
        return mProgress->Fractions();
    }

    // The commands the device received; after a transfer that sent C1, waits until the device has read it.
    std::vector<uint8_t> ReceivedCodes() const
    {
        (void)mSimulator->GetTranscript().WaitUntil(
            [](const std::vector<TranscriptEntry>& entries) {
                // The wait limit is 5 s only when the transfer returned S_OK; otherwise it is 0
                // and the transcript is taken as it stands. The WaitUntil result is ignored, so a
                // timed-out wait still returns the codes.
                return std::any_of(entries.begin(), entries.end(),
                                   [](const TranscriptEntry& e) { return e.code == kCommandEnd; });
            },
            std::chrono::milliseconds(PerformerSentEnd() ? 5000 : 0));
        return mSimulator->GetTranscript().ReceivedCodes();
    }
    // Only Transfer sets mLastResult; before any Transfer its E_FAIL start value makes this false.
    bool PerformerSentEnd() const { return mLastResult == S_OK; }

    EngineTiming mTiming;
    Platform::Timing mMidiTiming;
    std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    std::unique_ptr<OrbelSimulator> mSimulator;
    ZQ::NotificationCenterRCPtr mCenter;
    ZQ::RCPtr<LProgressRecorder> mProgress;
    ZQ::RCPtr<LVonekMidiFirmwareUpdatePerformer> mPerformer;
    ZQRESULT mLastResult = E_FAIL;
};

}  // namespace PerformerTest
