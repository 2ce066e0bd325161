// ZQ::IDebugOutputSink: where debug text goes when no UDP destination is set (the debugger-output stand-in).
#pragma once

#include <memory>
#include <string_view>

namespace ZQ {

class IDebugOutputSink {
public:
    virtual ~IDebugOutputSink() = default;
    // One flushed text each; called from any thread, possibly while a stream buffer is locked,
    // so a sink must not write to the debug streams itself.
    virtual void Output(std::string_view text) = 0;
    virtual void Output(std::u16string_view text) = 0;
};

// Installs a sink for the whole process and returns the one it replaces; a null sink restores the
// default, which writes to standard error only when the environment variable ZQ_DEBUG_LOG is set
// (to anything but "", "0" or "off"), and otherwise drops the text, so the program stays silent.
std::shared_ptr<IDebugOutputSink> SetDebugOutputSink(std::shared_ptr<IDebugOutputSink> sink);

// The stand-ins of OutputDebugStringA and OutputDebugStringW: the text up to its NUL goes to the sink.
void OutputDebugText(const char* text);
void OutputDebugText(const char16_t* text);

}  // namespace ZQ
