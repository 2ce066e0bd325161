// String arrays, splitting into them, and the ordering of string pairs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringPairLess.h"

using ZQ::WString;
using ZQ::WStringArray;

namespace {

std::vector<std::u16string> Texts(const WStringArray& array)
{
    // Each element is copied into a std::u16string, so gtest can compare whole arrays and print
    // them.
    std::vector<std::u16string> texts;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        texts.emplace_back(array.GetAt(i).GetString());
    return texts;
}

WStringArray Of(std::initializer_list<const char16_t*> texts)
{
    WStringArray array;
    for (const char16_t* text : texts)
        array.Add(WString(text));
    return array;
}

// --- Find ---

TEST(StringArrayFind, MatchesWithOrWithoutCase)
{
    // The indexes are 0 "abc", 1 "", 2 "ABC", 3 "x" and 4 "". Find returns the first match at or
    // after start, so "" from 2 gives 4 and "abc" without case from 1 gives 2.
    const WStringArray array = Of({u"abc", u"", u"ABC", u"x", u""});
    struct Case {
        const char16_t* text;
        bool caseSensitive;
        uint32_t start;
        int32_t expected;
    } const cases[] = {
        {u"ABC", true, 0, 2}, {u"ABC", false, 0, 0}, {u"abc", true, 1, -1}, {u"abc", false, 1, 2},
        {u"", true, 0, 1},    {u"", false, 0, 1},    {u"", true, 2, 4},     {u"x", true, 3, 3},
        {u"x", true, 4, -1},  {u"x", true, 5, -1},   {u"y", false, 0, -1},  {u"AbC", false, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(array.Find(WString(c.text), c.caseSensitive, c.start), c.expected)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " "
            << c.caseSensitive << " " << c.start;
}

TEST(StringArrayFind, StartAtOrBeyondTheCountOrNegativeFindsNothing)
{
    const WStringArray array = Of({u"a", u"b"});
    EXPECT_EQ(array.Find(WString(u"a"), true, 2), -1);
    // A start of -1 wraps to the largest uint32_t and finds nothing. So does a start equal to the
    // count, or a search of an empty array.
    EXPECT_EQ(array.Find(WString(u"a"), true, static_cast<uint32_t>(-1)), -1);
    EXPECT_EQ(WStringArray().Find(WString(), true, 0), -1);
}

TEST(StringArrayFind, AnElementHoldingTheTextsBufferAlwaysMatches)
{
    const WString text(u"same");
    WStringArray array;
    array.Add(WString(u"other"));
    array.Add(text);
    // The element added from text shares its buffer, and it is found in both case modes.
    EXPECT_EQ(array.Find(text, true, 0), 1);
    EXPECT_EQ(array.Find(text, false, 0), 1);
    EXPECT_TRUE(array.GetAt(1).SharesBufferWith(text));
}

// --- Add and copy ---

TEST(StringArray, AddReturnsTheCountAndCopiesShareBuffers)
{
    WStringArray array;
    // Add returns the new count.
    EXPECT_EQ(array.Add(WString(u"a")), 1);
    EXPECT_EQ(array.Add(WString(u"b")), 2);
    const WStringArray copy(array);
    ASSERT_EQ(copy.GetCount(), 2u);
    EXPECT_TRUE(copy.GetAt(0).SharesBufferWith(array.GetAt(0)));
    EXPECT_EQ(Texts(copy), (std::vector<std::u16string>{u"a", u"b"}));
    // Changing an element of the original leaves the copy's shared text as it was.
    array.GetAt(0) += WString(u"!");
    EXPECT_EQ(Texts(copy), (std::vector<std::u16string>{u"a", u"b"}));
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"a!", u"b"}));
}

// --- Split ---

TEST(StringSplit, FieldsBetweenSeparators)
{
    // A final empty field is dropped, so "a," gives {"a"} while "a,," keeps one empty field. An
    // empty text gives one empty field, no separators give the whole text, and each separator
    // character splits on its own.
    struct Case {
        const char16_t* text;
        const char16_t* separators;
        std::vector<std::u16string> fields;
    } const cases[] = {
        {u"a,b,,c", u",", {u"a", u"b", u"", u"c"}},
        {u",a", u",", {u"", u"a"}},
        {u"a,", u",", {u"a"}},
        {u",", u",", {u""}},
        {u"", u",", {u""}},
        {u"abc", u"", {u"abc"}},
        {u"abc", u",", {u"abc"}},
        {u"a b;c", u" ;", {u"a", u"b", u"c"}},
        {u"a,,", u",", {u"a", u""}},
    };
    for (const auto& c : cases) {
        const WStringArray fields = WString(c.text).Split(WString(c.separators), -1);
        EXPECT_EQ(Texts(fields), c.fields)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    }
}

TEST(StringSplit, SplitIntoReplacesWhatTheArrayHeld)
{
    WStringArray array = Of({u"old", u"old", u"old", u"old", u"old"});
    // SplitInto discards all five old elements and returns the number of fields.
    EXPECT_EQ(WString(u"1.2.3").SplitInto(array, WString(u"."), -1), 3);
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"1", u"2", u"3"}));
    // This overload takes the separators first and the array second.
    EXPECT_EQ(WString(u"x").SplitInto(WString(u"."), array), 1);
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"x"}));
}

TEST(StringSplit, SplittingAnElementIntoItsOwnArray)
{
    WStringArray array = Of({u"p,q", u"zz"});
    // The array being replaced holds the very string being split. The fields must still come from
    // the original "p,q", and "zz" must be gone.
    EXPECT_EQ(array.GetAt(0).SplitInto(array, WString(u","), -1), 2);
    EXPECT_EQ(Texts(array), (std::vector<std::u16string>{u"p", u"q"}));
}

TEST(StringSplit, ASingleFieldSharesTheStringsBuffer)
{
    const WString text(u"whole");
    const WStringArray fields = text.Split(WString(u","));
    ASSERT_EQ(fields.GetCount(), 1u);
    // When there is only one field, it shares the source string's buffer.
    EXPECT_TRUE(fields.GetAt(0).SharesBufferWith(text));
}

// --- Pair ordering ---

struct TestPair {
    WString first;
    WString second;
};

TEST(StringPairLess, OrdersByFirstThenSecondOrdinally)
{
    const ZQ::StringPairLess less;
    auto pair = [](const char16_t* a, const char16_t* b) { return TestPair{WString(a), WString(b)}; };
    // The first members decide when they differ, even though "z" is greater than "a" in the
    // second.
    EXPECT_TRUE(less(pair(u"a", u"z"), pair(u"b", u"a")));
    EXPECT_FALSE(less(pair(u"b", u"a"), pair(u"a", u"z")));
    EXPECT_TRUE(less(pair(u"a", u"b"), pair(u"a", u"c")));
    EXPECT_FALSE(less(pair(u"a", u"c"), pair(u"a", u"b")));
    // The comparison is ordinal by code unit. "A" (0x41) comes before "a" (0x61), a prefix comes
    // before a longer string, and U+00E9 comes before U+FFFF.
    EXPECT_TRUE(less(pair(u"A", u"x"), pair(u"a", u"x")));
    EXPECT_TRUE(less(pair(u"a", u"x"), pair(u"ab", u"a")));
    EXPECT_TRUE(less(pair(u"\u00e9", u""), pair(u"\uffff", u"")));
    const TestPair same = pair(u"k", u"v");
    // The ordering is strict, so a pair is not less than itself.
    EXPECT_FALSE(less(same, same));
    const TestPair sharedFirst{same.first, WString(u"w")};
    // When the first members share one buffer, the second members decide: "v" comes before "w".
    EXPECT_TRUE(less(same, sharedFirst));
    EXPECT_FALSE(less(sharedFirst, same));
}

}  // namespace
