// UTF-16 <-> UTF-8 conversions: the range converters and the whole-text helpers of the strings.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ZQ {

enum ConversionResult : int32_t {
    conversionOK = 0,     // the whole source was converted
    sourceExhausted = 1,  // the source ends inside a character
    targetExhausted = 2,  // no room in the target for the next character
    sourceIllegal = 3,    // an ill-formed or (strict mode) disallowed character
};

enum ConversionFlags : int32_t {
    strictConversion = 0,
    lenientConversion = 1,
};

// Converts the half-open range [sourceStart, sourceEnd) into [targetStart, targetEnd).
// Both start pointers are advanced past what was consumed and produced; on results 1, 2 and 3
// sourceStart stands at the start of the character that was not converted.
// Pairs of surrogates become one 4-byte sequence; an unpaired surrogate is sourceIllegal when
// strict and is encoded as its own 3-byte sequence when lenient; a high surrogate that is the
// last unit gives sourceExhausted in both modes.
ConversionResult ConvertUTF16toUTF8(const char16_t*& sourceStart, const char16_t* sourceEnd,
                                    char*& targetStart, char* targetEnd, ConversionFlags flags);

// Every sequence must pass IsLegalUtf8Sequence in both modes (else sourceIllegal); a sequence
// running past sourceEnd gives sourceExhausted. Lenient mode turns an encoded surrogate or a value
// above U+10FFFF into U+FFFD where strict mode reports sourceIllegal.
ConversionResult ConvertUTF8toUTF16(const char*& sourceStart, const char* sourceEnd, char16_t*& targetStart,
                                    char16_t* targetEnd, ConversionFlags flags);

// True when bytes[0..length) is exactly one well-formed UTF-8 sequence of 1 to 4 bytes.
bool IsLegalUtf8Sequence(const char* bytes, int32_t length);

// Whole-text conversions for the framework strings (lenient, never stop early).

// What to do with a sequence cut off by the end of the text.
enum class Utf8CutTail {
    Replace,  // one U+FFFD, like any other ill-formed sequence
    Drop,     // nothing: for texts cut at a byte count (a prefix of longer UTF-8 text)
};

// Decodes the whole UTF-8 text into out (replacing its contents). Each ill-formed sequence
// (its maximal well-formed prefix, or one stray byte) becomes one U+FFFD and decoding goes on.
// NUL bytes are decoded like any other character. Returns conversionOK when the text was well
// formed, sourceIllegal when something was replaced, sourceExhausted when only a cut-off final
// sequence was replaced or dropped.
ConversionResult DecodeUtf8Lenient(std::string_view text, std::u16string& out,
                                   Utf8CutTail cutTail = Utf8CutTail::Replace);

// Encodes the whole UTF-16 text as UTF-8 into out (replacing its contents). An unpaired
// surrogate, the last unit included, becomes its own 3-byte sequence. Returns conversionOK, or
// sourceIllegal when an unpaired surrogate was met (sourceExhausted when the only one was a
// high surrogate at the end).
ConversionResult EncodeUtf8Lenient(std::u16string_view text, std::string& out);

// The same, returning the converted text only.
std::u16string Utf8ToUtf16Text(std::string_view text);
std::string Utf16ToUtf8Text(std::u16string_view text);

}  // namespace ZQ
