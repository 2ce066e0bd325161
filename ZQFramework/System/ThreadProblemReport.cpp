// The reporting seam for thread problems: a replaceable sink, stderr by default when enabled.
#include "ZQFramework/System/ThreadProblemReport.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace ZQ {

namespace {

// Immortal, so reports made late at exit stay safe.
std::mutex& SinkLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}

ThreadProblemSink& InstalledSink()
{
    static ThreadProblemSink* const sink = new ThreadProblemSink;
    return *sink;
}

void WriteToStandardError(const std::string& text)
{
    if (std::getenv("ZQ_DEBUG_LOG") == nullptr)
        return;
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
}

}  // namespace

void ReportThreadProblem(const std::string& text)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    ThreadProblemSink& sink = InstalledSink();
    if (sink)
        sink(text);
    else
        WriteToStandardError(text);
}

ThreadProblemSink SetThreadProblemSink(ThreadProblemSink sink)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    return std::exchange(InstalledSink(), std::move(sink));
}

}  // namespace ZQ
