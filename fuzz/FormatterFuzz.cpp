// Fuzz target: arbitrary format text, narrow and wide, with a fixed set of arguments of mixed types.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ZQFramework/Utilities/Storage/Formatter.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every kind of argument, in an order that lets most conversions meet a match and a mismatch.
template <class Char>
std::basic_string<Char> FormatWithMixedArguments(const Char* format)
{
    static const ZQ::WString wide(u"wide \u00E9\xD83D\xDE00");
    static const int marker = 0;
    return ZQ::FormatText(format, 42, "narrow \xC3\xA9", -7, 2.5, u'\u20AC', u"utf16", int64_t{-9000000000},
                          'c', std::string("std"), &marker, 3u, wide, -1.0e300, nullptr,
                          std::u16string(u"\xDC00 lone"), uint64_t{0xFFFFFFFFFFFFFFFF}, 0.0f, true,
                          static_cast<const char*>(nullptr), 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string narrowFormat(reinterpret_cast<const char*>(data), size);
    const std::string narrow = FormatWithMixedArguments(narrowFormat.c_str());
    Check(narrow.size() <= ZQ::kMaxFormattedLength);

    // The same bytes read as UTF-16 units, little-endian.
    std::u16string wideFormat;
    for (size_t i = 0; i + 1 < size; i += 2)
        wideFormat.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    const std::u16string wide = FormatWithMixedArguments(wideFormat.c_str());
    Check(wide.size() <= ZQ::kMaxFormattedLength);

    // And each byte as one unit, so narrow-looking formats are also tried wide.
    std::u16string widened(narrowFormat.begin(), narrowFormat.end());
    for (char16_t& unit : widened)
        unit = static_cast<char16_t>(static_cast<uint8_t>(unit));
    Check(FormatWithMixedArguments(widened.c_str()).size() <= ZQ::kMaxFormattedLength);
    return 0;
}
