// The update processor: option matching, the image path, the exit codes and the unattended modes.
#include <filesystem>

#include "ProcessorFixture.h"

namespace ProcessorTest {
namespace {

using Engine = LUpdateEngineInterface;

// One row: the line to search, the option with its dash, whether FindOption should find it, and
// the value it should leave.
struct OptionCase {
    const char* scenario;
    const char* line;
    const char16_t* option;
    bool found;
    const char* value;
};

// The rows fix FindOption's rules. Case is ignored. An option counts only as a whole word that
// starts after a space or the line start and does not run on into a longer name. Quoted text is
// skipped, and an unclosed quote hides the rest of the line. A value runs to the next space, or to
// the closing quote when quoted, and the quotes are dropped.
const OptionCase kOptionCases[] = {
    {"lower case matches", "prog -silent", LUpdateProcessor::kSilent, true, ""},
    {"mixed case matches", "prog -Return_Update_Mode_Status", LUpdateProcessor::kReturnUpdateModeStatus, true,
     ""},
    {"alone on the line", "-SILENT", LUpdateProcessor::kSilent, true, ""},
    {"absent", "prog -ALWAYS_UPDATE", LUpdateProcessor::kSilent, false, ""},
    {"prefix of a longer option is no match", "prog -SILENT_IF_UPDATE_NOT_NEEDED", LUpdateProcessor::kSilent,
     false, ""},
    {"a later whole occurrence counts", "prog -SILENT_IF_UPDATE_NOT_NEEDED -SILENT",
     LUpdateProcessor::kSilent, true, ""},
    {"the longer option itself", "prog -SILENT_IF_UPDATE_NOT_NEEDED -SILENT",
     LUpdateProcessor::kSilentIfUpdateNotNeeded, true, ""},
    {"inside a word is no match", "prog x-SILENT", LUpdateProcessor::kSilent, false, ""},
    {"inside a quoted path is no match", "prog \"/tmp/a -silent b\"", LUpdateProcessor::kSilent, false, ""},
    {"after a closed quote counts", "prog \"/tmp/a -silent b\" -silent", LUpdateProcessor::kSilent, true, ""},
    {"after a quote never closed is no match", "prog \"/tmp/a b -SILENT", LUpdateProcessor::kSilent, false,
     ""},
    {"value up to the next space", "prog -FIRMWARE_IMAGE_NAME=Image.vbin -SILENT",
     LUpdateProcessor::kFirmwareImageName, true, "Image.vbin"},
    {"value keeps its case", "prog -firmware_image_name=MyImage.VBIN", LUpdateProcessor::kFirmwareImageName,
     true, "MyImage.VBIN"},
    {"quoted value loses its quotes", "prog -ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/a b/x.vbin\" -SILENT",
     LUpdateProcessor::kAbsoluteFirmwareFilePath, true, "/tmp/a b/x.vbin"},
    {"quoted value without its closing quote runs to the end",
     "prog -ABSOLUTE_FIRMWARE_FILE_PATH=\"/tmp/a b/x.vbin -SILENT",
     LUpdateProcessor::kAbsoluteFirmwareFilePath, true, "/tmp/a b/x.vbin -SILENT"},
    {"value option followed by a space is absent", "prog -ABSOLUTE_FIRMWARE_FILE_PATH= /tmp/x.vbin",
     LUpdateProcessor::kAbsoluteFirmwareFilePath, false, ""},
    {"value option at the end of the line has an empty value",
     "prog -FIRMWARE_IMAGE_NAME=", LUpdateProcessor::kFirmwareImageName, true, ""},
    {"a later value occurrence counts after an absent one",
     "prog -FIRMWARE_IMAGE_NAME= -FIRMWARE_IMAGE_NAME=b.vbin", LUpdateProcessor::kFirmwareImageName, true,
     "b.vbin"},
    {"option without its dash is refused", "prog SILENT", u"SILENT", false, ""},
    {"a lone dash is refused", "prog - x", u"-", false, ""},
    {"empty line", "", LUpdateProcessor::kSilent, false, ""},
};

TEST(UpdateProcessorOptions, OptionsMatchAsWholeWordsOutsideQuotes)
{
    for (const OptionCase& c : kOptionCases) {
        SCOPED_TRACE(c.scenario);
        // Seeded with "stale" so that each row checks that FindOption overwrites the value; every
        // miss must leave it empty.
        ZQ::WString value(u"stale");
        EXPECT_EQ(LUpdateProcessor::FindOption(W(c.line), ZQ::WString(c.option), value), c.found);
        EXPECT_EQ(Narrow(value), c.value);
    }
}

// FindCharacter searches from the given index onward and answers the first position found, or -1
// when none is found. In a"b"c the quotes are at 1 and 3.
TEST(UpdateProcessorOptions, FindCharacterFindsFromStartOrAnswersMinusOne)
{
    const ZQ::WString line(u"a\"b\"c");
    EXPECT_EQ(LUpdateProcessor::FindCharacter(line, u'"', 0), 1);
    EXPECT_EQ(LUpdateProcessor::FindCharacter(line, u'"', 2), 3);
    EXPECT_EQ(LUpdateProcessor::FindCharacter(line, u'"', 4), -1);
    EXPECT_EQ(LUpdateProcessor::FindCharacter(line, u'x', 0), -1);
}

// --- the image path ------------------------------------------------------------------------------

TEST_F(UpdateProcessorTest, ImagePathFollowsTheOptions)
{
    const std::string folder = Folder().string();
    struct PathCase {
        const char* scenario;
        std::string line;
        std::string path;
    };
    // The absolute path wins over a name, and a name is joined to the folder with '/'. With
    // neither, or with an absolute path option emptied by a following space, the folder's
    // UpdateImage.vbin is used.
    const PathCase cases[] = {
        {"absolute path", "prog -ABSOLUTE_FIRMWARE_FILE_PATH=/opt/images/a.vbin", "/opt/images/a.vbin"},
        {"quoted absolute path with spaces", "prog -ABSOLUTE_FIRMWARE_FILE_PATH=\"/opt/my images/a.vbin\"",
         "/opt/my images/a.vbin"},
        {"absolute path wins over a name",
         "prog -FIRMWARE_IMAGE_NAME=n.vbin -ABSOLUTE_FIRMWARE_FILE_PATH=/x/a.vbin", "/x/a.vbin"},
        {"name joined to the program folder", "prog -FIRMWARE_IMAGE_NAME=Other.vbin", folder + "/Other.vbin"},
        {"default image", "prog", folder + "/UpdateImage.vbin"},
        {"path option followed by a space falls back to the default",
         "prog -ABSOLUTE_FIRMWARE_FILE_PATH= /x/a.vbin", folder + "/UpdateImage.vbin"},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.scenario);
        // A fresh processor per row, since a processor keeps the first line it was initialised
        // with.
        const UpdateProcessorRCPtr processor(new LUpdateProcessor(W(folder), mTiming));
        EXPECT_EQ(processor->Initialize(W(c.line)), S_OK);
        ZQ::WString path;
        (void)processor->GetEngine()->GetFirmwareFilePath(path);
        EXPECT_EQ(Narrow(path), c.path);
        // No such file exists.
        EXPECT_EQ(processor->GetEngine()->GetFirmwareFileState(), Engine::FileInvalid);
    }
}

TEST_F(UpdateProcessorTest, ExistingDefaultImageIsKnownWithItsFixedVersion)
{
    MakeImage();
    EXPECT_EQ(mProcessor->Initialize(W("prog")), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileState(), Engine::FileFoundVersionKnown);
    ZQ::WString text;
    EXPECT_EQ(mProcessor->GetEngine()->GetFirmwareFileVersionText(text), S_OK);
    EXPECT_EQ(Narrow(text), "1.5.0.2");
}

// --- the exit code of "-RETURN_UPDATE_MODE_STATUS" --------------------------------------------------

struct ExitCase {
    const char* scenario;
    bool driver;
    // Empty for no device; otherwise the mode the simulated device starts in.
    std::optional<SimulatorMode> device;
    // The firmware version the device reports, compared with the image's 1.5.0.2.
    std::array<uint8_t, 4> version;
    bool image;
    int32_t exitCode;
};

const ExitCase kExitCases[] = {
    {"no driver entry", false, SimulatorMode::kFirmware, {1, 4, 9, 9}, true, 1},
    {"no device", true, std::nullopt, {1, 4, 9, 9}, true, 1},
    {"firmware older than the image", true, SimulatorMode::kFirmware, {1, 4, 9, 9}, true, 5},
    {"firmware as new as the image", true, SimulatorMode::kFirmware, {1, 5, 0, 2}, true, 4},
    {"firmware newer than the image", true, SimulatorMode::kFirmware, {2, 0, 0, 0}, true, 4},
    {"firmware without an image", true, SimulatorMode::kFirmware, {1, 4, 9, 9}, false, 4},
    {"bootloader with the image", true, SimulatorMode::kBootloader, {1, 4, 9, 9}, true, 3},
    {"bootloader without the image", true, SimulatorMode::kBootloader, {1, 4, 9, 9}, false, 2},
};

// Named by its scenario in the test log.
void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << c.scenario;
}

class UpdateProcessorExitCodeTest : public UpdateProcessorTest,
                                    public ::testing::WithParamInterface<ExitCase> {};

TEST_P(UpdateProcessorExitCodeTest, StatusRequestSetsTheExitCodeAndEndsWithoutWindow)
{
    const ExitCase& c = GetParam();
    // A hive with only its header line leaves no driver entry for the check to find.
    if (!c.driver)
        mRegistry->WriteMachine("Windows Registry Editor Version 5.00\n");
    if (c.device)
        AddDevice(*c.device, c.version);
    if (c.image)
        MakeImage();
    // The option is matched in lower case after a program path, and every row expects Initialize
    // to end without a window.
    EXPECT_EQ(mProcessor->Initialize(W("C:/prog/FirmwareUpdater -return_update_mode_status")),
              LUpdateProcessor::kEndWithoutWindow);
    EXPECT_EQ(ZQ::gExitCode, c.exitCode);
}

// Test names may hold only letters, digits and underscores, so every other character becomes '_':
// "no driver entry" gives no_driver_entry.
INSTANTIATE_TEST_SUITE_P(Table, UpdateProcessorExitCodeTest, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) {
                             std::string name = info.param.scenario;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

// Without the status option, Initialize answers S_OK and leaves the exit code at 0. A
// firmware-mode device reads as not in update mode.
TEST_F(UpdateProcessorTest, WithoutStatusRequestTheExitCodeStaysAndTheWindowOpens)
{
    AddDevice(SimulatorMode::kFirmware);
    MakeImage();
    EXPECT_EQ(mProcessor->Initialize(W("prog")), S_OK);
    EXPECT_EQ(ZQ::gExitCode, 0);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), Engine::DeviceNotInUpdateMode);
}

// A failed driver check does not end the run even with -SILENT. Initialize answers S_OK, and the
// device is reported as one that cannot be updated.
TEST_F(UpdateProcessorTest, FailedDriverCheckWithoutStatusRequestOpensTheWindowInStateFive)
{
    mRegistry->WriteMachine("Windows Registry Editor Version 5.00\n");
    AddDevice(SimulatorMode::kFirmware);
    EXPECT_EQ(mProcessor->Initialize(W("prog -SILENT")), S_OK);
    EXPECT_EQ(mProcessor->GetEngine()->GetDeviceState(), Engine::DeviceCannotBeUpdated);
    EXPECT_EQ(ZQ::gExitCode, 0);
}

// --- unattended modes ------------------------------------------------------------------------------

TEST_F(UpdateProcessorTest, SilentIfNotNeededEndsWithoutWindowWhenFirmwareIsCurrent)
{
    const OrbelSimulator& device = AddDevice(SimulatorMode::kFirmware, {1, 5, 0, 2});
    MakeImage();
    EXPECT_EQ(mProcessor->Initialize(W("prog -SILENT_IF_UPDATE_NOT_NEEDED")),
              LUpdateProcessor::kEndWithoutWindow);
    EXPECT_EQ(ZQ::gExitCode, 0);
    // The one query and nothing more: no restart request, no command.
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived, -1), 1u);
}

TEST_F(UpdateProcessorTest, SilentIfNotNeededOpensTheWindowWhenAnUpdateIsNeeded)
{
    AddDevice(SimulatorMode::kFirmware, {1, 4, 9, 9});
    MakeImage();
    EXPECT_EQ(mProcessor->Initialize(W("prog -SILENT_IF_UPDATE_NOT_NEEDED")), S_OK);
}

TEST_F(UpdateProcessorTest, SilentWithoutImageDoesNothingAndOpensTheWindow)
{
    // Without an image there is nothing to install, so Initialize answers S_OK and the device
    // receives only the query.
    const OrbelSimulator& device = AddDevice(SimulatorMode::kFirmware, {1, 4, 9, 9});
    EXPECT_EQ(mProcessor->Initialize(W("prog -SILENT")), S_OK);
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived, -1), 1u);
}

TEST_F(UpdateProcessorTest, SilentWithCurrentFirmwareEndsWithoutAnUpdate)
{
    // Under -SILENT, current firmware ends the run without a window. The device stays in firmware
    // mode after its single query.
    const OrbelSimulator& device = AddDevice(SimulatorMode::kFirmware, {1, 5, 0, 2});
    MakeImage();
    EXPECT_EQ(mProcessor->Initialize(W("prog -SILENT")), LUpdateProcessor::kEndWithoutWindow);
    EXPECT_EQ(ZQ::gExitCode, 0);
    EXPECT_EQ(device.GetMode(), SimulatorMode::kFirmware);
    EXPECT_EQ(device.GetTranscript().Count(TranscriptEntry::Kind::kReceived, -1), 1u);
}

// --- the stored line and the always-update flag ------------------------------------------------------

TEST_F(UpdateProcessorTest, AlwaysUpdateIsReadFromTheFirstLineOnly)
{
    // The flag is matched regardless of case, and the line is stored exactly as given.
    EXPECT_EQ(mProcessor->Initialize(W("prog -always_update")), S_OK);
    EXPECT_TRUE(mProcessor->GetAlwaysUpdate());
    EXPECT_EQ(Narrow(mProcessor->GetCommandLine()), "prog -always_update");

    const UpdateProcessorRCPtr other(new LUpdateProcessor(W(Folder().string()), mTiming));
    EXPECT_EQ(other->Initialize(W("prog")), S_OK);
    EXPECT_FALSE(other->GetAlwaysUpdate());
    // A later line neither replaces the stored one nor sets the flag.
    EXPECT_EQ(other->Initialize(W("prog -ALWAYS_UPDATE -RETURN_UPDATE_MODE_STATUS")), S_OK);
    EXPECT_FALSE(other->GetAlwaysUpdate());
    EXPECT_EQ(Narrow(other->GetCommandLine()), "prog");
    // Reinitialize works from the stored line, so the later line's status option is never acted on
    // and the exit code stays 0.
    EXPECT_EQ(other->Reinitialize(), S_OK);
    EXPECT_EQ(ZQ::gExitCode, 0);
}

TEST_F(UpdateProcessorTest, SetAlwaysUpdateAnswersOneWhenUnchanged)
{
    // Changing the flag answers S_OK, while setting the value it already holds answers 1 and
    // leaves it unchanged.
    EXPECT_EQ(mProcessor->SetAlwaysUpdate(true), S_OK);
    EXPECT_EQ(mProcessor->SetAlwaysUpdate(true), 1);
    EXPECT_TRUE(mProcessor->GetAlwaysUpdate());
    EXPECT_EQ(mProcessor->SetAlwaysUpdate(false), S_OK);
    EXPECT_FALSE(mProcessor->GetAlwaysUpdate());
}

TEST_F(UpdateProcessorTest, NotUpdatingOutsideStateNine)
{
    // The processor is not updating before any Initialize, and initialising with a firmware-mode
    // device does not start an update.
    EXPECT_TRUE(mProcessor->IsNotUpdating());
    AddDevice(SimulatorMode::kFirmware);
    EXPECT_EQ(mProcessor->Initialize(W("prog")), S_OK);
    EXPECT_TRUE(mProcessor->IsNotUpdating());
}

}  // namespace
}  // namespace ProcessorTest
