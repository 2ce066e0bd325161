// The thread-problem seam: an installed sink receives reports and can be replaced and restored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ZQFramework/System/ThreadProblemReport.h"

namespace {

TEST(ThreadProblemReport, InstalledSinkReceivesReportsUntilReplaced)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    // SetThreadProblemSink returns the sink it replaces, so the test can put back first the
    // previous sink and then the original.
    ZQ::ThreadProblemSink original = ZQ::SetThreadProblemSink(
        [&](const std::string& text) { first.push_back(text); });
    ZQ::ReportThreadProblem("one");
    ZQ::ThreadProblemSink previous = ZQ::SetThreadProblemSink(
        [&](const std::string& text) { second.push_back(text); });
    ZQ::ReportThreadProblem("two");
    // Restoring the first sink sends "three" to it, not to the second.
    ZQ::SetThreadProblemSink(previous);
    ZQ::ReportThreadProblem("three");
    ZQ::SetThreadProblemSink(original);
    EXPECT_EQ(first, (std::vector<std::string>{"one", "three"}));
    EXPECT_EQ(second, (std::vector<std::string>{"two"}));
}

TEST(ThreadProblemReport, DefaultSinkWritesToStandardErrorOnlyWhenEnabled)
{
    // A null sink selects the default one, whose output depends on ZQ_DEBUG_LOG. The variable's
    // value is saved first so it can be put back.
    ZQ::ThreadProblemSink original = ZQ::SetThreadProblemSink(nullptr);
    const char* saved = std::getenv("ZQ_DEBUG_LOG");
    const std::string savedValue = saved ? saved : "";

    unsetenv("ZQ_DEBUG_LOG");
    testing::internal::CaptureStderr();
    ZQ::ReportThreadProblem("quiet");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    setenv("ZQ_DEBUG_LOG", "1", 1);
    testing::internal::CaptureStderr();
    ZQ::ReportThreadProblem("loud");
    // The default sink appends a newline to each report.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "loud\n");

    // Putting back the saved variable and the original sink keeps other tests unaffected.
    if (saved)
        setenv("ZQ_DEBUG_LOG", savedValue.c_str(), 1);
    else
        unsetenv("ZQ_DEBUG_LOG");
    ZQ::SetThreadProblemSink(original);
}

}  // namespace
