// The program entry in a process of its own: exit codes of start-up results and failures, video only when a window is wanted, and the single-instance hand-over between copies.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"

namespace {

using ZQTest::ChildProcess;
using ZQTest::ExitCodeOf;

// Failures must show this text exactly once, and successful ends must not show it.
constexpr const char* kStartupErrorText =
    "The application encountered problems during startup and will now close.";
// The limit for waiting on child copies, in milliseconds through count().
constexpr std::chrono::milliseconds kLimit{ZQTest::WAIT_LIMIT_MS * 3};

class ShellProbeProcessTest : public ::testing::Test {
protected:
    // Every copy writes its files into the scratch folder, so a test cannot run without it.
    void SetUp() override { ASSERT_TRUE(mScratch.IsValid()); }

    // A copy without a display, with the test's own runtime and home folders. video: SDL's dummy driver,
    // so the copy can open its window; otherwise a driver that does not exist, so that starting video
    // would be reported.
    std::unique_ptr<ChildProcess> Start(const std::string& name, const std::vector<std::string>& arguments,
                                        bool video = false, const char* program = SHELL_PROBE_PATH,
                                        const char* debugLog = "1")
    {
        // argv[0] is the program path; the forwarded line checked later starts with it.
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // The runtime, home and registry folders all point at the scratch folder, so copies
        // started by one test find each other and leave the profile file there.
        // ZQ_MESSAGE_BOX=stderr makes message boxes appear as text on standard error, where the
        // tests look for the start-up error.
        std::map<std::string, std::string> env = {
            {"XDG_RUNTIME_DIR", mScratch.Path().string()},
            {"HOME", mScratch.Path().string()},
            {"DISPLAY", ""},
            {"SDL_VIDEODRIVER", video ? "dummy" : "no-video-expected"},
            {"ZQ_DEBUG_LOG", debugLog},
            {"ZQ_MESSAGE_BOX", "stderr"},
            {"ZQ_REGISTRY_DIR", mScratch.Path().string()},
        };
        // The copy's output is kept under its name in the scratch folder.
        return std::make_unique<ChildProcess>(args, env, mScratch / name, true);
    }
    static bool Says(const ChildProcess& copy, const std::string& text)
    {
        return copy.Out().find(text) != std::string::npos;
    }
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        // The search resumes one byte after each match, so overlapping matches are counted too.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // Starts a copy with a window and waits until its main loop runs.
    std::unique_ptr<ChildProcess> StartRunning(const std::string& name)
    {
        // Video is on because a copy that runs its main loop opens a window.
        auto copy = Start(name, {}, true);
        // Waiting also stops when the copy ends, so a failed start does not sit out the whole
        // limit; the next check then prints its standard error.
        EXPECT_TRUE(
            ZQTest::WaitUntil([&] { return Says(*copy, "running") || !copy->Running(); }, kLimit.count()));
        EXPECT_TRUE(copy->Running()) << copy->Err();
        return copy;
    }

    ZQTest::ScratchFolder mScratch;
};

}  // namespace

TEST_F(ShellProbeProcessTest, StartupResultWithoutWindowEndsWithItsExitCodeAndStartsNoVideo)
{
    // Each result ends start-up without a window, and the exit code comes from -PROBE_EXIT_CODE=7
    // rather than from the result.
    for (const char* result : {"0x8000A020", "0x8000A000", "0x8000A003", "0x8000A010"}) {
        auto copy = Start(std::string("table1_") + result,
                          {std::string("-PROBE_STARTUP=") + result, "-PROBE_EXIT_CODE=7"});
        EXPECT_EQ(ExitCodeOf(copy->Wait(kLimit)), 7) << result << "\n" << copy->Err();
        // Starting video would have reported the missing driver.
        EXPECT_EQ(copy->Err().find("SDL_InitSubSystem"), std::string::npos) << copy->Err();
        EXPECT_EQ(copy->Err().find(kStartupErrorText), std::string::npos) << copy->Err();
    }
}

TEST_F(ShellProbeProcessTest, StartupFailuresShowTheStartupErrorAndEndWith255)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        const char* program;
    };
    // A program without its descriptor, an error thrown in start-up, a negative result other than
    // those above, and a window wanted while no video driver exists.
    const Case cases[] = {
        {"missing_descriptor", {}, SHELL_PROBE_BARE_PATH},
        {"error_in_run", {"-PROBE_THROW"}, SHELL_PROBE_PATH},
        {"other_negative_result", {"-PROBE_STARTUP=0x80004005"}, SHELL_PROBE_PATH},
        {"window_without_video", {}, SHELL_PROBE_PATH},
    };
    for (const Case& c : cases) {
        auto copy = Start(c.name, c.arguments, false, c.program);
        EXPECT_EQ(ExitCodeOf(copy->Wait(kLimit)), 255) << c.name << "\n" << copy->Err();
        // Counted exactly, so a failure that reports the error twice also fails the test.
        EXPECT_EQ(Count(copy->Err(), std::string("Error: ") + kStartupErrorText), 1u) << c.name << "\n"
                                                                                      << copy->Err();
    }
}

TEST_F(ShellProbeProcessTest, SilentRunWithoutVideoForItsWindowEndsWithZero)
{
    // With -silent, a window that cannot get video is no failure: the copy ends with 0 and
    // explains why on standard error.
    auto copy = Start("silent", {"-silent"});
    EXPECT_EQ(ExitCodeOf(copy->Wait(kLimit)), 0) << copy->Err();
    EXPECT_EQ(copy->Err().find(kStartupErrorText), std::string::npos) << copy->Err();
    EXPECT_NE(copy->Err().find("-SILENT ends without it"), std::string::npos) << copy->Err();
}

TEST_F(ShellProbeProcessTest, SecondCopyHandsItsLineToTheRunningCopyAndEndsWithZero)
{
    auto first = StartRunning("first");
    // The path holds a space; the forwarded line expected below carries it quoted, while -silent
    // stays bare.
    auto second = Start("second", {"-ABSOLUTE_FIRMWARE_FILE_PATH=/x/d x/i.vbin", "-silent"});
    EXPECT_EQ(ExitCodeOf(second->Wait(kLimit)), 0) << second->Err();
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*first, "forwarded: "); }, kLimit.count()))
        << first->Err();
    EXPECT_NE(first->Out().find(std::string("forwarded: ") + SHELL_PROBE_PATH +
                                " -ABSOLUTE_FIRMWARE_FILE_PATH=\"/x/d x/i.vbin\" -silent\n"),
              std::string::npos)
        << first->Out();
    // The handing copy never reaches its own main loop.
    EXPECT_EQ(second->Out().find("running"), std::string::npos);
    // The exit request of SIGTERM ends the running copy normally.
    EXPECT_EQ(ExitCodeOf(first->Stop(SIGTERM, kLimit)), 0) << first->Err();
}

TEST_F(ShellProbeProcessTest, KilledCopysSocketIsReplacedByTheNextCopy)
{
    auto killed = StartRunning("killed");
    (void)killed->Stop(SIGKILL, kLimit);
    // The killed copy left its single-instance state behind; the next copy must still start and
    // run.
    auto next = StartRunning("next");
    // -later is handed over to next, not to the dead copy.
    auto later = Start("later", {"-later"});
    EXPECT_EQ(ExitCodeOf(later->Wait(kLimit)), 0) << later->Err();
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return Says(*next, "-later"); }, kLimit.count())) << next->Out();
    EXPECT_EQ(ExitCodeOf(next->Stop(SIGTERM, kLimit)), 0) << next->Err();
}

TEST_F(ShellProbeProcessTest, EightCopiesStartedTogetherGiveOneRunningAndSevenHandOvers)
{
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < 8; ++i)
        copies.push_back(Start("copy" + std::to_string(i), {"-copy=" + std::to_string(i)}, true));
    std::vector<ChildProcess*> running;
    for (auto& copy : copies) {
        // A copy either hands over and ends with 0, or is the one that runs.
        ASSERT_TRUE(
            ZQTest::WaitUntil([&] { return !copy->Running() || Says(*copy, "running"); }, kLimit.count()));
        // Copies are checked in start order; a hand-over copy has ended by the time its wait
        // returns.
        if (copy->Running())
            running.push_back(copy.get());
        else
            EXPECT_EQ(ExitCodeOf(copy->Wait(kLimit)), 0) << copy->Err();
    }
    ASSERT_EQ(running.size(), 1u);
    ChildProcess& first = *running.front();
    // The one running copy must receive a line from each of the other seven.
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return Count(first.Out(), "forwarded: ") == 7; }, kLimit.count()))
        << first.Out();
    EXPECT_EQ(ExitCodeOf(first.Stop(SIGTERM, kLimit)), 0) << first.Err();
}

TEST_F(ShellProbeProcessTest, DebugConsoleOptionPutsTheDebugLogOnStandardErrorInAnyLetterCase)
{
    const std::vector<std::string> ends = {"-PROBE_STARTUP=0x8000A020"};
    // With ZQ_DEBUG_LOG=0 and no console option, the start-up log line must not reach standard
    // error.
    auto quiet = Start("quiet", ends, false, SHELL_PROBE_PATH, "0");
    EXPECT_EQ(ExitCodeOf(quiet->Wait(kLimit)), 0) << quiet->Err();
    EXPECT_EQ(quiet->Err().find("ShellProbe: start-up ran"), std::string::npos) << quiet->Err();
    // Upper and mixed case prove that the option is matched regardless of letter case.
    for (const char* option : {"-DEBUG_CONSOLE", "-debug_Console"}) {
        auto console = Start(option, {ends[0], option}, false, SHELL_PROBE_PATH, "0");
        EXPECT_EQ(ExitCodeOf(console->Wait(kLimit)), 0) << console->Err();
        EXPECT_NE(console->Err().find("ShellProbe: start-up ran\n"), std::string::npos)
            << option << console->Err();
    }
}

TEST_F(ShellProbeProcessTest, RemoteDebugConsoleSendsTheDebugLogAsDatagramsToThePortAndHost)
{
    // Port 0 lets the system choose a free loopback port, which getsockname then reports for the
    // option.
    const int socket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    // The receive timeout makes recv fail after the limit, ending the loop below if no datagram
    // arrives.
    const timeval wait{static_cast<time_t>(kLimit.count() / 1000), 0};
    ASSERT_EQ(::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait), 0);

    auto remote = Start("remote", {"-PROBE_STARTUP=0x8000A020", "-debug_console:" + port + ":127.0.0.1"},
                        false, SHELL_PROBE_PATH, "0");
    EXPECT_EQ(ExitCodeOf(remote->Wait(kLimit)), 0) << remote->Err();
    std::string received;
    char buffer[65536];
    // The log may arrive as several datagrams, so they are appended until the line is found.
    while (received.find("ShellProbe: start-up ran") == std::string::npos) {
        const ssize_t got = ::recv(socket, buffer, sizeof buffer, 0);
        if (got < 0)
            break;
        received.append(buffer, static_cast<size_t>(got));
    }
    ::close(socket);
    EXPECT_NE(received.find("ShellProbe: start-up ran"), std::string::npos) << received;
    // Sent remotely, the log line must not also appear on standard error.
    EXPECT_EQ(remote->Err().find("ShellProbe: start-up ran"), std::string::npos) << remote->Err();
}

TEST_F(ShellProbeProcessTest, MainWindowPlacementGoesIntoTheProfileUnderTheCompany)
{
    auto first = StartRunning("placement");
    EXPECT_EQ(ExitCodeOf(first->Stop(SIGTERM, kLimit)), 0) << first->Err();
    // The profile is written to user.reg in the registry folder, which points at the scratch
    // folder.
    const std::string hive = ZQTest::ReadFile(mScratch / "user.reg");
    EXPECT_NE(hive.find("[HKEY_CURRENT_USER\\Software\\VONEK\\ShellProbe\\"
                        "VONEK_DEVICE_FAMILY_NAME_String_FirmwareUpdater]"),
              std::string::npos)
        << hive;
    EXPECT_NE(hive.find("\"WP\"=hex:"), std::string::npos) << hive;
    // The next copy starts with the stored placement.
    auto next = StartRunning("placement_again");
    EXPECT_EQ(ExitCodeOf(next->Stop(SIGTERM, kLimit)), 0) << next->Err();
}
