// Variant getters and text form: a table of stored values against every getter, and the text of each kind.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "ZQFramework/Utilities/Storage/Variant.h"
#include "ZQFramework/Utilities/Storage/VariantEx.h"

namespace {

// Converts the wide text to a UTF-8 std::string, so it can be compared with narrow literals.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// One expected result per getter for a single stored value, so each row checks every conversion at
// once.
struct GetterCase {
    const char* name;
    std::function<void(ZQ::Variant&)> store;
    bool boolean;
    uint8_t u8;
    int8_t i8;
    int16_t i16;
    uint16_t u16;
    int32_t i32;
    uint32_t u32;
    int64_t i64;
    uint64_t u64;
    double real;  // GetDouble; GetFloat is compared at single precision
};

// Nine bytes, one more than the widest getter, so the blob row shows that only the leading bytes
// are read, low byte first.
const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09};
// Two bytes, fewer than most getters need, so the missing high bytes come out as zero.
const uint8_t kShortBytes[] = {0xFF, 0x01};

// Worked rows: Int8 -1 sign-extends to 0xFFFFFFFF; UInt8 200 read as Int8 is 200-256 = -56; Int16
// -300 is 0xFED4, whose low byte 0xD4 is -44 as Int8; Double 300 gives 300 mod 256 = 44 as a byte.
// Doubles round half away from zero, so 2.5 gives 3 and -2.5 gives -3. A plain string gives its
// byte length, so "abc" gives 3 and "" gives false and 0.
const GetterCase kGetterCases[] = {
    {"Empty", [](ZQ::Variant&) {}, false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0},
    {"BoolTrue", [](ZQ::Variant& v) { v.SetBool(true); }, true, 1, 1, 1, 1, 1, 1, 1, 1, 1.0},
    {"SignedByteMinusOne", [](ZQ::Variant& v) { v.SetInt8(-1); }, true, 0xFF, -1, -1, 255, -1, 0xFFFFFFFFu,
     -1, 0xFFFFFFFFFFFFFFFFull, -1.0},
    {"UnsignedByte200", [](ZQ::Variant& v) { v.SetUInt8(200); }, true, 200, -56, 200, 200, 200, 200, 200, 200,
     200.0},
    {"SignedWordMinus300", [](ZQ::Variant& v) { v.SetInt16(-300); }, true, 0xD4, -44, -300, 0xFED4, -300,
     0xFFFFFED4u, -300, 0xFFFFFFFFFFFFFED4ull, -300.0},
    {"Unsigned32Seven", [](ZQ::Variant& v) { v.SetUInt32(7); }, true, 7, 7, 7, 7, 7, 7, 7, 7, 7.0},
    {"Unsigned32Max", [](ZQ::Variant& v) { v.SetUInt32(0xFFFFFFFFu); }, true, 0xFF, -1, -1, 0xFFFF, -1,
     0xFFFFFFFFu, 0xFFFFFFFFll, 0xFFFFFFFFull, 4294967295.0},
    {"Signed64MinusFive", [](ZQ::Variant& v) { v.SetInt64(-5); }, true, 0xFB, -5, -5, 0xFFFB, -5, 0xFFFFFFFBu,
     -5, 0xFFFFFFFFFFFFFFFBull, -5.0},
    {"DoubleTwoAndHalf", [](ZQ::Variant& v) { v.SetDouble(2.5); }, true, 3, 3, 3, 3, 3, 3, 3, 3, 2.5},
    {"DoubleMinusTwoAndHalf", [](ZQ::Variant& v) { v.SetDouble(-2.5); }, true, 0xFD, -3, -3, 0xFFFD, -3,
     0xFFFFFFFDu, -3, 0xFFFFFFFFFFFFFFFDull, -2.5},
    {"Double300", [](ZQ::Variant& v) { v.SetDouble(300.0); }, true, 44, 44, 300, 300, 300, 300, 300, 300,
     300.0},
    // Out of the 32-bit range: the x86 "integer indefinite" value, cut to each width.
    {"DoubleThreeE10", [](ZQ::Variant& v) { v.SetDouble(3.0e10); }, true, 0, 0, 0, 0,
     std::numeric_limits<int32_t>::min(), static_cast<uint32_t>(30000000000ll), 30000000000ll, 30000000000ull,
     3.0e10},
    {"DoubleNaN", [](ZQ::Variant& v) { v.SetDouble(std::nan("")); }, true, 0, 0, 0, 0,
     std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int64_t>::min(), 0x8000000000000000ull,
     std::nan("")},
    {"DoubleHuge", [](ZQ::Variant& v) { v.SetDouble(1.0e30); }, true, 0, 0, 0, 0,
     std::numeric_limits<int32_t>::min(), 0, std::numeric_limits<int64_t>::min(), 0x8000000000000000ull,
     1.0e30},
    {"FloatOneAndHalf", [](ZQ::Variant& v) { v.SetFloat(1.5f); }, true, 2, 2, 2, 2, 2, 2, 2, 2, 1.5},
    {"BlobReadsLeadingBytes", [](ZQ::Variant& v) { v.SetBlob(kBytes, sizeof kBytes); }, true, 0x01, 0x01,
     0x0201, 0x0201, 0x04030201, 0x04030201u, 0x0807060504030201ll, 0x0807060504030201ull,
     static_cast<double>(0x0807060504030201ll)},
    // Shorter than the getter: only the stored bytes, widened with zeros.
    {"ShortBlobZeroExtends", [](ZQ::Variant& v) { v.SetBlob(kShortBytes, sizeof kShortBytes); }, true, 0xFF,
     -1, 0x01FF, 0x01FF, 0x01FF, 0x01FF, 0x01FF, 0x01FF, 511.0},
    {"ExternalData", [](ZQ::Variant& v) { v.SetExternalData(kShortBytes, 1); }, true, 0xFF, -1, 0xFF, 0xFF,
     0xFF, 0xFF, 0xFF, 0xFF, 255.0},
    {"PlainStringGivesByteLength", [](ZQ::Variant& v) { v.SetText("abc"); }, true, 3, 3, 3, 3, 3, 3, 3, 3,
     3.0},
    {"EmptyPlainString", [](ZQ::Variant& v) { v.SetText(""); }, false, 0, 0, 0, 0, 0, 0, 0, 0, 0.0},
};

class VariantGetters : public testing::TestWithParam<GetterCase> {};

// Builds the value through the row's store function and then calls every getter on it.
TEST_P(VariantGetters, EveryGetterConvertsTheStoredKind)
{
    const GetterCase& c = GetParam();
    ZQ::Variant value;
    c.store(value);
    EXPECT_EQ(value.GetBool(), c.boolean);
    EXPECT_EQ(value.GetUInt8(), c.u8);
    EXPECT_EQ(value.GetInt8(), c.i8);
    EXPECT_EQ(value.GetInt16(), c.i16);
    EXPECT_EQ(value.GetUInt16(), c.u16);
    EXPECT_EQ(value.GetInt32(), c.i32);
    EXPECT_EQ(value.GetUInt32(), c.u32);
    EXPECT_EQ(value.GetInt64(), c.i64);
    EXPECT_EQ(value.GetUInt64(), c.u64);
    // NaN never equals itself, so a NaN row is checked with isnan, and GetFloat is not compared
    // there.
    if (std::isnan(c.real)) {
        EXPECT_TRUE(std::isnan(value.GetDouble()));
    } else {
        EXPECT_EQ(value.GetDouble(), c.real);
        // Data kinds convert GetInt32 for single precision, everything else its own value.
        const bool dataKind = value.GetType() >= ZQ::Variant::kExternalData;
        // For the nine-byte blob, GetFloat must equal float(0x04030201), the Int32 reading, and
        // not float(c.real), which is the 64-bit reading.
        EXPECT_EQ(value.GetFloat(), dataKind ? static_cast<float>(c.i32) : static_cast<float>(c.real));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VariantGetters, testing::ValuesIn(kGetterCases),
                         [](const testing::TestParamInfo<GetterCase>& info) { return info.param.name; });

TEST(Variant, BooleanByteFiveFromByteFormKeepsTheByte)
{
    // Total 13, numbering 1, type 1 (Boolean), then the payload byte 5.
    const uint8_t form[] = {13, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 5};
    ZQ::VariantEx value;
    ASSERT_EQ(value.Deserialize(form, sizeof form), S_OK);
    EXPECT_TRUE(value.GetBool());
    // GetUInt8 returns 1 for this true value, while GetInt32 and GetDouble return the stored byte
    // 5.
    EXPECT_EQ(value.GetUInt8(), 1);
    EXPECT_EQ(value.GetInt32(), 5);
    EXPECT_EQ(value.GetDouble(), 5.0);
    EXPECT_EQ(Utf8(value.ToString()), "true");
}

TEST(Variant, ConstructorFromUnsignedHoldsTypeSeven)
{
    ZQ::VariantEx value;
    // The unsigned int constructor gives type kUInt32, and assigning it into a VariantEx keeps
    // that type.
    value = ZQ::Variant(7u);
    EXPECT_EQ(value.GetType(), ZQ::Variant::kUInt32);
    EXPECT_EQ(value.GetInt64(), 7);
    EXPECT_EQ(Utf8(value.ToString()), "7 (0x00000007)");
}

TEST(Variant, BlobAndDataOfferTheValueBytes)
{
    ZQ::Variant value;
    uint32_t size = 99;
    // An empty value gives a null pointer and sets the size to 0, overwriting the 99.
    EXPECT_EQ(value.GetBlob(size), nullptr);
    EXPECT_EQ(size, 0u);

    value.SetUInt16(0x1234);
    // GetData returns the value's own bytes, low byte first for 0x1234.
    const auto* bytes = static_cast<const uint8_t*>(value.GetData(size));
    ASSERT_EQ(size, 2u);
    EXPECT_EQ(bytes[0], 0x34);
    EXPECT_EQ(bytes[1], 0x12);

    // An external reference gives back the caller's pointer kBytes itself, but offers no GetData
    // bytes and no string.
    value.SetExternalReference(kBytes, 3);
    EXPECT_EQ(value.GetBlob(size), kBytes);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(value.GetData(size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(value.GetString(), nullptr);
}

TEST(Variant, CopyOfBlobOwnsItsBytesWhileExternalDataStaysBorrowed)
{
    uint8_t source[] = {1, 2, 3};
    ZQ::VariantEx blob;
    blob.SetBlob(source, sizeof source);
    ZQ::VariantEx copy(blob);
    uint32_t size = 0;
    // Writes through the original blob's buffer, to show the copy does not share it.
    auto* original = static_cast<uint8_t*>(const_cast<void*>(blob.GetBlob(size)));
    original[0] = 42;
    const auto* copied = static_cast<const uint8_t*>(copy.GetBlob(size));
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied[0], 1);
    EXPECT_FALSE(copy.GetPayloadBuffer() == blob.GetPayloadBuffer());

    ZQ::Variant external;
    // External data is borrowed, so both the value and its copy keep pointing at source.
    external.SetExternalData(source, sizeof source);
    ZQ::Variant externalCopy;
    externalCopy = external;
    EXPECT_EQ(externalCopy.GetBlob(size), source);
}

TEST(Variant, CopyOntoItselfLeavesTheValueUnchanged)
{
    ZQ::VariantEx text;
    text.SetString(ZQ::NString("kept"));
    const ZQ::VariantEx& alias = text;
    // Copy returns the type it leaves behind; copying a value onto itself must keep both its type
    // and its text.
    EXPECT_EQ(text.Copy(alias), ZQ::Variant::kString);
    text = alias;
    EXPECT_STREQ(text.GetString(), "kept");

    ZQ::Variant plain;
    plain.SetText("plain");
    const ZQ::Variant& plainAlias = plain;
    plain = plainAlias;
    EXPECT_STREQ(plain.GetString(), "plain");
}

TEST(Variant, ClearFreesAndEmpties)
{
    ZQ::VariantEx value;
    value.SetString(ZQ::NString("x"));
    ASSERT_FALSE(value.GetPayloadBuffer().IsNull());
    // Clear must free the payload buffer as well as reset the type and size.
    value.Clear();
    EXPECT_EQ(value.GetType(), ZQ::Variant::kEmpty);
    EXPECT_EQ(value.GetSize(), 0u);
    EXPECT_TRUE(value.GetPayloadBuffer().IsNull());
}

struct StringParseCase {
    const char* text;
    bool boolean;
    int32_t i32;
    int64_t i64;
    uint32_t u32;
    double real;
};

// Strings are read as text: a leading number is parsed and the rest ignored. GetBool is true only
// for "true" in any case, so "1" gives false but 1. 5000000000 clamps to the Int32 maximum, while
// UInt32 wraps it to 5000000000 mod 2^32.
TEST(VariantEx, StringsAreParsedAsText)
{
    const StringParseCase cases[] = {
        {"12abc", false, 12, 12, 12, 12.0},
        {"TRUE", true, 0, 0, 0, 0.0},
        {"true", true, 0, 0, 0, 0.0},
        {"1", false, 1, 1, 1, 1.0},
        {"yes", false, 0, 0, 0, 0.0},
        {"  -42", false, -42, -42, static_cast<uint32_t>(-42), -42.0},
        {"5000000000", false, std::numeric_limits<int32_t>::max(), 5000000000ll,
         static_cast<uint32_t>(5000000000ll), 5.0e9},
        {"2.75", false, 2, 2, 2, 2.75},
        {"", false, 0, 0, 0, 0.0},
    };
    for (const StringParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        ZQ::VariantEx value;
        EXPECT_EQ(value.SetString(ZQ::NString(c.text)), ZQ::Variant::kString);
        EXPECT_EQ(value.GetBool(), c.boolean);
        EXPECT_EQ(value.GetInt32(), c.i32);
        EXPECT_EQ(value.GetInt64(), c.i64);
        EXPECT_EQ(value.GetUInt32(), c.u32);
        EXPECT_EQ(value.GetDouble(), c.real);
        // The size counts the terminating NUL, so "12abc" has size 6.
        EXPECT_EQ(value.GetSize(), std::strlen(c.text) + 1);
    }
}

TEST(VariantEx, SetStringSharesNothingWithTheString)
{
    ZQ::NString text("version");
    ZQ::VariantEx value;
    value.SetString(text);
    // SetString copies the text into a buffer of its own instead of sharing the NString's buffer.
    EXPECT_FALSE(value.GetPayloadBuffer() == text.GetBuffer());
    EXPECT_STREQ(value.GetString(), "version");
    EXPECT_STREQ(text.GetString(), "version");
}

struct TextCase {
    const char* name;
    std::function<void(ZQ::VariantEx&)> store;
    const char* text;
};

// Signed 8-, 16- and 32-bit values print in decimal with 32-bit hex (-1 gives 0xFFFFFFFF),
// unsigned 8- and 16-bit print hex at their own width (0xAB, 0xFFFF), UInt64 prints bare hex only,
// and floats print with six decimals.
const TextCase kTextCases[] = {
    {"Empty", [](ZQ::VariantEx&) {}, "<empty>"},
    {"False", [](ZQ::VariantEx& v) { v.SetBool(false); }, "false"},
    {"Int8", [](ZQ::VariantEx& v) { v.SetInt8(-1); }, "-1 (0xFFFFFFFF)"},
    {"UInt8", [](ZQ::VariantEx& v) { v.SetUInt8(171); }, "171 (0xAB)"},
    {"Int16", [](ZQ::VariantEx& v) { v.SetInt16(258); }, "258 (0x0102)"},
    {"UInt16", [](ZQ::VariantEx& v) { v.SetUInt16(65535); }, "65535 (0xFFFF)"},
    {"Int32", [](ZQ::VariantEx& v) { v.SetInt32(-2); }, "-2 (0xFFFFFFFE)"},
    {"UInt32", [](ZQ::VariantEx& v) { v.SetUInt32(42); }, "42 (0x0000002A)"},
    {"Float", [](ZQ::VariantEx& v) { v.SetFloat(0.5f); }, "0.500000"},
    {"Double", [](ZQ::VariantEx& v) { v.SetDouble(-1.25); }, "-1.250000"},
    {"Int64", [](ZQ::VariantEx& v) { v.SetInt64(-5); }, "-5 (0xFFFFFFFFFFFFFFFB)"},
    {"UInt64", [](ZQ::VariantEx& v) { v.SetUInt64(255); }, "FF"},
    {"String",
     [](ZQ::VariantEx& v) {
         // A UTF-8 string with a two-byte character must survive the ToString and ToUtf8 round
         // trip unchanged.
         v.SetString(
             ZQ::NString("na\xC3\xAF"
                         "ve"));
     },
     "na\xC3\xAF"
     "ve"},
    {"EmptyString", [](ZQ::VariantEx& v) { v.SetString(ZQ::NString("")); }, ""},
    {"EmptyArray", [](ZQ::VariantEx& v) { v.SetArray({}); }, "<empty array>"},
};

class VariantText : public testing::TestWithParam<TextCase> {};

TEST_P(VariantText, TextFormOfEachKind)
{
    ZQ::VariantEx value;
    GetParam().store(value);
    EXPECT_EQ(Utf8(value.ToString()), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Table, VariantText, testing::ValuesIn(kTextCases),
                         [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

TEST(VariantEx, BlobTextIsItsDataAddressInHexadecimal)
{
    const uint8_t bytes[] = {1};
    ZQ::VariantEx value;
    value.SetExternalData(bytes, 1);
    char expected[32];
    // %llX gives uppercase hex with no 0x prefix and no padding, matching the form the text is
    // expected in.
    std::snprintf(expected, sizeof expected, "%llX",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(bytes)));
    EXPECT_EQ(Utf8(value.ToString()), expected);
}

// ArrayToString(level) indents elements by two spaces per level plus two, so level 0 uses two
// spaces and level 1 uses four; a nested array's elements sit one level deeper.
TEST(VariantEx, ArrayTextListsElementsIndentedByLevel)
{
    ZQ::Variant one(1u);
    ZQ::Variant x;
    x.SetText("x");
    const ZQ::Variant* elements[] = {&one, &x};
    ZQ::VariantEx array;
    ASSERT_TRUE(array.SetArray(elements));
    EXPECT_EQ(Utf8(array.ToString()), "array(2):\n  [0] 1 (0x00000001)\n  [1] x");
    EXPECT_EQ(Utf8(array.ArrayToString(1)), "array(2):\n    [0] 1 (0x00000001)\n    [1] x");

    const ZQ::Variant* outerElements[] = {&array};
    ZQ::VariantEx outer;
    ASSERT_TRUE(outer.SetArray(outerElements));
    EXPECT_EQ(Utf8(outer.ToString(0)), "array(1):\n  [0] array(2):\n    [0] 1 (0x00000001)\n    [1] x");
}

TEST(VariantEx, NonArrayArrayTextIsItsPlainText)
{
    ZQ::VariantEx value;
    value.SetUInt8(3);
    // For a value that is not an array, the level is ignored and the plain text is returned.
    EXPECT_EQ(Utf8(value.ArrayToString(5)), "3 (0x03)");
}

}  // namespace
