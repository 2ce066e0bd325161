// The end-to-end fixture: a folder with a hive, images, orbel-sim as a process and FirmwareUpdater runs.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Panel/Engine/DriverCheck.h"

namespace ZQTest {

using namespace std::chrono_literals;

// Discovery of a device in its bootloader alone takes 6 unanswered queries of 2 s and the probe;
// a run that is still going after this is taken as hung and killed.
constexpr auto kRunLimit = 120s;
constexpr auto kStateLimit = 10s;

// One folder per test holding the hive, the bridge socket, images and the simulator's files.
class ProgramEndToEndFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int counter = 0;
        mFolder = std::filesystem::temp_directory_path() /
                  ("zq-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(mFolder / "registry");
        WriteDriverEntry();
        mEnv = {{"ZQ_REGISTRY_DIR", (mFolder / "registry").string()},
                {"ORBEL_MIDI_BACKEND", "virtual"},
                {"ORBEL_MIDI_BRIDGE", (mFolder / "bridge.sock").string()},
                // The silent run's outcome is written to the debug log only.
                {"ZQ_DEBUG_LOG", "1"},
                // No display (the program's window cannot open), the test's own single-instance and
                // settings folders, message boxes on standard error.
                {"DISPLAY", ""},
                {"WAYLAND_DISPLAY", ""},
                {"XDG_RUNTIME_DIR", (mFolder / "runtime").string()},
                {"HOME", (mFolder / "home").string()},
                {"ZQ_MESSAGE_BOX", "stderr"}};
        std::filesystem::create_directories(mFolder / "runtime");
        std::filesystem::permissions(mFolder / "runtime", std::filesystem::perms::owner_all);
        std::filesystem::create_directories(mFolder / "home");
    }

    void TearDown() override
    {
        StopSimulator();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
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
    std::filesystem::path WriteImage(const std::filesystem::path& path,
                                     const std::string& data = "ORBEL-E2E-IMAGE-DATA")
    {
        std::filesystem::create_directories(path.parent_path());
        const std::filesystem::path section = mFolder / "section.bin";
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
        args.insert(args.end(), mSimulatorBackend.begin(), mSimulatorBackend.end());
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

    std::filesystem::path StateFile() const { return mFolder / "device.state"; }
    std::filesystem::path TranscriptFile() const { return mFolder / "device.transcript"; }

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

    // The installer's flow on whatever backend the fixture set up: a device at 1.4.9.9 is restarted
    // into its bootloader by a first "-SILENT" run (the 'r' request, no C0), updated to 1.5.0.2 with
    // every region verified by a second, and then reports status 4.
    void ExpectInstallerFlowRestartsTheDeviceThenUpdatesIt()
    {
        const std::string imageOption = "-ABSOLUTE_FIRMWARE_FILE_PATH=" +
                                        WriteImage(mFolder / "image.vbin").string();
        StartSimulator({"--mode", "firmware", "--version", "1.4.9.9"});

        EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;
        ASSERT_TRUE(WaitForState("mode", "bootloader")) << ReadFile(TranscriptFile());
        EXPECT_NE(ReadFile(TranscriptFile()).find("received type=r"), std::string::npos);
        EXPECT_EQ(ReadFile(TranscriptFile()).find("code=C0"), std::string::npos);

        EXPECT_EQ(RunUpdater({"-SILENT", imageOption}), 0) << mLastErrors;
        EXPECT_NE(ReadFile(TranscriptFile()).find("received type=s code=C1"), std::string::npos)
            << mLastErrors;
        ASSERT_TRUE(WaitForState("mode", "firmware")) << ReadFile(TranscriptFile());
        EXPECT_EQ(State()["version"], "1.5.0.2");
        EXPECT_EQ(State()["verified-regions"], "0,1");

        EXPECT_EQ(RunUpdater({"-RETURN_UPDATE_MODE_STATUS", imageOption}), 4) << mLastErrors;
    }

    std::filesystem::path mFolder;
    // The updater's and the simulator's environment: the bridge unless a derived fixture changes it.
    std::map<std::string, std::string> mEnv;
    // Options that put the simulator on the backend of mEnv.
    std::vector<std::string> mSimulatorBackend;
    std::unique_ptr<ChildProcess> mSimulator;
    int mSimulators = 0;
    int mRuns = 0;
    std::string mLastOutput;
    std::string mLastErrors;
};

}  // namespace ZQTest
