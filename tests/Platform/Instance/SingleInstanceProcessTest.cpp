// The single-instance rule between processes: copies of a small probe program started as children.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ScratchFolder.h"
#include "WaitUntil.h"

namespace {

namespace fs = std::filesystem;
using ZQTest::ChildProcess;

class SingleInstanceProcessTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mScratch.IsValid()); }

    // One copy of the probe with its own runtime folder (the scratch folder) and output files.
    std::unique_ptr<ChildProcess> Start(const std::string& name,
                                        const std::vector<std::string>& arguments = {})
    {
        // The probe path is argv[0], so the line a second copy hands over starts with it, as the
        // expected "line:" output shows.
        std::vector<std::string> args = {INSTANCE_PROBE_PATH};
        args.insert(args.end(), arguments.begin(), arguments.end());
        // All copies of one test share the scratch folder as XDG_RUNTIME_DIR, so they compete for
        // the same socket and lock; each one's output files are named after it.
        return std::make_unique<ChildProcess>(
            args, std::map<std::string, std::string>{{"XDG_RUNTIME_DIR", mScratch.Path().string()}},
            mScratch / name, true);
    }
    // Looks through everything the copy has written to standard output so far; WaitUntil polls it.
    static bool Says(const ChildProcess& copy, const std::string& text)
    {
        return copy.Out().find(text) != std::string::npos;
    }
    // The next search starts one byte past the last match, so overlapping matches each count: "aa"
    // in "aaa" counts 2.
    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
    // Socket the probe makes in its runtime folder, named after its class.
    fs::path SocketPath() const { return mScratch / "ZQInstanceProbe.sock"; }

    ZQTest::ScratchFolder mScratch;
};

TEST_F(SingleInstanceProcessTest, SecondCopyEndsWithZeroAndTheFirstRecordsItsLine)
{
    auto first = Start("first");
    // The second copy starts only after the first reports "first", so it cannot win the race
    // itself.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*first, "first\n"); })) << first->Err();
    auto second = Start("second", {"-SILENT", "-ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin"});
    EXPECT_EQ(ZQTest::ExitCodeOf(second->Wait(std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS))), 0)
        << second->Err();
    // A copy that hands its line over exits with 0 and reports the delivery.
    EXPECT_EQ(second->Out(), "second delivered=1\n");
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*first, "line:"); }));
    // The first copy records the whole command line: the probe path and the arguments, separated
    // by single spaces.
    EXPECT_EQ(first->Out(), std::string("first\nline:") + INSTANCE_PROBE_PATH +
                                " -SILENT -ABSOLUTE_FIRMWARE_FILE_PATH=/tmp/a.vbin\n");
    EXPECT_TRUE(first->Running());
    // After SIGTERM the first copy exits with 0 and its socket must be gone.
    EXPECT_EQ(ZQTest::ExitCodeOf(first->Stop(SIGTERM, std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS))), 0);
    EXPECT_FALSE(fs::exists(SocketPath()));
}

TEST_F(SingleInstanceProcessTest, KilledCopysStaleSocketIsReplacedByTheNextCopy)
{
    auto killed = Start("killed");
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*killed, "first\n"); })) << killed->Err();
    // SIGKILL gives the copy no chance to clean up, so its socket file stays.
    killed->Stop(SIGKILL, std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS));
    ASSERT_TRUE(fs::is_socket(SocketPath()));  // left behind

    auto next = Start("next");
    // Waiting also ends if the copy exits, so the next assertion reports what it printed instead
    // of timing out.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*next, "first\n") || !next->Running(); })) << next->Err();
    ASSERT_EQ(next->Out(), "first\n");
    // This hand-over proves the next copy listens on a new socket in place of the stale one.
    auto later = Start("later", {"-later"});
    EXPECT_EQ(ZQTest::ExitCodeOf(later->Wait(std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS))), 0);
    EXPECT_EQ(later->Out(), "second delivered=1\n");
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Says(*next, "line:"); }));
    EXPECT_TRUE(Says(*next, " -later\n"));
}

TEST_F(SingleInstanceProcessTest, EightCopiesStartedTogetherGiveOneRunningAndSevenHandOvers)
{
    std::vector<std::unique_ptr<ChildProcess>> copies;
    for (int i = 0; i < 8; ++i)
        copies.push_back(Start("copy" + std::to_string(i), {"-copy" + std::to_string(i)}));
    auto ended = [&] {
        return std::count_if(copies.begin(), copies.end(), [](auto& copy) { return !copy->Running(); });
    };
    // Exactly one copy must win; the seven others end once they have handed over.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return ended() == 7; }));

    ChildProcess* running = nullptr;
    int runningIndex = -1;
    int handedOver = 0;
    for (int i = 0; i < 8; ++i) {
        ChildProcess* copy = copies[i].get();
        if (copy->Running()) {
            running = copy;
            runningIndex = i;
            continue;
        }
        // A zero wait is enough, since this copy has already ended.
        EXPECT_EQ(ZQTest::ExitCodeOf(copy->Wait(std::chrono::milliseconds(0))), 0)
            << copy->Out() << copy->Err();
        // The comparison adds 1 for each copy that reports delivery and 0 for any other.
        handedOver += copy->Out() == "second delivered=1\n";
    }
    EXPECT_EQ(handedOver, 7);
    ASSERT_NE(running, nullptr);
    // Lines arrive one at a time, so wait until all seven are recorded.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return Count(running->Out(), "line:") == 7; })) << running->Out();
    // The copy listens before it says "first", so handed-over lines may come before that word.
    EXPECT_EQ(Count(running->Out(), "first\n"), 1u) << running->Out();
    // Each of the seven others' lines arrived once.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Count(running->Out(), " -copy" + std::to_string(i) + "\n"), i == runningIndex ? 0u : 1u)
            << i;
    // Stopping the winner with SIGTERM must give exit code 0.
    EXPECT_EQ(ZQTest::ExitCodeOf(running->Stop(SIGTERM, std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS))),
              0);
}

TEST_F(SingleInstanceProcessTest, ForeignTemporaryFolderLeavesTheCopyUnguarded)
{
    // Without $XDG_RUNTIME_DIR the copy uses /tmp/<class>-<uid>; here that folder is open to others.
    const fs::path folder = fs::path("/tmp") / ("ZQInstanceProbe-" + std::to_string(::getuid()));
    std::error_code ignored;
    // The error code absorbs failures, because the folder may not be there.
    fs::remove_all(folder, ignored);  // the probe's own folder, left by an earlier run
    ASSERT_TRUE(fs::create_directory(folder));
    // Sets mode 0755: the owner has all rights, while group and others can read and enter.
    fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec);
    // An empty XDG_RUNTIME_DIR makes the probe fall back to the /tmp folder made above.
    ChildProcess copy({INSTANCE_PROBE_PATH}, {{"XDG_RUNTIME_DIR", ""}}, mScratch / "copy");
    const int code = ZQTest::ExitCodeOf(copy.Wait(std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS)));
    // Removed before the checks, so a failed expectation does not leave the folder behind.
    fs::remove_all(folder, ignored);
    // The probe exits with 3 when it runs without the single-instance guard.
    EXPECT_EQ(code, 3);
    // rfind from position 0 only matches at the start, so the output must begin with "unguarded:".
    EXPECT_EQ(copy.Out().rfind("unguarded:", 0), 0u) << copy.Out();
    EXPECT_NE(copy.Out().find("mode is 0755"), std::string::npos) << copy.Out();
}

}  // namespace
