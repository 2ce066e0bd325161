// Tests of the type-checked printf-style formatter and the number texts.
#include "ZQFramework/Utilities/Storage/Formatter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

using namespace ZQ;

// The same format in both widths gives the same text (ASCII formats and arguments).
template <class... Args>
std::string Both(const char* format, const Args&... args)
{
    // Runs the same arguments through the narrow and the UTF-16 overloads. The wide result must
    // equal the narrow one after conversion, and the narrow text is returned for the caller's
    // check.
    const std::string narrow = FormatText(format, args...);
    const std::u16string wideFormat = Utf8ToUtf16Text(format);
    const std::u16string wide = FormatText(wideFormat.c_str(), args...);
    EXPECT_EQ(Utf8ToUtf16Text(narrow), wide) << "format " << format;
    return narrow;
}

TEST(Formatter, IntegersFollowPrintf)
{
    EXPECT_EQ(Both("%d|%i|%u", -42, 17, 42u), "-42|17|42");
    // Flags follow printf. "%05d" of -42 puts the sign before the zeros, giving "-0042".
    EXPECT_EQ(Both("%5d|%-5d|%05d|%+d|% d", 42, 42, -42, 42, 42), "   42|42   |-0042|+42| 42");
    // "#" adds no prefix to zero, so "%#x" of 0 prints "0", as printf does.
    EXPECT_EQ(Both("%x|%X|%#x|%#X|%o|%#o|%#x", 255, 255, 255, 255, 8, 8, 0), "ff|FF|0xff|0XFF|10|010|0");
    // An integer precision sets the minimum number of digits and overrides the 0 flag: "%08.3d" of
    // 5 pads with spaces, and "%.0d" of 0 prints nothing.
    EXPECT_EQ(Both("%.3d|%.0d|%5.3d|%-6.2x|%08.3d", 7, 0, -7, 10, 5), "007|| -007|0a    |     005");
    // The int -1 read as unsigned 32-bit gives 2^32 - 1.
    EXPECT_EQ(Both("%u", -1), "4294967295");
    // A 64-bit argument prints at its full width even without a size prefix.
    EXPECT_EQ(Both("%d", int64_t{-9000000000}), "-9000000000");
    EXPECT_EQ(Both("%llu|%lld", std::numeric_limits<uint64_t>::max(), std::numeric_limits<int64_t>::min()),
              "18446744073709551615|-9223372036854775808");
    // Small signed types are sign-extended. An int16_t of -1 prints eight f digits in hex, while a
    // uint16_t of 65535 stays positive.
    EXPECT_EQ(Both("%d|%u|%x", int8_t{-1}, uint16_t{65535}, int16_t{-1}), "-1|65535|ffffffff");
    EXPECT_EQ(Both("%d|%d", true, false), "1|0");
    // Character types print as their code numbers.
    EXPECT_EQ(Both("%d|%x", 'A', u'\u20AC'), "65|20ac");
}

TEST(Formatter, MicrosoftSizePrefixesSelectTheWidth)
{
    // "I64" reads 64 bits. "I32" keeps the low 32 bits of a 64-bit argument: 0x1FFFFFFFF becomes
    // 0xFFFFFFFF, which %d prints as -1.
    EXPECT_EQ(Both("%I64d|%I64X|%I64u", int64_t{-5000000000}, uint64_t{0xABCDEF0123}, uint64_t{1} << 40),
              "-5000000000|ABCDEF0123|1099511627776");
    EXPECT_EQ(Both("%I32d|%I32u|%I32x", int64_t{0x1FFFFFFFF}, int64_t{-1}, int64_t{0x123456789}),
              "-1|4294967295|23456789");
    // "l" keeps 32 bits, so 0x100000002 prints 2. "h" keeps 16: 70000 - 65536 = 4464. "hh" keeps
    // 8: 300 - 256 = 44. "I", "z" and "j" keep these values.
    EXPECT_EQ(
        Both("%ld|%hd|%hhu|%Id|%zu|%jd", int64_t{0x100000002}, 70000, 300, int64_t{-3}, std::size_t{9}, -8),
        "2|4464|44|-3|9|-8");
}

TEST(Formatter, WideFormatTakesWideStringsWithPercentS)
{
    // In a wide format, %s takes a wide string and %S a narrow UTF-8 one, which is converted. In a
    // narrow format, %S takes a wide string and writes UTF-8.
    EXPECT_EQ(FormatText(u"[%s]", u"w\u00E9de"), u"[w\u00E9de]");
    EXPECT_EQ(FormatText(u"[%S]", "narrow \xC3\xA9"), u"[narrow \u00E9]");
    EXPECT_EQ(FormatText("[%S]", u"wide \u00E9"), "[wide \xC3\xA9]");
    EXPECT_EQ(FormatText("[%s]", "plain"), "[plain]");
    // A typed argument is always read at its own width, whichever letter names it.
    EXPECT_EQ(FormatText(u"%s|%S", "n", u"w"), u"n|w");
    // "l" and "w" mark a wide string, "h" a narrow one.
    EXPECT_EQ(FormatText(u"%ls|%hs|%ws", u"a", "b", u"c"), u"a|b|c");
}

TEST(Formatter, StringsTakeWidthPrecisionAndEveryStringType)
{
    const std::string narrow = "std";
    const std::u16string wide = u"u16";
    const WString framework(u"framework");
    const NString frameworkNarrow("narrowfw");
    EXPECT_EQ(Both("%s|%s|%s|%s", narrow, wide, std::string_view("view"), std::u16string_view(u"wview")),
              "std|u16|view|wview");
    EXPECT_EQ(Both("%s|%s", framework, frameworkNarrow), "framework|narrowfw");
    // "%*.*s" takes width 4 and precision 1 from the arguments before the string.
    EXPECT_EQ(Both("[%6s][%-6s][%.2s][%*.*s]", "abc", "abc", "abc", 4, 1, "xyz"),
              "[   abc][abc   ][ab][   x]");
    // A null pointer of either width prints "(null)".
    EXPECT_EQ(Both("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
    EXPECT_EQ(Both("[%s]", static_cast<const char16_t*>(nullptr)), "[(null)]");
    char buffer[8] = "buf";
    EXPECT_EQ(Both("%s", buffer), "buf");
    // A precision reads no further than it counts, even without a terminator.
    const char unterminated[3] = {'x', 'y', 'z'};
    // The cast to a pointer leaves the precision as the only length limit.
    EXPECT_EQ(FormatText("%.3s", static_cast<const char*>(unterminated)), "xyz");
}

TEST(Formatter, PrecisionNeverSplitsAConvertedCharacter)
{
    // 'é' is two bytes: a cut after one byte drops it.
    EXPECT_EQ(FormatText(u"[%.2S]", "a\xC3\xA9"), u"[a]");
    EXPECT_EQ(FormatText(u"[%.3S]", "a\xC3\xA9"), u"[a\u00E9]");
    // The pair of an emoji is two units: a cut between them drops the high one.
    EXPECT_EQ(FormatText("[%.2S]", u"a\xD83D\xDE00"), "[a]");
    EXPECT_EQ(FormatText("[%.3S]", u"a\xD83D\xDE00"), "[a\xF0\x9F\x98\x80]");
}

TEST(Formatter, CharactersAndPointers)
{
    // %c accepts a narrow char, a UTF-16 unit or an int.
    EXPECT_EQ(Both("%c%c%c|%3c|%-3c|", 'a', u'b', 99, 'x', 'y'), "abc|  x|y  |");
    EXPECT_EQ(FormatText(u"%c", u'\u20AC'), u"\u20AC");
    // A narrow %c of a wide character writes its UTF-8 bytes.
    EXPECT_EQ(FormatText("%c", u'\u20AC'), "\xE2\x82\xAC");
    EXPECT_EQ(FormatText(u"%c", 0x20AC), u"\u20AC");
    EXPECT_EQ(FormatText("%c", 0x141), "A");  // a narrow %c keeps the low 8 bits
    // %p prints 16 uppercase hex digits with no prefix. nullptr and an integer type are accepted
    // too.
    EXPECT_EQ(Both("%p", reinterpret_cast<const void*>(uintptr_t{0xABCDEF})), "0000000000ABCDEF");
    EXPECT_EQ(Both("%p|%p", nullptr, uintptr_t{0x10}), "0000000000000000|0000000000000010");
    // A width pads %p on the left.
    EXPECT_EQ(Both("[%20p]", reinterpret_cast<int*>(uintptr_t{1})), "[    0000000000000001]");
}

struct RealCase {
    const char* format;
    double value;
};

TEST(Formatter, FloatingPointMatchesPrintf)
{
    // Each case is compared with the C library's snprintf, so the output must match it digit for
    // digit. This includes infinities, NaN, hex floats, signed zero and long fractions.
    const RealCase cases[] = {
        {"%f", 2.5},
        {"%f", -3.0},
        {"%.2f", -3.0},
        {"%e", 12345.678},
        {"%E", 1e-300},
        {"%g", 0.0001},
        {"%G", 1e20},
        {"%#g", 1.0},
        {"%+.3e", 2.0},
        {"% f", 1.5},
        {"%010.3f", -3.14159},
        {"%-10.1f|", 2.25},
        {"%08.2e", 1.5},
        {"%a", 1.0},
        {"%A", -0.5},
        {"%015a", 3.0},
        {"%F", 1e10},
        {"%.0f", 0.5},
        {"%.0f", 1.5},
        {"%#.0f", 3.0},
        {"%f", 1e308},
        {"%.20g", 0.1},
        {"%5.1f", 1e-9},
        {"%f", -0.0},
        {"%010f", INFINITY},
        {"%-8f|", -INFINITY},
        {"%F", NAN},
        {"%.40f", 1.0 / 3},
        {"%12.4G", 123456789.0},
    };
    for (const RealCase& c : cases) {
        char expected[512];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        EXPECT_EQ(Both(c.format, c.value), expected) << c.format;
    }
    // "%.*f" takes precision 3. In "%*.*e", width -12 left-justifies the number in 12 columns.
    EXPECT_EQ(Both("%.*f|%*.*e", 3, 1.0 / 3, -12, 2, 5.0, 1), "0.333|5.00e+00    ");
}

TEST(Formatter, LongDoublePrefixPrintsADouble)
{
    // "L" and "l" on a real still read a double, and a float argument is promoted.
    EXPECT_EQ(Both("%Lf|%.2Lf|%lf", 2.5, 1.005, 3.0f), "2.500000|1.00|3.000000");
    // A long double argument is printed as a double.
    EXPECT_EQ(Both("%f", 2.5L), "2.500000");
}

TEST(Formatter, StarWidthAndPrecisionTakeIntegers)
{
    // A negative star width left-justifies, as the "-" flag does.
    EXPECT_EQ(Both("[%*d][%-*d][%*d]", 4, 7, 4, 7, -4, 7), "[   7][7   ][7   ]");
    // A negative star precision is ignored.
    EXPECT_EQ(Both("[%.*d][%.*d]", 3, 7, -1, 7), "[007][7]");
    // Zero padding goes after the sign: "-05".
    EXPECT_EQ(Both("[%0*lld]", 3, int64_t{-5}), "[-05]");
}

TEST(Formatter, PercentLiteralsAndPlainText)
{
    EXPECT_EQ(Both("100%% sure"), "100% sure");
    EXPECT_EQ(Both(""), "");
    // A null format gives empty text, whatever the arguments.
    EXPECT_EQ(FormatText(static_cast<const char*>(nullptr), 1), "");
    EXPECT_EQ(FormatText(static_cast<const char16_t*>(nullptr)), u"");
    // Non-ASCII format text, including a surrogate pair, is copied through unchanged.
    EXPECT_EQ(FormatText(u"\u00E9\xD83D\xDE00 %d", 1), u"\u00E9\xD83D\xDE00 1");
}

struct HostileCase {
    const char* name;
    std::string text;
};

TEST(Formatter, HostileFormatsPrintTheirConversionsLiterally)
{
    int target = 0;
    // A conversion with no argument, or with an argument of the wrong kind, is written out as its
    // own text. In these cases the mismatched argument is still used up, so "%d|%d" with "text", 5
    // prints "%d|5". Unknown and positional conversions print literally, and extra arguments are
    // ignored.
    const HostileCase cases[] = {
        {"missing arguments and %n", FormatText("%s%s%n")},
        {"missing wide", Utf16ToUtf8Text(FormatText(u"%s%s%n"))},
        {"%n is never written", FormatText("a%nb", &target)},
        {"string for %d", FormatText("%d|%d", "text", 5)},
        {"number for %s", FormatText("%s|%s", 5, "ok")},
        {"integer for %f", FormatText("%.2f|%f", 3, 1.5)},
        {"real for %x and %c", FormatText("%x|%c", 1.5, 2.5)},
        {"string for %p", FormatText("%p", "x")},
        {"text for star", FormatText("%*d|%d", "w", 1, 2)},
        {"unknown conversion", FormatText("%y %k %Z %1$d", 1)},
        {"format ends in a conversion", FormatText("50%", 1)},
        {"flags then the end", FormatText("x%-08.3l")},
        {"missing after the first", FormatText("%d %d %s", 1)},
        {"extra arguments", FormatText("%d", 1, 2, "three")},
    };
    const char* expected[] = {
        "%s%s%n", "%s%s%n", "a%nb",          "%d|5", "%s|ok",    "%.2f|1.500000", "%x|%c",
        "%p",     "%*d|2",  "%y %k %Z %1$d", "50%",  "x%-08.3l", "1 %d %s",       "1",
    };
    static_assert(std::size(cases) == std::size(expected));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].text, expected[i]) << cases[i].name;
    // %n never stores a count through its pointer.
    EXPECT_EQ(target, 0);
}

TEST(Formatter, OutputIsCutAt16383Characters)
{
    const std::string longText(20000, 'x');
    const std::string narrow = FormatText("%s!", longText);
    // Output is cut at kMaxFormattedLength units, so the "!" after 20000 x's is lost.
    EXPECT_EQ(narrow.size(), kMaxFormattedLength);
    EXPECT_EQ(narrow, std::string(kMaxFormattedLength, 'x'));

    // A huge star width still yields only the limit's worth of spaces.
    const std::u16string wide = FormatText(u"%*d", 1'000'000'000, 5);
    EXPECT_EQ(wide.size(), kMaxFormattedLength);
    EXPECT_EQ(wide, std::u16string(kMaxFormattedLength, u' '));

    const std::string exact(kMaxFormattedLength, 'y');
    // Text exactly at the limit is kept whole.
    EXPECT_EQ(FormatText("%s", exact), exact);

    // Huge integer and real precisions are cut the same way, and the start of the number is kept.
    const std::string zeros = FormatText("%.100000d", 1);
    EXPECT_EQ(zeros, std::string(kMaxFormattedLength, '0'));
    const std::string bigReal = FormatText("%.20000f", 1.0);
    EXPECT_EQ(bigReal.size(), kMaxFormattedLength);
    EXPECT_EQ(bigReal.substr(0, 4), "1.00");
}

TEST(Formatter, CutNeverSplitsACharacter)
{
    // One unit short of the limit, then a pair: the pair cannot fit whole and is dropped.
    const std::u16string pad(kMaxFormattedLength - 1, u'a');
    const std::u16string wide = FormatText(u"%s%s", pad, u"\xD83D\xDE00");
    // The pair needs two units but only one is left, so neither half is written.
    EXPECT_EQ(wide, pad);
    // Two bytes short, then a 3-byte sequence.
    const std::string narrowPad(kMaxFormattedLength - 2, 'a');
    const std::string narrow = FormatText("%s\xE2\x82\xAC", narrowPad);
    // The same rule in UTF-8: a three-byte sequence does not fit in the two bytes left.
    EXPECT_EQ(narrow, narrowPad);
}

TEST(Formatter, NumberTextsPadAndRound)
{
    // For integers, the second argument is a zero-padded width that includes the sign: -5 with 3
    // gives "-05". A negative width means no padding. For RealText it is the precision; -1 gives
    // six digits, and 0 rounds 0.125 to "0".
    EXPECT_EQ(IntegerText<char16_t>(-5, 3), u"-05");
    EXPECT_EQ(IntegerText<char16_t>(7, -1), u"7");
    EXPECT_EQ(IntegerText<char>(std::numeric_limits<int32_t>::min(), 0), "-2147483648");
    EXPECT_EQ(UnsignedText<char16_t>(4294967295u, 0), u"4294967295");
    EXPECT_EQ(UnsignedText<char>(42, 5), "00042");
    EXPECT_EQ(RealText<char16_t>(2.5, -1), u"2.500000");
    EXPECT_EQ(RealText<char16_t>(-3.0, 2), u"-3.00");
    EXPECT_EQ(RealText<char>(0.125, 0), "0");
}

TEST(Formatter, ConcurrentCallsKeepTheirOwnText)
{
    // Four threads format at the same time. Each compares its text against text built from
    // IntegerText and writes only its own failure count, which is checked after the joins.
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 2000; ++i) {
                const std::u16string text = FormatText(u"%d-%s-%d", t, u"thread", i);
                const std::u16string expected = IntegerText<char16_t>(t, -1) + u"-thread-" +
                                                IntegerText<char16_t>(i, -1);
                if (text != expected)
                    ++failures[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// Characters promote as in a C call: char is signed on this ABI, so a byte of 0x80 or above is negative.
struct CharPromotionCase {
    const char* format;
    char value;
    const char* expected;
};

TEST(Formatter, CharArgumentsPromoteLikeSignedChar)
{
    // Expected values are what printf prints for a signed char promoted to int. '\xff' is -1, so
    // %u gives 4294967295. "hh" narrows it back, so %hhu gives 255.
    const CharPromotionCase cases[] = {
        {"%d", '\xff', "-1"},       {"%i", '\x80', "-128"}, {"%u", '\xff', "4294967295"},
        {"%x", '\xfe', "fffffffe"}, {"%hhd", '\xff', "-1"}, {"%hhu", '\xff', "255"},
        {"%hd", '\xff', "-1"},      {"%d", 'A', "65"},      {"%d", '\x7f', "127"},
        {"%+d", '\x01', "+1"},
    };
    for (const CharPromotionCase& c : cases) {
        char expected[64];
        std::snprintf(expected, sizeof expected, c.format, c.value);
        // Checking the table against snprintf first confirms that char is signed on this ABI
        // before the formatter is compared.
        ASSERT_STREQ(expected, c.expected) << c.format;  // the table itself is what printf prints
        EXPECT_EQ(Both(c.format, c.value), c.expected) << c.format;
    }
    // %c still prints the byte itself.
    EXPECT_EQ(FormatText("%c", '\xff'), "\xff");
}

// Restores the process locale however the test ends.
class ProcessLocaleGuard {
public:
    // setlocale's returned pointer can be overwritten by a later call, so the locale name is
    // copied into a string.
    ProcessLocaleGuard() : mSaved(std::setlocale(LC_ALL, nullptr)) {}
    ~ProcessLocaleGuard() { std::setlocale(LC_ALL, mSaved.c_str()); }
    ProcessLocaleGuard(const ProcessLocaleGuard&) = delete;
    ProcessLocaleGuard& operator=(const ProcessLocaleGuard&) = delete;

private:
    std::string mSaved;
};

struct LocaleRealCase {
    const char* format;
    double value;
    const char* expected;
};

TEST(FormatterLocale, RealsPrintAndParseWithAPointUnderACommaLocale)
{
    const ProcessLocaleGuard guard;
    // A missing locale skips the test. When the CI variable is set and non-empty, it fails
    // instead.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
        const char* ci = std::getenv("CI");
        if (ci != nullptr && *ci != 0)
            FAIL() << "the de_DE.UTF-8 locale is missing on CI (scripts/setup.sh generates it)";
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed; scripts/setup.sh generates it";
    }
    // The locale really is in force: the C runtime itself now prints a comma.
    char native[32];
    std::snprintf(native, sizeof native, "%.1f", 2.5);
    ASSERT_STREQ(native, "2,5");

    // Under this comma locale the formatter must still print a point, exactly as in the C locale.
    const LocaleRealCase cases[] = {
        {"%f", 1.25, "1.250000"},          {"%.1f", 2.5, "2.5"},
        {"%e", 12345.678, "1.234568e+04"}, {"%g", 0.5, "0.5"},
        {"%G", 1.5e20, "1.5E+20"},         {"%#.0f", 3.0, "3."},
        {"%010.3f", -3.5, "-00003.500"},   {"%a", 1.5, "0x1.8p+0"},
        {"%Lf", 2.5, "2.500000"},
    };
    for (const LocaleRealCase& c : cases)
        EXPECT_EQ(Both(c.format, c.value), c.expected) << c.format;

    EXPECT_EQ(WString::FromReal(2.5), WString(u"2.500000"));
    EXPECT_EQ(NString::FromReal(-0.75, 2), NString("-0.75"));
    EXPECT_EQ(RealText<char16_t>(1234.5, 1), u"1234.5");
    // What the strings print, they read back.
    for (const double value : {2.5, -1234.0625, 1e-3, 6.02e23}) {
        const WString text = WString::FromFormat(u"%.17g", value);
        EXPECT_EQ(text.ToDouble(), value) << text.ToUtf8().GetString();
    }
}

}  // namespace
