// UTF-16 <-> UTF-8 conversions: the range converters and the whole-text helpers of the strings.
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// Written in place of each sequence or value that cannot be converted, always as one UTF-16 unit
// or three UTF-8 bytes.
constexpr char32_t kReplacementChar = 0xFFFD;
constexpr char32_t kMaxLegalUtf32 = 0x10FFFF;
constexpr char32_t kHighSurrogateStart = 0xD800;
constexpr char32_t kHighSurrogateEnd = 0xDBFF;
constexpr char32_t kLowSurrogateStart = 0xDC00;
constexpr char32_t kLowSurrogateEnd = 0xDFFF;

// Continuation bytes that follow a lead byte (up to 5 for the obsolete 6-byte forms).
constexpr uint8_t TrailingBytes(uint8_t lead)
{
    // Every byte below 0xC0 counts as a one-byte sequence, stray continuation bytes included;
    // IsLegalUtf8Sequence then rejects those continuation bytes.
    if (lead < 0xC0)
        return 0;
    if (lead < 0xE0)
        return 1;
    if (lead < 0xF0)
        return 2;
    if (lead < 0xF8)
        return 3;
    if (lead < 0xFC)
        return 4;
    return 5;
}

// What the lead and continuation bytes add beyond the code point, per sequence length.
constexpr char32_t kOffsetsFromUtf8[6] = {0x00000000, 0x00003080, 0x000E2080,
                                          0x03C82080, 0xFA082080, 0x82082080};

// Indexed by the sequence length: the marker OR-ed into the lead byte, such as 0xE0 for three
// bytes; lengths 0 and 1 add nothing.
constexpr uint8_t kFirstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

constexpr uint8_t Byte(char c)
{
    return static_cast<uint8_t>(c);
}

bool IsHighSurrogate(char32_t c)
{
    return c >= kHighSurrogateStart && c <= kHighSurrogateEnd;
}
bool IsLowSurrogate(char32_t c)
{
    return c >= kLowSurrogateStart && c <= kLowSurrogateEnd;
}

// The maximal prefix of a well-formed sequence at text[0..available): its length (at least 1),
// whether it is a whole sequence, and whether the text ended before the sequence did.
struct Utf8Prefix {
    std::size_t length;
    bool complete;
    bool truncated;
};

// Needs available of at least 1, since text[0] is read unconditionally. The allowed range of the
// second byte depends on the lead, so overlong forms (E0, F0), encoded surrogates (ED) and values
// above U+10FFFF (F4) end the prefix after one byte.
Utf8Prefix MaximalUtf8Prefix(const char* text, std::size_t available)
{
    const uint8_t lead = Byte(text[0]);
    std::size_t needed = 0;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    if (lead < 0x80)
        return {1, true, false};
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        // The continuation bytes 0x80 to 0xBF and the leads C0, C1 and F5 to FF are ill-formed on
        // their own, one byte at a time.
        return {1, false, false};
    }
    std::size_t length = 1;
    // Stops at the first byte out of range. For E2 82 41 the result is {2, false, false}, so E2 82
    // becomes one U+FFFD and 41 is read next; for E2 82 at the end of the text it is {2, false,
    // true}.
    while (length < needed && length < available) {
        const uint8_t b = Byte(text[length]);
        const uint8_t low = length == 1 ? secondLow : 0x80;
        const uint8_t high = length == 1 ? secondHigh : 0xBF;
        if (b < low || b > high)
            return {length, false, false};
        ++length;
    }
    return {length, length == needed, length < needed};
}

// The 3-byte form of a lone surrogate, as the lenient converter writes it.
void AppendSurrogateUtf8(std::string& out, char16_t unit)
{
    // Example: 0xD800 gives ED A0 80, the same bytes the general encoder writes for that value.
    out.push_back(static_cast<char>(0xE0 | (unit >> 12)));
    out.push_back(static_cast<char>(0x80 | ((unit >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
}

}  // namespace

ConversionResult ConvertUTF16toUTF8(const char16_t*& sourceStart, const char16_t* sourceEnd,
                                    char*& targetStart, char* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const char16_t* source = sourceStart;
    char* target = targetStart;
    while (source < sourceEnd) {
        // Kept so that every early stop leaves sourceStart on the unit that began the unconverted
        // character.
        const char16_t* const oldSource = source;
        char32_t ch = *source++;
        if (IsHighSurrogate(ch)) {
            if (source >= sourceEnd) {
                // The pair may continue in text not given yet.
                source = oldSource;
                result = sourceExhausted;
                break;
            }
            const char32_t ch2 = *source;
            if (IsLowSurrogate(ch2)) {
                // Example: D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = U+1F600.
                ch = ((ch - kHighSurrogateStart) << 10) + (ch2 - kLowSurrogateStart) + 0x10000;
                ++source;
            } else if (flags == strictConversion) {
                source = oldSource;
                result = sourceIllegal;
                break;
            }
        } else if (flags == strictConversion && IsLowSurrogate(ch)) {
            source = oldSource;
            result = sourceIllegal;
            break;
        }

        std::ptrdiff_t bytesToWrite;
        if (ch < 0x80) {
            bytesToWrite = 1;
        } else if (ch < 0x800) {
            bytesToWrite = 2;
        } else if (ch < 0x10000) {
            bytesToWrite = 3;
        } else if (ch < 0x110000) {
            bytesToWrite = 4;
        } else {
            bytesToWrite = 3;
            ch = kReplacementChar;
        }
        // Room is checked before anything is written, so a character is written whole or not at
        // all, and the source is rewound to it.
        if (targetEnd - target < bytesToWrite) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        // Bytes are filled from the last one backwards. Each continuation byte takes the low six
        // bits with the 10 marker, and what is left goes into the lead. Example: U+20AC gives AC,
        // then 82, then 0x02 | 0xE0 = E2, so E2 82 AC.
        target += bytesToWrite;
        char* out = target;
        for (std::ptrdiff_t i = bytesToWrite; i > 1; --i) {
            *--out = static_cast<char>((ch | 0x80) & 0xBF);
            ch >>= 6;
        }
        *--out = static_cast<char>(ch | kFirstByteMark[bytesToWrite]);
    }
    sourceStart = source;
    targetStart = target;
    return result;
}

bool IsLegalUtf8Sequence(const char* bytes, int32_t length)
{
    if (bytes == nullptr || length < 1 || length > 4)
        return false;
    // The prefix must also take every byte given, so C3 A9 41 with length 3 fails even though C3
    // A9 is well formed.
    const Utf8Prefix prefix = MaximalUtf8Prefix(bytes, static_cast<std::size_t>(length));
    return prefix.complete && prefix.length == static_cast<std::size_t>(length);
}

ConversionResult ConvertUTF8toUTF16(const char*& sourceStart, const char* sourceEnd, char16_t*& targetStart,
                                    char16_t* targetEnd, ConversionFlags flags)
{
    ConversionResult result = conversionOK;
    const char* source = sourceStart;
    char16_t* target = targetStart;
    while (source < sourceEnd) {
        // A lead announcing more bytes than remain gives sourceExhausted even when the lead is not
        // legal at all, such as FF near the end; DecodeUtf8Lenient tells these cases apart with
        // MaximalUtf8Prefix.
        const uint8_t extraBytesToRead = TrailingBytes(Byte(*source));
        if (extraBytesToRead >= sourceEnd - source) {
            result = sourceExhausted;
            break;
        }
        // Only lengths 1 to 4 can pass, so the five- and six-byte forms that TrailingBytes counts
        // always end here as sourceIllegal.
        if (!IsLegalUtf8Sequence(source, extraBytesToRead + 1)) {
            result = sourceIllegal;
            break;
        }
        const char* const oldSource = source;
        char32_t ch = 0;
        // Summing the shifted bytes with their markers and then subtracting the offset for that
        // length yields the code point. Example: C3 A9 gives (0xC3 << 6) + 0xA9 = 0x3169, less
        // 0x3080 = U+00E9.
        for (int i = 0; i <= extraBytesToRead; ++i) {
            ch <<= 6;
            ch += Byte(*source++);
        }
        ch -= kOffsetsFromUtf8[extraBytesToRead];

        // Every character needs at least one unit; the source is rewound so the character can be
        // retried with more room.
        if (target >= targetEnd) {
            source = oldSource;
            result = targetExhausted;
            break;
        }
        if (ch <= 0xFFFF) {
            if (ch >= kHighSurrogateStart && ch <= kLowSurrogateEnd) {
                if (flags == strictConversion) {
                    source = oldSource;
                    result = sourceIllegal;
                    break;
                }
                *target++ = static_cast<char16_t>(kReplacementChar);
            } else {
                *target++ = static_cast<char16_t>(ch);
            }
        } else if (ch > kMaxLegalUtf32) {
            if (flags == strictConversion) {
                source = oldSource;
                result = sourceIllegal;
                break;
            }
            *target++ = static_cast<char16_t>(kReplacementChar);
        } else {
            // A supplementary character takes two units: U+1F600 becomes D83D DE00.
            if (targetEnd - target < 2) {
                source = oldSource;
                result = targetExhausted;
                break;
            }
            ch -= 0x10000;
            *target++ = static_cast<char16_t>((ch >> 10) + kHighSurrogateStart);
            *target++ = static_cast<char16_t>((ch & 0x3FF) + kLowSurrogateStart);
        }
    }
    sourceStart = source;
    targetStart = target;
    return result;
}

ConversionResult DecodeUtf8Lenient(std::string_view text, std::u16string& out, Utf8CutTail cutTail)
{
    // Never more units than bytes, so the converter never runs out of target.
    out.assign(text.size(), u'\0');
    ConversionResult overall = conversionOK;
    const char* source = text.data();
    const char* const sourceEnd = source + text.size();
    char16_t* const targetBegin = out.data();
    char16_t* target = targetBegin;
    // Each pass converts as far as the checks allow. The step's own code does not tell a cut-off
    // tail from an ill-formed sequence, so the remaining bytes are measured again with
    // MaximalUtf8Prefix.
    while (source < sourceEnd) {
        const ConversionResult step = ConvertUTF8toUTF16(source, sourceEnd, target, targetBegin + out.size(),
                                                         lenientConversion);
        if (step == conversionOK)
            break;
        const Utf8Prefix bad = MaximalUtf8Prefix(source, static_cast<std::size_t>(sourceEnd - source));
        // Only a prefix that runs into the end of the text is truncated, so this branch ends the
        // decoding. Overall stays sourceIllegal when something was replaced before.
        if (bad.truncated) {
            if (overall == conversionOK)
                overall = sourceExhausted;
            if (cutTail == Utf8CutTail::Replace)
                *target++ = static_cast<char16_t>(kReplacementChar);
            source = sourceEnd;
            break;
        }
        overall = sourceIllegal;
        *target++ = static_cast<char16_t>(kReplacementChar);
        // Skips the whole maximal prefix, at least one byte, so the loop always advances.
        source += bad.length;
    }
    // Trims the unused tail of the buffer that was sized for the worst case.
    out.resize(static_cast<std::size_t>(target - targetBegin));
    return overall;
}

ConversionResult EncodeUtf8Lenient(std::u16string_view text, std::string& out)
{
    // At most 3 bytes per unit (a pair takes 4 bytes for 2 units).
    out.assign(text.size() * 3, '\0');
    ConversionResult overall = conversionOK;
    const char16_t* source = text.data();
    const char16_t* const sourceEnd = source + text.size();
    char* const targetBegin = out.data();
    char* target = targetBegin;
    // This first pass only classifies. A pair is skipped as one unit. A final lone high surrogate
    // gives sourceExhausted when nothing went wrong before it, and any other unpaired surrogate
    // gives sourceIllegal.
    for (const char16_t* unit = source; unit < sourceEnd; ++unit) {
        const bool high = IsHighSurrogate(*unit);
        if (high && unit + 1 < sourceEnd && IsLowSurrogate(unit[1])) {
            ++unit;
        } else if (high || IsLowSurrogate(*unit)) {
            overall = (high && unit + 1 == sourceEnd && overall == conversionOK) ? sourceExhausted
                                                                                 : sourceIllegal;
        }
    }
    // Lenient conversion encodes every unpaired surrogate except a final high one, and three bytes
    // per unit is always enough room. So this one call stops only at the end of the text or at
    // that final unit.
    const ConversionResult step = ConvertUTF16toUTF8(source, sourceEnd, target, targetBegin + out.size(),
                                                     lenientConversion);
    // The resize has to come before the append, because out was sized for the worst case.
    out.resize(static_cast<std::size_t>(target - targetBegin));
    if (step == sourceExhausted) {
        // Only a final lone high surrogate stops the lenient converter: keep it as its own sequence.
        AppendSurrogateUtf8(out, *source);
    }
    return overall;
}

std::u16string Utf8ToUtf16Text(std::string_view text)
{
    std::u16string out;
    // The status is dropped, so ill-formed input shows only as U+FFFD in the result.
    DecodeUtf8Lenient(text, out);
    return out;
}

std::string Utf16ToUtf8Text(std::u16string_view text)
{
    std::string out;
    // The status is dropped; unpaired surrogates are still encoded, each as its own three bytes.
    EncodeUtf8Lenient(text, out);
    return out;
}

}  // namespace ZQ
