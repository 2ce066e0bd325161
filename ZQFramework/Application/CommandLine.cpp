// ZQ::CommandLine: quoting by the option finder's rule, lossless argv decoding, and the reverse split.
#include "ZQFramework/Application/CommandLine.h"

#include <string>

#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ {

namespace {

// An empty argument is quoted so that it reads back as "": in Split, a quote alone marks an
// argument as present.
bool NeedsQuotes(std::u16string_view text)
{
    return text.empty() || text.find(u' ') != std::u16string_view::npos ||
           text.find(u'"') != std::u16string_view::npos;
}

std::u16string Quoted(std::u16string_view text)
{
    std::u16string out(1, u'"');
    for (const char16_t unit : text) {
        // Each '"' is doubled, so Split turns '""' inside quotes back into one '"'.
        if (unit == u'"')
            out += u'"';
        out += unit;
    }
    out += u'"';
    return out;
}

}  // namespace

WString CommandLine::Quote(const WString& argument)
{
    const std::u16string_view text(argument.GetString(), argument.GetLength());
    if (!NeedsQuotes(text))
        return argument;
    const size_t equals = text.find(u'=');
    // Only the value is quoted, so the option's name stays a word of its own on the line.
    if (text[0] == u'-' && equals != std::u16string_view::npos && !NeedsQuotes(text.substr(0, equals + 1))) {
        const std::u16string_view value = text.substr(equals + 1);
        if (!value.empty())
            return WString((std::u16string(text.substr(0, equals + 1)) + Quoted(value)).c_str());
    }
    return WString(Quoted(text).c_str());
}

WString CommandLine::Build(int argc, const char* const* argv)
{
    WString line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line += WString(u" ");
        // Arguments are joined by single spaces, each quoted only when needed.
        line += Quote(PathBytes::Decode(argv[i]));
    }
    return line;
}

std::vector<WString> CommandLine::Split(const WString& line)
{
    const char16_t* units = line.GetString();
    const size_t length = line.GetLength();
    std::vector<WString> arguments;
    std::u16string current;
    bool inArgument = false;
    bool quoted = false;
    for (size_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (unit == u'"') {
            inArgument = true;
            // Only inside quotes does '""' stand for a '"'; outside them the two quotes open and
            // close an empty stretch, which still yields an argument.
            if (quoted && i + 1 < length && units[i + 1] == u'"') {
                current += u'"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (unit == u' ' && !quoted) {
            if (inArgument)
                arguments.emplace_back(current.c_str());
            current.clear();
            inArgument = false;
        } else {
            current += unit;
            inArgument = true;
        }
    }
    // The last argument has no space after it and is added here.
    if (inArgument)
        arguments.emplace_back(current.c_str());
    return arguments;
}

}  // namespace ZQ
