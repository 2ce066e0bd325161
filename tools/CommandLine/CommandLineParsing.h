// Parsing helpers shared by the tools' command lines: numbers and separated fields.
#pragma once

#include <charconv>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tools {

// A command line the tool cannot use; the text says why.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Decimal, or hexadecimal after "0x"; the whole text must be the number.
inline uint64_t ParseNumber(const std::string& text)
{
    uint64_t value = 0;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* first = text.data() + (hex ? 2 : 0);
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value, hex ? 16 : 10);
    if (error != std::errc() || end != last || first == last)
        throw UsageError("not a number: \"" + text + "\"");
    return value;
}

inline uint32_t ParseU32(const std::string& text)
{
    const uint64_t value = ParseNumber(text);
    if (value > 0xFFFFFFFFu)
        throw UsageError("number does not fit 32 bits: \"" + text + "\"");
    return static_cast<uint32_t>(value);
}

// The fields between separators; empty fields stay ("a::b" gives three).
inline std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(separator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + 1;
    }
}

}  // namespace Tools
