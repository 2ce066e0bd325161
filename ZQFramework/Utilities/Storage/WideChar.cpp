// Text functions over UTF-16 and byte text, free of the C runtime's locale.
#include "ZQFramework/Utilities/Storage/WideChar.h"

#include <locale.h>
#include <stdlib.h>

#include <limits>
#include <string>
#include <type_traits>

#include "ZQFramework/Utilities/Storage/ClassicLocale.h"

namespace ZQ {

namespace {

// Code units are compared as unsigned values, so a byte of 0xE9 sorts after 'a' even where char is
// signed.
template <class C>
using Unit = std::make_unsigned_t<C>;

template <class C>
size_t Len(const C* text)
{
    if (!text)
        return 0;
    const C* p = text;
    while (*p)
        ++p;
    return static_cast<size_t>(p - text);
}

template <class C>
size_t NLen(const C* text, size_t maxLength)
{
    if (!text)
        return 0;
    size_t n = 0;
    // Stops at maxLength even when no NUL was met, so the text need not be terminated within that
    // many units.
    while (n < maxLength && text[n])
        ++n;
    return n;
}

template <class C, class Fold>
int Cmp(const C* a, const C* b, Fold fold)
{
    // A null argument compares as the empty text.
    const C empty = 0;
    if (!a)
        a = &empty;
    if (!b)
        b = &empty;
    for (;; ++a, ++b) {
        const auto ua = static_cast<Unit<C>>(fold(*a));
        const auto ub = static_cast<Unit<C>>(fold(*b));
        if (ua != ub)
            return ua < ub ? -1 : 1;
        // Equal units that are zero mean both texts ended together; the result is only ever -1, 0
        // or 1.
        if (ua == 0)
            return 0;
    }
}

template <class C>
const C* Chr(const C* text, C c)
{
    for (;; ++text) {
        // Tested before the end check, so searching for 0 returns the address of the terminator.
        if (*text == c)
            return text;
        if (*text == 0)
            return nullptr;
    }
}

template <class C>
const C* RChr(const C* text, C c)
{
    const C* found = nullptr;
    for (;; ++text) {
        if (*text == c)
            found = text;
        if (*text == 0)
            return found;
    }
}

template <class C>
bool InSet(const C* set, C c)
{
    for (; *set; ++set)
        if (*set == c)
            return true;
    return false;
}

template <class C>
const C* Str(const C* text, const C* needle)
{
    // An empty needle matches at the start of the text.
    if (!*needle)
        return text;
    for (; *text; ++text) {
        const C* t = text;
        const C* n = needle;
        // The inner loop also stops at the end of the text, since a NUL there differs from any
        // remaining needle unit.
        while (*n && *t == *n) {
            ++t;
            ++n;
        }
        if (!*n)
            return text;
    }
    return nullptr;
}

template <class C>
size_t Spn(const C* text, const C* set, bool inside)
{
    size_t n = 0;
    // With inside set, counts leading units found in set; without it, leading units not in set:
    // for "aab" and "a" these are 2 and 0.
    while (text[n] && InSet(set, text[n]) == inside)
        ++n;
    return n;
}

template <class C>
bool IsBlank(C c)
{
    // The six blanks of the C locale, tested directly so the result never depends on the current
    // locale.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

template <class C>
const C* SkipBlanks(const C* text)
{
    while (IsBlank(*text))
        ++text;
    return text;
}

template <class C, class Int>
Int ToInt(const C* text)
{
    if (!text)
        return 0;
    text = SkipBlanks(text);
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = (*text++ == '-');
    using U = std::make_unsigned_t<Int>;
    // The magnitude may reach one past the largest value (the smallest negative one).
    const U limit = static_cast<U>(std::numeric_limits<Int>::max()) + (negative ? 1u : 0u);
    U value = 0;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text) {
        const U digit = static_cast<U>(*text - '0');
        // value > (limit - digit) / 10 holds exactly when value * 10 + digit would exceed limit:
        // for "-2147483648" in 32 bits the limit is 2147483648, and at the last digit (2147483648
        // - 8) / 10 is 214748364, not below the value, so the digit is taken; for "2147483648" the
        // limit is one less and the result saturates.
        if (saturated || value > (limit - digit) / 10) {
            saturated = true;
            // Further digits are still consumed but change nothing.
            continue;
        }
        value = value * 10 + digit;
    }
    if (saturated)
        return negative ? std::numeric_limits<Int>::min() : std::numeric_limits<Int>::max();
    // Negation runs on the unsigned magnitude, so 2147483648 becomes the lowest int32 without
    // signed overflow; text with no digits gives 0.
    return negative ? static_cast<Int>(0 - value) : static_cast<Int>(value);
}

template <class C>
double ToDouble(const C* text)
{
    if (!text)
        return 0.0;
    text = SkipBlanks(text);
    // A number is made of ASCII letters, digits, signs and the point only.
    std::string ascii;
    // Letters let exponents and words such as inf or nan through; any other unit, a comma or a
    // non-ASCII unit included, ends the run, so "1,5" parses as 1.
    for (; *text; ++text) {
        const auto u = static_cast<Unit<C>>(*text);
        const bool part = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                          u == '+' || u == '-' || u == '.';
        if (!part)
            break;
        ascii.push_back(static_cast<char>(u));
    }
    if (ascii.empty())
        return 0.0;
    // The classic locale keeps the point as the decimal separator whatever the process locale;
    // strtod_l stops at the first character it cannot use, so "1.5abc" gives 1.5.
    return strtod_l(ascii.c_str(), nullptr, ClassicLocale());
}

constexpr auto kNoFold = [](auto c) { return c; };
constexpr auto kLowerFold = [](auto c) { return ToLowerAscii(c); };

}  // namespace

size_t WcsLen(const char16_t* text)
{
    return Len(text);
}
size_t WcsLen(const char* text)
{
    return Len(text);
}
size_t WcsNLen(const char16_t* text, size_t maxLength)
{
    return NLen(text, maxLength);
}
size_t WcsNLen(const char* text, size_t maxLength)
{
    return NLen(text, maxLength);
}

int WcsCmp(const char16_t* a, const char16_t* b)
{
    return Cmp(a, b, kNoFold);
}
int WcsCmp(const char* a, const char* b)
{
    return Cmp(a, b, kNoFold);
}
int WcsICmp(const char16_t* a, const char16_t* b)
{
    return Cmp(a, b, kLowerFold);
}
int WcsICmp(const char* a, const char* b)
{
    return Cmp(a, b, kLowerFold);
}

const char16_t* WcsChr(const char16_t* text, char16_t c)
{
    return Chr(text, c);
}
const char* WcsChr(const char* text, char c)
{
    return Chr(text, c);
}
const char16_t* WcsRChr(const char16_t* text, char16_t c)
{
    return RChr(text, c);
}
const char* WcsRChr(const char* text, char c)
{
    return RChr(text, c);
}
const char16_t* WcsStr(const char16_t* text, const char16_t* needle)
{
    return Str(text, needle);
}
const char* WcsStr(const char* text, const char* needle)
{
    return Str(text, needle);
}

size_t WcsSpn(const char16_t* text, const char16_t* set)
{
    return Spn(text, set, true);
}
size_t WcsSpn(const char* text, const char* set)
{
    return Spn(text, set, true);
}
size_t WcsCSpn(const char16_t* text, const char16_t* set)
{
    return Spn(text, set, false);
}
size_t WcsCSpn(const char* text, const char* set)
{
    return Spn(text, set, false);
}

const char16_t* WcsPBrk(const char16_t* text, const char16_t* set)
{
    const size_t n = WcsCSpn(text, set);
    // The span ends at the terminator when no unit of set occurs, and null is returned then.
    return text[n] ? text + n : nullptr;
}

const char* WcsPBrk(const char* text, const char* set)
{
    const size_t n = WcsCSpn(text, set);
    return text[n] ? text + n : nullptr;
}

int32_t WToI(const char16_t* text)
{
    return ToInt<char16_t, int32_t>(text);
}
int32_t WToI(const char* text)
{
    return ToInt<char, int32_t>(text);
}
int64_t WToI64(const char16_t* text)
{
    return ToInt<char16_t, int64_t>(text);
}
int64_t WToI64(const char* text)
{
    return ToInt<char, int64_t>(text);
}
double WToF(const char16_t* text)
{
    return ToDouble(text);
}
double WToF(const char* text)
{
    return ToDouble(text);
}

}  // namespace ZQ
