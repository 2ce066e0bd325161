// ZQ::LRegistryKey: text and dword reads, raw bytes, failures, closing after each query, the driver check.
#include "ZQFramework/System/RegistryKey.h"

#include "Platform/Registry/Registry.h"
#include "TempRegistryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using ZQ::ConstRCPtr;
using ZQ::LIBuffer;
using ZQ::LRegistryKey;
using ZQ::NString;
using ZQ::WString;
using ZQTest::TempRegistryFolder;

// Hive text in Registry Editor format, written to the temporary folder before each test. The
// values under Values each test one reader case: text types, a value with no terminating NUL, an
// odd byte count, a short dword, binary and qword data, and the default value.
const std::string kMachine =
    "Windows Registry Editor Version 5.00\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel\\Driver]\n"
    "\"ProductCode\"=\"{5C1D2E3F-0A1B-4C2D-8E9F-123456789ABC}\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{5C1D2E3F-0A1B-4C2D-8E9F-"
    "123456789ABC}]\n"
    "\"DisplayName\"=\"ORBEL USB-MIDI driver\"\n"
    "\"DisplayVersion\"=\"1.0.3\"\n"
    "\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Orbel\\Values]\n"
    "\"Version\"=\"1.0.3\"\n"
    "\"Empty\"=\"\"\n"
    "\"Unicode\"=\"Gr\xC3\xBC\xC3\x9F\xC3\xA8 \xF0\x9F\x8E\xB9\"\n"
    "\"Expand\"=hex(2):25,00,41,00,25,00,00,00\n"
    "\"Multi\"=hex(7):61,00,00,00,62,00,00,00,00,00\n"
    "\"NoNul\"=hex(1):61,00,62,00\n"
    "\"OddBytes\"=hex(1):61,00,62\n"
    "\"Dword\"=dword:0000002a\n"
    "\"ShortDword\"=hex(4):01,02,03\n"
    "\"Blob\"=hex:2a,00,00,00\n"
    "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
    "@=\"default\"\n";

// view64 is passed through unchanged to pick the registry view; the key lives in a
// reference-counted ConstRCPtr.
ConstRCPtr<LRegistryKey> MakeKey(uint32_t root, const char16_t* path, bool view64 = false)
{
    return ConstRCPtr<LRegistryKey>(new LRegistryKey(root, WString(path), view64));
}

std::string Text(const NString& text)
{
    // The string is built with an explicit length, so the comparison covers GetLength characters
    // and does not stop at a NUL.
    return std::string(text.GetString(), text.GetLength());
}

class RegistryKeyTest : public testing::Test {
protected:
    // Every test starts from the same machine hive, so a test that rewrites it affects only
    // itself.
    void SetUp() override { mFolder.WriteMachine(kMachine); }
    // This runs after every test, so a query that leaves any key handle open fails the test even
    // when its own checks passed.
    void TearDown() override { EXPECT_EQ(Platform::Registry::Registry::OpenKeyCount(), 0u); }
    TempRegistryFolder mFolder;
};

// The driver check: the product code from one key names the uninstall entry read in the 64-bit view.
TEST_F(RegistryKeyTest, DriverCheckReadsDisplayVersionOfTheProductCodesUninstallEntry)
{
    WString productCode;
    {
        auto driver = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Driver");
        ASSERT_EQ(driver->QueryValue(WString(u"ProductCode"), productCode), S_OK);
    }
    EXPECT_EQ(Text(productCode.ToUtf8()), "{5C1D2E3F-0A1B-4C2D-8E9F-123456789ABC}");

    // The path is built by appending the product code just read. Its "Software" differs in case
    // from the hive's "SOFTWARE", and the value is asked for as "displayversion", so key and value
    // lookups must both ignore case.
    auto uninstall = MakeKey(
        LRegistryKey::kLocalMachine,
        (WString(u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + productCode).GetString(),
        true);
    NString version;
    ASSERT_EQ(uninstall->QueryValue(WString(u"displayversion"), version), S_OK);
    EXPECT_EQ(Text(version), "1.0.3");
    EXPECT_FALSE(uninstall->IsOpen());

    // A product code with no uninstall entry fails the check.
    auto other = MakeKey(
        LRegistryKey::kLocalMachine,
        u"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{00000000-0000-0000-0000-000000000000}",
        true);
    NString untouched("unchanged");
    // A failed query must leave the output string exactly as it was.
    EXPECT_EQ(other->QueryValue(WString(u"DisplayVersion"), untouched), E_FAIL);
    EXPECT_EQ(Text(untouched), "unchanged");
}

TEST_F(RegistryKeyTest, TextValuesReadAsTextUpToTheFirstNul)
{
    struct Case {
        const char16_t* name;
        std::string utf8;
    };
    // Each name is read into both an NString and a WString, which must give the same UTF-8. Both
    // outputs start as "old", so a read that left them alone would fail.
    const Case cases[] = {
        {u"Version", "1.0.3"}, {u"Empty", ""}, {u"Unicode", "Gr\xC3\xBC\xC3\x9F\xC3\xA8 \xF0\x9F\x8E\xB9"},
        {u"Expand", "%A%"},  // expandable text is not expanded
        {u"Multi", "a"},     // the first string of a multi-text
        {u"NoNul", "ab"},    // the end of the bytes ends the text
        {u"OddBytes", "a"},  // an odd last byte is no character
        {u"", "default"},
    };
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    for (const Case& c : cases) {
        NString narrow("old");
        ASSERT_EQ(key->QueryValue(WString(c.name), narrow), S_OK) << c.utf8;
        EXPECT_EQ(Text(narrow), c.utf8);
        WString wide(u"old");
        ASSERT_EQ(key->QueryValue(WString(c.name), wide), S_OK) << c.utf8;
        EXPECT_EQ(Text(wide.ToUtf8()), c.utf8);
        // The key is closed again after every query, even inside the loop.
        EXPECT_FALSE(key->IsOpen());
    }
}

TEST_F(RegistryKeyTest, VariantReadGivesUtf8StringsForTextValues)
{
    struct Case {
        const char16_t* name;
        std::string utf8;
    };
    const Case cases[] = {
        {u"Version", "1.0.3"}, {u"Empty", ""},  {u"Unicode", "Gr\xC3\xBC\xC3\x9F\xC3\xA8 \xF0\x9F\x8E\xB9"},
        {u"Expand", "%A%"},    {u"Multi", "a"},
    };
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    for (const Case& c : cases) {
        ZQ::VariantEx value;
        // The variant starts as a UInt32, to show that a text read replaces its type as well as
        // its value.
        value.SetUInt32(5);
        ASSERT_EQ(key->QueryValue(WString(c.name), value), S_OK) << c.utf8;
        EXPECT_EQ(value.GetType(), ZQ::Variant::kString);
        // GetSize counts the terminating NUL: "1.0.3" gives 6 and "" gives 1.
        EXPECT_EQ(value.GetSize(), c.utf8.size() + 1);
        ASSERT_NE(value.GetString(), nullptr);
        EXPECT_EQ(std::string(value.GetString()), c.utf8);
        EXPECT_EQ(Text(value.ToString(-1).ToUtf8()), c.utf8);
    }
}

TEST_F(RegistryKeyTest, VariantReadOfOtherTypesNeedsAValidByteForm)
{
    // A binary value holding the byte form of an unsigned 32-bit 42.
    std::string withVariant = kMachine + "\"Variant\"=hex:";
    const std::vector<uint8_t> form = ZQ::Variant(42u).Serialize();
    for (size_t i = 0; i < form.size(); ++i) {
        static const char kHex[] = "0123456789abcdef";
        // Each byte becomes two lowercase hex digits, high nibble first, separated by commas, as
        // the hex: notation wants. For example, byte 0x2a becomes "2a".
        withVariant += {kHex[form[i] >> 4], kHex[form[i] & 0xF]};
        if (i + 1 < form.size())
            withVariant += ',';
    }
    // The hive is rewritten with the extra value appended. The key made afterwards reads the new
    // file.
    mFolder.WriteMachine(withVariant + "\n");
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    ZQ::VariantEx value;
    ASSERT_EQ(key->QueryValue(WString(u"Variant"), value), S_OK);
    EXPECT_EQ(value.GetType(), ZQ::Variant::kUInt32);
    EXPECT_EQ(value.GetUInt32(), 42u);

    // A dword (too short for a byte form), bytes that are no byte form, and a missing value all fail
    // and leave the value as it was.
    for (const char16_t* name : {u"Dword", u"Blob", u"Qword", u"Missing"}) {
        ZQ::VariantEx kept;
        kept.SetUInt32(5);
        EXPECT_EQ(key->QueryValue(WString(name), kept), E_FAIL);
        EXPECT_EQ(kept.GetType(), ZQ::Variant::kUInt32);
        EXPECT_EQ(kept.GetUInt32(), 5u);
    }
    EXPECT_FALSE(key->IsOpen());
}

TEST_F(RegistryKeyTest, DwordValuesReadAndOtherTypesAreRefusedUnchanged)
{
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    uint32_t value = 7;
    // "DWORD" differs in case from the hive's "Dword", and the read still succeeds.
    EXPECT_EQ(key->QueryValue(WString(u"DWORD"), value), S_OK);
    EXPECT_EQ(value, 42u);
    // The reader refuses a dword of the wrong size, data of other types even when it is four bytes
    // long, text, and a missing value, and none of these touch the output.
    for (const char16_t* name : {u"ShortDword", u"Blob", u"Qword", u"Version", u"Missing"}) {
        value = 7;
        EXPECT_EQ(key->QueryValue(WString(name), value), E_FAIL);
        EXPECT_EQ(value, 7u);
    }
    // A text read of a non-text value fails and leaves the text alone.
    for (const char16_t* name : {u"Dword", u"Blob", u"Qword"}) {
        WString text(u"unchanged");
        EXPECT_EQ(key->QueryValue(WString(name), text), E_FAIL);
        EXPECT_EQ(Text(text.ToUtf8()), "unchanged");
    }
}

TEST_F(RegistryKeyTest, RawReadGivesTypeAndBytesInAnExactFitBuffer)
{
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    uint32_t type = 0;
    ConstRCPtr<LIBuffer> bytes;
    // A raw read reports the stored type and exactly the stored bytes, in a buffer with no spare
    // capacity.
    ASSERT_EQ(key->QueryRawValue(WString(u"Blob"), type, bytes), S_OK);
    EXPECT_EQ(type, static_cast<uint32_t>(Platform::Registry::RegBinary));
    ASSERT_EQ(bytes->GetSize(), 4u);
    EXPECT_EQ(bytes->GetCapacity(), 4u);
    const uint8_t expected[] = {0x2a, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes->GetData(), expected, 4), 0);

    ASSERT_EQ(key->QueryRawValue(WString(u"Version"), type, bytes), S_OK);
    EXPECT_EQ(type, static_cast<uint32_t>(Platform::Registry::RegSz));
    EXPECT_EQ(bytes->GetSize(), 12u);  // five UTF-16 units and the NUL

    // The sentinel type and the saved buffer pointer show that a failed raw read writes neither
    // output.
    type = 99;
    const ConstRCPtr<LIBuffer> before = bytes;
    EXPECT_EQ(key->QueryRawValue(WString(u"Missing"), type, bytes), E_FAIL);
    EXPECT_EQ(type, 99u);
    EXPECT_EQ(bytes.Get(), before.Get());
}

TEST_F(RegistryKeyTest, UnopenableKeysFailEveryQueryAndLeaveTheValueAlone)
{
    struct Case {
        uint32_t root;
        const char16_t* path;
    };
    // Roots 4 and 0xFFFFFFFF are outside the named roots. Every row must fail without leaving a
    // key open.
    const Case cases[] = {
        {LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Nowhere"},
        {LRegistryKey::kCurrentUser, u"SOFTWARE\\Orbel\\Values"},  // no user hive file
        {LRegistryKey::kClassesRoot, u"SOFTWARE\\Orbel\\Values"},
        {LRegistryKey::kUsers, u"SOFTWARE\\Orbel\\Values"},
        {4, u"SOFTWARE\\Orbel\\Values"},
        {0xFFFFFFFFu, u"SOFTWARE\\Orbel\\Values"},
    };
    for (const Case& c : cases) {
        auto key = MakeKey(c.root, c.path);
        NString text("unchanged");
        EXPECT_EQ(key->QueryValue(WString(u"Version"), text), E_FAIL) << c.root;
        EXPECT_EQ(Text(text), "unchanged");
        EXPECT_FALSE(key->IsOpen());
    }
}

TEST_F(RegistryKeyTest, MalformedOrMissingHiveFailsQueries)
{
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    NString text;
    ASSERT_EQ(key->QueryValue(WString(u"Version"), text), S_OK);
    // The file is read at each query, so a spoiled or removed file is seen at once.
    mFolder.WriteMachine(kMachine + "\"Bad\"=dword:123456789\n");
    EXPECT_EQ(key->QueryValue(WString(u"Version"), text), E_FAIL);
    std::filesystem::remove(mFolder.MachineFile());
    EXPECT_EQ(key->QueryValue(WString(u"Version"), text), E_FAIL);
    mFolder.WriteMachine(kMachine);
    // The same key object succeeds again once the file is restored, so nothing from the failed
    // reads is kept.
    EXPECT_EQ(key->QueryValue(WString(u"Version"), text), S_OK);
}

TEST_F(RegistryKeyTest, ViewFlagChoosesTheAccessMaskAndReadsTheSameValues)
{
    auto plain = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values", false);
    auto wide = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values", true);
    // The two masks differ only by 0x100, the bit the view flag adds. Both views read the same
    // value from this hive.
    EXPECT_EQ(plain->GetAccessMask(), 0x20019u);
    EXPECT_EQ(wide->GetAccessMask(), 0x20119u);
    NString a;
    NString b;
    EXPECT_EQ(plain->QueryValue(WString(u"Version"), a), S_OK);
    EXPECT_EQ(wide->QueryValue(WString(u"Version"), b), S_OK);
    EXPECT_EQ(Text(a), Text(b));
    // The accessors return the root, view flag and path given at construction.
    EXPECT_EQ(wide->GetRoot(), 2u);
    EXPECT_TRUE(wide->IsView64());
    EXPECT_EQ(Text(wide->GetPath().ToUtf8()), "SOFTWARE\\Orbel\\Values");
}

TEST_F(RegistryKeyTest, QueriesFromSeveralThreadsOnOneKeyAllSucceed)
{
    // Four threads of 25 rounds share one key, each round doing a text read and a dword read.
    // Failures are counted atomically and checked after the joins, and the key must end closed.
    auto key = MakeKey(LRegistryKey::kLocalMachine, u"SOFTWARE\\Orbel\\Values");
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25; ++i) {
                NString text;
                uint32_t value = 0;
                if (key->QueryValue(WString(u"Version"), text) != S_OK || Text(text) != "1.0.3" ||
                    key->QueryValue(WString(u"Dword"), value) != S_OK || value != 42)
                    failures.fetch_add(1);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_FALSE(key->IsOpen());
}

}  // namespace
