// The framework's own C text functions: locale-free searching, case folding and number parsing.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace {

TEST(WideChar, LengthsAndBoundedLengths)
{
    EXPECT_EQ(ZQ::WcsLen(u"abc"), 3u);
    // A null pointer counts as an empty string instead of being read, so the length is 0.
    EXPECT_EQ(ZQ::WcsLen(static_cast<const char16_t*>(nullptr)), 0u);
    // The bound wins over the terminator here: only 4 of the 6 units are counted.
    EXPECT_EQ(ZQ::WcsNLen(u"abcdef", 4), 4u);
    // The char overload keeps the same rule; "ab" ends before the bound of 4, so its real length
    // is returned.
    EXPECT_EQ(ZQ::WcsNLen("ab", 4), 2u);
}

TEST(WideChar, ComparisonIsByUnsignedUnits)
{
    // Units compare as unsigned values, so U+00E9 (233) sorts after 'a' (97), and 0xFFFF after
    // 0x7FFF instead of reading as negative.
    EXPECT_LT(ZQ::WcsCmp(u"a", u"\u00e9"), 0);
    EXPECT_GT(ZQ::WcsCmp(u"\uffff", u"\u7fff"), 0);
    EXPECT_GT(ZQ::WcsCmp("\xff", "a"), 0);  // bytes compare unsigned too
    EXPECT_LT(ZQ::WcsCmp(u"ab", u"abc"), 0);
    // Null compares equal to the empty string, matching the null rule of WcsLen.
    EXPECT_EQ(ZQ::WcsCmp(u"", static_cast<const char16_t*>(nullptr)), 0);
    EXPECT_EQ(ZQ::WcsICmp(u"HeLLo", u"hello"), 0);
    // WcsICmp folds only ASCII letters, so the accented capital and small letter stay different.
    EXPECT_NE(ZQ::WcsICmp(u"\u00c9", u"\u00e9"), 0);
    EXPECT_EQ(ZQ::WcsICmp("ABC", "abc"), 0);
}

TEST(WideChar, CaseFoldingTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(ZQ::ToUpperAscii(u'a'), u'A');
    EXPECT_EQ(ZQ::ToUpperAscii(u'z'), u'Z');
    EXPECT_EQ(ZQ::ToUpperAscii(u'{'), u'{');
    EXPECT_EQ(ZQ::ToUpperAscii(u'\u00e9'), u'\u00e9');
    EXPECT_EQ(ZQ::ToLowerAscii(u'@'), u'@');
    EXPECT_EQ(ZQ::ToLowerAscii(u'Q'), u'q');
    EXPECT_EQ(ZQ::ToLowerAscii(static_cast<char>(0xC9)), static_cast<char>(0xC9));
}

TEST(WideChar, Searching)
{
    const char16_t* text = u"a-b-c";
    EXPECT_EQ(ZQ::WcsChr(text, u'-') - text, 1);
    EXPECT_EQ(ZQ::WcsRChr(text, u'-') - text, 3);
    // Searching for the terminator finds it at index 5, the end of "a-b-c", instead of returning
    // null.
    EXPECT_EQ(ZQ::WcsRChr(text, u'\0') - text, 5);
    EXPECT_EQ(ZQ::WcsChr(text, u'x'), nullptr);
    EXPECT_EQ(ZQ::WcsStr(text, u"b-c") - text, 2);
    // An empty needle matches at the very start of the text.
    EXPECT_EQ(ZQ::WcsStr(text, u""), text);
    EXPECT_EQ(ZQ::WcsStr(text, u"c-"), nullptr);
    EXPECT_EQ(ZQ::WcsSpn(u"  \tx ", u" \t"), 3u);
    EXPECT_EQ(ZQ::WcsCSpn(u"ab,c", u",;"), 2u);
    // An empty reject set never stops the scan, so the whole length is returned.
    EXPECT_EQ(ZQ::WcsCSpn(u"abc", u""), 3u);
    EXPECT_EQ(ZQ::WcsPBrk("ab cd", " \t") - "ab cd", 2);
    EXPECT_EQ(ZQ::WcsPBrk(u"abcd", u"xy"), nullptr);
}

// Out-of-range values clamp instead of wrapping: "2147483648" gives INT32_MAX. "- 1" gives 0
// because a digit must follow the sign directly.
TEST(WideChar, IntegersParseLikeWtoiAndSaturate)
{
    struct Case {
        const char16_t* text;
        int32_t expected;
    } const cases[] = {
        {u"42", 42},
        {u"  -7x", -7},
        {u"+5", 5},
        {u"abc", 0},
        {u"", 0},
        {u"2147483647", INT32_MAX},
        {u"2147483648", INT32_MAX},
        {u"-2147483648", INT32_MIN},
        {u"-99999999999", INT32_MIN},
        {u"\t\n12", 12},
        {u"- 1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZQ::WToI(c.text), c.expected);
    EXPECT_EQ(ZQ::WToI64(u"9223372036854775807"), INT64_MAX);
    // Twenty digits overflow int64_t and clamp to INT64_MAX.
    EXPECT_EQ(ZQ::WToI64(u"99999999999999999999"), INT64_MAX);
    EXPECT_EQ(ZQ::WToI64("-5000000000"), -5000000000);
    EXPECT_EQ(ZQ::WToI(static_cast<const char16_t*>(nullptr)), 0);
}

TEST(WideChar, RealsParseLikeWtofWhateverTheLocale)
{
    // A locale with a decimal comma must not change the reading.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer setlocale returns can be overwritten by the next setlocale call, so its text is
    // copied before switching.
    const std::string saved = previous ? previous : "C";
    // When this locale is not installed the switch fails and the checks run in the current locale;
    // either way the results must match.
    const bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    EXPECT_DOUBLE_EQ(ZQ::WToF(u"12.5kg"), 12.5);
    EXPECT_DOUBLE_EQ(ZQ::WToF(u"  -0.25e2"), -25.0);
    EXPECT_DOUBLE_EQ(ZQ::WToF(u"abc"), 0.0);
    // The comma is never a decimal separator, so parsing stops at it and gives 1.
    EXPECT_DOUBLE_EQ(ZQ::WToF(u"1,5"), 1.0);
    EXPECT_DOUBLE_EQ(ZQ::WToF("3.5"), 3.5);
    // An exponent too large for double gives infinity, not the largest finite value.
    EXPECT_TRUE(std::isinf(ZQ::WToF(u"1e999")));
    EXPECT_DOUBLE_EQ(ZQ::WToF(u"7\u00e9"), 7.0);
    // The locale is restored only if it was changed.
    if (switched)
        std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
