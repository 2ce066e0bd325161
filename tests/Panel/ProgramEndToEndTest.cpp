// FirmwareUpdater end to end: the real program, orbel-sim on the bridge and an image, with real timing.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Panel/Engine/DriverCheck.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Discovery of a device in its bootloader alone takes 6 unanswered queries of 2 s and the probe;
// a run that is still going after this is taken as hung and killed.
constexpr auto kRunLimit = 120s;
constexpr auto kStateLimit = 10s;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A started process: stdout and stderr go to files; reaped by Wait or, at the latest, by the destructor.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
                 const fs::path& output)
        : mOutput(output)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string text = *entry;
            if (env.count(text.substr(0, text.find('='))) == 0)
                environment.push_back(text);
        }
        for (const auto& [name, value] : env)
            environment.push_back(name + "=" + value);
        std::vector<char*> argv;
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& entry : environment)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = output.string() + ".out";
        const std::string err = output.string() + ".err";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
            mPid = pid;
        posix_spawn_file_actions_destroy(&actions);
    }

    ~ChildProcess()
    {
        if (mPid > 0 && !mStatus)
            (void)Stop(SIGKILL, 5s);
    }

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return mPid > 0; }

    // The wait status once the process ended within the limit; a process still running then is killed
    // and reaped, and nullopt is the answer.
    std::optional<int> Wait(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!mStatus && mPid > 0) {
            int status = 0;
            const pid_t done = ::waitpid(mPid, &status, WNOHANG);
            if (done == mPid) {
                mStatus = status;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                (void)Stop(SIGKILL, 5s);
                return std::nullopt;
            }
            std::this_thread::sleep_for(10ms);
        }
        return mStatus;
    }

    // Sends the signal and reaps; the wait status.
    std::optional<int> Stop(int signal, std::chrono::milliseconds limit)
    {
        if (mPid <= 0 || mStatus)
            return mStatus;
        (void)::kill(mPid, signal);
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            if (::waitpid(mPid, &status, WNOHANG) == mPid) {
                mStatus = status;
                return mStatus;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                (void)::kill(mPid, SIGKILL);
                if (::waitpid(mPid, &status, 0) == mPid)
                    mStatus = status;
                return std::nullopt;
            }
            std::this_thread::sleep_for(10ms);
        }
    }

    std::string Out() const { return ReadFile(mOutput.string() + ".out"); }
    std::string Err() const { return ReadFile(mOutput.string() + ".err"); }

private:
    fs::path mOutput;
    pid_t mPid = -1;
    std::optional<int> mStatus;
};

// The exit code of a run that ended normally, -1 for a signal, -2 for a hang.
int ExitCodeOf(const std::optional<int>& status)
{
    if (!status)
        return -2;
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// One folder per test holding the hive, the bridge socket, images and the simulator's files.
class ProgramEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        mFolder = fs::temp_directory_path() /
                  ("zq-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(mFolder / "registry");
        WriteDriverEntry();
        mEnv = {{"ZQ_REGISTRY_DIR", (mFolder / "registry").string()},
                {"ORBEL_MIDI_BACKEND", "virtual"},
                {"ORBEL_MIDI_BRIDGE", (mFolder / "bridge.sock").string()},
                // The silent run's outcome is written to the debug log only.
                {"ZQ_DEBUG_LOG", "1"}};
    }

    void TearDown() override
    {
        StopSimulator();
        std::error_code ignored;
        fs::remove_all(mFolder, ignored);
    }

    void WriteDriverEntry()
    {
        const std::string code = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
        std::ofstream(mFolder / "registry" / "machine.reg", std::ios::trunc)
            << "Windows Registry Editor Version "
               "5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\"
            << ZQ::NString(GetDriverProductCodeKeyName().GetString()).GetString() << "]\n\"ProductCode\"=\""
            << code << "\"\n\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\"
            << code << "]\n\"DisplayVersion\"=\"6.1.0\"\n";
    }

    // An image of two regions for the simulated device; the first section begins with data.
    fs::path WriteImage(const fs::path& path, const std::string& data = "ORBEL-E2E-IMAGE-DATA")
    {
        fs::create_directories(path.parent_path());
        const fs::path section = mFolder / "section.bin";
        std::ofstream(section, std::ios::binary | std::ios::trunc) << data << std::string(600, '\x5A');
        ChildProcess writer(
            {IMAGE_WRITER_PATH, "--out", path.string(), "--region", "0xA5B1", "--section",
             "0x08000000:" + section.string(), "--region", "0xA5B1", "--random-section", "0x08010000:700:7"},
            {}, mFolder / "writer");
        EXPECT_EQ(ExitCodeOf(writer.Wait(30s)), 0) << writer.Err();
        return path;
    }

    void StartSimulator(const std::vector<std::string>& options)
    {
        std::vector<std::string> args{ORBEL_SIM_PATH,       "--die-with-parent", "--state-file",
                                      StateFile().string(), "--transcript-file", TranscriptFile().string()};
        args.insert(args.end(), options.begin(), options.end());
        mSimulator = std::make_unique<ChildProcess>(args, mEnv,
                                                    mFolder / ("sim" + std::to_string(mSimulators++)));
        ASSERT_TRUE(mSimulator->Started());
        ASSERT_TRUE(WaitForState(
            "mode", options.size() > 1 && options[1] == "bootloader" ? "bootloader" : "firmware"))
            << mSimulator->Err();
    }

    // Ends the simulator with SIGTERM (it writes its files and prints its final state) and reaps it.
    void StopSimulator()
    {
        if (!mSimulator)
            return;
        const std::optional<int> status = mSimulator->Stop(SIGTERM, 10s);
        EXPECT_EQ(ExitCodeOf(status), 0) << mSimulator->Err();
        mSimulator.reset();
    }

    fs::path StateFile() const { return mFolder / "device.state"; }
    fs::path TranscriptFile() const { return mFolder / "device.transcript"; }

    std::map<std::string, std::string> State() const
    {
        std::map<std::string, std::string> state;
        std::istringstream in(ReadFile(StateFile()));
        std::string line;
        while (std::getline(in, line))
            if (const size_t equals = line.find('='); equals != std::string::npos)
                state[line.substr(0, equals)] = line.substr(equals + 1);
        return state;
    }

    bool WaitForState(const std::string& key, const std::string& value,
                      std::chrono::milliseconds limit = kStateLimit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (State()[key] != value) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }

    // Runs FirmwareUpdater with the arguments; its exit code (-1 signal, -2 hung and killed).
    int RunUpdater(const std::vector<std::string>& arguments, std::map<std::string, std::string> env = {})
    {
        std::vector<std::string> args{FIRMWARE_UPDATER_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        for (const auto& entry : mEnv)
            env.emplace(entry);
        ChildProcess updater(args, env, mFolder / ("updater" + std::to_string(mRuns++)));
        EXPECT_TRUE(updater.Started());
        const int code = ExitCodeOf(updater.Wait(kRunLimit));
        mLastOutput = updater.Out();
        mLastErrors = updater.Err();
        // Once the simulator saw this host go, its files hold everything the run did.
        if (mSimulator) {
            EXPECT_TRUE(WaitForState("host", "none"));
        }
        return code;
    }

    fs::path mFolder;
    std::map<std::string, std::string> mEnv;
    std::unique_ptr<ChildProcess> mSimulator;
    int mSimulators = 0;
    int mRuns = 0;
    std::string mLastOutput;
    std::string mLastErrors;
};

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
    const std::string imageOption = "-ABSOLUTE_FIRMWARE_FILE_PATH=" +
                                    WriteImage(mFolder / "image.vbin").string();
    StartSimulator({"--mode", "firmware", "--version", "1.4.9.9"});

    EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;
    ASSERT_TRUE(WaitForState("mode", "bootloader")) << ReadFile(TranscriptFile());
    EXPECT_EQ(ReadFile(TranscriptFile()).find("code=C0"), std::string::npos);

    EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;
    EXPECT_NE(ReadFile(TranscriptFile()).find("received type=s code=C1"), std::string::npos) << mLastErrors;
    ASSERT_TRUE(WaitForState("mode", "firmware")) << ReadFile(TranscriptFile());
    EXPECT_EQ(State()["version"], "1.5.0.2");
    EXPECT_EQ(State()["verified-regions"], "0,1");

    EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS", imageOption}), 4) << mLastErrors;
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

TEST_F(ProgramEndToEndTest, PlainRunSaysTheWindowIsNotAvailableAndExitsZero)
{
    StartSimulator({"--mode", "firmware", "--version", "1.4.9.9"});
    EXPECT_EQ(RunUpdater({"-FIRMWARE_IMAGE_NAME=NoSuchImage.vbin"}), 0) << mLastErrors;
    EXPECT_NE(mLastOutput.find("window is not available"), std::string::npos) << mLastOutput;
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

// Until the window exists, the automatic start waits for its update instead of ending mid-transfer.
TEST_F(ProgramEndToEndTest, StartUpdateAutomaticallyCompletesTheUpdate)
{
    const fs::path image = WriteImage(mFolder / "image.vbin");
    StartSimulator({"--mode", "bootloader"});
    EXPECT_EQ(RunUpdater({"-START_UPDATE_AUTOMATICALLY", "-ABSOLUTE_FIRMWARE_FILE_PATH=" + image.string()}),
              0)
        << mLastErrors;
    ASSERT_TRUE(WaitForState("mode", "firmware")) << mLastErrors << ReadFile(TranscriptFile());
    EXPECT_EQ(State()["version"], "1.5.0.2");
    EXPECT_EQ(State()["verified-regions"], "0,1");
}

}  // namespace
