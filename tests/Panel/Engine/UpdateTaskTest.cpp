// The update task on the worker: its failures, the wait for its end, abort and a refused hand-over.
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;

// Adds to the shared base a device found in its bootloader, transcript queries on the first
// simulator and a large image; each test still gets its own engine, simulator and folder from the
// base.
class UpdateTaskTest : public UpdateTaskTestBase {
protected:
    // A device found in its bootloader (state 8) with a valid image set.
    OrbelSimulator& FoundInBootloader()
    {
        // A simulator that starts in its bootloader, so FindDevices should report it as already in
        // update mode, with no restart request needed.
        OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kBootloader));
        // Kept in mImagePath so a test can set the valid image again after a case has replaced it.
        mImagePath = WriteImageFile(ValidImage());
        // EXPECT rather than ASSERT, since a gtest ASSERT cannot sit in a function that returns a
        // reference; a mismatch is recorded and the test goes on.
        EXPECT_EQ(StartAndFind(mImagePath), Engine::DeviceInUpdateMode);
        return device;
    }

    // Counts every receipt of this command by the first simulator since it was added; the tests
    // compare the count with 0 or 1.
    size_t Received(uint8_t code) const { return mSimulators.front()->GetTranscript().Received(code).size(); }

    // Waits until the device has received a command (or the limit ran out).
    bool WaitForCommand(uint8_t code) const
    {
        // Returns false if the limit passes with no matching entry; callers wrap it in
        // ASSERT_TRUE, so a task that never reaches that step ends the test instead of being acted
        // on too early.
        return mSimulators.front()->GetTranscript().WaitUntil(
            [code](const std::vector<TranscriptEntry>& entries) {
                return std::any_of(entries.begin(), entries.end(),
                                   [code](const TranscriptEntry& e) { return e.code == code; });
            },
            std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS));
    }

    // An image large enough that a transfer is still running when the test acts on it.
    ZQ::WString LargeImage()
    {
        // Two regions of one 60000-byte section each, far larger than ValidImage, so the section
        // data are still being sent when AbortUpdate is called; both use kWordA, like the device
        // options.
        FirmwareImageSpec spec;
        spec.regions.push_back(
            PerformerTest::Region(PerformerTest::kWordA, {PerformerTest::Section(0x08000000, 60000, 7)}));
        spec.regions.push_back(
            PerformerTest::Region(PerformerTest::kWordA, {PerformerTest::Section(0x08040000, 60000, 8)}));
        // Stored under its own name so the valid image of FoundInBootloader is kept; the caller
        // must still set it as the firmware path.
        return WriteImageFile(WriteFirmwareImage(spec), "Large.vbin");
    }

    ZQ::WString mImagePath;
};

// --- the failure table ---------------------------------------------------------------------------

struct FailureCase {
    // Also used as the generated test name, so it may hold only letters, digits and underscores.
    const char* name;
    // Prepares the failure once the device was found in its bootloader.
    void (*prepare)(UpdateTaskTest& test, OrbelSimulator& device);
    // The code GetCurrentDeviceErrorCode must report once the task has failed.
    int32_t errorCode;
    // Whether the start command reached the device.
    bool startSent;
};

// The prepare functions receive only an UpdateTaskTest&, so they reach these public helpers
// through a static_cast; this holds because every instance of the suite is an
// UpdateTaskFailureTest.
class UpdateTaskFailureTest : public UpdateTaskTest, public ::testing::WithParamInterface<FailureCase> {
public:
    // The result of SetFirmwareFilePath is ignored because several cases pass paths that cannot be
    // used; the file state is set after it, so it is the last value written.
    void SetPath(const ZQ::WString& path)
    {
        (void)mEngine->SetFirmwareFilePath(path);
        // The file state of a usable file, whatever the path: the task itself must find the fault.
        mEngine->SetFirmwareFileState(Engine::FileFoundVersionKnown);
    }
    // A fixed name beside the valid image; a second call in the same test overwrites the first
    // file.
    ZQ::WString Write(const std::vector<unsigned char>& bytes) { return WriteImageFile(bytes, "Other.vbin"); }
    // The test's own folder, the base for the paths that are missing, end in a separator or name
    // the folder itself.
    std::filesystem::path Folder() const { return mRegistry->Path(); }
};

// Builds a fault for one message; occurrence is passed through unchanged, 1 by default, and the
// TransferFails case passes 0.
SimulatorFault Fault(FaultAction action, uint8_t message, uint32_t occurrence = 1)
{
    SimulatorFault fault;
    fault.action = action;
    fault.message = message;
    fault.occurrence = occurrence;
    return fault;
}

// For each case the device is found in its bootloader and then broken in one way; the task must
// end with one failed completion and no end command.
TEST_P(UpdateTaskFailureTest, EndsInStateFiveWithTheReasonAndOneFailedCompletion)
{
    const FailureCase& c = GetParam();
    OrbelSimulator& device = FoundInBootloader();
    c.prepare(*this, device);
    // Cleared after prepare, so the completion counts below see only this update's notifications.
    mRecorder->Clear();

    // The start must be accepted, because device state and file state are usable; the fault can
    // only show up inside the task.
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    // The completion wait may return before the completion notification is delivered, so it is
    // waited for separately.
    const std::vector<SeenNotification> seen = UntilCompleted();

    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Failed);
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
    EXPECT_EQ(code, c.errorCode);
    EXPECT_EQ(CountCompletions(seen, false), 1u);
    EXPECT_EQ(CountCompletions(seen, true), 0u);
    // The file cases fail before any command goes out, and the device cases fail after the start
    // command; no case reaches the end command.
    EXPECT_EQ(Received(kCommandStart), c.startSent ? 1u : 0u);
    EXPECT_EQ(Received(kCommandEnd), 0u);
}

// Each prepare runs after the device was found, so the engine already holds a usable path and
// state; a case replaces one of them.
INSTANTIATE_TEST_SUITE_P(
    Failures, UpdateTaskFailureTest,
    ::testing::Values(FailureCase{"UpdateModePortsMissing",
                                  [](UpdateTaskTest&, OrbelSimulator& device) { device.Vanish(); },
                                  Engine::DeviceAccessFailure, false},
                      FailureCase{"ImageFileMissing",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      t.SetPath(W((t.Folder() / "Missing.vbin").string().c_str()));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"PathEndsInSeparator",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // The folder with a trailing forward slash: it ends in a
                                      // separator, with no file name after it.
                                      t.SetPath(W((t.Folder().string() + "/").c_str()));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"PathEndsInBackslash",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // The same with a backslash, which is a separator on Windows
                                      // and an ordinary name character elsewhere; the expected
                                      // code is FileAccessFailure in both cases.
                                      t.SetPath(W((t.Folder().string() + "\\").c_str()));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"PathIsAFolder",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // The path exists, but it names a folder rather than a file.
                                      t.SetPath(W(t.Folder().string().c_str()));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"ImageInvalid",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // A valid image with one byte changed, so the content check
                                      // alone has to catch it.
                                      std::vector<unsigned char> bytes = ValidImage();
                                      // XOR with 0xFF flips every bit, so the byte always differs
                                      // from its original value.
                                      bytes[0] ^= 0xFF;  // the first region's magic
                                      t.SetPath(t.Write(bytes));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"ImageEmpty",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // A file of zero length: it exists and can be opened, so
                                      // only its size or content can reject it.
                                      t.SetPath(t.Write({}));
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"ImageAbove64MiB",
                                  [](UpdateTaskTest& test, OrbelSimulator&) {
                                      auto& t = static_cast<UpdateTaskFailureTest&>(test);
                                      // Written with valid content first, so the size is the only
                                      // difference from a usable image.
                                      const ZQ::WString path = t.Write(ValidImage());
                                      // Sparse: the size counts, no bytes are written.
                                      std::filesystem::resize_file(EngineTest::Narrow(path),
                                                                   LUpdateEngine::kMaxImageBytes + 1ull);
                                      t.SetPath(path);
                                  },
                                  Engine::FileAccessFailure, false},
                      FailureCase{"NoReadyReply",
                                  [](UpdateTaskTest&, OrbelSimulator& device) {
                                      // The device takes the start command but never answers it,
                                      // so the task fails while waiting, after the start was sent.
                                      device.AddFault(Fault(FaultAction::kDropReply, kCommandStart));
                                  },
                                  Engine::NoReason, true},
                      FailureCase{"TransferFails",
                                  [](UpdateTaskTest&, OrbelSimulator& device) {
                                      // The replies to the region-count question are dropped, so
                                      // the task fails inside the transfer, with the start already
                                      // sent.
                                      device.AddFault(
                                          Fault(FaultAction::kDropReply, kCommandAskRegionCount, 0));
                                  },
                                  Engine::DeviceAccessFailure, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// --- the task's start and its end ----------------------------------------------------------------

TEST_F(UpdateTaskTest, UpdateIsRefusedWithoutAUsableFileOrOutsideUpdateMode)
{
    // A device running its firmware, so FindDevices leaves it in DeviceNotInUpdateMode.
    AddDevice();
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
    // Refused for the device state alone, since the image is valid.
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    // Update mode is forced and the file made invalid, so the second refusal tests the file
    // condition on its own.
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    mEngine->SetFirmwareFileState(Engine::FileInvalid);
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    // Neither refusal changed the device state or the update state, and no start command went out.
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Idle);
    EXPECT_TRUE(mSimulators.front()->GetTranscript().Received(kCommandStart).empty());
}

TEST_F(UpdateTaskTest, WaitForCompletionAnswersAtOnceWithoutAnUpdateAndTimesOutOnALongOne)
{
    OrbelSimulator& device = FoundInBootloader();
    // With no update started, a zero wait answers S_OK at once.
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(0), S_OK);
    // The bootloader stays silent: the task waits for its ready reply until the limit.
    device.AddFault(Fault(FaultAction::kDropReply, kCommandStart));
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    // The state is UpdateInProgress as soon as StartFirmwareUpdate returns, before the task has
    // got anywhere.
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::UpdateInProgress);
    // A 1 ms wait expires while the task still waits for the ready reply, so E_FAIL here means a
    // timeout.
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(1), E_FAIL);
    // The full limit outlasts the task's own reply limit, and that limit ends the task as Failed.
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Failed);
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(0), S_OK);
}

TEST_F(UpdateTaskTest, HandOverRefusedByABusyWorkerRestoresTheStates)
{
    OrbelSimulator& device = FoundInBootloader();
    // The silent start keeps the first task busy on the worker for its whole reply limit.
    device.AddFault(Fault(FaultAction::kDropReply, kCommandStart));
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    // The start command has gone out, so the first task is known to be running on the worker.
    ASSERT_TRUE(WaitForCommand(kCommandStart));
    // The first start's own change to 9 must be delivered before the log is cleared, or a late
    // delivery would read as the second start's.
    ASSERT_TRUE(ZQTest::WaitUntil([this] {
        const std::vector<SeenNotification> seen = mRecorder->Seen();
        return std::any_of(seen.begin(), seen.end(), [](const SeenNotification& s) {
            return s.name == "NID_DEVICE_STATE_CHANGE" && s.newState == Engine::UpdateInProgress;
        });
    }));
    // The screen sets state 8 while the first task still waits: the worker refuses a second one.
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    mRecorder->Clear();
    // The refusal puts the device state back to 8, as set just before.
    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    // 9 and back to 8, both told.
    const std::vector<SeenNotification> seen = Delivered(2);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen[1].name, "NID_DEVICE_STATE_CHANGE");
    EXPECT_EQ(seen[1].newState, Engine::DeviceInUpdateMode);
    // The first task still ends on its own when its reply limit passes, so no task is running when
    // the test ends.
    EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
}

TEST_F(UpdateTaskTest, RefusedHandOverOfAStoppedWorkerLeavesTheEngineIdleInUpdateMode)
{
    // A worker that has been stopped takes no task: nothing runs, and the engine is not stuck in 9.
    struct LStoppingEngine : LUpdateEngine {
        // A local subclass gives the test a way to call StopWorker.
        explicit LStoppingEngine(const EngineTiming& timing) : LUpdateEngine(timing) {}
        void StopNow() { StopWorker(); }
    };
    AddDevice(DeviceOptions(SimulatorMode::kBootloader));
    // Replaces the engine made by SetUp before anything was initialised on it; the assignment
    // releases the old engine.
    ZQ::RCPtr<LStoppingEngine> engine(new LStoppingEngine(mTiming));
    mEngine = engine;
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceInUpdateMode);
    // Stopping an idle worker leaves it usable; a busy one is stopped for good.
    engine->StopNow();
    SimulatorFault silent = Fault(FaultAction::kDropReply, kCommandStart);
    Device().AddFault(silent);
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_TRUE(WaitForCommand(kCommandStart));
    // The second stop meets a busy worker, and the running task ends as Failed.
    engine->StopNow();
    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Failed);
    // The device state goes back to 8, so the refusal below comes from the stopped worker and not
    // from the device state.
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);

    EXPECT_EQ(mEngine->StartFirmwareUpdate(), E_FAIL);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    // The update state is Idle, not Running, so the engine is not left waiting on a task that
    // never started.
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Idle);
}

// --- abort ---------------------------------------------------------------------------------------

TEST_F(UpdateTaskTest, AbortDuringTheTransferLeavesTheDeviceInItsBootloaderWithoutC1)
{
    OrbelSimulator& device = FoundInBootloader();
    (void)mEngine->SetFirmwareFilePath(LargeImage());
    mRecorder->Clear();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    // The first section data have gone out, so the abort lands inside the transfer.
    ASSERT_TRUE(WaitForCommand(kCommandSectionData));
    EXPECT_EQ(mEngine->AbortUpdate(), S_OK);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    const std::vector<SeenNotification> seen = UntilCompleted();

    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Aborted);
    // After the abort the device state is back at update mode, not at DeviceCannotBeUpdated.
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    EXPECT_EQ(CountCompletions(seen, false), 1u);
    EXPECT_EQ(CountCompletions(seen, true), 0u);
    EXPECT_EQ(Received(kCommandEnd), 0u);
    // No end command went out, so the simulator is still in its bootloader.
    EXPECT_EQ(device.GetMode(), SimulatorMode::kBootloader);
    // The region being sent was not finished: fewer regions verified than the image holds.
    EXPECT_LT(device.GetVerifiedRegions().size(), 2u);
    // Still in its bootloader, the device can be updated again at once.
    EXPECT_EQ(RunUpdate(), Engine::Succeeded);
}

TEST_F(UpdateTaskTest, AbortWhileAwaitingTheReadyReplyEndsAtOnceWithNothingMoreSent)
{
    OrbelSimulator& device = FoundInBootloader();
    device.AddFault(Fault(FaultAction::kDropReply, kCommandStart));
    mRecorder->Clear();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    // The task now waits for the ready reply that never comes.
    ASSERT_TRUE(WaitForCommand(kCommandStart));
    // Accepted while the task waits, and it ends that wait at once.
    EXPECT_EQ(mEngine->AbortUpdate(), S_OK);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    const std::vector<SeenNotification> seen = UntilCompleted();

    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Aborted);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    EXPECT_EQ(CountCompletions(seen, false), 1u);
    // No region-count question followed, so the task stopped at the wait and did not go on.
    EXPECT_EQ(Received(kCommandAskRegionCount), 0u);
}

TEST_F(UpdateTaskTest, AbortAfterTheTransferFinishedChangesNothing)
{
    FoundInBootloader();
    mRecorder->Clear();
    ASSERT_EQ(mEngine->StartFirmwareUpdate(), S_OK);
    ASSERT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
    (void)mEngine->AbortUpdate();
    const std::vector<SeenNotification> seen = UntilCompleted();

    EXPECT_EQ(mEngine->GetUpdateState(true), Engine::Succeeded);
    // A successful task leaves the device state at UpdateInProgress, unlike a failed one
    // (DeviceCannotBeUpdated) or an aborted one (DeviceInUpdateMode).
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::UpdateInProgress);
    EXPECT_EQ(CountCompletions(seen, true), 1u);
    EXPECT_EQ(CountCompletions(seen, false), 0u);
    // Exactly one end command: the late abort neither added one nor held it back.
    EXPECT_EQ(Received(kCommandEnd), 1u);
}

}  // namespace
}  // namespace UpdateTaskTest
