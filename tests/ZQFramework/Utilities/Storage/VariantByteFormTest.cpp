// Variant byte form: a table of valid and refused forms, hostile inputs, and write-read round trips.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ZQFramework/Utilities/Storage/Variant.h"
#include "ZQFramework/Utilities/Storage/VariantEx.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the value low byte first, so 12 becomes 0C 00 00 00; each header field of the byte form
// is laid out this way.
void PutU32(Bytes& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// A header with the given fields followed by the payload.
Bytes FormWithTotal(uint32_t total, uint32_t numbering, uint32_t type, const Bytes& payload = {})
{
    // Writes the total exactly as given, not checked against the payload, so the table can build
    // forms whose declared size disagrees with their real length.
    Bytes out;
    PutU32(out, total);
    PutU32(out, numbering);
    PutU32(out, type);
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// The header is three 4-byte fields, so the total is 12 plus the payload; a 4-byte payload gives
// 16.
Bytes Form(uint32_t numbering, uint32_t type, const Bytes& payload = {})
{
    return FormWithTotal(static_cast<uint32_t>(12 + payload.size()), numbering, type, payload);
}

std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// One row of the byte-form table: the bytes handed to Deserialize, the result it must return, and
// the type and text the value must show afterwards.
struct ByteFormCase {
    const char* name;
    Bytes form;
    ZQRESULT result;
    int32_t type;      // of the value afterwards (the value starts as the unsigned 32-bit 99)
    std::string text;  // of the value afterwards
};

// Numbering 1 and numbering 0 read type codes differently: code 2 is Int8 under 1 but Int32 under
// 0, and code 9 is Double under 1 but String under 0. Rows that expect the starting 99 prove that
// a refused form leaves the value untouched, while the short Unsigned32 payload instead leaves it
// empty.
const ByteFormCase kByteFormCases[] = {
    {"EmptyValue", Form(1, 0), S_OK, ZQ::Variant::kEmpty, "<empty>"},
    {"ArrayWithoutElements", Form(1, 16), S_OK, ZQ::Variant::kArray, "<empty array>"},
    {"Unsigned32", Form(1, 7, {0x2A, 0, 0, 0}), S_OK, ZQ::Variant::kUInt32, "42 (0x0000002A)"},
    {"Unsigned32ShortPayloadEmpties", Form(1, 7, {0x2A, 0, 0}), E_FAIL, ZQ::Variant::kEmpty, "<empty>"},
    {"EarlierNumberingMapsToSigned32", Form(0, 2, {0xFE, 0xFF, 0xFF, 0xFF}), S_OK, ZQ::Variant::kInt32,
     "-2 (0xFFFFFFFE)"},
    {"EarlierNumberingStringCode", Form(0, 9, {'h', 'i', 0}), S_OK, ZQ::Variant::kString, "hi"},
    {"NumberingTwoRefused", Form(2, 7, {1, 0, 0, 0}), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"TypeSeventeenRefused", Form(1, 17, {1}), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"EarlierCodeElevenRefused", Form(0, 11, {1}), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"ScalarWithoutPayloadRefused", Form(1, 3), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"EmptyWithPayloadRefused", Form(1, 0, {1}), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"ExternalDataBecomesBlob", Form(1, 12, {7, 8}), E_FAIL, ZQ::Variant::kBlob, ""},
    {"StringStopsAtFirstNul", Form(1, 15, {'A', 'B', 0, 'C'}), S_OK, ZQ::Variant::kString, "AB"},
    {"StringWithoutNulIsBoundedBySize", Form(1, 15, {'A', 'B', 'C'}), S_OK, ZQ::Variant::kString, "ABC"},
    {"SignedByte", Form(1, 2, {0xFF}), S_OK, ZQ::Variant::kInt8, "-1 (0xFFFFFFFF)"},
    {"Double", Form(1, 9, {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), S_OK, ZQ::Variant::kDouble, "1.500000"},
    // Hostile sizes: refused before anything is read past the header.
    {"TotalBelowHeader", FormWithTotal(11, 1, 7), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"TotalZero", FormWithTotal(0, 1, 0), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"TotalPastLength", FormWithTotal(16, 1, 7, {1, 0, 0}), E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
    {"TotalHuge", FormWithTotal(0xFFFFFFFFu, 1, 14, {1, 2, 3}), E_FAIL, ZQ::Variant::kUInt32,
     "99 (0x00000063)"},
    {"ShorterThanHeader", Bytes{12, 0, 0, 0, 1, 0, 0, 0}, E_FAIL, ZQ::Variant::kUInt32, "99 (0x00000063)"},
};

class VariantByteForm : public testing::TestWithParam<ByteFormCase> {};

TEST_P(VariantByteForm, ReadsOrRefusesTheForm)
{
    const ByteFormCase& c = GetParam();
    ZQ::VariantEx value;
    // A known starting value lets each refused row show whether Deserialize changed the value
    // before giving up.
    value.SetUInt32(99);
    EXPECT_EQ(value.Deserialize(c.form.data(), static_cast<uint32_t>(c.form.size())), c.result);
    EXPECT_EQ(value.GetType(), c.type);
    // Only the type of a blob is compared; its text is not checked here.
    if (c.type != ZQ::Variant::kBlob) {
        EXPECT_EQ(Utf8(value.ToString()), c.text);
    }
}

// Each row's name becomes the test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Table, VariantByteForm, testing::ValuesIn(kByteFormCases),
                         [](const testing::TestParamInfo<ByteFormCase>& info) { return info.param.name; });

TEST(VariantByteForm, StringPayloadKeepsTextUpToNulWithItsSize)
{
    // Payload A B NUL C: the stored size is 3, which is "AB" plus its terminator, not the 4
    // payload bytes.
    const Bytes form = Form(1, 15, {0x41, 0x42, 0x00, 0x43});
    ZQ::Variant value;
    ASSERT_EQ(value.Deserialize(form.data(), static_cast<uint32_t>(form.size())), S_OK);
    EXPECT_EQ(value.GetSize(), 3u);
    EXPECT_STREQ(value.GetString(), "AB");
}

TEST(VariantByteForm, ExternalDataFormLeavesACopiedBlob)
{
    // Type 13 still returns E_FAIL, but the three payload bytes are kept as a blob.
    const Bytes form = Form(1, 13, {7, 8, 9});
    ZQ::Variant value;
    EXPECT_EQ(value.Deserialize(form.data(), static_cast<uint32_t>(form.size())), E_FAIL);
    uint32_t size = 0;
    const auto* bytes = static_cast<const uint8_t*>(value.GetBlob(size));
    ASSERT_EQ(size, 3u);
    // The payload starts at offset 12, right after the header; a different address shows the blob
    // holds its own copy rather than pointing into the form.
    EXPECT_NE(bytes, form.data() + 12);
    EXPECT_EQ(Bytes(bytes, bytes + size), (Bytes{7, 8, 9}));
}

TEST(VariantByteForm, LengthShorterThanTotalIsRefusedEvenWhenBytesFollow)
{
    // This form declares a total of 16, but only 15 bytes are offered, so it is refused even
    // though 16 bytes exist.
    const Bytes form = Form(1, 7, {1, 0, 0, 0});
    ZQ::Variant value;
    EXPECT_EQ(value.Deserialize(form.data(), 15), E_FAIL);
    EXPECT_EQ(value.GetType(), ZQ::Variant::kEmpty);
}

// Write, read, compare: every kind comes back with the same type, bytes and text.
TEST(VariantByteForm, EveryKindRoundTrips)
{
    // Element 0 stays empty, so the empty kind round trips too; the other 13 cover each settable
    // kind.
    std::vector<ZQ::VariantEx> values(14);
    values[1].SetBool(true);
    values[2].SetInt8(-7);
    values[3].SetUInt8(250);
    values[4].SetInt16(-1234);
    values[5].SetUInt16(54321);
    values[6].SetInt32(-123456789);
    values[7].SetUInt32(3000000000u);
    values[8].SetFloat(-0.125f);
    values[9].SetDouble(6.02e23);
    values[10].SetInt64(-9000000000000ll);
    values[11].SetUInt64(0xFEDCBA9876543210ull);
    const uint8_t blob[] = {0, 1, 2, 0xFF};
    values[12].SetBlob(blob, sizeof blob);
    values[13].SetString(ZQ::NString("text \xE2\x82\xAC"));
    for (const ZQ::VariantEx& original : values) {
        // Tags each failure with the type code, so the kind that broke is visible.
        SCOPED_TRACE(original.GetType());
        const Bytes form = original.Serialize();
        ZQ::VariantEx copy;
        ASSERT_EQ(copy.Deserialize(form.data(), static_cast<uint32_t>(form.size())), S_OK);
        EXPECT_EQ(copy.GetType(), original.GetType());
        uint32_t originalSize = 0;
        uint32_t copySize = 0;
        // GetBlob is used on every kind to get its raw value bytes, so scalars are compared byte
        // for byte as well.
        const auto* a = static_cast<const uint8_t*>(original.GetBlob(originalSize));
        const auto* b = static_cast<const uint8_t*>(copy.GetBlob(copySize));
        ASSERT_EQ(copySize, originalSize);
        // An empty value has no bytes, and its GetBlob pointer is null, so memcmp is skipped when
        // the size is 0.
        if (originalSize != 0) {
            EXPECT_EQ(std::memcmp(a, b, originalSize), 0);
        }
        if (original.GetType() != ZQ::Variant::kBlob) {
            EXPECT_EQ(Utf8(copy.ToString()), Utf8(original.ToString()));
        }
        // Writing the read copy again must give the same bytes, not just an equal value.
        EXPECT_EQ(copy.Serialize(), form);
    }
}

TEST(VariantByteForm, NestedArrayRoundTrips)
{
    // The same number object is placed both inside the inner array and directly in the outer one.
    ZQ::Variant number(5u);
    ZQ::Variant word;
    word.SetText("w");
    const ZQ::Variant* inner[] = {&number, &word};
    ZQ::Variant innerArray;
    ASSERT_TRUE(innerArray.SetArray(inner));
    const ZQ::Variant* outer[] = {&innerArray, &number};
    ZQ::VariantEx outerArray;
    ASSERT_TRUE(outerArray.SetArray(outer));

    const Bytes form = outerArray.Serialize();
    ZQ::VariantEx copy;
    ASSERT_EQ(copy.Deserialize(form.data(), static_cast<uint32_t>(form.size())), S_OK);
    EXPECT_EQ(copy.Serialize(), form);
    // Each nesting level adds two spaces before its elements' indices.
    EXPECT_EQ(Utf8(copy.ToString()),
              "array(2):\n  [0] array(2):\n    [0] 5 (0x00000005)\n    [1] w\n  [1] 5 (0x00000005)");
}

// Array payloads from outside: element sizes that are zero, too small or too large stop the walk.
TEST(VariantByteForm, HostileArrayElementsStopTheWalk)
{
    struct Case {
        const char* name;
        Bytes payload;
        std::string text;
    };
    // One well-formed 13-byte element: a 12-byte header plus byte 9, shown as a one-byte number "9
    // (0x09)".
    const Bytes good = Form(1, 3, {9});
    Bytes goodThenZero = good;
    // After the good element comes a header whose total is 0, which must stop the walk rather than
    // loop in place.
    PutU32(goodThenZero, 0);
    PutU32(goodThenZero, 1);
    PutU32(goodThenZero, 3);
    Bytes goodThenHuge = good;
    // Declares a total near 2^31 but carries only one payload byte, so it runs past the end of the
    // array payload.
    const Bytes huge = FormWithTotal(0x7FFFFFFFu, 1, 3, {1});
    goodThenHuge.insert(goodThenHuge.end(), huge.begin(), huge.end());
    Bytes goodThenTail = good;
    // Three leftover bytes are too few for a 12-byte header.
    goodThenTail.insert(goodThenTail.end(), {1, 2, 3});
    // A refused element inside an array stays in the list as <empty>, unlike a refused top-level
    // form, which keeps the old value.
    const Case cases[] = {
        {"ZeroSize", FormWithTotal(0, 1, 3, {1}), "<empty array>"},
        {"GoodThenZeroSize", goodThenZero, "array(1):\n  [0] 9 (0x09)"},
        {"GoodThenPastEnd", goodThenHuge, "array(1):\n  [0] 9 (0x09)"},
        {"GoodThenShortTail", goodThenTail, "array(1):\n  [0] 9 (0x09)"},
        {"ElevenByteElement", FormWithTotal(11, 1, 3, {1, 2, 3}), "<empty array>"},
        {"RefusedElementStaysEmpty", Form(1, 3, {1, 2}), "array(1):\n  [0] <empty>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The outer array form is accepted (S_OK) in every case; only the element walk stops
        // early.
        const Bytes form = Form(1, 16, c.payload);
        ZQ::VariantEx value;
        ASSERT_EQ(value.Deserialize(form.data(), static_cast<uint32_t>(form.size())), S_OK);
        EXPECT_EQ(Utf8(value.ToString()), c.text);
    }
}

TEST(VariantByteForm, DeepNestingIsCutAtTheDepthLimit)
{
    // 200 arrays, each the only element of the next.
    Bytes form = Form(1, 16);
    // Each pass wraps the whole form as the only element of a new array, adding 12 bytes; 200
    // passes give 201 levels.
    for (int depth = 0; depth < 200; ++depth)
        form = Form(1, 16, form);
    ZQ::VariantEx value;
    ASSERT_EQ(value.Deserialize(form.data(), static_cast<uint32_t>(form.size())), S_OK);
    const std::string text = Utf8(value.ToString());
    EXPECT_NE(text.find("<array nested too deeply>"), std::string::npos);
    // Exactly the allowed number of levels is listed before the cut.
    size_t lists = 0;
    // Counts each "array(" heading; the innermost arrays are cut off and never listed, so the
    // count equals the depth limit.
    for (size_t at = text.find("array("); at != std::string::npos; at = text.find("array(", at + 1))
        ++lists;
    EXPECT_EQ(lists, ZQ::Variant::kMaxNestingDepth);
}

}  // namespace
