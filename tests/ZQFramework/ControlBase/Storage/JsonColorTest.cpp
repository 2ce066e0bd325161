// The JSON colour parser's table of texts and the sharing of colorizers made from records.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

namespace {

using ZQ::JsonSkinStorageBackend;
using Json = nlohmann::json;

struct ColorCase {
    const char* text;
    float red, green, blue, alpha;
};

class ParseColorTable : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ParseColorTable, GivesTheChannelsOfTheDigits)
{
    const ColorCase& c = GetParam();
    float red = -1, green = -1, blue = -1, alpha = -1;
    JsonSkinStorageBackend::ParseColor(Json(c.text), red, green, blue, alpha);
    EXPECT_FLOAT_EQ(red, c.red) << c.text;
    EXPECT_FLOAT_EQ(green, c.green) << c.text;
    EXPECT_FLOAT_EQ(blue, c.blue) << c.text;
    EXPECT_FLOAT_EQ(alpha, c.alpha) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseColorTable,
    ::testing::Values(ColorCase{"#FF0000FF", 1, 0, 0, 1},
                      // six digits leave alpha 0: fully transparent
                      ColorCase{"#FF0000", 1, 0, 0, 0}, ColorCase{"#80", 0, 0, 0, 128.0f / 255},
                      // scanning stops at the G: v = 0x12 lands in alpha
                      ColorCase{"#12G45678", 0, 0, 0, 18.0f / 255}, ColorCase{"#GG0000FF", 0, 0, 0, 0},
                      ColorCase{"#336699cc", 0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 0xCC / 255.0f},
                      // all 32 bits used: no sign or width trouble at the top
                      ColorCase{"#FFFFFFFF", 1, 1, 1, 1}));

TEST(ParseColor, RefusesTextsThatAreNoColours)
{
    float r, g, b, a;
    struct Refused {
        Json value;
        const char* what;
    };
    const Refused cases[] = {
        {Json("FF0000FF"), "[json.exception.type_error.1000] color must start with '#'"},
        {Json(""), "[json.exception.type_error.1000] color must start with '#'"},
        {Json("#FF00"), "[json.exception.type_error.399] unexpected color length"},
        {Json("#"), "[json.exception.type_error.399] unexpected color length"},
        {Json("#FF0000FF0"), "[json.exception.type_error.399] unexpected color length"},
    };
    for (const Refused& c : cases) {
        try {
            JsonSkinStorageBackend::ParseColor(c.value, r, g, b, a);
            ADD_FAILURE() << c.value.dump() << " was accepted";
        } catch (const Json::type_error& e) {
            EXPECT_STREQ(e.what(), c.what) << c.value.dump();
        }
    }
    // A value that is no string raises the library's wrong-reference-type error.
    EXPECT_THROW(JsonSkinStorageBackend::ParseColor(Json(0xFF0000FF), r, g, b, a), Json::type_error);
    EXPECT_THROW(JsonSkinStorageBackend::ParseColor(Json(), r, g, b, a), Json::type_error);
}

TEST(ParseColor, FailedLengthLeavesChannelsCleared)
{
    // The channels are cleared before the length is judged, as the reader always did.
    float r = 5, g = 5, b = 5, a = 5;
    EXPECT_THROW(JsonSkinStorageBackend::ParseColor(Json("#FF00"), r, g, b, a), Json::type_error);
    EXPECT_EQ(r + g + b + a, 0.0f);
}

TEST(CreateColorizer, EqualRecordsShareOneColorizer)
{
    JsonSkinStorageBackend::ColorizerRecord record;
    record.fillType = ZQ::IColorizer::LinearGradient;
    record.color = {0.25f, 0.5f, 0.75f, 1.0f};
    record.gradientEndColor = {1.0f, 0.0f, 0.0f, 1.0f};
    record.endX = 10.0f;
    ZQ::RCPtr<ZQ::LColorizer> first = JsonSkinStorageBackend::CreateColorizer(record);
    ZQ::RCPtr<ZQ::LColorizer> second = JsonSkinStorageBackend::CreateColorizer(record);
    ASSERT_TRUE(first);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ(first->GetFillType(), ZQ::IColorizer::LinearGradient);
    EXPECT_FLOAT_EQ(first->GetEndX(), 10.0f);
    record.endX = 11.0f;
    EXPECT_NE(JsonSkinStorageBackend::CreateColorizer(record).Get(), first.Get());
}

}  // namespace
