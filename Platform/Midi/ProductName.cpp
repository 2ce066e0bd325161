// Conversion of a backend's UTF-8 device name to the fixed UTF-16 product name of the caps.
#include "Platform/Midi/ProductName.h"

namespace Platform::Midi {

namespace {

// Substituted for each malformed UTF-8 sequence when decoding, and for each unpaired surrogate in
// ToUtf8.
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at pos and advances pos; malformed input yields U+FFFD for one byte.
char32_t DecodeOne(std::string_view s, size_t& pos)
{
    const auto lead = static_cast<uint8_t>(s[pos]);
    size_t extra = 0;
    char32_t cp = 0;
    // A byte below 0x80 is its own code point, so ASCII passes through one byte at a time.
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    // The lead byte's high bits give the number of continuation bytes: 110xxxxx one, 1110xxxx two,
    // 11110xxx three. A stray continuation byte or 0xF8 and above falls to the else branch.
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07;
    } else {
        ++pos;
        return kReplacement;
    }
    // The last continuation byte sits at pos + extra, so that index must be below size. For
    // example, a lone "\xC3" at the end has pos 0, extra 1 and size 1, and gives U+FFFD.
    if (pos + extra >= s.size()) {
        ++pos;
        return kReplacement;
    }
    for (size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<uint8_t>(s[pos + i]);
        if ((next & 0xC0) != 0x80) {
            // Only the lead byte is consumed, so the byte that broke the sequence is decoded
            // afresh on the next call.
            ++pos;
            return kReplacement;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates. For example, C0 80
    // decodes to 0, which is below the two-byte minimum 0x80.
    static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return kReplacement;
    }
    pos += extra + 1;
    return cp;
}

}  // namespace

std::u16string ProductName::ToUtf16(std::string_view utf8)
{
    std::u16string out;
    size_t pos = 0;
    while (pos < utf8.size()) {
        const char32_t cp = DecodeOne(utf8, pos);
        if (cp >= 0x10000) {
            // Splits into a surrogate pair. U+1F3B9 minus 0x10000 is 0xF3B9; 0xF3B9 >> 10 is 0x3C,
            // giving 0xD83C, and 0xF3B9 & 0x3FF is 0x3B9, giving 0xDFB9.
            out.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

void ProductName::Fill(std::string_view utf8, char16_t (&out)[kProductNameUnits])
{
    const std::u16string wide = ToUtf16(utf8);
    size_t n = wide.size() < kProductNameUnits - 1 ? wide.size() : kProductNameUnits - 1;
    // Only when the name was actually cut: with 30 BMP units followed by one emoji, wide has 32
    // units and n is 31. wide[30] is then a high surrogate, so n drops to 30.
    if (n > 0 && n < wide.size() && wide[n - 1] >= 0xD800 && wide[n - 1] <= 0xDBFF) {
        --n;
    }
    // Zero-fills the whole array past n, so at least the last unit is always zero.
    for (size_t i = 0; i < kProductNameUnits; ++i) {
        out[i] = i < n ? wide[i] : u'\0';
    }
}

std::string ProductName::ToUtf8(const char16_t (&name)[kProductNameUnits])
{
    std::string out;
    for (size_t i = 0; i < kProductNameUnits && name[i] != 0; ++i) {
        char32_t cp = name[i];
        // A high surrogate is paired only when a low surrogate follows inside the array; any other
        // surrogate becomes U+FFFD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < kProductNameUnits && name[i + 1] >= 0xDC00 &&
            name[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        // Encodes in 1 to 4 bytes by range; code points here never exceed 0x10FFFF.
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

}  // namespace Platform::Midi
