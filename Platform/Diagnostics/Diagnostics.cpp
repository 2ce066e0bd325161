// Platform::Diagnostics: the replaceable problem sink of the platform layer, standard error by default.
#include "Platform/Diagnostics/Diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Platform::Diagnostics {

namespace {

// Immortal, so a sink installed during another file's static initialisation, or a report made late
// at exit, always finds it.
struct SinkSlot {
    std::mutex lock;
    ProblemSink installed;
};

SinkSlot& Slot()
{
    static SinkSlot* const slot = new SinkSlot;
    return *slot;
}

// Set while this thread is inside a sink, so that a report made from there cannot lock again.
thread_local bool gInsideSink = false;

// One write of the whole line, so lines from several threads never interleave.
void WriteLine(std::string_view text) noexcept
{
    std::string line;
    try {
        line.reserve(text.size() + 1);
        line.append(text);
        line.push_back('\n');
    } catch (...) {
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

ProblemSink SetProblemSink(ProblemSink sink)
{
    SinkSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    return std::exchange(slot.installed, std::move(sink));
}

void ReportProblem(std::string_view text) noexcept
{
    if (gInsideSink) {
        WriteLine(text);
        return;
    }
    SinkSlot& slot = Slot();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.installed) {
        WriteLine(text);
        return;
    }
    gInsideSink = true;
    try {
        slot.installed(text);
    } catch (...) {
        // The sink could not take the text (out of memory, most likely): it still reaches a reader.
        WriteLine(text);
    }
    gInsideSink = false;
}

void ReportProblemFormatted(const char* format, ...) noexcept
{
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    if (length < 0) {
        va_end(again);
        ReportProblem(format);
        return;
    }
    std::vector<char> text;
    try {
        text.resize(static_cast<size_t>(length) + 1);
    } catch (...) {
        va_end(again);
        ReportProblem(format);
        return;
    }
    std::vsnprintf(text.data(), text.size(), format, again);
    va_end(again);
    ReportProblem(std::string_view(text.data(), static_cast<size_t>(length)));
}

}  // namespace Platform::Diagnostics
