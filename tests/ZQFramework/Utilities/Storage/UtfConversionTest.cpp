// Tests of the UTF-16 <-> UTF-8 range converters and the whole-text helpers.
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace ZQ;

// Each integer is narrowed to char, so a value such as 0xC3 becomes that byte whether char is
// signed or not, and tables can spell out bytes above 0x7F.
std::string Bytes(std::initializer_list<int> values)
{
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Holds the result code, how far the converter advanced in the source, and the bytes it wrote.
struct Utf16To8Outcome {
    ConversionResult result;
    std::size_t consumed;
    std::string produced;
};

// The converter moves in and out as it works. The distances from their starts give the consumed
// count and the produced text, and room caps how much it may write.
Utf16To8Outcome RunUtf16To8(const std::u16string& source, ConversionFlags flags, std::size_t room = 64)
{
    // The extra element keeps the vector non-empty, so data() points at storage even when room is
    // 0. The converter's limit is still data() + room.
    std::vector<char> target(room + 1);
    const char16_t* in = source.data();
    char* out = target.data();
    const ConversionResult result = ConvertUTF16toUTF8(in, source.data() + source.size(), out,
                                                       target.data() + room, flags);
    // Building the string from the pointer range keeps every written byte, including NULs.
    return {result, static_cast<std::size_t>(in - source.data()), std::string(target.data(), out)};
}

struct Utf8To16Outcome {
    ConversionResult result;
    std::size_t consumed;
    std::u16string produced;
};

// Mirror of RunUtf16To8 for the other direction, measured in UTF-16 units.
Utf8To16Outcome RunUtf8To16(const std::string& source, ConversionFlags flags, std::size_t room = 64)
{
    std::vector<char16_t> target(room + 1);
    const char* in = source.data();
    char16_t* out = target.data();
    const ConversionResult result = ConvertUTF8toUTF16(in, source.data() + source.size(), out,
                                                       target.data() + room, flags);
    return {result, static_cast<std::size_t>(in - source.data()), std::u16string(target.data(), out)};
}

// One row: the source and flags, with the result code, consumed count and output expected.
struct Utf16To8Case {
    const char* name;
    std::u16string source;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    std::string produced;
};

TEST(UtfConversion, Utf16ToUtf8FollowsTheTableOfCases)
{
    // Lenient mode writes an unpaired surrogate as its own 3-byte sequence (D800 becomes ED A0
    // 80); strict mode stops before it with sourceIllegal. A high surrogate that ends the input
    // gives sourceExhausted in both modes, and the converter stops before it (consumed 1), since
    // its low half may arrive in a later call.
    const Utf16To8Case cases[] = {
        {"ascii", u"Az", strictConversion, conversionOK, 2, "Az"},
        {"two and three bytes", u"\u00E9\u20AC", strictConversion, conversionOK, 2,
         Bytes({0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
        {"surrogate pair strict", u"\xD83D\xDE00", strictConversion, conversionOK, 2,
         Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"surrogate pair lenient", u"\xD83D\xDE00", lenientConversion, conversionOK, 2,
         Bytes({0xF0, 0x9F, 0x98, 0x80})},
        {"highest pair", u"\xDBFF\xDFFF", strictConversion, conversionOK, 2, Bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {"lone low strict", u"a\xDC00", strictConversion, sourceIllegal, 1, "a"},
        {"lone low lenient", u"a\xDC00", lenientConversion, conversionOK, 2, Bytes({'a', 0xED, 0xB0, 0x80})},
        {"high then letter strict", u"\xD800x", strictConversion, sourceIllegal, 0, ""},
        {"high then letter lenient", u"\xD800x", lenientConversion, conversionOK, 2,
         Bytes({0xED, 0xA0, 0x80, 'x'})},
        {"final high strict", u"a\xD83D", strictConversion, sourceExhausted, 1, "a"},
        {"final high lenient", u"a\xD83D", lenientConversion, sourceExhausted, 1, "a"},
        {"nul is a character", std::u16string(1, u'\0'), strictConversion, conversionOK, 1,
         std::string(1, '\0')},
    };
    // SCOPED_TRACE labels any failure with the row name, since all rows share the same checks.
    for (const Utf16To8Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf16To8Outcome outcome = RunUtf16To8(c.source, c.flags);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.consumed, c.consumed);
        EXPECT_EQ(outcome.produced, c.produced);
    }
}

TEST(UtfConversion, Utf16ToUtf8StopsBeforeACharacterThatDoesNotFit)
{
    // "a" fits, the 4-byte sequence of the pair does not fit in 3 bytes.
    const Utf16To8Outcome outcome = RunUtf16To8(u"a\xD83D\xDE00", strictConversion, 3);
    EXPECT_EQ(outcome.result, targetExhausted);
    EXPECT_EQ(outcome.consumed, 1u);
    EXPECT_EQ(outcome.produced, "a");

    // The euro sign needs 3 bytes (E2 82 AC). With room 2 nothing is written and the source stays
    // at 0, so a character is never split at the limit.
    const Utf16To8Outcome exact = RunUtf16To8(u"\u20AC", strictConversion, 2);
    EXPECT_EQ(exact.result, targetExhausted);
    EXPECT_EQ(exact.consumed, 0u);
    EXPECT_TRUE(exact.produced.empty());
}

struct Utf8To16Case {
    const char* name;
    std::string source;
    ConversionFlags flags;
    ConversionResult result;
    std::size_t consumed;
    std::u16string produced;
};

// The lenient flag does not relax UTF-8 errors: overlong forms, values above U+10FFFF, encoded
// surrogates and 5-byte forms are sourceIllegal in both modes, with the converter stopped at the
// bad sequence.
TEST(UtfConversion, Utf8ToUtf16FollowsTheTableOfCases)
{
    // Worked case: E9 announces a 3-byte sequence, but only E9 'a' remain, so the result is
    // sourceExhausted with 0 consumed. Adding a NUL supplies the third byte; 'a' is not a
    // continuation byte, so the result becomes sourceIllegal.
    const Utf8To16Case cases[] = {
        {"ascii", "Az", strictConversion, conversionOK, 2, u"Az"},
        {"e acute", Bytes({0xC3, 0xA9}), strictConversion, conversionOK, 2, u"\u00E9"},
        {"emoji pair", Bytes({0xF0, 0x9F, 0x98, 0x80}), strictConversion, conversionOK, 4, u"\xD83D\xDE00"},
        {"highest code point", Bytes({0xF4, 0x8F, 0xBF, 0xBF}), lenientConversion, conversionOK, 4,
         u"\xDBFF\xDFFF"},
        {"overlong zero", Bytes({'a', 0xC0, 0x80}), strictConversion, sourceIllegal, 1, u"a"},
        {"overlong zero lenient", Bytes({'a', 0xC0, 0x80}), lenientConversion, sourceIllegal, 1, u"a"},
        {"above U+10FFFF strict", Bytes({0xF4, 0x90, 0x80, 0x80}), strictConversion, sourceIllegal, 0, u""},
        {"above U+10FFFF lenient", Bytes({0xF4, 0x90, 0x80, 0x80}), lenientConversion, sourceIllegal, 0, u""},
        {"encoded surrogate strict", Bytes({0xED, 0xA0, 0x80}), strictConversion, sourceIllegal, 0, u""},
        {"encoded surrogate lenient", Bytes({0xED, 0xA0, 0x80}), lenientConversion, sourceIllegal, 0, u""},
        {"five-byte form", Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), lenientConversion, sourceIllegal, 0, u""},
        {"stray continuation", Bytes({'x', 0x80, 'y'}), lenientConversion, sourceIllegal, 1, u"x"},
        {"cut sequence", Bytes({'h', 0xC3}), strictConversion, sourceExhausted, 1, u"h"},
        {"latin-1 e acute then a", Bytes({0xE9, 'a'}), lenientConversion, sourceExhausted, 0, u""},
        {"latin-1 e acute then a and nul", Bytes({0xE9, 'a', 0}), lenientConversion, sourceIllegal, 0, u""},
    };
    // Each row is converted with 64 units of room, so only the source decides the outcome.
    for (const Utf8To16Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Utf8To16Outcome outcome = RunUtf8To16(c.source, c.flags);
        EXPECT_EQ(outcome.result, c.result);
        EXPECT_EQ(outcome.consumed, c.consumed);
        EXPECT_EQ(outcome.produced, c.produced);
    }
}

// A 4-byte sequence becomes two UTF-16 units. After "a" only one unit of room is left, so
// conversion stops before F0 rather than writing half a pair.
TEST(UtfConversion, Utf8ToUtf16PairNeedsTwoUnitsOfRoom)
{
    const std::string emoji = Bytes({'a', 0xF0, 0x9F, 0x98, 0x80});
    const Utf8To16Outcome outcome = RunUtf8To16(emoji, strictConversion, 2);
    EXPECT_EQ(outcome.result, targetExhausted);
    EXPECT_EQ(outcome.consumed, 1u);  // the source stays on F0
    EXPECT_EQ(outcome.produced, u"a");

    // "a" fills the single unit of room; "b" is left, giving targetExhausted with 1 consumed.
    const Utf8To16Outcome none = RunUtf8To16("ab", strictConversion, 1);
    EXPECT_EQ(none.result, targetExhausted);
    EXPECT_EQ(none.consumed, 1u);
    EXPECT_EQ(none.produced, u"a");
}

// Rejection is by byte range. E0 needs A0 to BF next (9F makes it overlong), ED needs 80 to 9F (A0
// starts a surrogate), F0 needs 90 to BF, F4 needs 80 to 8F. DF C0 fails because C0 is no
// continuation byte. C1 and F5 leads, a truncated E1 80, a five-byte form and empty input are all
// illegal.
TEST(UtfConversion, LegalSequencesFollowTheWellFormedTable)
{
    struct Case {
        std::string bytes;
        bool legal;
    };
    const Case cases[] = {
        {Bytes({0x7F}), true},
        {Bytes({0x80}), false},
        {Bytes({0xC1, 0xBF}), false},
        {Bytes({0xC2, 0x80}), true},
        {Bytes({0xDF, 0xC0}), false},
        {Bytes({0xE0, 0x9F, 0x80}), false},
        {Bytes({0xE0, 0xA0, 0x80}), true},
        {Bytes({0xED, 0x9F, 0xBF}), true},
        {Bytes({0xED, 0xA0, 0x80}), false},
        {Bytes({0xEF, 0xBF, 0xBF}), true},
        {Bytes({0xF0, 0x8F, 0x80, 0x80}), false},
        {Bytes({0xF0, 0x90, 0x80, 0x80}), true},
        {Bytes({0xF4, 0x8F, 0xBF, 0xBF}), true},
        {Bytes({0xF4, 0x90, 0x80, 0x80}), false},
        {Bytes({0xF5, 0x80, 0x80, 0x80}), false},
        {Bytes({0xE1, 0x80}), false},
        {Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.bytes));
        // The length goes in as int32_t, so the function checks exactly the given bytes, not up to
        // a NUL.
        EXPECT_EQ(IsLegalUtf8Sequence(c.bytes.data(), static_cast<int32_t>(c.bytes.size())), c.legal);
    }
}

TEST(UtfConversion, EveryScalarValueRoundTripsStrictly)
{
    // Every code point below 0x800 (the 1- and 2-byte forms) is tried. Above that, steps of 97
    // keep the loop short while still crossing the 3- and 4-byte ranges.
    for (char32_t cp = 0; cp <= 0x10FFFF; cp += (cp < 0x800 ? 1 : 97)) {
        // Surrogate code points are not scalar values and have no strict encoding, so they are
        // skipped.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        std::u16string units;
        if (cp < 0x10000) {
            units.push_back(static_cast<char16_t>(cp));
        } else {
            // Example: U+1F600 minus 0x10000 is 0xF600. 0xF600 >> 10 is 0x3D, giving D83D, and
            // 0xF600 & 0x3FF is 0x200, giving DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
        const Utf16To8Outcome encoded = RunUtf16To8(units, strictConversion);
        // ASSERT stops the loop at the first failing code point and prints it in hex.
        ASSERT_EQ(encoded.result, conversionOK) << std::hex << static_cast<uint32_t>(cp);
        ASSERT_TRUE(
            IsLegalUtf8Sequence(encoded.produced.data(), static_cast<int32_t>(encoded.produced.size())));
        const Utf8To16Outcome decoded = RunUtf8To16(encoded.produced, strictConversion);
        ASSERT_EQ(decoded.result, conversionOK) << std::hex << static_cast<uint32_t>(cp);
        ASSERT_EQ(decoded.produced, units) << std::hex << static_cast<uint32_t>(cp);
    }
}

struct DecodeCase {
    const char* name;
    std::string source;
    std::u16string text;
    ConversionResult result;
};

// Each maximal ill-formed prefix becomes one U+FFFD. E2 82 'x' gives one, because E2 82 could
// still begin a valid sequence. C0 80 gives two, because C0 never leads, so 80 then stands alone.
// sourceIllegal outranks sourceExhausted, as the "bad then cut" row shows.
TEST(UtfConversion, LenientDecodingReplacesEachIllFormedSequenceAndGoesOn)
{
    const DecodeCase cases[] = {
        {"well formed", Bytes({'h', 0xC3, 0xA9, 'l'}), u"h\u00E9l", conversionOK},
        {"latin-1 byte", Bytes({0xE9, 'a'}), u"\uFFFDa", sourceIllegal},
        {"stray continuations", Bytes({'a', 0x80, 0xBF, 'b'}), u"a\uFFFD\uFFFDb", sourceIllegal},
        {"overlong", Bytes({0xC0, 0x80, 'z'}), u"\uFFFD\uFFFDz", sourceIllegal},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80, 'z'}), u"\uFFFD\uFFFD\uFFFDz", sourceIllegal},
        {"above U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), u"\uFFFD\uFFFD\uFFFD\uFFFD", sourceIllegal},
        {"maximal prefix is one replacement", Bytes({0xE2, 0x82, 'x'}), u"\uFFFDx", sourceIllegal},
        {"cut sequence at the end", Bytes({'h', 0xF0, 0x9F, 0x98}), u"h\uFFFD", sourceExhausted},
        {"bad then cut", Bytes({0xFF, 'h', 0xC3}), u"\uFFFDh\uFFFD", sourceIllegal},
        {"nul inside", std::string("a\0b", 3), std::u16string(u"a\0b", 3), conversionOK},
        {"empty", "", u"", conversionOK},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // out starts non-empty to show that decoding replaces its contents instead of appending.
        std::u16string out = u"old";
        EXPECT_EQ(DecodeUtf8Lenient(c.source, out), c.result);
        EXPECT_EQ(out, c.text);
        // The whole-text helper must give the same text, only without a result code.
        EXPECT_EQ(Utf8ToUtf16Text(c.source), c.text);
    }
}

TEST(UtfConversion, LenientDecodingCanDropATextCutInsideASequence)
{
    // The first two bytes of "héllo": the cut sequence of é converts to nothing.
    std::u16string out;
    // With Drop, the cut sequence at the end yields nothing instead of U+FFFD, but the result
    // still reports sourceExhausted.
    EXPECT_EQ(DecodeUtf8Lenient(Bytes({'h', 0xC3}), out, Utf8CutTail::Drop), sourceExhausted);
    EXPECT_EQ(out, u"h");
    // An ill-formed sequence before the end is still replaced.
    EXPECT_EQ(DecodeUtf8Lenient(Bytes({0xC3, 'h', 0xC3}), out, Utf8CutTail::Drop), sourceIllegal);
    EXPECT_EQ(out, u"\uFFFDh");
}

TEST(UtfConversion, LenientEncodingKeepsUnpairedSurrogatesAsTheirOwnSequences)
{
    std::string out;
    EXPECT_EQ(EncodeUtf8Lenient(u"\xD83D\xDE00!", out), conversionOK);
    EXPECT_EQ(out, Bytes({0xF0, 0x9F, 0x98, 0x80, '!'}));
    // The lone low surrogate is written as ED B0 80 and encoding goes on to 'b', yet the result
    // still reports sourceIllegal.
    EXPECT_EQ(EncodeUtf8Lenient(u"a\xDC00"
                                u"b",
                                out),
              sourceIllegal);
    EXPECT_EQ(out, Bytes({'a', 0xED, 0xB0, 0x80, 'b'}));
    // Unlike the range converter, which stops before a final high surrogate, this helper writes it
    // as ED A0 BD and reports sourceExhausted.
    EXPECT_EQ(EncodeUtf8Lenient(u"a\xD83D", out), sourceExhausted);
    EXPECT_EQ(out, Bytes({'a', 0xED, 0xA0, 0xBD}));
    // A low followed by a high is not a pair, so each is written separately.
    EXPECT_EQ(EncodeUtf8Lenient(u"\xDC00\xD800", out), sourceIllegal);
    EXPECT_EQ(out, Bytes({0xED, 0xB0, 0x80, 0xED, 0xA0, 0x80}));
    EXPECT_EQ(Utf16ToUtf8Text(u"\u00E9"), Bytes({0xC3, 0xA9}));
}

TEST(UtfConversion, WholeTextRoundTripKeepsWellFormedText)
{
    // The text mixes 1- to 4-byte forms, up to the highest pair, so every encoded length takes
    // part in the round trip.
    const std::u16string text = u"Orbel \u00E9\u20AC \xD83D\xDE00 \xDBFF\xDFFF end";
    EXPECT_EQ(Utf8ToUtf16Text(Utf16ToUtf8Text(text)), text);
    // A lone surrogate survives as U+FFFD replacements: its 3-byte form is not well-formed UTF-8.
    EXPECT_EQ(Utf8ToUtf16Text(Utf16ToUtf8Text(u"x\xDC00")), u"x\uFFFD\uFFFD\uFFFD");
}

}  // namespace
