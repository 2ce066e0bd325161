// A private Xvfb display for end-to-end window tests, and the xdotool runs that drive it.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "WaitUntil.h"

namespace ZQTest {

// Starts Xvfb on the first free display number from a per-process base; stopped by the destructor
// (and by the system when this process dies first).
class XvfbServer {
public:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";
    static constexpr const char* kXdotool = "/usr/bin/xdotool";

    // Whether the programs these tests need are installed (CI installs them).
    static bool Available() { return std::filesystem::exists(kXvfb) && std::filesystem::exists(kXdotool); }

    XvfbServer()
    {
        mFolder = std::filesystem::temp_directory_path() / ("zq-xvfb-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        const int base = 100 + static_cast<int>(::getpid() % 500);
        for (int number = base; number < base + 20 && !mRunning; ++number) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            const std::string display = ":" + std::to_string(number);
            mProcess = std::make_unique<ChildProcess>(
                std::vector<std::string>{kXvfb, display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
                std::map<std::string, std::string>{}, mFolder / ("xvfb" + std::to_string(number)), true);
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
            mRunning = mProcess->Started() &&
                       WaitUntil([&] { return std::filesystem::exists(socket) || !mProcess->Running(); }) &&
                       mProcess->Running();
            if (mRunning)
                mDisplay = display;
            else
                mProblem += mProcess->Err();
        }
    }

    ~XvfbServer()
    {
        if (mProcess)
            (void)mProcess->Stop(SIGTERM, std::chrono::seconds(5));
        mProcess.reset();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    bool Running() const { return mRunning; }
    const std::string& Display() const { return mDisplay; }
    const std::string& Problem() const { return mProblem; }

    // Runs xdotool on this display; its standard output, or nothing when it failed.
    std::optional<std::string> Xdotool(const std::vector<std::string>& args)
    {
        std::vector<std::string> command{kXdotool};
        command.insert(command.end(), args.begin(), args.end());
        ChildProcess run(command, {{"DISPLAY", mDisplay}}, mFolder / ("xdotool" + std::to_string(++mRuns)));
        const std::optional<int> status = run.Wait(std::chrono::milliseconds(WAIT_LIMIT_MS));
        if (ExitCodeOf(status) != 0)
            return std::nullopt;
        return run.Out();
    }

private:
    std::filesystem::path mFolder;
    std::unique_ptr<ChildProcess> mProcess;
    bool mRunning = false;
    std::string mDisplay;
    std::string mProblem;
    int mRuns = 0;
};

}  // namespace ZQTest
