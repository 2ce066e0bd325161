// The engine's states and records without a device: a new engine, posting rules, the firmware file and its version.
#include "UpdateEngineFixture.h"

namespace EngineTest {
namespace {

using Engine = LUpdateEngineInterface;

// Without a device or file the getters return E_FAIL; the text ones still write N/A and the error
// code is set to 0, while the words and version are left as they were (5 and 9 stay). Nothing is
// posted.
TEST_F(UpdateEngineTest, NewEngineReportsInitialStatesAndConstants)
{
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::NoDeviceDefined);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::NoFileDefined);
    EXPECT_EQ(mEngine->GetUpdateState(false), Engine::Idle);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
    EXPECT_EQ(mEngine->GetNumberOfFoundDevices(), 0u);
    EXPECT_FALSE(mEngine->IsAsynchronous());
    EXPECT_EQ(mEngine->GetUpdateFlowKind(), 4);
    EXPECT_EQ(mEngine->GetDeviceResetMode(), 4);
    EXPECT_EQ(mEngine->GetReservedValue(), 1);
    EXPECT_EQ(mEngine->Uninitialize(0), S_OK);
    EXPECT_EQ(mEngine->ReservedOperation(), S_OK);

    ZQ::WString text(u"untouched");
    EXPECT_EQ(mEngine->GetCurrentDeviceFirmwareVersionText(text), E_FAIL);
    EXPECT_EQ(Narrow(text), "N/A");
    text = W("untouched");
    EXPECT_EQ(mEngine->GetFirmwareFileVersionText(text), E_FAIL);
    EXPECT_EQ(Narrow(text), "N/A");
    ZQ::WString path;
    EXPECT_EQ(mEngine->GetFirmwareFilePath(path), E_FAIL);
    int32_t code = 7;
    EXPECT_EQ(mEngine->GetCurrentDeviceErrorCode(code), E_FAIL);
    EXPECT_EQ(code, 0);
    uint32_t word = 5;
    EXPECT_EQ(mEngine->GetDeviceWordA(word), E_FAIL);
    EXPECT_EQ(mEngine->GetDeviceWordB(word), E_FAIL);
    EXPECT_EQ(word, 5u);
    FirmwareVersion version;
    version.numbers = {9, 9, 9, 9};
    EXPECT_EQ(mEngine->GetDeviceFirmwareVersion(0, version), E_FAIL);
    EXPECT_EQ(version.numbers[0], 9u);
    EXPECT_FALSE(mEngine->IsDeviceInUpdateMode(0));
    EXPECT_FALSE(mEngine->IsUpdateNeeded());
    EXPECT_EQ(mEngine->RefreshCurrentDevice(), E_FAIL);
    EXPECT_EQ(Delivered(0).size(), 0u);
}

// A default record marks both words unknown as 0xFFFFFFFF, with NoReason and a zero version; copy
// assignment must carry every field across, and the source must keep its own.
TEST_F(UpdateEngineTest, DefaultFoundDeviceRecordHasUnknownWordsAndNoError)
{
    const LUpdateEngine::DeviceDefinitionEx empty;
    EXPECT_FALSE(empty.inUpdateMode);
    EXPECT_EQ(empty.errorCode, Engine::NoReason);
    EXPECT_EQ(empty.deviceWordA, 0xFFFFFFFFu);
    EXPECT_EQ(empty.deviceWordB, 0xFFFFFFFFu);
    EXPECT_EQ(empty.firmwareVersion.numbers, (std::array<uint32_t, 4>{0, 0, 0, 0}));
    EXPECT_TRUE(empty.firmwareVersion.text.IsEmpty());

    Engine::DeviceDefinition definition = Definition("In A");
    definition.updateModeInputName = W("In B");
    definition.normalModeOutputName = W("Out A");
    definition.updateModeOutputName = W("Out B");
    definition.reserved = {1, 2, 3, 4};
    definition.reservedText = W("spare");
    LUpdateEngine::DeviceDefinitionEx record(definition);
    record.firmwareVersion.numbers = {1, 2, 3, 4};
    record.firmwareVersion.text = W("1.2.3.4");
    record.inUpdateMode = true;
    record.errorCode = Engine::FileAccessFailure;
    record.deviceWordA = 11;
    record.deviceWordB = 22;

    LUpdateEngine::DeviceDefinitionEx copy;
    copy = record;
    for (const LUpdateEngine::DeviceDefinitionEx* seen : {&copy, &record}) {
        EXPECT_EQ(Narrow(seen->normalModeInputName), "In A");
        EXPECT_EQ(Narrow(seen->updateModeInputName), "In B");
        EXPECT_EQ(Narrow(seen->normalModeOutputName), "Out A");
        EXPECT_EQ(Narrow(seen->updateModeOutputName), "Out B");
        EXPECT_EQ(Narrow(seen->reservedText), "spare");
        EXPECT_EQ(seen->reserved, (std::array<uint32_t, 4>{1, 2, 3, 4}));
        EXPECT_EQ(Narrow(seen->firmwareVersion.text), "1.2.3.4");
        EXPECT_TRUE(seen->inUpdateMode);
        EXPECT_EQ(seen->errorCode, Engine::FileAccessFailure);
        EXPECT_EQ(seen->deviceWordA, 11u);
        EXPECT_EQ(seen->deviceWordB, 22u);
    }
}

// Traced as (new, old): 6 from 0 is posted, 6 again is no change, 7 from 6 is posted, 8 is silent,
// 8 again is no change, 2 from 8 is posted: three notifications in all.
TEST_F(UpdateEngineTest, SetDeviceStatePostsOnlyRealChangesThatAreNotSilent)
{
    mEngine->SetDeviceState(Engine::DeviceNotInUpdateMode, false);
    mEngine->SetDeviceState(Engine::DeviceNotInUpdateMode, false);
    mEngine->SetDeviceState(Engine::TransitioningToUpdateMode, false);
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DeviceInUpdateMode);
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, false);
    mEngine->SetDeviceState(Engine::NoDeviceFound, false);

    const auto seen = Delivered(3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(mRecorder->DeviceStateChanges(),
              (std::vector<std::pair<int32_t, int32_t>>{{6, 0}, {7, 6}, {2, 8}}));
    // Each carries data and arrives on a thread other than the caller's, so posting does not
    // deliver inline.
    for (const auto& one : seen) {
        EXPECT_TRUE(one.hasData);
        EXPECT_NE(one.thread, std::this_thread::get_id());
    }
}

// GetUpdateState(true) returns the state and then, only for Failed, Aborted and Succeeded, resets
// it to Idle; Idle and Running are left as they are.
TEST_F(UpdateEngineTest, AcknowledgedUpdateStateReturnsToIdleOnlyWhenFinished)
{
    struct Case {
        Engine::UpdateState state;
        Engine::UpdateState left;
    };
    const Case cases[] = {{Engine::Idle, Engine::Idle},
                          {Engine::Running, Engine::Running},
                          {Engine::Failed, Engine::Idle},
                          {Engine::Aborted, Engine::Idle},
                          {Engine::Succeeded, Engine::Idle}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        mEngine->SetUpdateState(c.state);
        EXPECT_EQ(mEngine->GetUpdateState(false), c.state);
        EXPECT_EQ(mEngine->GetUpdateState(true), c.state);
        EXPECT_EQ(mEngine->GetUpdateState(false), c.left);
    }
}

// Scanning, the transition and an update in progress refuse new definitions and a new scan with
// E_FAIL, and keep their state.
TEST_F(UpdateEngineTest, StateGuardedOperationsAreRefusedInTheirStates)
{
    ZQ::Array<Engine::DeviceDefinition> definitions;
    (void)definitions.AddItem(Definition());
    for (const Engine::DeviceState state :
         {Engine::ScanningForDevice, Engine::TransitioningToUpdateMode, Engine::UpdateInProgress}) {
        SCOPED_TRACE(static_cast<int>(state));
        mEngine->SetDeviceState(state, true);
        EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), E_FAIL);
        EXPECT_EQ(mEngine->FindDevices(), E_FAIL);
        EXPECT_EQ(mEngine->GetDeviceState(), state);
    }
    // SelectDevice is refused with E_FAIL in these six states, and the state is unchanged.
    for (const Engine::DeviceState state :
         {Engine::NoDeviceDefined, Engine::NoDriverInstalled, Engine::NoDeviceFound,
          Engine::ScanningForDevice, Engine::TransitioningToUpdateMode, Engine::UpdateInProgress}) {
        SCOPED_TRACE(static_cast<int>(state));
        mEngine->SetDeviceState(state, true);
        EXPECT_EQ(mEngine->SelectDevice(0), E_FAIL);
        EXPECT_EQ(mEngine->GetDeviceState(), state);
    }
    // No device was found, so any index is past the end.
    mEngine->SetDeviceState(Engine::DeviceNotInUpdateMode, true);
    EXPECT_EQ(mEngine->SelectDevice(0), E_INVALIDARG);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::DevicesAvailableNoneSelected);
    // A negative index is refused as well, and the index stays -1.
    mEngine->SetDeviceState(Engine::DeviceInUpdateMode, true);
    EXPECT_EQ(mEngine->SelectDevice(-1), E_INVALIDARG);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
}

// Posting (2, 0): the definitions move the engine from NoDeviceDefined to NoDeviceFound and drop
// any selection.
TEST_F(UpdateEngineTest, SetDeviceDefinitionsClearsSelectionAndEntersNoDeviceFound)
{
    ZQ::Array<Engine::DeviceDefinition> definitions;
    (void)definitions.AddItem(Definition());
    EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), S_OK);
    EXPECT_EQ(mEngine->GetDeviceState(), Engine::NoDeviceFound);
    EXPECT_EQ(mEngine->GetCurrentDeviceIndex(), -1);
    EXPECT_EQ(mRecorder->WaitForCount(1), true);
    EXPECT_EQ(mRecorder->DeviceStateChanges(), (std::vector<std::pair<int32_t, int32_t>>{{2, 0}}));
}

// AbortUpdate sets the abort flag only in UpdateInProgress; in the other states tried it returns
// E_FAIL and the flag stays clear.
TEST_F(UpdateEngineTest, AbortOutsideAnUpdateIsRefusedAndLeavesTheFlag)
{
    for (const Engine::DeviceState state :
         {Engine::NoDeviceDefined, Engine::DeviceInUpdateMode, Engine::DeviceCannotBeUpdated}) {
        mEngine->SetDeviceState(state, true);
        EXPECT_EQ(mEngine->AbortUpdate(), E_FAIL);
        EXPECT_FALSE(mEngine->IsAbortRequested());
    }
    mEngine->SetDeviceState(Engine::UpdateInProgress, true);
    EXPECT_EQ(mEngine->AbortUpdate(), S_OK);
    EXPECT_TRUE(mEngine->IsAbortRequested());
}

TEST_F(UpdateEngineTest, FirmwareFilePathGivesFixedVersionOnlyForAnExistingFile)
{
    EXPECT_EQ(mEngine->SetFirmwareFilePath(W("/nonexistent/UpdateImage.vbin")), E_FAIL);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileInvalid);
    ZQ::WString text;
    EXPECT_EQ(mEngine->GetFirmwareFileVersionText(text), E_FAIL);
    EXPECT_EQ(Narrow(text), "N/A");
    ZQ::WString path;
    EXPECT_EQ(mEngine->GetFirmwareFilePath(path), S_OK);
    EXPECT_EQ(Narrow(path), "/nonexistent/UpdateImage.vbin");

    const ZQ::WString image = MakeFile("UpdateImage.vbin");
    EXPECT_EQ(mEngine->SetFirmwareFilePath(image), S_OK);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileFoundVersionKnown);
    EXPECT_EQ(mEngine->GetFirmwareFileVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "1.5.0.2");
    FirmwareVersion version;
    EXPECT_EQ(mEngine->GetFirmwareFileVersion(version), S_OK);
    EXPECT_EQ(version.numbers, (std::array<uint32_t, 4>{1, 5, 0, 2}));

    // The same state again posts nothing.
    EXPECT_EQ(mEngine->SetFirmwareFilePath(image), S_OK);
    // Only (1, 0) into FileInvalid and (3, 1) into FileFoundVersionKnown are posted, in (new, old)
    // order.
    const auto seen = Delivered(2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "NID_FIRMWARE_FILE_STATE_CHANGE");
    EXPECT_EQ(std::make_pair(seen[0].newState, seen[0].oldState), std::make_pair(1, 0));
    EXPECT_EQ(std::make_pair(seen[1].newState, seen[1].oldState), std::make_pair(3, 1));
}

// SetFirmwareFile with an empty path falls to FileInvalid yet stores the given version; with an
// existing path it keeps the given version instead of deriving one.
TEST_F(UpdateEngineTest, SetFirmwareFileKeepsTheGivenVersionAndNeedsAnExistingPath)
{
    FirmwareVersion given;
    given.numbers = {2, 0, 1, 0};
    given.text = W("2.0.1");
    EXPECT_EQ(mEngine->SetFirmwareFile(W(""), given), E_FAIL);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileInvalid);
    FirmwareVersion read;
    // Copied even when the state refuses it.
    EXPECT_EQ(mEngine->GetFirmwareFileVersion(read), E_FAIL);
    EXPECT_EQ(read.numbers, given.numbers);

    EXPECT_EQ(mEngine->SetFirmwareFile(MakeFile("image.vbin"), given), S_OK);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileFoundVersionKnown);
    ZQ::WString text;
    EXPECT_EQ(mEngine->GetFirmwareFileVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "2.0.1");
}

// SetFirmwareFileVersion moves only FileFoundVersionUnknown to FileFoundVersionKnown; in
// FileInvalid the state stays put.
TEST_F(UpdateEngineTest, SetFirmwareFileVersionCompletesAFileOfUnknownVersion)
{
    FirmwareVersion version;
    version.numbers = {3, 1, 0, 0};
    version.text = W("3.1.0");
    mEngine->SetFirmwareFileState(Engine::FileInvalid);
    mEngine->SetFirmwareFileVersion(version);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileInvalid);
    mEngine->SetFirmwareFileState(Engine::FileFoundVersionUnknown);
    mEngine->SetFirmwareFileVersion(version);
    EXPECT_EQ(mEngine->GetFirmwareFileState(), Engine::FileFoundVersionKnown);
    ZQ::WString text;
    EXPECT_EQ(mEngine->GetFirmwareFileVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "3.1.0");
}

// Image_V1_50 gives 1.5.0 and IMAGE_v12_34 gives 12.3.4: the two digits after the underscore
// become the second and third numbers, and the fourth stays 0. One digit after the underscore,
// three before it, a letter, a dash, no version, or a version only in a folder name all fail, and
// so does A_VB_V1_23.
TEST_F(UpdateEngineTest, VersionIsReadFromTheImageFileName)
{
    struct Case {
        const char* path;
        bool found;
        std::array<uint32_t, 4> numbers;
        const char* text;
    };
    const Case cases[] = {
        {"/images/Image_V1_50.vbin", true, {1, 5, 0, 0}, "1.5.0"},
        {"IMAGE_v12_34", true, {12, 3, 4, 0}, "12.3.4"},
        {"C:\\images\\orbel_V2_01.bin", true, {2, 0, 1, 0}, "2.0.1"},
        {"Image_V1_5", false, {}, ""},
        {"Image_V123_45", false, {}, ""},
        {"A_VB_V1_23", false, {}, ""},
        {"Image_Vx_12", false, {}, ""},
        {"Image_V1-50", false, {}, ""},
        {"UpdateImage.vbin", false, {}, ""},
        {"/dir_V1_50/UpdateImage.vbin", false, {}, ""},
        {"Image_V", false, {}, ""},
    };
    FirmwareVersion before;
    before.numbers = {7, 7, 7, 7};
    before.text = W("before");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        (void)mEngine->SetFirmwareFilePath(W(c.path));
        mEngine->SetFirmwareFileVersion(before);
        EXPECT_EQ(mEngine->GetVersionFromFileName(), c.found);
        FirmwareVersion read;
        (void)mEngine->GetFirmwareFileVersion(read);
        if (c.found) {
            EXPECT_EQ(read.numbers, c.numbers);
            EXPECT_EQ(Narrow(read.text), c.text);
        } else {
            EXPECT_EQ(read.numbers, before.numbers);
            EXPECT_EQ(Narrow(read.text), "before");
        }
    }
}

// With no path set there is nothing to parse.
TEST_F(UpdateEngineTest, VersionFromFileNameNeedsAPath)
{
    EXPECT_FALSE(mEngine->GetVersionFromFileName());
}

// Seven notifications of five kinds come back in the order posted, each with its own fields; the
// list-change one carries no data.
TEST_F(UpdateEngineTest, NotificationsCarryTheirFieldsInPostingOrder)
{
    mEngine->NotifyFirmwareUpdateProgress(0, 0.25, true, 0xFFFFFFFFu, false, W(""));
    mEngine->NotifyFoundDeviceListChange();
    mEngine->NotifyFirmwareUpdateCompleted(true);
    mEngine->NotifyFirmwareUpdateProgress(5, 1.0, false, 12u, true, W("status"));
    mEngine->NotifyFirmwareUpdateCompleted(false);
    mEngine->NotifyDeviceStateChange(Engine::TransitioningToUpdateMode, Engine::DeviceNotInUpdateMode);
    mEngine->NotifyFirmwareFileStateChange(Engine::FileFoundVersionKnown, Engine::FileInvalid);

    const auto seen = Delivered(7);
    ASSERT_EQ(seen.size(), 7u);
    std::vector<std::string> names;
    for (const auto& one : seen)
        names.push_back(one.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"NID_FIRMWARE_UPDATE_PROGRESS", "NID_FOUND_DEVICE_LIST_CHANGE",
                                        "NID_FIRMWARE_UPDATE_COMPLETED", "NID_FIRMWARE_UPDATE_PROGRESS",
                                        "NID_FIRMWARE_UPDATE_COMPLETED", "NID_DEVICE_STATE_CHANGE",
                                        "NID_FIRMWARE_FILE_STATE_CHANGE"}));
    // Every progress field passed in, including 0xFFFFFFFF as remaining time, comes back
    // unchanged.
    EXPECT_EQ(seen[0].reservedValue, 0);
    EXPECT_DOUBLE_EQ(seen[0].fraction, 0.25);
    EXPECT_EQ(seen[0].remainingTime, 0xFFFFFFFFu);
    EXPECT_TRUE(seen[0].automaticTiming);
    EXPECT_FALSE(seen[0].reservedFlag);
    EXPECT_TRUE(seen[0].text.empty());
    EXPECT_FALSE(seen[1].hasData);
    EXPECT_TRUE(seen[2].success);
    EXPECT_EQ(seen[3].reservedValue, 5);
    EXPECT_DOUBLE_EQ(seen[3].fraction, 1.0);
    EXPECT_EQ(seen[3].remainingTime, 12u);
    EXPECT_FALSE(seen[3].automaticTiming);
    EXPECT_TRUE(seen[3].reservedFlag);
    EXPECT_EQ(seen[3].text, u"status");
    EXPECT_FALSE(seen[4].success);
    EXPECT_EQ(std::make_pair(seen[5].newState, seen[5].oldState), std::make_pair(7, 6));
    EXPECT_EQ(std::make_pair(seen[6].newState, seen[6].oldState), std::make_pair(3, 1));
}

// Create yields an LUpdateEngine in NoDeviceDefined. After Initialize it sends raw data in chunks
// of 256 with a pause of 60, and SetSysExDelay changes that pause until the next Initialize.
TEST_F(UpdateEngineTest, CreateMakesAnEngineOfTheMidiKind)
{
    ZQ::RCPtr<LUpdateEngineInterface> engine;
    ASSERT_TRUE(LUpdateEngineInterface::Create(engine, mTiming));
    EXPECT_NE(dynamic_cast<LUpdateEngine*>(engine.Get()), nullptr);
    EXPECT_EQ(engine->GetDeviceState(), Engine::NoDeviceDefined);
    EXPECT_EQ(engine->Initialize(W("")), S_OK);
    auto* midi = dynamic_cast<LUpdateEngine*>(engine.Get());
    EXPECT_EQ(midi->GetRawSendChunkSize(), 256u);
    EXPECT_EQ(midi->GetRawSendPause(), 60u);
    midi->SetSysExDelay(15);
    EXPECT_EQ(midi->GetRawSendPause(), 15u);
    // Initialize sets the pause back.
    EXPECT_EQ(engine->Initialize(W("")), S_OK);
    EXPECT_EQ(midi->GetRawSendPause(), 60u);
}

}  // namespace
}  // namespace EngineTest
