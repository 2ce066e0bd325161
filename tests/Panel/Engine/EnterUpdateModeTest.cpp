// The enter-update-mode request: what each device state gives, the restart it causes and a send that is refused.
#include "UpdateTaskFixture.h"

namespace UpdateTaskTest {
namespace {

using Engine = LUpdateEngineInterface;

// Adds a count of restart requests seen by the first simulator, so a test can tell whether a
// request reached the device whatever the engine returned.
class EnterUpdateModeTest : public UpdateTaskTestBase {
protected:
    // Counts the entries the first simulator received whose type is kMessageEnterUpdateMode,
    // ignoring entries of other kinds or types, so it needs a device to have been added first.
    size_t RestartRequestsReceived() const
    {
        size_t count = 0;
        for (const auto& entry : mSimulators.front()->GetTranscript().Entries())
            if (entry.kind == TranscriptEntry::Kind::kReceived && entry.type == kMessageEnterUpdateMode)
                ++count;
        return count;
    }
};

// States in which the request sends nothing: what it answers and the state it leaves.
struct RefusedCase {
    const char* name;
    // The mode the simulated device starts in, which decides the state discovery reports.
    SimulatorMode deviceMode;
    // Set silently after discovery, when not -1.
    int32_t forcedState;
    // S_FALSE when the device is already in update mode and E_FAIL in the other refused states; in
    // no case is anything sent.
    ZQRESULT expected;
    // In every listed case this equals the state before the call, so a refused request leaves the
    // state as it was.
    Engine::DeviceState stateAfter;
};

class EnterUpdateModeRefusalTest : public EnterUpdateModeTest,
                                   public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(EnterUpdateModeRefusalTest, NothingIsSentAndNothingPosted)
{
    const RefusedCase& c = GetParam();
    AddDevice(DeviceOptions(c.deviceMode));
    (void)StartAndFind(WriteImageFile(ValidImage()));
    // For example, the CannotBeUpdated case discovers a firmware-mode device and then forces its
    // state, so the refusal comes from the state and not from the device.
    if (c.forcedState >= 0)
        mEngine->SetDeviceState(static_cast<Engine::DeviceState>(c.forcedState), true);
    // Lets any notification from discovery or from the forced state arrive before Clear, so the
    // later empty check sees only what the request itself caused.
    std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
    mRecorder->Clear();

    EXPECT_EQ(mEngine->StartEnterUpdateMode(), c.expected);
    EXPECT_EQ(mEngine->GetDeviceState(), c.stateAfter);
    // A second wait gives any notification the request might post time to arrive before the
    // recorder is checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
    EXPECT_TRUE(mRecorder->Seen().empty());
    EXPECT_EQ(RestartRequestsReceived(), 0u);
}

// Each case is named after its name field, so a failure reads, for example,
// States/EnterUpdateModeRefusalTest.NothingIsSentAndNothingPosted/UpdateRunning.
INSTANTIATE_TEST_SUITE_P(
    States, EnterUpdateModeRefusalTest,
    ::testing::Values(RefusedCase{"AlreadyInUpdateMode", SimulatorMode::kBootloader, -1, S_FALSE,
                                  Engine::DeviceInUpdateMode},
                      RefusedCase{"CannotBeUpdated", SimulatorMode::kFirmware, Engine::DeviceCannotBeUpdated,
                                  E_FAIL, Engine::DeviceCannotBeUpdated},
                      RefusedCase{"NoDeviceFound", SimulatorMode::kFirmware, Engine::NoDeviceFound, E_FAIL,
                                  Engine::NoDeviceFound},
                      RefusedCase{"UpdateRunning", SimulatorMode::kBootloader, Engine::UpdateInProgress,
                                  E_FAIL, Engine::UpdateInProgress}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(EnterUpdateModeTest, FirmwareDeviceGetsTheRestartRequestAndReturnsInItsBootloader)
{
    OrbelSimulator& device = AddDevice();
    // A device in firmware mode is found as DeviceNotInUpdateMode; ASSERT stops the test if
    // discovery reports anything else.
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
    mRecorder->Clear();

    // The call returns S_OK while the device is still restarting: the state has already moved, and
    // exactly one notification from DeviceNotInUpdateMode is expected.
    EXPECT_EQ(mEngine->StartEnterUpdateMode(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);
    const std::vector<SeenNotification> seen = Delivered(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].newState, Engine::TransitioningToUpdateMode);
    EXPECT_EQ(seen[0].oldState, Engine::DeviceNotInUpdateMode);
    EXPECT_EQ(RestartRequestsReceived(), 1u);

    // The simulator restarts into its bootloader; the engine learns of this only on a refresh,
    // which RefreshUntilUpdateMode repeats until update mode is reported.
    ASSERT_TRUE(
        device.WaitForMode(SimulatorMode::kBootloader, std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS)));
    ASSERT_TRUE(RefreshUntilUpdateMode());
    EXPECT_TRUE(mEngine->IsDeviceInUpdateMode(mEngine->GetCurrentDeviceIndex()));
}

TEST_F(EnterUpdateModeTest, RequestRepeatedWhileTransitioningIsSentAgain)
{
    AddDevice();
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
    // The device seems not to have heard the first request: state 7 accepts another.
    mEngine->SetDeviceState(Engine::TransitioningToUpdateMode, true);
    // EnterUpdateMode, not StartEnterUpdateMode: from TransitioningToUpdateMode it still returns
    // S_OK and keeps that state.
    EXPECT_EQ(mEngine->EnterUpdateMode(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);
    // Waits until any transcript entry of the restart type appears, so the test passes even if
    // delivery lags behind the call.
    EXPECT_TRUE(mSimulators.front()->GetTranscript().WaitUntil(
        [](const std::vector<TranscriptEntry>& entries) {
            return std::any_of(entries.begin(), entries.end(),
                               [](const TranscriptEntry& e) { return e.type == kMessageEnterUpdateMode; });
        },
        std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS)));
}

TEST_F(EnterUpdateModeTest, RefusedSendMakesTheDeviceUnusableWithDeviceAccessFailure)
{
    OrbelSimulator& device = AddDevice();
    ASSERT_EQ(StartAndFind(WriteImageFile(ValidImage())), Engine::DeviceNotInUpdateMode);
    // The ports are occupied only after discovery has succeeded, so it is the send that fails and
    // not the search.
    device.SetPortsOccupied(true);

    // Only a negative result is required, not a particular code.
    EXPECT_LT(mEngine->StartEnterUpdateMode(), 0);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    // The code starts at -1 so an out-value the engine never wrote shows up as a failure.
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
    EXPECT_EQ(code, Engine::DeviceAccessFailure);
    // The update state stays Idle: a failed restart request neither starts nor fails an update.
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Idle);
    EXPECT_EQ(RestartRequestsReceived(), 0u);
}

}  // namespace
}  // namespace UpdateTaskTest
