// PathBytes: UTF-8 with undecodable bytes escaped to U+DC80-U+DCFF, and back.
#include "ZQFramework/Utilities/Storage/PathBytes.h"

#include <cstdint>

#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length a lead byte announces, 0 for a byte that starts no sequence.
int32_t SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

bool IsEscapedByte(char16_t unit)
{
    return unit >= 0xDC80 && unit <= 0xDCFF;
}

}  // namespace

WString PathBytes::Decode(std::string_view bytes)
{
    std::u16string out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int32_t length = SequenceLength(lead);
        if (length > 0 && i + static_cast<size_t>(length) <= bytes.size() &&
            IsLegalUtf8Sequence(bytes.data() + i, length)) {
            // Strict: an encoded surrogate is no character of a path and is kept as bytes.
            const char* source = bytes.data() + i;
            char16_t units[2] = {};
            char16_t* target = units;
            if (ConvertUTF8toUTF16(source, source + length, target, units + 2, strictConversion) ==
                conversionOK) {
                out.append(units, target);
                i += static_cast<size_t>(length);
                continue;
            }
        }
        out.push_back(static_cast<char16_t>(kEscapeBase + lead));
        ++i;
    }
    return WString(out.c_str());
}

std::string PathBytes::Encode(const WString& path)
{
    const char16_t* units = path.GetString();
    const size_t length = path.GetLength();
    std::string out;
    out.reserve(length);
    size_t runStart = 0;
    auto flushRun = [&](size_t end) {
        if (end > runStart) {
            std::string piece;
            (void)EncodeUtf8Lenient(std::u16string_view(units + runStart, end - runStart), piece);
            out += piece;
        }
    };
    for (size_t i = 0; i < length; ++i) {
        // A low surrogate right after a high one is half of a pair, not an escaped byte.
        const bool paired = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
        if (IsEscapedByte(units[i]) && !paired) {
            flushRun(i);
            out.push_back(static_cast<char>(units[i] - kEscapeBase));
            runStart = i + 1;
        }
    }
    flushRun(length);
    return out;
}

}  // namespace ZQ
