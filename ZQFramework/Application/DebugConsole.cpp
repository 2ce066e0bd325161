// ZQ::CreateDebugConsole: the debug log on standard error; the "-DEBUG_CONSOLE" options read from the line.
#include "ZQFramework/Application/DebugConsole.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <streambuf>

#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/System/DebugOutputSink.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

constexpr std::string_view kOption = "-DEBUG_CONSOLE";
constexpr std::string_view kRemoteOption = "-DEBUG_CONSOLE:";
constexpr int64_t kLargestPort = 65535;

std::string UpperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return upper;
}

bool IsCSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// atoi's reading in the C locale, without its undefined overflow: the value, or nothing when it is
// out of the port range.
int32_t ReadPort(std::string_view text)
{
    size_t at = 0;
    while (at < text.size() && IsCSpace(text[at]))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        if (value > kLargestPort) {
            gDebugLog.WriteNarrow("-DEBUG_CONSOLE: the port is not a port number; no remote log\n");
            return 0;
        }
    }
    // A negative port leaves the remote log off as 0 does.
    return negative ? static_cast<int32_t>(-value) : static_cast<int32_t>(value);
}

// Every debug text to standard error as UTF-8.
class ConsoleSink final : public IDebugOutputSink {
public:
    void Output(std::string_view text) override { Write(text); }
    void Output(std::u16string_view text) override { Write(Utf16ToUtf8Text(text)); }

private:
    static void Write(std::string_view text)
    {
        if (text.empty())
            return;
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fflush(stderr);
    }
};

// Wide text written to it reaches standard error as UTF-8, each flush at once.
class Utf8ErrorBuffer final : public std::basic_streambuf<char16_t> {
protected:
    int_type overflow(int_type unit) override
    {
        if (traits_type::eq_int_type(unit, traits_type::eof()))
            return traits_type::not_eof(unit);
        mPending.push_back(traits_type::to_char_type(unit));
        if (mPending.back() == u'\n')
            (void)sync();
        return unit;
    }
    std::streamsize xsputn(const char16_t* units, std::streamsize count) override
    {
        mPending.append(units, static_cast<size_t>(count));
        if (mPending.find(u'\n') != std::u16string::npos)
            (void)sync();
        return count;
    }
    int sync() override
    {
        // A lone high surrogate at the end waits for its partner.
        size_t take = mPending.size();
        if (take > 0 && mPending[take - 1] >= 0xD800 && mPending[take - 1] <= 0xDBFF)
            --take;
        const std::string text = Utf16ToUtf8Text(std::u16string_view(mPending).substr(0, take));
        mPending.erase(0, take);
        std::fwrite(text.data(), 1, text.size(), stderr);
        return std::fflush(stderr) == 0 ? 0 : -1;
    }

private:
    std::u16string mPending;
};

}  // namespace

DebugConsoleOption ParseDebugConsoleOption(std::string_view commandLine)
{
    const std::string text = UpperAscii(commandLine);
    DebugConsoleOption option;
    if (text.find(kOption) == std::string::npos)
        return option;
    const size_t found = text.find(kRemoteOption);
    if (found == std::string::npos) {
        option.kind = DebugConsoleOption::Kind::Console;
        return option;
    }
    const size_t start = found + kRemoteOption.size();
    const size_t blank = text.find(' ', start);
    const size_t end = blank == std::string::npos ? text.size() : blank;
    // The colon is searched past the blank too: a later option's colon gives a port and no host.
    const size_t colonFound = text.find(':', start);
    const size_t colon = colonFound == std::string::npos ? end : colonFound;
    if (colon - start <= 1) {
        option.kind = DebugConsoleOption::Kind::Ignored;
        return option;
    }
    option.kind = DebugConsoleOption::Kind::Remote;
    option.port = ReadPort(std::string_view(text).substr(start, colon - start));
    if (colon + 1 < end)
        option.host = text.substr(colon + 1, end - colon - 1);
    return option;
}

void CreateDebugConsole(DebugLog& log)
{
    // Immortal: debug text may be written until the very end of the process.
    static std::basic_ostream<char16_t>* const wideError = new std::basic_ostream<char16_t>(
        new Utf8ErrorBuffer);
    static const std::shared_ptr<IDebugOutputSink> sink = std::make_shared<ConsoleSink>();
    log.SetNarrowOutput(&std::cerr);
    log.SetWideOutput(wideError);
    (void)SetDebugOutputSink(sink);
}

void ApplyDebugConsoleOption(const DebugConsoleOption& option, DebugLog& log)
{
    switch (option.kind) {
    case DebugConsoleOption::Kind::Console:
        CreateDebugConsole(log);
        break;
    case DebugConsoleOption::Kind::Remote:
        if (!option.host.empty())
            log.SetHost(option.host);
        log.SetPort(option.port);
        break;
    case DebugConsoleOption::Kind::None:
    case DebugConsoleOption::Kind::Ignored:
        break;
    }
}

}  // namespace ZQ
