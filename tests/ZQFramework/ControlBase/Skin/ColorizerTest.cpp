// Colorizers: identity strings, equality and order, interning of named and anonymous colorizers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"

namespace {

using ZQ::ColorF;
using ZQ::LColorizer;
using ZQ::RCPtr;
using ZQ::WString;

// Turns framework strings into std::string so gtest can compare and print them.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Builds a ColorF from a packed ARGB value and returns what ColorFromArgb gives back after filling
// it.
ColorF Argb(uint32_t argb)
{
    ColorF color;
    return ZQ::ColorFromArgb(color, argb);
}

const ColorF kBlack{0.0f, 0.0f, 0.0f, 1.0f};
const ColorF kWhite{1.0f, 1.0f, 1.0f, 1.0f};

class ColorizerTest : public ::testing::Test {
protected:
    // Every RCPtr is released before TearDown runs, so any colorizer left in the registry would
    // show here.
    void TearDown() override
    {
        // Colorizers leave the registry with their last holder.
        EXPECT_EQ(LColorizer::Registry::GetCount(), 0u);
    }
};

// An anonymous colorizer's name is "*" followed by its ToString. ToString is the fill type, then
// the packed colour in hex.
TEST_F(ColorizerTest, SolidAnonymousColorizerIsNamedByItsHexColour)
{
    const RCPtr<LColorizer> colorizer = LColorizer::CreateAnonymous(Argb(0xff2b2a2a));
    ASSERT_TRUE(colorizer);
    EXPECT_EQ(Utf8(colorizer->GetName()), "*0:0xff2b2a2a");
    EXPECT_EQ(Utf8(colorizer->ToString()), "0:0xff2b2a2a");
}

// Gradients add the end colour and four points, each printed with six decimals. The fill type is 1
// for linear and 2 for radial.
TEST_F(ColorizerTest, GradientIdentityHasEndColourAndPointsWithSixDecimals)
{
    const RCPtr<LColorizer> colorizer = LColorizer::CreateAnonymous(kBlack, LColorizer::LinearGradient,
                                                                    kWhite, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_TRUE(colorizer);
    EXPECT_EQ(Utf8(colorizer->ToString()), "1:0xff000000:0xffffffff:0.000000:0.000000:1.000000:1.000000");
    EXPECT_EQ(Utf8(colorizer->GetName()), "*1:0xff000000:0xffffffff:0.000000:0.000000:1.000000:1.000000");

    const RCPtr<LColorizer> radial = LColorizer::CreateAnonymous(kWhite, LColorizer::RadialGradient, kBlack,
                                                                 0.5f, -0.25f, 2.0f, 0.125f);
    EXPECT_EQ(Utf8(radial->ToString()), "2:0xffffffff:0xff000000:0.500000:-0.250000:2.000000:0.125000");
}

// Channels are scaled by 255 and truncated, not rounded. For example, 0.999 × 255 = 254.745 gives
// fe, and 0.5 × 255 = 127.5 gives 7f.
TEST_F(ColorizerTest, HexChannelsAreTruncated)
{
    struct Case {
        float red;
        const char* expected;
    };
    for (const Case& c : {Case{1.0f, "0:0xffff0000"}, Case{0.999f, "0:0xfffe0000"},
                          Case{0.5f, "0:0xff7f0000"}, Case{0.0f, "0:0xff000000"}}) {
        const RCPtr<LColorizer> colorizer = LColorizer::CreateAnonymous(ColorF{c.red, 0.0f, 0.0f, 1.0f});
        EXPECT_EQ(Utf8(colorizer->ToString()), c.expected) << c.red;
    }
}

// 0.5 and 0.5000001 both truncate to 7f, so the names match. The registry still keys on the float
// channels and keeps two objects.
TEST_F(ColorizerTest, ColoursPrintingAlikeAreStillTwoColorizers)
{
    const RCPtr<LColorizer> half = LColorizer::CreateAnonymous(ColorF{0.5f, 0.0f, 0.0f, 1.0f});
    const RCPtr<LColorizer> nearlyHalf = LColorizer::CreateAnonymous(ColorF{0.5000001f, 0.0f, 0.0f, 1.0f});
    ASSERT_TRUE(half && nearlyHalf);
    EXPECT_NE(half.Get(), nearlyHalf.Get());
    EXPECT_EQ(Utf8(half->GetName()), Utf8(nearlyHalf->GetName()));
    EXPECT_FALSE(half->IsEqual(nearlyHalf));
    // Equal packed values of unequal channels order by the channels, so every later request finds
    // its colorizer.
    EXPECT_TRUE(half->IsLess(nearlyHalf));
    EXPECT_FALSE(nearlyHalf->IsLess(half));
    EXPECT_EQ(LColorizer::Registry::GetCount(), 2u);
    EXPECT_EQ(LColorizer::CreateAnonymous(ColorF{0.5000001f, 0.0f, 0.0f, 1.0f}).Get(), nearlyHalf.Get());
    EXPECT_EQ(LColorizer::CreateAnonymous(ColorF{0.5f, 0.0f, 0.0f, 1.0f}).Get(), half.Get());
    EXPECT_EQ(LColorizer::Registry::GetCount(), 2u);
}

// With a solid fill, the gradient arguments are dropped. The request finds the plain white
// colorizer, whose end colour and points stay at their defaults.
TEST_F(ColorizerTest, SolidColorizerIgnoresGradientArguments)
{
    const RCPtr<LColorizer> plain = LColorizer::CreateAnonymous(kWhite);
    const RCPtr<LColorizer> withGradient = LColorizer::CreateAnonymous(kWhite, LColorizer::Solid, kBlack,
                                                                       1.0f, 2.0f, 3.0f, 4.0f);
    EXPECT_EQ(plain.Get(), withGradient.Get());
    EXPECT_EQ(Utf8(withGradient->ToString()), "0:0xffffffff");
    EXPECT_EQ(withGradient->GetGradientEndColor(), ColorF());
    EXPECT_EQ(withGradient->GetEndY(), 0.0f);
}

// Asking for the same name and colour gives back the same object. A name already used for another
// colour, an empty name, or a name in the anonymous "*" form gives null. Refused requests add
// nothing to the registry.
TEST_F(ColorizerTest, NamedColorizerIsOneObjectAndItsNameIsNeverRedefined)
{
    const RCPtr<LColorizer> black = LColorizer::CreateNamed(WString(u"Black"), kBlack);
    ASSERT_TRUE(black);
    EXPECT_EQ(LColorizer::CreateNamed(WString(u"Black"), kBlack).Get(), black.Get());
    EXPECT_FALSE(LColorizer::CreateNamed(WString(u"Black"), kWhite));
    EXPECT_FALSE(LColorizer::CreateNamed(WString(u""), kWhite));
    EXPECT_FALSE(LColorizer::CreateNamed(WString(u"*0:0xffffffff"), kWhite));
    EXPECT_EQ(LColorizer::Registry::GetCount(), 1u);
    // Names compare with case.
    const RCPtr<LColorizer> lower = LColorizer::CreateNamed(WString(u"black"), kBlack);
    ASSERT_TRUE(lower);
    EXPECT_NE(lower.Get(), black.Get());
    EXPECT_TRUE(lower->IsEqual(black));
    EXPECT_FALSE(lower->IsEqualWithName(black));
}

// Asking for a name with an existing anonymous colour returns that colorizer and renames it. Its
// ToString stays the same.
TEST_F(ColorizerTest, NamedRequestGivesTheAnonymousColorizerItsName)
{
    const RCPtr<LColorizer> anonymous = LColorizer::CreateAnonymous(Argb(0xff2b2a2a));
    const RCPtr<LColorizer> named = LColorizer::CreateNamed(WString(u"KW.MenuItem.BackSelect"),
                                                            Argb(0xff2b2a2a));
    EXPECT_EQ(named.Get(), anonymous.Get());
    EXPECT_EQ(Utf8(anonymous->GetName()), "KW.MenuItem.BackSelect");
    EXPECT_EQ(Utf8(anonymous->ToString()), "0:0xff2b2a2a");
}

// A null argument makes every comparison false, rather than dereferencing it.
TEST_F(ColorizerTest, ComparisonsWithNullAreFalse)
{
    const RCPtr<LColorizer> colorizer = LColorizer::CreateAnonymous(kBlack);
    EXPECT_FALSE(colorizer->IsEqual(nullptr));
    EXPECT_FALSE(colorizer->IsEqualWithName(nullptr));
    EXPECT_FALSE(colorizer->IsLess(nullptr));
}

// Each case has a less than b and not the reverse. As a signed packed value, 0xff000000 is
// negative, so it comes before 0x00000000.
TEST_F(ColorizerTest, OrderIsFillTypeThenSignedPackedColourThenPointsThenName)
{
    const auto solid = [](uint32_t argb) { return LColorizer::CreateAnonymous(Argb(argb)); };
    const auto linear = [](uint32_t end, float startX) {
        return LColorizer::CreateAnonymous(kBlack, LColorizer::LinearGradient, Argb(end), startX, 0.0f, 1.0f,
                                           1.0f);
    };
    struct Case {
        RCPtr<LColorizer> a;
        RCPtr<LColorizer> b;
        const char* why;
    };
    const Case cases[] = {
        {solid(0xffffffff), linear(0xff000000, 0.0f), "fill type first"},
        // Opaque colours are negative as signed packed values.
        {solid(0xff000000), solid(0x00000000), "signed packed colour"},
        {solid(0x10000000), solid(0x10000001), "packed colour"},
        {linear(0xff000000, 0.0f), linear(0xff000001, 0.0f), "end colour"},
        {linear(0xff000000, 0.0f), linear(0xff000000, 0.5f), "start x"},
        {LColorizer::CreateNamed(WString(u"A"), kWhite), LColorizer::CreateNamed(WString(u"B"), kWhite),
         "name"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.a && c.b) << c.why;
        EXPECT_TRUE(c.a->IsLess(c.b)) << c.why;
        EXPECT_FALSE(c.b->IsLess(c.a)) << c.why;
    }
    const RCPtr<LColorizer> nan = LColorizer::CreateAnonymous(kBlack, LColorizer::LinearGradient, kWhite, NAN,
                                                              0.0f, 1.0f, 1.0f);
    const RCPtr<LColorizer> zero = linear(0xffffffff, 0.0f);
    // A NaN start x compares false both ways, so the two colorizers are unordered.
    EXPECT_FALSE(nan->IsLess(zero));
    EXPECT_FALSE(zero->IsLess(nan));
}

// Once released, the name "Gone" goes with the colorizer. A new white colorizer then gets its
// anonymous name instead.
TEST_F(ColorizerTest, LastReleaseTakesTheColorizerOutOfTheRegistry)
{
    RCPtr<LColorizer> named = LColorizer::CreateNamed(WString(u"Gone"), kWhite);
    EXPECT_EQ(LColorizer::Registry::GetCount(), 1u);
    named = nullptr;
    EXPECT_EQ(LColorizer::Registry::GetCount(), 0u);
    const RCPtr<LColorizer> anonymous = LColorizer::CreateAnonymous(kWhite);
    EXPECT_EQ(Utf8(anonymous->GetName()), "*0:0xffffffff");
}

}  // namespace
