// Runtime visual parts: drawing through a recording renderer, colour queries, the descriptor's cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DebugLogCapture.h"
#include "RecordingRenderer.h"
#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"

namespace {

using ZQ::ColorF;
using ZQ::LColorizer;
using ZQ::LVisualPart;
using ZQ::LVisualPartDescriptor;
using ZQ::PointF;
using ZQ::PointL;
using ZQ::RCPtr;
using ZQ::ResizeType;
using ZQ::SizeF;
using ZQ::SizeL;
using ZQ::WString;
using Source = LVisualPartDescriptor::ImageSource;

// ColorFromArgb fills the local and its result is returned. The tests write colours as 0xAARRGGBB,
// the same form the recorder prints, e.g. 0xffff0000 for opaque red.
ColorF Argb(uint32_t argb)
{
    ColorF color;
    return ZQ::ColorFromArgb(color, argb);
}

// A bitmap whose pixel (x, y) is opaque 0xFF00xxyy, so samples tell where they came from.
RCPtr<ZQ::LBitmap> CoordinateBitmap(int32_t width, int32_t height)
{
    // The bitmap starts fully transparent (Argb(0)), and the loops below then overwrite every
    // pixel, so no pixel keeps that fill.
    RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap(SizeL{width, height}, Argb(0));
    const RCPtr<ZQ::LBitmapData> data = bitmap->GetBitmapData();
    // x goes into bits 8 to 15 and y into bits 0 to 7, so both must stay under 256 for every pixel
    // to be distinct. The widest bitmap here is 100 columns.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            *data->GetWriteablePixel(x, y) = 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y);
    return bitmap;
}

// The expected value for pixel (x, y) of a CoordinateBitmap, matching its encoding. For example,
// At(6, 3) is 0xFF000603.
uint32_t At(int32_t x, int32_t y)
{
    return 0xFF000000u | (uint32_t(x) << 8) | uint32_t(y);
}

class VisualPartTest : public ::testing::Test {
protected:
    // Returns each recorded call as "name args". Clearing the recorder first means only this
    // draw's calls come back, and the part's Draw must also return 0.
    std::vector<std::string> Draw(LVisualPart& part, float width, float height)
    {
        mRecorder->ClearCalls();
        // The renderer wraps the recorder object itself, so every call the part makes through it
        // lands in mRecorder.
        RCPtr<ZQ::LRenderer> renderer(mRecorder.Get());
        EXPECT_EQ(part.Draw(renderer, SizeF{width, height}), 0);
        std::vector<std::string> args;
        for (const auto& call : mRecorder->Calls())
            args.push_back(call.name + " " + call.args);
        return args;
    }

    // One recorder per test, shared by every Draw in it. After a Draw, Calls() still holds that
    // draw's calls, which the tests below read directly.
    RCPtr<ZQTest::LRecordingRenderer> mRecorder{new ZQTest::LRecordingRenderer};
};

TEST_F(VisualPartTest, ColourPartFillsByResizeType)
{
    const RCPtr<LColorizer> red = LColorizer::CreateAnonymous(Argb(0xffff0000u));
    struct Case {
        ResizeType type;
        std::string expected;
    };
    // Worked numbers for a 20 x 10 part in a 31 x 15 box. Center gives offsets (31-20)/2 = 5.5 and
    // (15-10)/2 = 2.5, which the expected rectangle shows as 5 and 2 at the natural size. Stretch
    // and Tile of a plain colour both cover the whole box.
    for (const Case& c : {Case{ResizeType::Center, "FillRect (5,2,20,10) 0xffff0000 true"},
                          Case{ResizeType::Stretch, "FillRect (0,0,31,15) 0xffff0000 true"},
                          Case{ResizeType::Tile, "FillRect (0,0,31,15) 0xffff0000 true"}}) {
        // In these constructions the sixth argument is the alpha modifier and the last is the
        // bitmap the tint test below calls a mask. Here there is no bitmap, so only the colorizer
        // fills.
        LVisualPart part(WString(u"p"), {}, c.type, red, SizeL{20, 10}, 1.0f, {});
        // The streamed resize type names the failing case in the test message.
        EXPECT_EQ(Draw(part, 31.0f, 15.0f), std::vector<std::string>{c.expected}) << int(c.type);
    }
}

TEST_F(VisualPartTest, AlphaModifierScalesTheColourAlpha)
{
    const RCPtr<LColorizer> half = LColorizer::CreateAnonymous(ColorF{0.0f, 0.0f, 1.0f, 0.5f});
    // The colour's alpha 0.5 times the modifier 0.5 gives 0.25, and 0.25 * 255 = 63.75 appears as
    // 0x40 in both the fill and the colour query.
    LVisualPart quarter(WString(u"q"), {}, ResizeType::Stretch, half, SizeL{4, 4}, 0.5f, {});
    EXPECT_EQ(Draw(quarter, 4.0f, 4.0f), std::vector<std::string>{"FillRect (0,0,4,4) 0x400000ff true"});
    EXPECT_EQ(quarter.GetColorAtPoint(PointL{1, 1}), 0x400000ffu);
    // A modifier of 0 leaves nothing visible, so no renderer call is made at all.
    LVisualPart none(WString(u"n"), {}, ResizeType::Stretch, half, SizeL{4, 4}, 0.0f, {});
    EXPECT_TRUE(Draw(none, 4.0f, 4.0f).empty());
}

TEST_F(VisualPartTest, BitmapPartDrawsItsBitmapAndUnknownResizeTypesStretch)
{
    const RCPtr<ZQ::LBitmap> bitmap = CoordinateBitmap(4, 3);
    // A bitmap part takes its width and height from the bitmap (4 x 3), even though the size
    // passed is empty.
    LVisualPart tiled(WString(u"t"), bitmap, ResizeType::Tile, {}, SizeL{}, 1.0f, {});
    EXPECT_EQ(tiled.GetWidth(), 4);
    EXPECT_EQ(tiled.GetHeight(), 3);
    // The 10.4 x 9.5 box appears as (0,0,10,10): both sides are rounded to whole pixels before the
    // call.
    ASSERT_EQ(Draw(tiled, 10.4f, 9.5f).size(), 1u);
    EXPECT_EQ(mRecorder->Calls()[0].name, "DrawBitmap");
    // Only a substring is checked, so the other arguments may change. The trailing number is 1 for
    // Tile here and 0 for the unlisted type below.
    EXPECT_NE(mRecorder->Calls()[0].args.find("(0,0,10,10) 1"), std::string::npos)
        << mRecorder->Calls()[0].args;

    // 7 is outside the named resize types. The test expects the whole 8 x 6 box as the target
    // rectangle.
    LVisualPart odd(WString(u"o"), bitmap, static_cast<ResizeType>(7), {}, SizeL{}, 1.0f, {});
    ASSERT_EQ(Draw(odd, 8.0f, 6.0f).size(), 1u);
    EXPECT_NE(mRecorder->Calls()[0].args.find("(0,0,8,6) 0"), std::string::npos)
        << mRecorder->Calls()[0].args;
    // With the 4 x 3 bitmap spread over 8 x 6, each axis scales by 2, so the point (2, 2) maps
    // back to bitmap pixel (1, 1).
    EXPECT_EQ(odd.GetColorAtPoint(PointF{2.0f, 2.0f}, SizeF{8.0f, 6.0f}), At(1, 1));
}

TEST_F(VisualPartTest, PartWithoutFillDrawsNothingAndAnswersNothing)
{
    // With neither a bitmap nor a colorizer, no call is recorded and the colour query answers the
    // kNothingThere marker.
    LVisualPart empty(WString(u"e"), {}, ResizeType::Stretch, {}, SizeL{5, 5}, 1.0f, {});
    EXPECT_TRUE(Draw(empty, 5.0f, 5.0f).empty());
    EXPECT_EQ(empty.GetColorAtPoint(PointL{1, 1}), LVisualPart::kNothingThere);
    // A colorizer built from a second colour and four coordinates, paired below with a zero-width
    // size.
    const RCPtr<LColorizer> gradient = LColorizer::CreateAnonymous(
        Argb(0xff000000u), ZQ::IColorizer::FillType(1), Argb(0xffffffffu), 0.0f, 0.0f, 1.0f, 1.0f);
    // With zero width, the test expects no bitmap and kNothingThere, even though a colorizer is
    // set.
    LVisualPart flat(WString(u"g"), {}, ResizeType::Stretch, gradient, SizeL{0, 5}, 1.0f, {});
    EXPECT_FALSE(flat.GetBitmap());
    EXPECT_EQ(flat.GetColorAtPoint(PointL{0, 0}), LVisualPart::kNothingThere);
}

TEST_F(VisualPartTest, ColourQueriesOfDrawnAreas)
{
    const LVisualPart tile(WString(u"tile"), CoordinateBitmap(64, 15), ResizeType::Tile, {}, SizeL{}, 1.0f,
                           {});
    // The 64 x 15 tile repeats across 200 columns, so x 70.4 lands in the second copy at column 70
    // - 64 = 6. x 200 and y 15 are one past the box's last pixel, so nothing is there.
    EXPECT_EQ(tile.GetColorAtPoint(PointF{0.0f, 0.0f}, SizeF{200.0f, 15.0f}), At(0, 0));
    EXPECT_EQ(tile.GetColorAtPoint(PointF{70.4f, 3.0f}, SizeF{200.0f, 15.0f}), At(6, 3));
    EXPECT_EQ(tile.GetColorAtPoint(PointF{200.0f, 3.0f}, SizeF{200.0f, 15.0f}), LVisualPart::kNothingThere);
    EXPECT_EQ(tile.GetColorAtPoint(PointF{3.0f, 15.0f}, SizeF{200.0f, 15.0f}), LVisualPart::kNothingThere);

    // Every other column transparent: a 2 x 1 box answers its opaque pixel, wherever it lies.
    RCPtr<ZQ::LBitmap> stripes = CoordinateBitmap(100, 20);
    // Clears every even column to fully transparent, leaving only the odd columns opaque.
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 100; x += 2)
            *stripes->GetBitmapData()->GetWriteablePixel(x, y) = 0x00000000u;
    const LVisualPart stretch(WString(u"s"), stripes, ResizeType::Stretch, {}, SizeL{}, 1.0f, {});
    // Squeezing 100 columns into 50 maps x 10 to column 20, which is transparent, so the answer is
    // its opaque neighbour 21. Likewise x 0 answers column 1.
    EXPECT_EQ(stretch.GetColorAtPoint(PointF{10.0f, 4.0f}, SizeF{50.0f, 20.0f}), At(21, 4));
    EXPECT_EQ(stretch.GetColorAtPoint(PointF{0.0f, 0.0f}, SizeF{50.0f, 20.0f}), At(1, 0));

    const LVisualPart center(WString(u"c"), CoordinateBitmap(8, 7), ResizeType::Center, {}, SizeL{}, 1.0f,
                             {});
    // In a 36 x 36 box the 8 x 7 bitmap starts (36-8)/2 = 14 across and (36-7)/2 = 14.5 down. So
    // the corner (0, 0) lies outside it, and (14, 14.5) is its first pixel.
    EXPECT_EQ(center.GetColorAtPoint(PointF{0.0f, 0.0f}, SizeF{36.0f, 36.0f}), LVisualPart::kNothingThere);
    EXPECT_EQ(center.GetColorAtPoint(PointF{14.0f, 14.5f}, SizeF{36.0f, 36.0f}), At(0, 0));
    // The natural size reads the part's own pixels.
    EXPECT_EQ(center.GetColorAtPoint(PointF{2.4f, 3.5f}, SizeF{8.0f, 7.0f}), At(2, 4));
}

TEST_F(VisualPartTest, OneRuntimePartPerDescriptorReleasedWithItsLastUser)
{
    const RCPtr<LColorizer> green = LColorizer::CreateAnonymous(Argb(0xff00ff00u));
    const auto descriptor = LVisualPartDescriptor::CreateAnonymousColorPart(
        green, SizeL{6, 6}, ResizeType::Stretch, 1.0f, Source{});
    ASSERT_TRUE(descriptor);
    // The descriptor builds the runtime part on first request, and the part points back to the
    // descriptor. A second request returns the same object while first still holds it.
    RCPtr<LVisualPart> first = descriptor->GetRuntimePart();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetDescriptor().Get(), descriptor.Get());
    EXPECT_EQ(descriptor->GetRuntimePart().Get(), first.Get());
    EXPECT_TRUE(descriptor->HasRuntimePart());
    // Dropping the only outside reference ends the runtime part, so HasRuntimePart turns false.
    // The next GetRuntimePart then builds a new part instead of failing.
    first = RCPtr<LVisualPart>();
    EXPECT_FALSE(descriptor->HasRuntimePart());
    EXPECT_TRUE(descriptor->GetRuntimePart());
}

TEST_F(VisualPartTest, MissingImageDrawsNothing)
{
    // The image file does not exist, so the part has no bitmap. The colorizer alone does not make
    // it draw or answer a colour.
    const auto descriptor = LVisualPartDescriptor::CreateAnonymousImagePart(
        Source{WString(u"/nowhere/Missing.png"), {0, 0, 4, 4}}, ResizeType::Stretch,
        LColorizer::CreateAnonymous(Argb(0xff0000ffu)), 1.0f, Source{});
    ASSERT_TRUE(descriptor);
    RCPtr<LVisualPart> part = descriptor->GetRuntimePart();
    ASSERT_TRUE(part);
    EXPECT_FALSE(part->GetBitmap());
    EXPECT_TRUE(Draw(*part, 4.0f, 4.0f).empty());
    EXPECT_EQ(part->GetColorAtPoint(PointL{1, 1}), LVisualPart::kNothingThere);
}

TEST_F(VisualPartTest, MissingImageIsLoggedOncePerImageName)
{
    ZQTest::DebugLogCapture log;
    const Source image{WString(u"/nowhere/LoggedOnce.png"), {0, 0, 2, 2}};
    const auto first = LVisualPartDescriptor::CreateAnonymousImagePart(image, ResizeType::Stretch, {}, 1.0f,
                                                                       Source{});
    const auto second = LVisualPartDescriptor::CreateAnonymousImagePart(image, ResizeType::Tile, {}, 1.0f,
                                                                        Source{});
    ASSERT_TRUE(first && second);
    ASSERT_NE(first.Get(), second.Get());
    // Two distinct descriptors naming the same missing file both resolve a part, yet only one log
    // line names the file.
    const RCPtr<LVisualPart> a = first->GetRuntimePart();
    const RCPtr<LVisualPart> b = second->GetRuntimePart();
    EXPECT_EQ(log.LinesWith({"LoggedOnce.png", "is missing"}).size(), 1u);
    EXPECT_EQ(b->GetColorAtPoint(PointF{1.0f, 1.0f}, SizeF{4.0f, 4.0f}), LVisualPart::kNothingThere);
}

TEST_F(VisualPartTest, FailedTintLeavesTheNothingDrawnAndLogged)
{
    ZQTest::DebugLogCapture log;
    // A bitmap with a mask cannot be tinted: the part stays blank instead of raising.
    LVisualPart part(WString(u"Test.Tinted"), CoordinateBitmap(3, 3), ResizeType::Stretch,
                     LColorizer::CreateAnonymous(Argb(0xff00ff00u)), SizeL{}, 1.0f, CoordinateBitmap(3, 3));
    // The colorizer combined with the second bitmap makes the tint fail. The part then keeps no
    // bitmap, draws nothing and answers kNothingThere.
    EXPECT_FALSE(part.GetBitmap());
    EXPECT_TRUE(Draw(part, 3.0f, 3.0f).empty());
    EXPECT_EQ(part.GetColorAtPoint(PointL{1, 1}), LVisualPart::kNothingThere);
    // The failure is logged exactly once, under the part's name.
    EXPECT_EQ(log.LinesWith({"Test.Tinted"}).size(), 1u);
}

}  // namespace
