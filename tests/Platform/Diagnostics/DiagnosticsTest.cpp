// The platform layer's problem sink: the default line on standard error, captured platform failures, threads.
#include "Platform/Diagnostics/Diagnostics.h"

#include "Platform/Midi/BridgeClient.h"
#include "Platform/Registry/Registry.h"
#include "TempRegistryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Platform::Diagnostics::ProblemSink;
using Platform::Diagnostics::ReportProblem;
using Platform::Diagnostics::ReportProblemFormatted;
using Platform::Diagnostics::SetProblemSink;

// Installs a recording sink for one test and puts the previous one back after it.
class ProblemCapture {
public:
    // Keeps the sink that SetProblemSink hands back, so the destructor can put it back.
    ProblemCapture()
    {
        // The lambda captures this, which is why copying is deleted below: a copy would still feed
        // the original's vector.
        mPrevious = SetProblemSink([this](std::string_view text) {
            // Reports may come from other threads, so appends and Reports() share this lock.
            std::lock_guard<std::mutex> guard(mLock);
            mReports.emplace_back(text);
        });
    }
    // Restoring here means a later test sees the sink it had before.
    ~ProblemCapture() { SetProblemSink(mPrevious); }
    ProblemCapture(const ProblemCapture&) = delete;
    ProblemCapture& operator=(const ProblemCapture&) = delete;

    // Returns a copy taken under the lock, so callers never read the vector while a report is
    // being appended.
    std::vector<std::string> Reports() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mReports;
    }

private:
    mutable std::mutex mLock;
    std::vector<std::string> mReports;
    ProblemSink mPrevious;
};

TEST(PlatformDiagnostics, TheDefaultSinkWritesEachProblemAsOneLineOnStandardError)
{
    // The default sink adds one newline per report, so two reports give exactly two lines.
    testing::internal::CaptureStderr();
    ReportProblem("midi: first");
    // Takes printf-style arguments: %u with 7 and 1 gives "version 7, not 1".
    ReportProblemFormatted("midi bridge: client speaks version %u, not %u", 7u, 1u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "midi: first\nmidi bridge: client speaks version 7, not 1\n");
}

TEST(PlatformDiagnostics, ACapturedSinkReceivesARefusedHiveWithItsPathLineAndReason)
{
    ZQTest::TempRegistryFolder folder;
    folder.WriteMachine(
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE]\nnot a value\n");
    // Installed after the file is written and before OpenKey, so only the refusal during the open
    // is recorded.
    ProblemCapture capture;
    Platform::Registry::KeyHandle key{};
    EXPECT_EQ(Platform::Registry::Registry::OpenKey(Platform::Registry::KeyHandle::LocalMachine, u"SOFTWARE",
                                                    0, Platform::Registry::KeyRead, &key),
              Platform::Registry::RegistryBadDatabase);
    EXPECT_EQ(capture.Reports(),
              (std::vector<std::string>{"registry: the hive file \"" + folder.MachineFile().string() +
                                        "\" is refused at line 4: a line that is neither a section, a value "
                                        "nor a comment"}));
}

TEST(PlatformDiagnostics, AskingForTheHiveStatusReportsNothing)
{
    ZQTest::TempRegistryFolder folder;
    folder.WriteMachine("not a hive\n");
    ProblemCapture capture;
    // Asking for the status returns Refused without passing anything to the sink.
    EXPECT_EQ(Platform::Registry::Registry::ReadStatus(Platform::Registry::Hive::Machine).state,
              Platform::Registry::HiveStatus::Refused);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(PlatformDiagnostics, ACapturedSinkReceivesABridgeFailure)
{
    ProblemCapture capture;
    Platform::Midi::BridgeClient client{Platform::Timing{}};
    // 200 characters is long enough that Connect refuses the path with MidiInvalidParam and
    // reports it.
    const std::string path(200, 'x');
    EXPECT_EQ(client.Connect(path), Platform::Midi::MidiInvalidParam);
    EXPECT_EQ(capture.Reports(),
              (std::vector<std::string>{"midi bridge: socket path \"" + path + "\" is empty or too long"}));
}

TEST(PlatformDiagnostics, SettingASinkReturnsTheReplacedOneAndAnEmptySinkRestoresTheDefault)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    // Kept so the test can put the original sink back at its end.
    const ProblemSink original = SetProblemSink([&](std::string_view text) { first.emplace_back(text); });
    ReportProblem("one");
    ProblemSink replaced = SetProblemSink([&](std::string_view text) { second.emplace_back(text); });
    ReportProblem("two");
    ASSERT_TRUE(replaced);
    // The returned sink is an ordinary callable, so calling it directly still appends to first.
    replaced("direct");
    EXPECT_EQ(first, (std::vector<std::string>{"one", "direct"}));
    EXPECT_EQ(second, (std::vector<std::string>{"two"}));

    (void)SetProblemSink(ProblemSink());
    // After an empty sink is set, reports go to standard error again and second receives nothing
    // more.
    testing::internal::CaptureStderr();
    ReportProblem("three");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "three\n");
    EXPECT_EQ(second.size(), 1u);
    (void)SetProblemSink(original);
}

TEST(PlatformDiagnostics, AReportFromInsideTheSinkGoesToStandardErrorInsteadOfLockingUp)
{
    std::vector<std::string> seen;
    // This sink reports from inside itself. The nested report must bypass the sink and go to
    // standard error, or the call would recurse or block.
    const ProblemSink previous = SetProblemSink([&](std::string_view text) {
        seen.emplace_back(text);
        ReportProblem("inner");
    });
    testing::internal::CaptureStderr();
    ReportProblem("outer");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "inner\n");
    EXPECT_EQ(seen, (std::vector<std::string>{"outer"}));
    (void)SetProblemSink(previous);
}

TEST(PlatformDiagnostics, AThrowingSinkStillLetsTheTextReachStandardError)
{
    // The exception must not escape ReportProblem, and the text still falls back to standard
    // error.
    const ProblemSink previous = SetProblemSink(
        [](std::string_view) { throw std::runtime_error("the sink cannot take it"); });
    testing::internal::CaptureStderr();
    ReportProblem("kept");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "kept\n");
    (void)SetProblemSink(previous);
}

TEST(PlatformDiagnostics, ReportsFromManyThreadsReachTheSinkWholeAndOneAtATime)
{
    constexpr int kThreads = 8;
    // 8 threads × 200 reports gives 1600 reports expected in seen.
    constexpr int kReports = 200;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::string> seen;  // only touched inside the sink, which is never entered twice at once
    const ProblemSink previous = SetProblemSink([&](std::string_view text) {
        // fetch_add returns the count before the increment, so a nonzero value means another call
        // was inside the sink at the same moment.
        if (inside.fetch_add(1) != 0)
            overlapped = true;
        seen.emplace_back(text);
        inside.fetch_sub(1);
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([t] {
            for (int k = 0; k < kReports; ++k)
                ReportProblemFormatted("thread %d report %d", t, k);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    (void)SetProblemSink(previous);

    // The sink is restored only after every thread has joined, so no report lands in the old sink
    // midway.
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), static_cast<size_t>(kThreads * kReports));
    // Holds the next report number expected from each thread. Only the order within one thread is
    // checked; reports from different threads may interleave freely.
    std::vector<int> next(kThreads, 0);
    for (const std::string& text : seen) {
        int thread = -1;
        int report = -1;
        // sscanf returns 2 only when both numbers were parsed, so a torn or merged text fails
        // here.
        ASSERT_EQ(std::sscanf(text.c_str(), "thread %d report %d", &thread, &report), 2) << text;
        ASSERT_GE(thread, 0);
        ASSERT_LT(thread, kThreads);
        EXPECT_EQ(report, next[thread]++) << "reports of one thread keep their order";
    }
}

}  // namespace
