// The framework's own small versions of the C text functions, for UTF-16 and byte text alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZQ {

// The C runtime's case folding depends on the current locale; the framework
// never changes it, so only the ASCII letters ever change case.
constexpr char16_t ToUpperAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
}
constexpr char16_t ToLowerAscii(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}
constexpr char ToUpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
constexpr char ToLowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Lengths count the units before the first NUL; a null text has length 0.
size_t WcsLen(const char16_t* text);
size_t WcsLen(const char* text);
// As WcsLen, but stops counting at maxLength.
size_t WcsNLen(const char16_t* text, size_t maxLength);
size_t WcsNLen(const char* text, size_t maxLength);

// Ordinal comparison by unsigned units: -1, 0 or 1. A prefix sorts first.
int WcsCmp(const char16_t* a, const char16_t* b);
int WcsCmp(const char* a, const char* b);
// As WcsCmp on the ASCII-lower-cased units (the _wcsicmp rule in the default locale).
int WcsICmp(const char16_t* a, const char16_t* b);
int WcsICmp(const char* a, const char* b);

// The first or last occurrence of c; c == 0 finds the terminator. Null when absent.
const char16_t* WcsChr(const char16_t* text, char16_t c);
const char* WcsChr(const char* text, char c);
const char16_t* WcsRChr(const char16_t* text, char16_t c);
const char* WcsRChr(const char* text, char c);
// The first occurrence of needle; an empty needle is found at the start.
const char16_t* WcsStr(const char16_t* text, const char16_t* needle);
const char* WcsStr(const char* text, const char* needle);
// The length of the leading run made only of (WcsSpn) or free of (WcsCSpn) units of set.
size_t WcsSpn(const char16_t* text, const char16_t* set);
size_t WcsSpn(const char* text, const char* set);
size_t WcsCSpn(const char16_t* text, const char16_t* set);
size_t WcsCSpn(const char* text, const char* set);
// The first unit of text that belongs to set, or null.
const char16_t* WcsPBrk(const char16_t* text, const char16_t* set);
const char* WcsPBrk(const char* text, const char* set);

// Text to number in the manner of _wtoi, _atoi64 and _wtof, independent of any
// locale: leading blanks are skipped, as much of a number as there is is read,
// and 0 comes back when there is none. Integers saturate at their limits.
int32_t WToI(const char16_t* text);
int32_t WToI(const char* text);
int64_t WToI64(const char16_t* text);
int64_t WToI64(const char* text);
double WToF(const char16_t* text);
double WToF(const char* text);

}  // namespace ZQ
