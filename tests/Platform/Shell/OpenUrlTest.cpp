// Opening a web link: xdg-open started without a shell with the text as its one argument, then reaped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Shell/OpenUrl.h"
#include "StubPrograms.h"
#include "WaitUntil.h"

namespace {

using Platform::Shell::OpenUrl;
namespace fs = std::filesystem;

// True once this process has no child at all, ended or not (WNOWAIT leaves an ended one to its reaper).
bool NoChildLeft()
{
    siginfo_t info{};
    // WNOHANG makes waitid return 0 at once while a child still runs, so only a process with no
    // children gets -1 with ECHILD.
    return ::waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
}

// mStubs sets PATH to its bin folder alone for the fixture's lifetime; problems are collected
// under mLock.
class OpenUrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mPreviousSink = Platform::Diagnostics::SetProblemSink([this](std::string_view text) {
            std::lock_guard<std::mutex> guard(mLock);
            mProblems += std::string(text) + "\n";
        });
    }
    void TearDown() override { Platform::Diagnostics::SetProblemSink(mPreviousSink); }
    std::string Problems()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mProblems;
    }

    ZQTest::StubPrograms mStubs;
    std::mutex mLock;
    std::string mProblems;
    Platform::Diagnostics::ProblemSink mPreviousSink;
};

// The text carries spaces, a $( ) command, backticks, quotes and a pipe; xdg-open must get it as
// its only argument, and the missing ran file shows no shell ran it.
TEST_F(OpenUrlTest, TextIsTheOneArgumentAndTheChildIsReaped)
{
    mStubs.Add("xdg-open");
    const std::string text = "https://example.com/a b?x=1&y=$(/bin/touch " +
                             (mStubs.Scratch() / "ran").string() + ");`id` \"q\" 'q' | \xC3\xA9";
    ASSERT_TRUE(OpenUrl(text));
    // OpenUrl returns once the program has started, so the test waits for the stub to record its
    // arguments.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return mStubs.Ran("xdg-open"); }));
    EXPECT_EQ(mStubs.Arguments("xdg-open"), std::vector<std::string>{text});
    // The child must be reaped without the test doing it.
    EXPECT_TRUE(ZQTest::WaitUntil(NoChildLeft));
    EXPECT_FALSE(fs::exists(mStubs.Scratch() / "ran"));
    EXPECT_EQ(Problems(), "");
}

// The exit code is reported later, after OpenUrl has already returned true.
TEST_F(OpenUrlTest, UnsuccessfulEndIsReportedAfterTheStart)
{
    mStubs.Add("xdg-open");
    mStubs.Status("xdg-open", 3);
    ASSERT_TRUE(OpenUrl("https://example.com"));
    ASSERT_TRUE(ZQTest::WaitUntil([&] {
        return Problems().find("xdg-open ended with exit code 3") != std::string::npos;
    })) << Problems();
    EXPECT_TRUE(ZQTest::WaitUntil(NoChildLeft));
}

// Nothing named xdg-open is on PATH, so the start fails, is reported, and leaves no child behind.
TEST_F(OpenUrlTest, MissingXdgOpenIsAFailedStart)
{
    EXPECT_FALSE(OpenUrl("https://example.com"));
    EXPECT_NE(Problems().find("cannot start xdg-open"), std::string::npos) << Problems();
    EXPECT_TRUE(NoChildLeft());
}

}  // namespace
