// Letting go of the engine while its update task runs: the task is stopped and joined before the engine goes.
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;

class DestroyDuringTransferTest : public UpdateTaskTestBase {
protected:
    // Two regions of 200000 each at separate addresses, so section data is still being sent when
    // the test lets the engine go; the image is written to Large.vbin and its path returned.
    ZQ::WString LargeImage()
    {
        FirmwareImageSpec spec;
        spec.regions.push_back(
            PerformerTest::Region(PerformerTest::kWordA, {PerformerTest::Section(0x08000000, 200000, 11)}));
        spec.regions.push_back(
            PerformerTest::Region(PerformerTest::kWordA, {PerformerTest::Section(0x08040000, 200000, 12)}));
        return WriteImageFile(WriteFirmwareImage(spec), "Large.vbin");
    }

    // Blocks on the first simulator's transcript until any entry carries the given code, or until
    // WAIT_LIMIT_MS passes; it returns false on timeout, so the ASSERT that uses it stops the test
    // instead of releasing at the wrong moment.
    bool WaitForCommand(uint8_t code) const
    {
        return mSimulators.front()->GetTranscript().WaitUntil(
            [code](const std::vector<TranscriptEntry>& entries) {
                return std::any_of(entries.begin(), entries.end(),
                                   [code](const TranscriptEntry& e) { return e.code == code; });
            },
            std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS));
    }
};

TEST_F(DestroyDuringTransferTest, LastReleaseDuringTheTransferStopsItWithoutC1)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kBootloader));
    ASSERT_EQ(StartAndFind(LargeImage()), Engine::DeviceInUpdateMode);
    // Cleared after discovery so UntilCompleted sees only the update task's notifications.
    mRecorder->Clear();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_TRUE(WaitForCommand(kCommandSectionData));

    // The last holder lets go: the task has ended by the time the release returns.
    mEngine = nullptr;
    // The stopped task reports exactly one failed completion and never a success, and End is never
    // sent.
    const std::vector<SeenNotification> seen = UntilCompleted();
    EXPECT_EQ(CountCompletions(seen, false), 1u);
    EXPECT_EQ(CountCompletions(seen, true), 0u);
    EXPECT_TRUE(device.GetTranscript().Received(kCommandEnd).empty());
    // Section data and acknowledgements are counted at release; after a short wait the sum must be
    // the same, so the joined task sends nothing more.
    const size_t sentAtRelease = device.GetTranscript().Received(kCommandSectionData).size() +
                                 device.GetTranscript().Received(kCommandSectionDataAcknowledged).size();
    std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
    // Nothing is sent after the engine is gone.
    EXPECT_EQ(device.GetTranscript().Received(kCommandSectionData).size() +
                  device.GetTranscript().Received(kCommandSectionDataAcknowledged).size(),
              sentAtRelease);
    // With End never sent, the simulated device stays in its bootloader.
    EXPECT_EQ(device.GetMode(), SimulatorMode::kBootloader);
}

TEST_F(DestroyDuringTransferTest, LastReleaseWhileAwaitingTheReadyReplyEndsTheWait)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kBootloader));
    // Dropping the reply to the start command leaves the task waiting for it when the engine is
    // released.
    SimulatorFault silent;
    silent.action = FaultAction::kDropReply;
    silent.message = kCommandStart;
    device.AddFault(silent);
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceInUpdateMode);
    mRecorder->Clear();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_TRUE(WaitForCommand(kCommandStart));

    mEngine = nullptr;
    const std::vector<SeenNotification> seen = UntilCompleted();
    EXPECT_EQ(CountCompletions(seen, false), 1u);
    // No region count was asked, so the task ended inside that wait rather than moving on.
    EXPECT_TRUE(device.GetTranscript().Received(kCommandAskRegionCount).empty());
}

}  // namespace
}  // namespace UpdateTaskTest
