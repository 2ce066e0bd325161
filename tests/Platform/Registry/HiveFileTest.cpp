// Hive file syntax: every value type, look-ups, hostile files and the write-read round trip.
#include "Platform/Registry/HiveFile.h"
#include "Platform/Registry/RegistryTypes.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Platform::Registry::HiveFile;
using Platform::Registry::ParseReport;
using Platform::Registry::RegistryValue;
using Bytes = std::vector<uint8_t>;

const std::string kHeader = "Windows Registry Editor Version 5.00\n\n";

// Builds the bytes a REG_SZ query returns: each UTF-16 unit low byte first, with a terminating NUL
// unit unless withNul is false. For example, u"ab" gives 61 00 62 00 00 00. A character outside
// the basic plane is already two surrogate units in the char16_t string.
Bytes Utf16Le(std::u16string text, bool withNul = true)
{
    if (withNul)
        text.push_back(0);
    Bytes out;
    for (char16_t unit : text) {
        out.push_back(static_cast<uint8_t>(unit & 0xFF));
        out.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return out;
}

// A machine hive holding one value of each type, written as an export would, with CRLF line ends.
const std::string kEveryType =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; written by hand\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel]\r\n"
    "@=\"default text\"\r\n"
    "\"Text\"=\"C:\\\\Program Files\\\\Orbel \\\"Updater\\\"\"\r\n"
    "\"Empty\"=\"\"\r\n"
    "\"Count\"=dword:0000000a\r\n"
    "\"Short\"=dword:ff\r\n"
    "\"Blob\"=hex:01,02,0a,ff\r\n"
    "\"Nothing\"=hex:\r\n"
    "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\r\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,\\\r\n"
    "  00,00\r\n"
    "\"Big\"=hex(b):08,07,06,05,04,03,02,01\r\n"
    "\"Unicode\"=\"gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xB9\"\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel\\Stra\xC3\x9F"
    "e]\r\n"
    "\"Name\" = \"spaced\"\r\n";

TEST(HiveFileTest, ReadsEveryValueTypeAsQueryBytes)
{
    HiveFile hive("HKEY_LOCAL_MACHINE");
    const ParseReport report = hive.Parse(kEveryType);
    ASSERT_TRUE(report.accepted) << report.line << ": " << report.reason;

    struct Expected {
        const char* name;
        uint32_t type;
        Bytes data;
    };
    // A dword comes back as four little-endian bytes even when written short ("ff" gives ff 00 00
    // 00). The hex(2), hex(7) and hex(b) bytes are kept exactly as written, including "Multi",
    // which continues after a line ending in a backslash. An empty quoted text still holds one NUL
    // unit.
    const Expected table[] = {
        {"", Platform::Registry::RegSz, Utf16Le(u"default text")},
        {"Text", Platform::Registry::RegSz, Utf16Le(u"C:\\Program Files\\Orbel \"Updater\"")},
        {"Empty", Platform::Registry::RegSz, Bytes{0, 0}},
        {"Count", Platform::Registry::RegDword, Bytes{0x0a, 0, 0, 0}},
        {"Short", Platform::Registry::RegDword, Bytes{0xff, 0, 0, 0}},
        {"Blob", Platform::Registry::RegBinary, Bytes{1, 2, 0x0a, 0xff}},
        {"Nothing", Platform::Registry::RegBinary, Bytes{}},
        {"Expand", Platform::Registry::RegExpandSz, Utf16Le(u"%A%")},
        {"Multi", Platform::Registry::RegMultiSz, Bytes{'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}},
        {"Big", Platform::Registry::RegQword, Bytes{8, 7, 6, 5, 4, 3, 2, 1}},
        {"Unicode", Platform::Registry::RegSz, Utf16Le(u"gr\u00FC\u00DF \U0001F3B9")},
    };
    for (const Expected& e : table) {
        const RegistryValue* value = hive.FindValue("SOFTWARE\\Orbel", e.name);
        ASSERT_NE(value, nullptr) << e.name;
        EXPECT_EQ(value->type, e.type) << e.name;
        EXPECT_EQ(value->data, e.data) << e.name;
    }
    // The second section's line has blanks around '=', and it must still be read as the value
    // "Name".
    const RegistryValue* spaced = hive.FindValue(
        "SOFTWARE\\Orbel\\Stra\xC3\x9F"
        "e",
        "Name");
    ASSERT_NE(spaced, nullptr);
    EXPECT_EQ(spaced->data, Utf16Le(u"spaced"));
}

TEST(HiveFileTest, LooksUpKeysAndNamesWithoutAsciiCase)
{
    HiveFile hive("HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(hive.Parse(kEveryType).accepted);
    EXPECT_NE(hive.FindValue("software\\ORBEL", "count"), nullptr);
    EXPECT_NE(hive.FindValue("SOFTWARE\\orbel\\STRA\xC3\x9F"
                             "E",
                             "NAME"),
              nullptr);
    // Folding is ASCII only: a non-ASCII letter matches only itself.
    EXPECT_EQ(hive.FindValue("SOFTWARE\\Orbel\\Stra\xE1\xBA\x9E"
                             "e",
                             "Name"),
              nullptr);
    // A parent key counts as present without a section of its own, and "" means the root. "SOFT",
    // a prefix of one path component, is not a key.
    EXPECT_TRUE(hive.HasKey("Software"));
    EXPECT_TRUE(hive.HasKey(""));
    EXPECT_FALSE(hive.HasKey("SOFT"));
    EXPECT_FALSE(hive.HasKey("SOFTWARE\\Orbel\\Missing"));
    EXPECT_EQ(hive.FindValue("SOFTWARE\\Orbel", "Missing"), nullptr);
}

TEST(HiveFileTest, SerializedHiveReadsBackTheSameKeysAndEscapes)
{
    HiveFile hive("HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(hive.Parse(kEveryType).accepted);
    // Serialize writes LF line ends, escapes backslashes and quotes again, and writes dwords as
    // eight hex digits. The round trip is judged by comparing Keys() as a whole.
    const std::string text = hive.Serialize();
    EXPECT_NE(text.find("\"Text\"=\"C:\\\\Program Files\\\\Orbel \\\"Updater\\\"\"\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("@=\"default text\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Count\"=dword:0000000a\n"), std::string::npos);
    EXPECT_NE(text.find("\"Big\"=hex(b):08,07,06,05,04,03,02,01\n"), std::string::npos);

    HiveFile again("HKEY_LOCAL_MACHINE");
    const ParseReport report = again.Parse(text);
    ASSERT_TRUE(report.accepted) << report.line << ": " << report.reason << "\n" << text;
    EXPECT_EQ(again.Keys(), hive.Keys());
}

// Texts that a quoted string cannot hold exactly must be written as hex(1), so their bytes survive
// unchanged, including an empty value and an odd size.
TEST(HiveFileTest, TextsThatCannotBeQuotedRoundTripAsHex)
{
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"line break", Utf16Le(u"two\nlines")},      {"embedded NUL", Bytes{'a', 0, 0, 0, 'b', 0, 0, 0}},
        {"no terminator", Utf16Le(u"abc", false)},   {"odd size", Bytes{'a', 0, 0}},
        {"lone surrogate", Bytes{0x00, 0xD8, 0, 0}}, {"nothing", Bytes{}},
    };
    for (const Case& c : cases) {
        HiveFile hive("HKEY_CURRENT_USER");
        hive.SetValue("Software\\Test", RegistryValue{"Value", Platform::Registry::RegSz, c.data});
        const std::string text = hive.Serialize();
        EXPECT_NE(text.find("\"Value\"=hex(1):"), std::string::npos) << c.what << "\n" << text;
        HiveFile again("HKEY_CURRENT_USER");
        ASSERT_TRUE(again.Parse(text).accepted) << c.what;
        EXPECT_EQ(again.Keys(), hive.Keys()) << c.what;
    }
}

TEST(HiveFileTest, LongHexValuesWrapAndReadBack)
{
    HiveFile hive("HKEY_CURRENT_USER");
    // 5000 bytes of i*7 wrap modulo 256, so the value spans every byte pattern and needs many
    // wrapped lines.
    Bytes big(5000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 7);
    hive.SetValue("Software\\Test", RegistryValue{"Placement", Platform::Registry::RegBinary, big});
    const std::string text = hive.Serialize();
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        // end - start leaves out the '\n', so each line may hold at most 80 characters of text.
        EXPECT_LE(end - start, 80u);
        start = end + 1;
    }
    HiveFile again("HKEY_CURRENT_USER");
    ASSERT_TRUE(again.Parse(text).accepted);
    EXPECT_EQ(again.Keys(), hive.Keys());
}

TEST(HiveFileTest, VeryLongValidLineIsAccepted)
{
    // One megabyte in a single quoted line. The stored size is (1048576 + 1) * 2 bytes, one UTF-16
    // unit per ASCII letter plus the NUL.
    const std::string longText(1 << 20, 'x');
    HiveFile hive("HKEY_CURRENT_USER");
    const ParseReport report = hive.Parse(kHeader + "[HKEY_CURRENT_USER\\A]\n\"Long\"=\"" + longText +
                                          "\"\n");
    ASSERT_TRUE(report.accepted) << report.reason;
    EXPECT_EQ(hive.FindValue("A", "Long")->data.size(), (longText.size() + 1) * 2);
}

TEST(HiveFileTest, ManyKeysAndValuesAreAllKept)
{
    std::string text = kHeader + "[HKEY_CURRENT_USER\\Wide]\n";
    constexpr int kCount = 100000;
    for (int i = 0; i < kCount; ++i)
        text += "\"v" + std::to_string(i) + "\"=dword:1\n";
    for (int i = 0; i < kCount; ++i)
        text += "[HKEY_CURRENT_USER\\Deep\\k" + std::to_string(i) + "]\n";
    HiveFile hive("HKEY_CURRENT_USER");
    ASSERT_TRUE(hive.Parse(text).accepted);
    // The count is kCount + 1: "Wide" plus each "Deep\kN" section. So Keys() holds the sections
    // read, not an implied parent such as "Deep", which HasKey still finds.
    EXPECT_EQ(hive.Keys().size(), static_cast<size_t>(kCount + 1));
    EXPECT_EQ(hive.FindKey("wide")->values.size(), static_cast<size_t>(kCount));
    EXPECT_NE(hive.FindValue("WIDE", "V99999"), nullptr);
    EXPECT_TRUE(hive.HasKey("deep\\K77777"));
    // After "v5" is removed, its neighbour "v6" must still be found under its own name.
    EXPECT_TRUE(hive.DeleteValue("Wide", "v5"));
    EXPECT_EQ(hive.FindValue("Wide", "v5"), nullptr);
    EXPECT_NE(hive.FindValue("Wide", "v6"), nullptr);
    EXPECT_EQ(hive.FindValue("Wide", "v6")->name, "v6");
}

// Sections whose paths differ only in ASCII case merge into one key. The later "X"=2 replaces
// "x"=1 instead of adding a second value.
TEST(HiveFileTest, DuplicateSectionsMergeAndLaterValuesWin)
{
    HiveFile hive("HKEY_CURRENT_USER");
    ASSERT_TRUE(hive.Parse(kHeader +
                           "[HKEY_CURRENT_USER\\A]\n\"x\"=dword:1\n[HKEY_CURRENT_USER\\a]\n\"X\"=dword:2\n"
                           "\"y\"=dword:3\n")
                    .accepted);
    ASSERT_EQ(hive.Keys().size(), 1u);
    EXPECT_EQ(hive.FindValue("A", "x")->data, (Bytes{2, 0, 0, 0}));
    EXPECT_EQ(hive.FindValue("A", "y")->data, (Bytes{3, 0, 0, 0}));
}

struct HostileCase {
    const char* what;
    std::string text;
    size_t line;  // the line the refusal names
};

// Lets gtest show a case by its label rather than dumping texts up to a megabyte long.
void PrintTo(const HostileCase& c, std::ostream* out)
{
    *out << c.what;
}

class HiveFileHostileTest : public testing::TestWithParam<HostileCase> {};

// Refusal is all or nothing: the good key written before the bad line must not remain.
TEST_P(HiveFileHostileTest, WholeFileIsRefusedAtTheOffendingLine)
{
    const HostileCase& c = GetParam();
    HiveFile hive("HKEY_LOCAL_MACHINE");
    const ParseReport report = hive.Parse(c.text);
    EXPECT_FALSE(report.accepted) << c.what;
    EXPECT_EQ(report.line, c.line) << c.what << ": " << report.reason;
    EXPECT_FALSE(report.reason.empty());
    // Nothing of a refused file survives, not even the keys before the bad line.
    EXPECT_TRUE(hive.Keys().empty()) << c.what;
}

const std::string kGood = kHeader + "[HKEY_LOCAL_MACHINE\\Good]\n\"ok\"=dword:00000001\n";

// The lambda at the end turns each label into the case's test name.
INSTANTIATE_TEST_SUITE_P(
    HostileFiles, HiveFileHostileTest,
    testing::Values(
        HostileCase{"empty file", "", 1},
        HostileCase{"other header", "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\A]\n", 1},
        HostileCase{"unterminated name quote", kGood + "\"name=\"x\"\n", 5},
        HostileCase{"unterminated text quote", kGood + "\"name\"=\"text\n", 5},
        HostileCase{"quote ends in escape", kGood + "\"name\"=\"text\\\n", 5},
        HostileCase{"unknown escape", kGood + "\"name\"=\"a\\nb\"\n", 5},
        HostileCase{"text after the quote", kGood + "\"name\"=\"a\" junk\n", 5},
        HostileCase{"odd hex digits in a byte", kGood + "\"b\"=hex:01,2,03\n", 5},
        HostileCase{"three hex digits", kGood + "\"b\"=hex:abc\n", 5},
        HostileCase{"not hex", kGood + "\"b\"=hex:0g\n", 5},
        HostileCase{"trailing comma", kGood + "\"b\"=hex:01,\n", 5},
        HostileCase{"bad hex type", kGood + "\"b\"=hex(zz):01\n", 5},
        HostileCase{"hex type without colon", kGood + "\"b\"=hex(2)01\n", 5},
        HostileCase{"huge dword", kGood + "\"d\"=dword:100000000\n", 5},
        HostileCase{"empty dword", kGood + "\"d\"=dword:\n", 5},
        HostileCase{"signed dword", kGood + "\"d\"=dword:-1\n", 5},
        HostileCase{"section without ']'", kGood + "[HKEY_LOCAL_MACHINE\\B\n", 5},
        HostileCase{"section of another root", kGood + "[HKEY_CURRENT_USER\\B]\n", 5},
        HostileCase{"root name as a prefix only", kGood + "[HKEY_LOCAL_MACHINEX\\B]\n", 5},
        HostileCase{"empty key name", kGood + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 5},
        HostileCase{"trailing backslash in section", kGood + "[HKEY_LOCAL_MACHINE\\A\\]\n", 5},
        HostileCase{"key deletion", kGood + "[-HKEY_LOCAL_MACHINE\\A]\n", 5},
        HostileCase{"value deletion", kGood + "\"ok\"=-\n", 5},
        HostileCase{"value before any section", kHeader + "\"a\"=\"b\"\n", 3},
        HostileCase{"name without '='", kGood + "\"a\" \"b\"\n", 5},
        HostileCase{"unknown value form", kGood + "\"a\"=word:1\n", 5},
        HostileCase{"stray line", kGood + "garbage\n", 5},
        HostileCase{"continuation at end of file", kGood + "\"b\"=hex:01,\\", 5},
        HostileCase{"NUL inside a text", kGood + std::string("\"a\"=\"x\0y\"\n", 11), 5},
        HostileCase{"NUL in the header", std::string("Windows Registry\0 Editor Version 5.00\n", 39), 1},
        HostileCase{"ill-formed UTF-8", kGood + "\"a\"=\"\xC3\x28\"\n", 5},
        HostileCase{"encoded surrogate", kGood + "\"a\"=\"\xED\xA0\x80\"\n", 5},
        HostileCase{"very long garbage line", kGood + std::string(1 << 20, 'z') + "\n", 5},
        HostileCase{"very long unterminated text", kGood + "\"a\"=\"" + std::string(1 << 20, 'q') + "\n", 5}),
    [](const testing::TestParamInfo<HostileCase>& info) {
        // gtest names may hold only letters, digits and '_', so every other character becomes '_',
        // for example "empty file" gives "empty_file".
        std::string name;
        for (const char c : std::string(info.param.what))
            name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return name;
    });

TEST(HiveFileTest, OversizedFileIsRefusedUnread)
{
    HiveFile hive("HKEY_LOCAL_MACHINE");
    const std::string huge = kGood + std::string(HiveFile::kMaxFileBytes, ';');
    const ParseReport report = hive.Parse(huge);
    EXPECT_FALSE(report.accepted);
    EXPECT_EQ(report.line, 0u);
}

// A UTF-8 byte order mark before the header is accepted, and so are blanks and tabs before or
// after a line.
TEST(HiveFileTest, ByteOrderMarkAndBlankPaddingAreAccepted)
{
    HiveFile hive("HKEY_LOCAL_MACHINE");
    const ParseReport report = hive.Parse(
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n  [HKEY_LOCAL_MACHINE\\A]  \n\t\"v\"=dword:2 \n");
    ASSERT_TRUE(report.accepted) << report.reason;
    EXPECT_EQ(hive.FindValue("A", "v")->data, (Bytes{2, 0, 0, 0}));
}

// Only leading and trailing backslashes are stripped, and an empty path stays valid. An empty
// component between two backslashes, a control character or an ill-formed UTF-8 byte is refused.
TEST(HiveFileTest, NormalizePathTrimsOuterBackslashesOnly)
{
    std::string out;
    EXPECT_TRUE(HiveFile::NormalizePath("\\A\\B\\", out));
    EXPECT_EQ(out, "A\\B");
    EXPECT_TRUE(HiveFile::NormalizePath("", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(HiveFile::NormalizePath("A\\\\B", out));
    EXPECT_FALSE(HiveFile::NormalizePath("A\nB", out));
    EXPECT_FALSE(HiveFile::NormalizePath("A\xFF", out));
}

}  // namespace
