// FirmwareUpdater end to end over a real MIDI server: orbel-sim as a JACK client, the updater on RtMidi.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>

#include "JackServer.h"
#include "ProgramEndToEndFixture.h"
#include "WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using ZQTest::ChildProcess;
using ZQTest::ExitCodeOf;
using ZQTest::JackServer;
using ZQTest::ReadFile;

// A private JACK server for each test; the simulator joins it with --backend jack and the updater
// with ORBEL_MIDI_BACKEND=jack. The updater keeps its own (real) timing.
class ProgramJackEndToEndTest : public ZQTest::ProgramEndToEndFixture {
protected:
    void SetUp() override
    {
        if (const std::string reason = JackServer::SkipReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ProgramEndToEndFixture::SetUp();
        mServer = std::make_unique<JackServer>();
        ASSERT_TRUE(mServer->Answering()) << mServer->Log();
        mEnv.erase("ORBEL_MIDI_BRIDGE");
        mEnv["ORBEL_MIDI_BACKEND"] = "jack";
        mEnv["JACK_DEFAULT_SERVER"] = mServer->Name();
        mSimulatorBackend = {"--backend", "jack"};
    }

    void TearDown() override
    {
        if (mServer)
            ProgramEndToEndFixture::TearDown();
        mServer.reset();  // after the simulator, whose client it serves
    }

    std::unique_ptr<JackServer> mServer;
};

TEST_F(ProgramJackEndToEndTest, InstallerFlowRestartsTheDeviceThenUpdatesItAndStatusIsFour)
{
    ExpectInstallerFlowRestartsTheDeviceThenUpdatesIt();
}

TEST_F(ProgramJackEndToEndTest, DeviceVanishingMidTransferEndsInTheFailurePath)
{
    const std::string imageOption = "-ABSOLUTE_FIRMWARE_FILE_PATH=" +
                                    WriteImage(mFolder / "image.vbin").string();
    // Away longer than the backend's watcher period, so the updater sees its ports go.
    StartSimulator(
        {"--mode", "bootloader", "--fault", "vanish:0xC7:occurrence=2:delay=1000:return=bootloader"});
    EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;  // not a signal, not hung
    EXPECT_NE(mLastErrors.find("silent update failed"), std::string::npos) << mLastErrors;
    const std::string transcript = ReadFile(TranscriptFile());
    EXPECT_NE(transcript.find("ports-gone"), std::string::npos) << mLastErrors << transcript;
    EXPECT_EQ(transcript.find("received type=s code=C1"), std::string::npos);
    ASSERT_TRUE(WaitForState("mode", "bootloader"));
    EXPECT_EQ(State()["version"], "1.4.9.9");
    EXPECT_EQ(State()["verified-regions"], "");
}

TEST_F(ProgramJackEndToEndTest, SimulatorKilledMidTransferEndsInTheFailurePath)
{
    const std::string imageOption = "-ABSOLUTE_FIRMWARE_FILE_PATH=" +
                                    WriteImage(mFolder / "image.vbin").string();
    StartSimulator({"--mode", "bootloader"});
    ChildProcess updater({FIRMWARE_UPDATER_PATH, "-SILENT", imageOption}, mEnv, mFolder / "updater-killed");
    ASSERT_TRUE(updater.Started());
    // The first data packet reached the device: the transfer is under way.
    const bool transferring = ZQTest::WaitUntil(
        [&] { return ReadFile(TranscriptFile()).find("code=C7") != std::string::npos; },
        static_cast<uint32_t>(std::chrono::milliseconds(ZQTest::kRunLimit).count()));
    ASSERT_TRUE(transferring) << updater.Err();
    // The device process dies at once, its JACK client with it.
    (void)mSimulator->Stop(SIGKILL, std::chrono::seconds(5));
    mSimulator.reset();
    EXPECT_EQ(ExitCodeOf(updater.Wait(ZQTest::kRunLimit)), 0) << updater.Err();  // not a signal, not hung
    EXPECT_NE(updater.Err().find("silent update failed"), std::string::npos) << updater.Err();
}

}  // namespace
