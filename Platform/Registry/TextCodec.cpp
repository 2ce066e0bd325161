// Strict UTF-8 / UTF-16 conversions and ASCII case folding for hive files and key names.
#include "Platform/Registry/TextCodec.h"

#include <cstdint>

namespace Platform::Registry {

namespace {

// Decodes one scalar value at text[i]; advances i. Nothing for an ill-formed sequence.
std::optional<char32_t> NextScalar(std::string_view text, size_t& i)
{
    // The lead byte is read through uint8_t because char may be signed, so the range checks below
    // see 0x80 to 0xFF instead of negative values.
    const auto byte = [&](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint8_t lead = byte(i);
    if (lead < 0x80) {
        ++i;
        return lead;
    }
    size_t count = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // Leads 0xC0 and 0xC1 are refused here, since they could only start an overlong two-byte form;
    // leads above 0xF4 could only start a value above U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) {
        count = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        count = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        count = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    // Callers keep i below the size, so this subtraction cannot wrap; it refuses a sequence cut
    // off by the end of the text.
    if (text.size() - i - 1 < count)
        return std::nullopt;
    for (size_t k = 1; k <= count; ++k) {
        const uint8_t next = byte(i + k);
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        // Each continuation byte adds six bits; for C3 A9 the lead gives 0x03, then (0x03 << 6) |
        // 0x29 = 0xE9, and i moves on by 2.
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms the lead check cannot, such as E0 80 80 decoding to 0,
    // which is below 0x800.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    i += count + 1;
    return value;
}

}  // namespace

std::optional<std::u16string> TextCodec::Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // No scalar takes more UTF-16 units than UTF-8 bytes, so this reservation is never too small.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto scalar = NextScalar(text, i);
        if (!scalar)
            return std::nullopt;
        // Scalars above the BMP split into a surrogate pair; U+1F600 gives v = 0xF600, high 0xD800
        // + 0x3D = 0xD83D, low 0xDC00 + 0x200 = 0xDE00.
        if (*scalar >= 0x10000) {
            const char32_t v = *scalar - 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(*scalar));
        }
    }
    return out;
}

std::optional<std::string> TextCodec::Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t value = text[i];
        // A high surrogate must be followed directly by a low one, and a lone low surrogate is
        // refused below.
        if (value >= 0xD800 && value <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return std::nullopt;
            // The pair D83D DE00 recombines as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; i is then
            // stepped past the low half.
            value = 0x10000 + ((value - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (value >= 0xDC00 && value <= 0xDFFF) {
            return std::nullopt;
        }
        if (value < 0x80) {
            out.push_back(static_cast<char>(value));
        } else if (value < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (value >> 6)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else if (value < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (value >> 12)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (value >> 18)));
            out.push_back(static_cast<char>(0x80 | ((value >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((value >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (value & 0x3F)));
        }
    }
    return out;
}

bool TextCodec::IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        if (!NextScalar(text, i))
            return false;
    }
    return true;
}

std::string TextCodec::FoldAscii(std::string_view text)
{
    std::string out(text);
    // Only A to Z change, and every byte of a multi-byte UTF-8 sequence is 0x80 or above, so
    // non-ASCII text passes unaltered.
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

bool TextCodec::EqualFolded(std::string_view a, std::string_view b)
{
    // Folding keeps the length, so texts of different sizes can never match.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace Platform::Registry
