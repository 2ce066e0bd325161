// FirmwareUpdater end to end: the real program, orbel-sim on the bridge and an image, with real timing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramEndToEndFixture.h"

namespace {

namespace fs = std::filesystem;
using ZQTest::ReadFile;

// The bridge between the programs.
class ProgramEndToEndTest : public ZQTest::ProgramEndToEndFixture {};

TEST_F(ProgramEndToEndTest, StatusIsOneWithoutDeviceOrWithoutDriverEntry)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    EXPECT_EQ(RunUpdater({"-return_update_mode_status", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 1)
        << mLastErrors;

    StartSimulator({"--mode", "firmware"});
    fs::remove(mFolder / "registry" / "machine.reg");
    EXPECT_EQ(RunUpdater({"-return_update_mode_status", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 1)
        << mLastErrors;
    // The failed driver check keeps discovery from running: the device was never asked.
    EXPECT_EQ(ReadFile(TranscriptFile()).find("received"), std::string::npos);
}

TEST_F(ProgramEndToEndTest, StatusOfDeviceRunningItsFirmwareTellsWhetherAnUpdateIsNeeded)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    StartSimulator({"--mode", "firmware", "--version", "1.4.9.9"});
    EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 5)
        << mLastErrors;
    StopSimulator();

    StartSimulator({"--mode", "firmware", "--version", "1.5.0.2"});
    EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 4)
        << mLastErrors;
}

TEST_F(ProgramEndToEndTest, StatusOfDeviceInItsBootloaderTellsWhetherTheImageIsThere)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 3)
        << mLastErrors;
    EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS",
                          "-ABSOLUTE_FIRMWARE_FILE_PATH=" + (mFolder / "none.vbin").string()}),
              2)
        << mLastErrors;
}

TEST_F(ProgramEndToEndTest, InstallerFlowRestartsTheDeviceThenUpdatesIt)
{
    ExpectInstallerFlowRestartsTheDeviceThenUpdatesIt();
}

TEST_F(ProgramEndToEndTest, SilentIfNotNeededLeavesCurrentFirmwareAlone)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    StartSimulator({"--mode", "firmware", "--version", "1.5.0.2"});
    EXPECT_EQ(RunUpdater({"-SILENT_IF_UPDATE_NOT_NEEDED", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}),
              0)
        << mLastErrors;
    // The program ended at start-up, without offering its window.
    EXPECT_EQ(mLastOutput.find("window"), std::string::npos);
    const std::string transcript = ReadFile(TranscriptFile());
    EXPECT_NE(transcript.find("received type=p"), std::string::npos);
    EXPECT_EQ(transcript.find("received type=r"), std::string::npos);
    EXPECT_EQ(transcript.find("code="), std::string::npos);
    EXPECT_EQ(State()["mode"], "firmware");
}

// Without a display the main window cannot open: the start-up error, and the start-up failure's code.
TEST_F(ProgramEndToEndTest, PlainRunWithoutDisplayEndsWithTheStartupError)
{
    StartSimulator({"--mode", "firmware", "--version", "1.4.9.9"});
    EXPECT_EQ(RunUpdater({"-FIRMWARE_IMAGE_NAME=NoSuchImage.vbin"}), 255) << mLastErrors;
    EXPECT_NE(mLastErrors.find("The application encountered problems during startup and will now close."),
              std::string::npos)
        << mLastErrors;
    // Discovery ran before the window was asked for.
    EXPECT_NE(ReadFile(TranscriptFile()).find("received type=p"), std::string::npos);
}

// An installer's silent run needs no window: without a device and without a display it still ends with 0.
TEST_F(ProgramEndToEndTest, SilentRunWithoutDeviceOrDisplayEndsWithZero)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    EXPECT_EQ(RunUpdater({"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 0) << mLastErrors;
    EXPECT_EQ(mLastErrors.find("will now close"), std::string::npos) << mLastErrors;
}

TEST_F(ProgramEndToEndTest, AbsolutePathInFolderWithSpaceSendsThatImage)
{
    const fs::path image = WriteImage(mFolder / "image folder" / "Orbel Image.vbin", "SPACED-FOLDER-IMAGE");
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 0) << mLastErrors;
    // "SPACED-FOLDER-IMAGE" as the device received it in its first data packet.
    EXPECT_NE(ReadFile(TranscriptFile()).find("53 50 41 43 45 44 2D 46 4F 4C 44 45 52 2D 49 4D 41 47 45"),
              std::string::npos);
    ASSERT_TRUE(WaitForState("mode", "firmware"));
    EXPECT_EQ(State()["version"], "1.5.0.2");
}

TEST_F(ProgramEndToEndTest, DeviceVanishingMidTransferLeavesItInItsBootloader)
{
    const std::string imageOption = "-ABSOLUTE_FIRMWARE_FILE_PATH=" +
                                    WriteImage(mFolder / "image.vbin").string();
    StartSimulator(
        {"--mode", "bootloader", "--fault", "vanish:0xC7:occurrence=2:delay=300:return=bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;
    const std::string transcript = ReadFile(TranscriptFile());
    EXPECT_NE(transcript.find("ports-gone"), std::string::npos) << mLastErrors << transcript;
    EXPECT_EQ(transcript.find("received type=s code=C1"), std::string::npos);
    ASSERT_TRUE(WaitForState("mode", "bootloader"));
    EXPECT_EQ(State()["version"], "1.4.9.9");
}

// A FIFO never opens as an image (its open would wait for a writer for ever): a file error, nothing sent.
TEST_F(ProgramEndToEndTest, FifoAsTheImageEndsPromptlyWithAFileErrorAndNothingSent)
{
    const fs::path fifo = mFolder / "image.vbin";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + fifo.string()}), 0) << mLastErrors;
    EXPECT_NE(mLastErrors.find("error 3"), std::string::npos) << mLastErrors;
    EXPECT_EQ(ReadFile(TranscriptFile()).find("code="), std::string::npos);
    EXPECT_EQ(State()["mode"], "bootloader");
}

TEST_F(ProgramEndToEndTest, RefusedImageLogsItsFaultAndErrorThree)
{
    const fs::path image = mFolder / "bad.vbin";
    std::ofstream(image, std::ios::binary | std::ios::trunc) << "this is no firmware image at all";
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 0) << mLastErrors;
    EXPECT_NE(mLastErrors.find("\" (32 bytes) was refused: "), std::string::npos) << mLastErrors;
    EXPECT_NE(mLastErrors.find("error 3"), std::string::npos) << mLastErrors;
    EXPECT_EQ(ReadFile(TranscriptFile()).find("code="), std::string::npos);
}

TEST_F(ProgramEndToEndTest, ImageNameThatIsNoUtf8UpdatesTheDevice)
{
    const fs::path image = WriteImage(mFolder / "caf\xE9 \xFF.vbin", "LATIN-ONE-NAMED-IMAGE");
    ASSERT_TRUE(fs::exists(image));
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}), 0) << mLastErrors;
    ASSERT_TRUE(WaitForState("mode", "firmware")) << mLastErrors;
    EXPECT_EQ(State()["version"], "1.5.0.2");
}

// The automatic start opens the window to follow the update; without a display the window fails, and the
// program waits for the running transfer before it ends, so the device is never left half written.
TEST_F(ProgramEndToEndTest, StartUpdateAutomaticallyCompletesTheUpdate)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-START_UPDATE_AUTOMATICALLY", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}),
              255)
        << mLastErrors;
    EXPECT_NE(mLastErrors.find("an update still runs; waiting for it"), std::string::npos) << mLastErrors;
    ASSERT_TRUE(WaitForState("mode", "firmware")) << mLastErrors << ReadFile(TranscriptFile());
    EXPECT_EQ(State()["version"], "1.5.0.2");
    EXPECT_EQ(State()["verified-regions"], "0,1");
}

}  // namespace
