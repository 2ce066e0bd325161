// The TrueType name reader on good and hostile bytes: names in order, bad fonts skipped whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SfntBuilder.h"
#include "ZQFramework/Renderer/FontRenderer/TrueTypeNameReader.h"

namespace {

using ZQ::TrueTypeNameReader;
using ZQTest::SfntBuilder;

std::vector<TrueTypeNameReader::Name> Read(const std::string& bytes)
{
    return TrueTypeNameReader::Read(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

std::string Narrow(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

TEST(TrueTypeNameReaderTest, PairsComeInOrderWithTheSubfamilyInLowerCase)
{
    std::vector<ZQTest::SfntName> names = ZQTest::WindowsPair("Alpha", "Bold Italic");
    names.push_back({3, 1, 0x407, 1, ZQTest::WindowsText("Deutsch")});     // not English: ignored
    names.push_back({3, 1, 0x409, 4, ZQTest::WindowsText("Alpha Full")});  // not 1 or 2: ignored
    names.push_back({3, 1, 0x409, 1, ""});                                 // empty: ignored
    const auto mac = ZQTest::MacPair("Beta", "Regular");
    names.insert(names.end(), mac.begin(), mac.end());
    const auto result = Read(SfntBuilder::Font(names));
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(Narrow(result[0].family), "Alpha");
    EXPECT_EQ(Narrow(result[0].subfamily), "bold italic");
    EXPECT_EQ(Narrow(result[1].family), "Beta");
    EXPECT_EQ(Narrow(result[1].subfamily), "regular");
}

TEST(TrueTypeNameReaderTest, ValidFontsOfACollectionSurviveABadOne)
{
    std::string bytes = SfntBuilder::Collection(
        {ZQTest::WindowsPair("Good One", "Regular"), ZQTest::WindowsPair("Bad Two", "Regular")});
    // The second font's offset now lies past the end.
    bytes[16] = '\x7F';
    const auto result = Read(bytes);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(Narrow(result[0].family), "Good One");
    EXPECT_EQ(result[0].faceIndex, 0);
}

struct HostileCase {
    const char* name;
    std::string bytes;
};

std::string Patched(std::string bytes, size_t at, std::string with)
{
    bytes.replace(at, with.size(), with);
    return bytes;
}

std::vector<HostileCase> HostileCases()
{
    const std::string font = SfntBuilder::Font(ZQTest::WindowsPair("Hostile", "Regular"));
    // Offsets inside the font written by SfntBuilder: table count at 4, the naming table's record
    // at 28 (offset at 36, length at 40), the naming table at 52 (count at 54, storage at 56), the
    // first name record at 58 (length at 66, string offset at 68).
    std::string collection;
    SfntBuilder::Put32(collection, 0x74746366);
    SfntBuilder::Put32(collection, 0x00010000);
    SfntBuilder::Put32(collection, 0xFFFFFFFF);
    return {
        {"empty", ""},
        {"short header", font.substr(0, 7)},
        {"no tables", Patched(font, 4, std::string("\0\0", 2))},
        {"table records past the end", Patched(Patched(font, 4, "\xFF\xFF"), 28, "nope")},
        {"naming table past the end", Patched(font, 36, "\x7F\xFF\xFF\xFF")},
        {"name records past the end", Patched(font, 54, "\xFF\xFF")},
        {"strings past the end", Patched(font, 56, "\xFF\xF0")},
        {"string length past the end", Patched(font, 66, "\xFF\xFF")},
        {"string offset past the end", Patched(font, 68, "\xFF\x00")},
        {"truncated naming table", font.substr(0, font.size() - 3)},
        {"collection of 2^32 - 1 fonts", collection},
        {"collection with no offsets", collection.substr(0, 12)},
    };
}

TEST(TrueTypeNameReaderTest, HostileBytesRegisterNothing)
{
    for (const HostileCase& hostile : HostileCases()) {
        SCOPED_TRACE(hostile.name);
        // An exact-size copy, so a read past its end is caught.
        std::vector<uint8_t> exact(hostile.bytes.begin(), hostile.bytes.end());
        EXPECT_TRUE(TrueTypeNameReader::Read(std::span<const uint8_t>(exact.data(), exact.size())).empty());
    }
}

}  // namespace
