// Fuzz target: UTF-8 bytes decoded into a wide string, and the range converters on the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool IsWellFormedUtf16(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

// The range converter with a small target: pointers stay in range and every code is specified.
void CheckRangeConversion(std::string_view bytes, ZQ::ConversionFlags flags, std::size_t room)
{
    std::vector<char16_t> target(room);
    const char* source = bytes.data();
    const char* const sourceEnd = bytes.data() + bytes.size();
    char16_t* out = target.data();
    const ZQ::ConversionResult result = ZQ::ConvertUTF8toUTF16(source, sourceEnd, out, target.data() + room,
                                                               flags);
    Check(result >= ZQ::conversionOK && result <= ZQ::sourceIllegal);
    Check(source >= bytes.data() && source <= sourceEnd);
    Check(out >= target.data() && out <= target.data() + room);
    Check((result == ZQ::conversionOK) == (source == sourceEnd));
    const std::u16string_view produced(target.data(), static_cast<std::size_t>(out - target.data()));
    if (flags == ZQ::strictConversion)
        Check(IsWellFormedUtf16(produced));

    // What was converted encodes back to exactly the bytes consumed (strict input only: lenient
    // mode may have replaced characters).
    if (flags == ZQ::strictConversion) {
        std::vector<char> back(produced.size() * 3 + 1);
        const char16_t* in = produced.data();
        char* backOut = back.data();
        const ZQ::ConversionResult again = ZQ::ConvertUTF16toUTF8(
            in, produced.data() + produced.size(), backOut, back.data() + back.size(), ZQ::strictConversion);
        Check(again == ZQ::conversionOK);
        Check(std::string_view(back.data(), static_cast<std::size_t>(backOut - back.data())) ==
              std::string_view(bytes.data(), static_cast<std::size_t>(source - bytes.data())));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    // The wide string's constructor reads a C string: the text up to the first NUL.
    const std::string_view text(bytes.c_str());
    const ZQ::WString wide(text.data());
    const std::u16string decoded = ZQ::Utf8ToUtf16Text(text);
    Check(wide.GetLength() == decoded.size());
    Check(std::u16string_view(wide.GetString(), wide.GetLength()) == decoded);
    Check(IsWellFormedUtf16(decoded));

    // Decoded text is well formed, so its UTF-8 form decodes to it again.
    const ZQ::NString utf8 = wide.ToUtf8();
    const std::string reencoded(utf8.GetString(), utf8.GetLength());
    std::u16string again;
    Check(ZQ::DecodeUtf8Lenient(reencoded, again) == ZQ::conversionOK);
    Check(again == decoded);
    std::u16string direct;
    if (ZQ::DecodeUtf8Lenient(text, direct) == ZQ::conversionOK)
        Check(reencoded == text);

    for (std::size_t room : {std::size_t{1}, std::size_t{3}, bytes.size() + 1}) {
        CheckRangeConversion(bytes, ZQ::strictConversion, room);
        CheckRangeConversion(bytes, ZQ::lenientConversion, room);
    }
    return 0;
}
