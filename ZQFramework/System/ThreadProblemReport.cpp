// The reporting seam for thread problems: a replaceable sink, the debug log by default.
#include "ZQFramework/System/ThreadProblemReport.h"

#include <mutex>
#include <utility>

#include "ZQFramework/System/DebugLog.h"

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

// One line on the narrow debug stream, written and flushed as one unit.
void WriteToDebugLog(const std::string& text)
{
    DebugLog::Get().WriteNarrow(text + "\n");
}

}  // namespace

void ReportThreadProblem(const std::string& text)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    ThreadProblemSink& sink = InstalledSink();
    if (sink)
        sink(text);
    else
        WriteToDebugLog(text);
}

ThreadProblemSink SetThreadProblemSink(ThreadProblemSink sink)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    return std::exchange(InstalledSink(), std::move(sink));
}

}  // namespace ZQ
