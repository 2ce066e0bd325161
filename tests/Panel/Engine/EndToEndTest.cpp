// One firmware update end to end in this process: discovery, restart, transfer, reset and rescan.
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;

class EndToEndTest : public UpdateTaskTestBase {
protected:
    // From a device running its firmware to the update task's end; the notifications of the update.
    std::vector<SeenNotification> UpdateFromFirmware()
    {
        // The order matters: discovery in firmware mode with the image set, then
        // StartEnterUpdateMode puts the engine in state 7, and only refreshing until the
        // bootloader answers reaches DeviceInUpdateMode, from which the transfer can start.
        EXPECT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
        EXPECT_TRUE(mEngine->IsUpdateNeeded());
        EXPECT_EQ(mEngine->StartEnterUpdateMode(), S_OK);
        EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);
        EXPECT_TRUE(RefreshUntilUpdateMode());
        return UpdateFromBootloader();
    }

    std::vector<SeenNotification> UpdateFromBootloader()
    {
        // Cleared so the returned list holds only this update's notifications;
        // WaitForUpdateCompletion must return S_OK within WAIT_LIMIT_MS.
        mRecorder->Clear();
        EXPECT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
        EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
        return UntilCompleted();
    }

    // As the main screen after the reset: refreshes until the device answers in the state wanted.
    bool RefreshUntil(Engine::DeviceState wanted)
    {
        // Polls RefreshCurrentDevice at the engine's refresh interval until the state matches or
        // WAIT_LIMIT_MS has passed; false on timeout.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
        while (std::chrono::steady_clock::now() < end) {
            (void)mEngine->RefreshCurrentDevice();
            if (mEngine->GetDeviceState() == wanted)
                return true;
            std::this_thread::sleep_for(mTiming.engineRefreshInterval);
        }
        return false;
    }

    // Progress fractions must never fall, never exceed 1.0, and appear at least once; other
    // notifications are skipped.
    static void ExpectProgressRisesWithinZeroToOne(const std::vector<SeenNotification>& seen)
    {
        double last = 0.0;
        size_t count = 0;
        for (const auto& s : seen) {
            if (s.name != "NID_FIRMWARE_UPDATE_PROGRESS")
                continue;
            ++count;
            EXPECT_GE(s.fraction, last);
            EXPECT_LE(s.fraction, 1.0);
            last = s.fraction;
        }
        EXPECT_GT(count, 0u);
    }
};

TEST_F(EndToEndTest, DeviceRunningOldFirmwareIsUpdatedAndFoundAtTheNewVersion)
{
    OrbelSimulator& device = AddDevice();
    const std::vector<SeenNotification> seen = UpdateFromFirmware();

    ExpectProgressRisesWithinZeroToOne(seen);
    EXPECT_EQ(Completions(true), 1u);
    EXPECT_EQ(Completions(false), 0u);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Succeeded);
    // After the success the engine still reports UpdateInProgress until a refresh sees the device
    // again.
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::UpdateInProgress);
    // Both regions of the valid image must have been verified by the device, and End sent exactly
    // once.
    const std::map<uint32_t, bool> verified = device.GetVerifiedRegions();
    ASSERT_EQ(verified.size(), 2u);
    for (const auto& [region, passed] : verified)
        EXPECT_TRUE(passed) << "region " << region;
    EXPECT_EQ(device.GetTranscript().Received(kCommandEnd).size(), 1u);

    // The device resets after C1; the screen scans again.
    ASSERT_TRUE(RefreshUntil(Engine::DeviceNotInUpdateMode));
    ZQ::WString version;
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(version), S_OK);
    // The device now reports the file's version, so no further update is needed.
    EXPECT_EQ(EngineTest::Narrow(version), "1.5.0.2");
    EXPECT_FALSE(mEngine->IsUpdateNeeded());
}

TEST_F(EndToEndTest, DeviceVanishingMidTransferFailsAndASecondUpdateSucceeds)
{
    OrbelSimulator& device = AddDevice();
    // The device vanishes on the third section data message, so the task fails with
    // DeviceAccessFailure and End is never sent.
    SimulatorFault vanish;
    vanish.action = FaultAction::kVanish;
    vanish.message = kCommandSectionData;
    vanish.occurrence = 3;
    device.AddFault(vanish);

    const std::vector<SeenNotification> seen = UpdateFromFirmware();
    EXPECT_EQ(Completions(false), 1u);
    EXPECT_EQ(Completions(true), 0u);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Failed);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
    EXPECT_EQ(code, Engine::DeviceAccessFailure);
    EXPECT_TRUE(device.GetTranscript().Received(kCommandEnd).empty());

    // The device comes back in its bootloader: a refresh finds it there and the update is redone.
    device.ClearFaults();
    device.Appear(SimulatorMode::kBootloader);
    ASSERT_TRUE(RefreshUntil(Engine::DeviceInUpdateMode));
    const std::vector<SeenNotification> again = UpdateFromBootloader();
    EXPECT_EQ(Completions(true), 1u);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Succeeded);
    ASSERT_TRUE(RefreshUntil(Engine::DeviceNotInUpdateMode));
    EXPECT_FALSE(mEngine->IsUpdateNeeded());
}

TEST_F(EndToEndTest, DeviceReturningWithItsOldVersionStillNeedsAnUpdate)
{
    OrbelSimulator& device = AddDevice();
    SimulatorFault old;
    old.action = FaultAction::kOldVersion;
    old.message = kCommandEnd;
    device.AddFault(old);

    (void)UpdateFromFirmware();
    EXPECT_EQ(Completions(true), 1u);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Succeeded);
    ASSERT_TRUE(RefreshUntil(Engine::DeviceNotInUpdateMode));
    ZQ::WString version;
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(version), S_OK);
    EXPECT_EQ(EngineTest::Narrow(version), "1.4.9.9");
    EXPECT_TRUE(mEngine->IsUpdateNeeded());
}

}  // namespace
}  // namespace UpdateTaskTest
