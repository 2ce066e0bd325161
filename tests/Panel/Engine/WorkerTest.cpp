// The engine's worker and the threads around it: the task hand-over, refusals while it runs, late answers.
#include "Panel/Engine/BootloaderMessages.h"
#include "UpdateEngineFixture.h"

namespace EngineTest {
namespace {

using Engine = LUpdateEngineInterface;

// Built on UpdateEngineTest, whose engine has hooks (mTaskStarted, mReleaseTask, mTaskResult,
// mRefreshOnCompletion) that the tests use to see and steer the task.
class UpdateEngineWorkerTest : public UpdateEngineTest {
protected:
    // A device found in its bootloader and an image file: ready for the update task.
    void FindDeviceInUpdateMode()
    {
        // A device in its bootloader, so it is found in update mode with no restart.
        AddDevice(DeviceOptions(SimulatorMode::kBootloader));
        ASSERT_EQ(StartAndFind(), S_OK);
        ASSERT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
        ASSERT_EQ(mEngine->SetFirmwareFilePath(MakeFile("UpdateImage.vbin")), S_OK);
        (void)Delivered(3);
        // Cleared only after the start-up notifications are in, so the lists below start with the
        // test's own.
        mRecorder->Clear();
    }
};

TEST_F(UpdateEngineWorkerTest, RefreshIsRefusedWhileTheUpdateTaskRuns)
{
    FindDeviceInUpdateMode();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    // The task has begun on the worker, and it runs until mReleaseTask is set, so every call below
    // is made while it runs.
    ASSERT_EQ(mEngine->mTaskStarted.Wait(ZQTest::WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::UpdateInProgress);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Running);
    EXPECT_TRUE(mEngine->IsWorkerBusy());

    // Each call that would use the device or start more work is refused while the worker is busy,
    // and the short completion wait times out.
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), E_FAIL);
    EXPECT_EQ(mEngine->FindDevices(), E_FAIL);
    EXPECT_EQ(mEngine->SelectDevice(0), E_FAIL);
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::SHORT_WAIT_MS), E_FAIL);
    // AbortUpdate is accepted but leaves the device state at UpdateInProgress.
    EXPECT_EQ(mEngine->AbortUpdate(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::UpdateInProgress);

    mEngine->mReleaseTask.Set();
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    // The completion wait can return before the worker is idle, and a refresh made then would be
    // refused.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return !mEngine->IsWorkerBusy(); }));

    // Once the task is over, the device is asked again: still in its bootloader.
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);

    // The start's change from 8 to 9, the successful completion, then the refresh's change from 9
    // back to 8.
    const auto seen = Delivered(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].name, "NID_DEVICE_STATE_CHANGE");
    // make_pair checks both states in one expectation and prints both if they differ.
    EXPECT_EQ(std::make_pair(seen[0].newState, seen[0].oldState), std::make_pair(9, 8));
    EXPECT_EQ(seen[1].name, "NID_FIRMWARE_UPDATE_COMPLETED");
    EXPECT_TRUE(seen[1].success);
    EXPECT_EQ(std::make_pair(seen[2].newState, seen[2].oldState), std::make_pair(8, 9));
}

TEST_F(UpdateEngineWorkerTest, RefreshFromTheCompletionHandlerSucceeds)
{
    FindDeviceInUpdateMode();
    // Set before the start; the completion handler's refresh result is read from
    // mRefreshAtCompletion below.
    mEngine->mRefreshOnCompletion = true;
    // Released before the start, so the task ends without the test stepping in.
    mEngine->mReleaseTask.Set();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    EXPECT_EQ(mEngine->mRefreshAtCompletion.load(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
}

TEST_F(UpdateEngineWorkerTest, FailedTaskReportsCompletionWithoutSuccess)
{
    FindDeviceInUpdateMode();
    // The task's result is forced to E_FAIL, so its completion must be reported without success.
    mEngine->mTaskResult = E_FAIL;
    mEngine->mReleaseTask.Set();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    const auto seen = Delivered(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].name, "NID_FIRMWARE_UPDATE_COMPLETED");
    EXPECT_FALSE(seen[1].success);
}

TEST_F(UpdateEngineWorkerTest, UpdateIsNotStartedWithoutAFileOrOutsideUpdateMode)
{
    AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    ASSERT_EQ(StartAndFind(), S_OK);
    ASSERT_EQ(mEngine->SetFirmwareFilePath(MakeFile("UpdateImage.vbin")), S_OK);
    // Refused because the device runs its firmware, although the file is usable.
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    // SetFirmwareFilePath itself rejects the missing path, so the start below has no usable file.
    EXPECT_EQ(mEngine->SetFirmwareFilePath(W("/nonexistent/image.vbin")), E_FAIL);
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Idle);
    // The task never began, and the zero wait below answers at once.
    EXPECT_FALSE(mEngine->mTaskStarted.IsSet());
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(0), S_OK);
}

TEST_F(UpdateEngineWorkerTest, LateAnswerAfterATimeOutStillFindsTheDevice)
{
    // Longer tries than the other tests, so the late answer lands well inside the second one.
    EngineTiming timing = mTiming;
    // With tries of 200 ms, a delay of 1.5 tries (300 ms) puts the first answer 100 ms into the
    // second try's wait.
    timing.engineQueryReply = std::chrono::milliseconds(200);
    // Replaces the fixture's engine before Initialize so it runs with the new timing; mTiming is
    // updated too, because the delay below is worked out from it.
    mEngine = TestEngineRCPtr(new LTestEngine(timing));
    mTiming = timing;
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    // The first answer comes during the second try's wait; the second is dropped.
    SimulatorFault late;
    late.action = FaultAction::kDelayReply;
    late.message = 0x70;
    late.occurrence = 1;
    late.delay = mTiming.engineQueryReply + mTiming.engineQueryReply / 2;
    device.AddFault(late);
    // With the second answer dropped, only the late first one can be the one that finds the
    // device.
    device.AddFault(DropQueryAnswer(2));
    EXPECT_EQ(StartAndFind(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), S_OK);
    EXPECT_EQ(Narrow(version.text), "1.4.9.9");
    // Counts the received messages of the query type; 2 means one try after the timeout and no
    // further query once the late answer came.
    size_t queries = 0;
    for (const auto& entry : device.GetTranscript().Entries())
        queries += entry.kind == TranscriptEntry::Kind::kReceived && entry.type == 0x70 ? 1 : 0;
    EXPECT_EQ(queries, 2u);
    // The scratch record carries the word from the late answer, so that answer was the one taken.
    const LUpdateEngine::DeviceDefinitionEx scratch = mEngine->GetScratchRecord();
    EXPECT_EQ(scratch.deviceWordA, device.GetOptions().wordA);
}

TEST_F(UpdateEngineWorkerTest, OnlyABootloaderMessageCountsAsTheReadyReply)
{
    AddDevice(DeviceOptions(SimulatorMode::kBootloader));
    ASSERT_EQ(mEngine->Initialize(W("")), S_OK);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = mEngine->GetMidiComm();
    ZQ::RCPtr<ZQ::LRefCountedObject> capture;
    // The capture port is opened so the engine receives what the simulator sends raw.
    ASSERT_EQ(comm->OpenCapturePort(W(kPortName), capture), S_OK);
    OrbelSimulator& device = *mSimulators.back();
    // The signal the task waits on for the ready reply; the test resets it and waits on it
    // directly.
    ZQ::TrafficLight& ready = mEngine->GetReplySignal(LUpdateEngine::kBootloaderReadySignal);

    std::vector<uint8_t> bytes;
    ASSERT_EQ(BuildReadyReply(bytes, 1, 2), S_OK);
    // The same body under another type byte, and under a foreign header.
    std::vector<uint8_t> otherType = bytes;
    otherType[4] = 0x71;
    std::vector<uint8_t> otherHeader = bytes;
    otherHeader[3] = 0x18;
    // Each altered copy must leave the signal unset for five short waits.
    for (const auto& wrong : {otherType, otherHeader}) {
        ready.Reset();
        device.SendRaw(wrong);
        EXPECT_NE(ready.Wait(ZQTest::SHORT_WAIT_MS * 5), WAIT_OBJECT_0);
    }
    ready.Reset();
    device.SendRaw(bytes);
    // The unaltered reply does set it.
    EXPECT_EQ(ready.Wait(ZQTest::WAIT_LIMIT_MS), WAIT_OBJECT_0);
}

TEST_F(UpdateEngineWorkerTest, EngineGoesWhenItsLastHolderLetsGoDespiteItsRegistration)
{
    ASSERT_EQ(mEngine->Initialize(W("")), S_OK);
    const ZQ::RCPtr<ZQ::LMidiCommInterface> comm = mEngine->GetMidiComm();
    // Initialize registers the engine once with the comm object.
    ASSERT_EQ(comm->GetRegistrationCount(), 1);
    // Dropping the fixture's pointer must destroy the engine and remove its registration; the comm
    // pointer held here keeps the comm object alive for the check.
    mEngine = nullptr;
    EXPECT_EQ(comm->GetRegistrationCount(), 0);
}

}  // namespace
}  // namespace EngineTest
