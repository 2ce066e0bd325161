// The reporting seam for thread problems (a thread that will not stop), routed into the debug log.
#pragma once

#include <functional>
#include <string>

namespace ZQ {

// Receives each report; must not block and must not report again.
using ThreadProblemSink = std::function<void(const std::string&)>;

// Hands the text to the installed sink. The default sink writes it as one line to
// the narrow debug log (ZQ::DebugLog), which by default reaches standard error only
// when the environment variable ZQ_DEBUG_LOG is set.
void ReportThreadProblem(const std::string& text);

// Installs a sink (an empty one restores the default) and returns the one it replaces.
ThreadProblemSink SetThreadProblemSink(ThreadProblemSink sink);

}  // namespace ZQ
