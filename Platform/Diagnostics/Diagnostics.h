// Platform::Diagnostics: the one path by which the platform layer reports its problems.
#pragma once

#include <functional>
#include <string_view>

namespace Platform::Diagnostics {

// Receives one problem per call as one line of text without its line break. Reports come from any
// thread but reach the sink one at a time; a sink must not block for long, and a report it makes
// itself goes to standard error instead of back to it.
using ProblemSink = std::function<void(std::string_view text)>;

// Installs the sink for the whole process and returns the one it replaces; an empty sink restores
// the default, which writes each text as one line to standard error. Once this returns, the
// replaced sink is no longer called.
ProblemSink SetProblemSink(ProblemSink sink);

// Hands one problem to the sink. Safe from any thread and late at exit; never throws.
void ReportProblem(std::string_view text) noexcept;

// ReportProblem on a printf-style text (the compiler checks the arguments against the format).
[[gnu::format(printf, 1, 2)]] void ReportProblemFormatted(const char* format, ...) noexcept;

}  // namespace Platform::Diagnostics
