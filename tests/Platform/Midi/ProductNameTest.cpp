// Tests of the product name conversion: UTF-8 in, at most 31 UTF-16 units out.
#include "Platform/Midi/ProductName.h"

#include <gtest/gtest.h>

using namespace Platform::Midi;

TEST(ProductName, LongNamesAreCutTo31Units)
{
    char16_t name[kProductNameUnits];
    ProductName::Fill("ORBEL Control 2 with a very long port name", name);
    EXPECT_EQ(std::u16string(name), u"ORBEL Control 2 with a very lon");
    EXPECT_EQ(name[31], u'\0');
}

TEST(ProductName, CutNeverSplitsASurrogatePair)
{
    char16_t name[kProductNameUnits];
    // 30 ASCII letters, then a character outside the basic plane (two units).
    ProductName::Fill(std::string(30, 'a') + "\xF0\x9F\x8E\xB9", name);
    EXPECT_EQ(std::u16string(name), std::u16string(30, u'a'));
}

TEST(ProductName, MalformedUtf8BecomesReplacementCharacters)
{
    EXPECT_EQ(ProductName::ToUtf16("a\xFF"
                                   "b\xC3"),
              u"a\uFFFDb\uFFFD");
    EXPECT_EQ(ProductName::ToUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");  // overlong form
}

TEST(ProductName, RoundTripsThroughUtf8)
{
    char16_t name[kProductNameUnits];
    ProductName::Fill(
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE2\x82\xAC",
        name);
    EXPECT_EQ(ProductName::ToUtf8(name),
              "Gr\xC3\xBC\xC3\x9F"
              "e \xE2\x82\xAC");
}
