// Finding, selecting and refreshing the simulated device: the query's tries and the update-mode probe.
#include "UpdateEngineFixture.h"

namespace EngineTest {
namespace {

using Engine = LUpdateEngineInterface;
using StateChanges = std::vector<std::pair<int32_t, int32_t>>;

// Counts every received transcript entry of type 0x70 since the simulator was added; entries the
// simulator sent back are not counted, and the tests compare the total with the number of queries
// they expect.
size_t QueriesReceived(const OrbelSimulator& device)
{
    size_t count = 0;
    for (const auto& entry : device.GetTranscript().Entries())
        if (entry.kind == TranscriptEntry::Kind::kReceived && entry.type == 0x70)
            ++count;
    return count;
}

// A device in its firmware is found after one query and selected as index 0; its version, both
// words and a NoReason error all come from that one answer.
TEST_F(UpdateEngineTest, DeviceRunningItsFirmwareIsFoundAndSelected)
{
    const OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    EXPECT_EQ(StartAndFind(), S_OK);

    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), 0);
    ASSERT_EQ(mEngine->GetNumberOfFoundDevices(), 1u);
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), S_OK);
    EXPECT_EQ(version.numbers, (std::array<uint32_t, 4>{1, 4, 9, 9}));
    ZQ::WString text;
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "1.4.9.9");
    EXPECT_FALSE(mEngine->IsDeviceInUpdateMode(0));
    uint32_t wordA = 0;
    uint32_t wordB = 0;
    EXPECT_EQ(mEngine->GetDeviceWordA(wordA), S_OK);
    EXPECT_EQ(mEngine->GetDeviceWordB(wordB), S_OK);
    EXPECT_EQ(wordA, device.GetOptions().wordA);
    EXPECT_EQ(wordB, device.GetOptions().wordB);
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetDeviceErrorCode(0, code), S_OK);
    EXPECT_EQ(code, Engine::NoReason);
    EXPECT_EQ(QueriesReceived(device), 1u);

    // Pre-filled with a stale entry: a count of 1 afterwards shows GetFoundDevices replaces the
    // array's content rather than appending to it.
    ZQ::Array<Engine::DeviceDefinition> found;
    (void)found.AddItem(Definition("stale"));
    EXPECT_EQ(mEngine->GetFoundDevices(found), S_OK);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(Narrow(found.GetAt(0).normalModeInputName), kPortName);

    // The pass through state 4 is silent.
    (void)Delivered(2);
    // Pairs are (new, old): NoDeviceDefined 0 to NoDeviceFound 2 is posted, the step into 4 is
    // not, and selecting the device posts 4 to DeviceNotInUpdateMode 6.
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (StateChanges{{2, 0}, {6, 4}}));
}

// Answers to queries 1 to 3 are dropped, so the fourth query finds the device and no probe
// follows: 4 queries in all.
TEST_F(UpdateEngineTest, DeviceAnsweringOnlyTheFourthQueryIsFound)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    for (uint32_t occurrence = 1; occurrence <= 3; ++occurrence)
        device.AddFault(DropQueryAnswer(occurrence));
    EXPECT_EQ(StartAndFind(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    EXPECT_EQ(QueriesReceived(device), 4u);
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), S_OK);
    EXPECT_EQ(Narrow(version.text), "1.4.9.9");
    uint32_t wordA = 0;
    EXPECT_EQ(mEngine->GetDeviceWordA(wordA), S_OK);
    EXPECT_EQ(wordA, device.GetOptions().wordA);
}

// With six answers dropped the tries are used up and a seventh query is sent; the firmware's
// answer to it does not count, so nothing is found and no index is selected.
TEST_F(UpdateEngineTest, DeviceAnsweringFromTheSeventhQueryIsNotFound)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    for (uint32_t occurrence = 1; occurrence <= 6; ++occurrence)
        device.AddFault(DropQueryAnswer(occurrence));
    EXPECT_EQ(StartAndFind(), S_OK);
    // The 7th query is the update-mode probe, which a firmware answer does not satisfy.
    EXPECT_EQ(QueriesReceived(device), 7u);
    EXPECT_EQ(mEngine->GetNumberOfFoundDevices(), 0u);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::NoDeviceFound);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
}

TEST_F(UpdateEngineTest, DeviceInItsBootloaderIsFoundInUpdateMode)
{
    const OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kBootloader));
    EXPECT_EQ(StartAndFind(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    EXPECT_TRUE(mEngine->IsDeviceInUpdateMode(0));
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), S_OK);
    EXPECT_EQ(version.numbers, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Narrow(version.text), "Unknown");
    // The words come from the zero-version answers.
    uint32_t wordA = 0;
    uint32_t wordB = 0;
    EXPECT_EQ(mEngine->GetDeviceWordA(wordA), S_OK);
    EXPECT_EQ(mEngine->GetDeviceWordB(wordB), S_OK);
    EXPECT_EQ(wordA, device.GetOptions().wordA);
    EXPECT_EQ(wordB, device.GetOptions().wordB);
    EXPECT_EQ(QueriesReceived(device), 7u);
    (void)Delivered(2);
    // 8 is DeviceInUpdateMode; as with a firmware device, the pass through 4 is not posted.
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (StateChanges{{2, 0}, {8, 4}}));
}

TEST_F(UpdateEngineTest, SilentOrAbsentDeviceLeavesNoDeviceFound)
{
    // Each case starts from an empty simulator list. Ports that exist but never answer draw the
    // full 7 queries, a device with no ports draws none, and both end in NoDeviceFound while
    // StartAndFind still returns S_OK.
    struct Case {
        const char* what;
        SimulatorMode mode;
        bool silent;
        size_t queries;
    };
    const Case cases[] = {{"ports present, never answers", SimulatorMode::kFirmware, true, 7},
                          {"no ports at all", SimulatorMode::kAbsent, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mSimulators.clear();
        OrbelSimulator& device = AddDevice(DeviceOptions(c.mode));
        if (c.silent)
            device.AddFault(DropQueryAnswer(0));
        EXPECT_EQ(StartAndFind(), S_OK);
        EXPECT_EQ(mEngine->GetDeviceState(), Engine::NoDeviceFound);
        EXPECT_EQ(mEngine->GetNumberOfFoundDevices(), 0u);
        EXPECT_EQ(QueriesReceived(device), c.queries);
    }
}

// Two devices leave the choice to the caller: state 4 with index -1, and the current-device text
// fails until one is selected.
TEST_F(UpdateEngineTest, TwoDevicesAreListedAndSelectedByIndex)
{
    AddDevice(DeviceOptions(SimulatorMode::kFirmware, "ORBEL One"));
    AddDevice(DeviceOptions(SimulatorMode::kBootloader, "ORBEL Two"));
    EXPECT_EQ(StartAndFind({"ORBEL One", "ORBEL Two"}), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DevicesAvailableNoneSelected);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
    ASSERT_EQ(mEngine->GetNumberOfFoundDevices(), 2u);
    ZQ::WString text;
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(text), E_FAIL);

    // Index 1 takes the bootloader device (state 8, text Unknown); index 0 afterwards takes the
    // firmware one (state 6).
    EXPECT_EQ(mEngine->SelectDevice(1), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), 1);
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "Unknown");
    EXPECT_EQ(mEngine->SelectDevice(0), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    // An index past the end is refused and also drops the selection back to state 4 with index -1,
    // which the last posted pair (4, 6) shows.
    EXPECT_EQ(mEngine->SelectDevice(2), E_INVALIDARG);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DevicesAvailableNoneSelected);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
    (void)Delivered(5);
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (StateChanges{{2, 0}, {4, 2}, {8, 4}, {6, 8}, {4, 6}}));
}

// An installed driver of 1.0 fails the check, so the found device is still selected as index 0 but
// sits in DeviceCannotBeUpdated with DriverTooOld.
TEST_F(UpdateEngineTest, FailedDriverCheckMakesAFoundDeviceUnupdatable)
{
    mRegistry->WriteMachine(DriverHive("1.0"));
    AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    EXPECT_EQ(StartAndFind(), S_OK);
    EXPECT_EQ(mEngine->GetNumberOfFoundDevices(), 1u);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), 0);
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
    EXPECT_EQ(code, Engine::DriverTooOld);
}

TEST_F(UpdateEngineTest, UpdateIsNeededOnlyForADeviceOlderThanTheFile)
{
    struct Case {
        std::array<uint8_t, 4> device;
        bool needed;
    };
    const Case cases[] = {
        {{1, 4, 9, 9}, true}, {{1, 5, 0, 2}, false}, {{2, 0, 0, 0}, false}, {{1, 5, 0, 1}, true}};
    const ZQ::WString image = MakeFile("UpdateImage.vbin");
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.device[0]) * 1000 + c.device[1] * 100 + c.device[2] * 10 +
                     c.device[3]);
        mSimulators.clear();
        OrbelSimulatorOptions options = DeviceOptions(SimulatorMode::kFirmware);
        options.version = c.device;
        AddDevice(options);
        // The file is unset before each scan so IsUpdateNeeded is first checked with no file,
        // where it is false; setting the path then decides it.
        mEngine->SetFirmwareFileState(Engine::NoFileDefined);
        EXPECT_EQ(StartAndFind(), S_OK);
        ASSERT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
        EXPECT_FALSE(mEngine->IsUpdateNeeded());
        EXPECT_EQ(mEngine->SetFirmwareFilePath(image), S_OK);
        EXPECT_EQ(mEngine->IsUpdateNeeded(), c.needed);
    }
}

// One device is followed through leaving and returning; the access error set when it is lost is
// cleared once it answers again.
TEST_F(UpdateEngineTest, RefreshFollowsTheDeviceThroughItsModes)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    ASSERT_EQ(StartAndFind(), S_OK);
    ASSERT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    (void)Delivered(2);
    mRecorder->Clear();

    // Waiting for the restart (state 7): a device that is away changes nothing.
    device.Vanish();
    // The second argument true enters state 7 silently, so it shows up only as the old state of
    // the first posted pair.
    mEngine->SetDeviceState(Engine::TransitioningToUpdateMode, true);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);

    // A firmware answer in state 7 leaves it waiting.
    device.Appear(SimulatorMode::kFirmware);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);

    // The bootloader's answer completes the transition; the version numbers stay.
    device.Vanish();
    device.Appear(SimulatorMode::kBootloader);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), S_OK);
    EXPECT_EQ(version.numbers, (std::array<uint32_t, 4>{1, 4, 9, 9}));
    EXPECT_EQ(Narrow(version.text), "Unknown");

    // Back in its firmware: 8 -> 6.
    device.Vanish();
    device.Appear(SimulatorMode::kFirmware);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    EXPECT_FALSE(mEngine->IsDeviceInUpdateMode(0));

    // Gone while selected: 6 -> 5 with a device access failure.
    device.Vanish();
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    int32_t code = -1;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), S_OK);
    EXPECT_EQ(code, Engine::DeviceAccessFailure);

    // Back again: 5 -> 6, and the error is cleared.
    device.Appear(SimulatorMode::kFirmware);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceNotInUpdateMode);
    EXPECT_EQ(mEngine->GetDeviceErrorCode(0, code), S_OK);
    EXPECT_EQ(code, Engine::NoReason);

    (void)Delivered(4);
    // Neither refresh in state 7 before the bootloader answered posted anything, so only the four
    // real transitions appear.
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (StateChanges{{8, 7}, {6, 8}, {5, 6}, {6, 5}}));
}

// A refresh needs a selected index: E_FAIL in state 4, and in state 6 when that state was forced
// without a selection; in state 7 it returns S_OK and changes nothing.
TEST_F(UpdateEngineTest, RefreshNeedsASelectedDeviceOutsideTheTransition)
{
    AddDevice(DeviceOptions(SimulatorMode::kFirmware, "ORBEL One"));
    AddDevice(DeviceOptions(SimulatorMode::kFirmware, "ORBEL Two"));
    ASSERT_EQ(StartAndFind({"ORBEL One", "ORBEL Two"}), S_OK);
    ASSERT_EQ(mEngine->GetDeviceState(), Engine::DevicesAvailableNoneSelected);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), E_FAIL);
    mEngine->SetDeviceState(Engine::DeviceNotInUpdateMode, true);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), E_FAIL);
    // In state 7 without a selection there is nothing to ask: nothing changes.
    mEngine->SetDeviceState(Engine::TransitioningToUpdateMode, true);
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::TransitioningToUpdateMode);
}

// A new FindDevices clears the earlier index even though that device had been selected; with the
// device gone, the list is empty.
TEST_F(UpdateEngineTest, FindingAgainDropsTheOldSelection)
{
    OrbelSimulator& device = AddDevice(DeviceOptions(SimulatorMode::kFirmware));
    ASSERT_EQ(StartAndFind(), S_OK);
    ASSERT_EQ(mEngine->GetCurrentDeviceIndex(), 0);
    device.Vanish();
    EXPECT_EQ(mEngine->FindDevices(), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::NoDeviceFound);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
    EXPECT_EQ(mEngine->GetNumberOfFoundDevices(), 0u);
}

}  // namespace
}  // namespace EngineTest
