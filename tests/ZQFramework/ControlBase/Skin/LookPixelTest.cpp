// Runtime parts and a composed look drawn through the Cairo renderer onto offscreen surfaces, checked in pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "PixelAssertions.h"
#include "PngWriter.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

namespace {

using ZQ::ColorF;
using ZQ::ConstRCPtr;
using ZQ::DockingInfo;
using ZQ::LColorizer;
using ZQ::LDockedPart;
using ZQ::LLook;
using ZQ::LLookDescriptor;
using ZQ::LLookDescriptorBase;
using ZQ::LLookTextDescriptor;
using ZQ::LNonClientList;
using ZQ::LVisualPart;
using ZQ::LVisualPartDescriptor;
using ZQ::RCPtr;
using ZQ::ResizeType;
using ZQ::SizeF;
using ZQ::SizeL;
using ZQ::WString;
using ZQTest::PixelImage;
using ZQTest::PixelNear;
using ZQTest::PixelRect;

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
// The dark border colour and the light client colour make the one-pixel edge checks tell the two
// apart.
constexpr uint32_t kClientColour = 0xFFE8ECF0u;
constexpr uint32_t kBorderColour = 0xFF203040u;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kGradientStart = 0xFFC02010u;

ColorF Argb(uint32_t argb)
{
    ColorF color;
    return ZQ::ColorFromArgb(color, argb);
}

// An anonymous stretched colour part at full modifier and the given size.
RCPtr<LVisualPartDescriptor> ColourPart(uint32_t argb, int32_t width, int32_t height)
{
    return LVisualPartDescriptor::CreateAnonymousColorPart(
        LColorizer::CreateAnonymous(Argb(argb)), SizeL{width, height}, ResizeType::Stretch, 1.0f, {});
}

ConstRCPtr<LDockedPart> Docked(uint32_t argb, uint32_t flags)
{
    DockingInfo docking;
    docking.flags = flags;
    return LDockedPart::Create(ColourPart(argb, 1, 1), docking);
}

// Where the image differs from the client colour inside the one-pixel border, in image coordinates.
PixelRect InkInsideBorder(const PixelImage& image)
{
    // Copies the interior without the outer pixel on each side: (width − 2) by (height − 2).
    PixelImage inside;
    inside.width = image.width - 2;
    inside.height = image.height - 2;
    for (int32_t y = 1; y < image.height - 1; ++y)
        for (int32_t x = 1; x < image.width - 1; ++x)
            inside.pixels.push_back(image.At(x, y));
    PixelRect ink = ZQTest::InkBoundsOver(inside, kClientColour, 48);
    // Shifts back so interior (0,0) reads as image (1,1); an empty result is left as is so IsEmpty
    // still holds.
    if (!ink.IsEmpty()) {
        ink.x += 1;
        ink.y += 1;
    }
    return ink;
}

// A Cairo renderer painting into an offscreen surface of the given size over its whole viewport.
class SkinPixelTest : public ::testing::Test {
protected:
    void StartPaint(int32_t width, int32_t height)
    {
        ZQ::RCPtr<ZQ::LRenderContextInfo> context;
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, width, height}, Platform::WindowHandle::Null, true,
                                                   context),
                  S_OK);
        // The update region and front surface used here need the GDI context type; the ASSERT
        // fails if the renderer gave another type.
        mContext = ZQ::RCPtr<ZQ::LGDIRenderContextInfo>(
            dynamic_cast<ZQ::LGDIRenderContextInfo*>(context.Get()));
        ASSERT_TRUE(mContext);
        // Marks the whole area for update so drawing is not clipped to an empty region.
        mContext->GetUpdateRegion().AddRect({0, 0, width, height});
        mRenderer->RenderStart(context);
        // Set only after RenderStart, so TearDown finishes a paint only if one began; an ASSERT
        // failing above returns from StartPaint alone.
        mPainting = true;
    }
    void TearDown() override
    {
        if (mPainting)
            mRenderer->RenderFinish(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get()));
    }
    // Reads back the pixels of the front surface.
    PixelImage Image() const { return ZQTest::ImageFromSurface(mContext->GetFrontSurface()->GetSurface()); }
    RCPtr<ZQ::LRenderer> Renderer() const { return RCPtr<ZQ::LRenderer>(mRenderer.Get()); }

    // The whole look: client, border list and a label "Look" in Arial, centred in the look.
    RCPtr<LLook> ComposedLook(int32_t width, int32_t height)
    {
        using ZQ::kDockBottom, ZQ::kDockLeft, ZQ::kDockRight, ZQ::kDockTop;
        // Four 1x1 parts, each docked to three sides; left, top and bottom make the left strip,
        // and so on round the edge.
        const LNonClientList::DockedParts border{Docked(kBorderColour, kDockLeft | kDockTop | kDockBottom),
                                                 Docked(kBorderColour, kDockLeft | kDockTop | kDockRight),
                                                 Docked(kBorderColour, kDockTop | kDockRight | kDockBottom),
                                                 Docked(kBorderColour, kDockLeft | kDockRight | kDockBottom)};
        // Relative offsets 0 to 1 on both axes make the text box the whole look, and alignment 0.5
        // centres the label in it.
        LLookTextDescriptor::TextPlacement placement;
        placement.xRelOffset1 = 1.0f;
        placement.yRelOffset1 = 1.0f;
        placement.xAlignment = 0.5f;
        placement.yAlignment = 0.5f;
        const ConstRCPtr<LLookTextDescriptor> text(
            new LLookTextDescriptor(placement, ColourPart(kInk, 1, 1), {}));
        ConstRCPtr<LLookDescriptorBase> base;
        // The client docked on all four sides, the border list and the ink text descriptor.
        LLookDescriptorBase::CreateAnonymous(
            base, Docked(kClientColour, kDockLeft | kDockTop | kDockRight | kDockBottom),
            ConstRCPtr<LNonClientList>(LNonClientList::CreateAnonymous(border)), text);
        ConstRCPtr<LLookDescriptor> descriptor;
        LLookDescriptor::Create(descriptor, base);
        const RCPtr<LLook> look = LLook::Create(descriptor, false);
        look->SetSize(ZQ::PointL{width, height});
        // SetLabelFont is expected to return 1 when it takes the font.
        EXPECT_EQ(look->SetLabelFont(ZQ::LFont::GetFont(u"Arial", 12.0f, 0)), 1);
        EXPECT_TRUE(look->SetLabelText(WString(u"Look")));
        return look;
    }

    void DrawLook(LLook& look, int32_t width, int32_t height)
    {
        ZQ::RectList update;
        update.AddRect(ZQ::RectEdges{0, 0, width, height});
        // Client first, then the borders over its edges, then the label on top; each call is
        // expected to return 0.
        EXPECT_EQ(look.DrawClient(Renderer(), update), 0);
        EXPECT_EQ(look.DrawNonClient(Renderer(), update), 0);
        EXPECT_EQ(look.DrawLabelText(Renderer(), update, ZQ::PointD{}), 0);
    }

    RCPtr<ZQ::LGDIRenderer> mRenderer{new ZQ::LGDIRenderer};
    RCPtr<ZQ::LGDIRenderContextInfo> mContext;
    bool mPainting = false;
};

TEST_F(SkinPixelTest, ColourPartFillsByResizeType)
{
    const RCPtr<LColorizer> red = LColorizer::CreateAnonymous(Argb(kRed));
    struct Case {
        ResizeType type;
        PixelRect filled;
    };
    // A 20x10 part in a 31x15 area: Center puts it at ((31−20)/2, (15−10)/2) = (5.5, 2.5), landing
    // at (5, 2) at its own size; Stretch and Tile both cover 31x15 from the origin.
    for (const Case& c : {Case{ResizeType::Center, {5, 2, 20, 10}}, Case{ResizeType::Stretch, {0, 0, 31, 15}},
                          Case{ResizeType::Tile, {0, 0, 31, 15}}}) {
        SCOPED_TRACE(int(c.type));
        StartPaint(40, 20);
        LVisualPart part(WString(u"p"), {}, c.type, red, SizeL{20, 10}, 1.0f, {});
        RCPtr<ZQ::LRenderer> renderer = Renderer();
        EXPECT_EQ(part.Draw(renderer, SizeF{31.0f, 15.0f}), 0);
        const PixelImage image = Image();
        EXPECT_EQ(ZQTest::InkBounds(image), c.filled);
        // Checks the first and last filled pixels exactly, with no allowance.
        EXPECT_TRUE(PixelNear(image, c.filled.x, c.filled.y, kRed, 0));
        EXPECT_TRUE(PixelNear(image, c.filled.Right() - 1, c.filled.Bottom() - 1, kRed, 0));
        // Each case ends its paint and clears mPainting, so the next StartPaint begins fresh and
        // TearDown does not finish twice.
        mRenderer->RenderFinish(ZQ::RCPtr<ZQ::LRenderContextInfo>(mContext.Get()));
        mPainting = false;
    }
}

TEST_F(SkinPixelTest, HalfAlphaTimesHalfModifierBlendsAtAQuarter)
{
    const RCPtr<LColorizer> halfBlue = LColorizer::CreateAnonymous(ColorF{0.0f, 0.0f, 1.0f, 0.5f});
    StartPaint(12, 4);
    // A white background makes the blend measurable.
    mRenderer->FillRect({0, 0, 12, 4}, Argb(kWhite), true);
    RCPtr<ZQ::LRenderer> renderer = Renderer();
    // Colour alpha 0.5 times modifier 0.5 gives an effective alpha of 0.25.
    LVisualPart quarter(WString(u"q"), {}, ResizeType::Stretch, halfBlue, SizeL{4, 4}, 0.5f, {});
    EXPECT_EQ(quarter.Draw(renderer, SizeF{4.0f, 4.0f}), 0);
    // The second part is drawn 6 pixels to the right, clear of the first.
    mRenderer->PushClipOffset({6, 0});
    LVisualPart none(WString(u"n"), {}, ResizeType::Stretch, halfBlue, SizeL{4, 4}, 0.0f, {});
    EXPECT_EQ(none.Draw(renderer, SizeF{4.0f, 4.0f}), 0);
    mRenderer->PopClip();
    const PixelImage image = Image();
    // White under a quarter of blue: red and green keep three quarters.
    EXPECT_TRUE(PixelNear(image, 0, 0, 0xFFBFBFFFu, 1));
    EXPECT_TRUE(PixelNear(image, 3, 3, 0xFFBFBFFFu, 1));
    EXPECT_TRUE(PixelNear(image, 4, 0, kWhite, 0));
    // Only the first part's 4x4 differs from white, so the part with modifier 0 drew nothing.
    EXPECT_EQ(ZQTest::InkBoundsOver(image, kWhite), (PixelRect{0, 0, 4, 4}));
}

TEST_F(SkinPixelTest, ComposedLookMatchesTheGolden)
{
    constexpr int32_t kWidth = 96;
    constexpr int32_t kHeight = 28;
    StartPaint(kWidth, kHeight);
    const RCPtr<LLook> look = ComposedLook(kWidth, kHeight);
    DrawLook(*look, kWidth, kHeight);
    const PixelImage image = Image();
    // Written before the checks, so the image is kept for inspection even when they fail.
    ZQTest::WritePng(image, ZQTest::TestImagePath("zq-skin-composed-look.png"));

    // A one-pixel border all round, the client right inside it.
    for (const auto& [x, y] :
         {std::pair{0, 14}, std::pair{kWidth - 1, 14}, std::pair{48, 0}, std::pair{48, kHeight - 1}})
        EXPECT_TRUE(PixelNear(image, x, y, kBorderColour, 0)) << x << "," << y;
    for (const auto& [x, y] :
         {std::pair{1, 14}, std::pair{kWidth - 2, 14}, std::pair{48, 1}, std::pair{48, kHeight - 2}})
        EXPECT_TRUE(PixelNear(image, x, y, kClientColour, 0)) << x << "," << y;
    // The label's ink centred in the look.
    const PixelRect ink = InkInsideBorder(image);
    ASSERT_FALSE(ink.IsEmpty());
    const PixelRect inside{1, 1, kWidth - 2, kHeight - 2};
    // The ink must lie strictly inside the client area, touching neither the border nor the
    // client's edge.
    EXPECT_TRUE(ink.x > inside.x && ink.Right() < inside.Right() && ink.y > inside.y &&
                ink.Bottom() < inside.Bottom())
        << ink;
    // Left gap against right gap: ink from x 30 to 66 in a width of 96 gives 30 and 30.
    EXPECT_NEAR(ink.x, kWidth - ink.Right(), 2) << ink;
    EXPECT_NEAR(ink.y, kHeight - ink.Bottom(), 4) << ink;
    EXPECT_TRUE(ZQTest::MatchesGolden(image, std::string(ZQ_TEST_GOLDEN_DIR) + "/ComposedLook.png", 24, 8));
}

TEST_F(SkinPixelTest, GradientTextPartDrawsTheLabelInItsStartColour)
{
    constexpr int32_t kWidth = 96;
    constexpr int32_t kHeight = 28;
    StartPaint(kWidth, kHeight);
    const RCPtr<LLook> look = ComposedLook(kWidth, kHeight);
    // A gradient colorizer with the start colour and a green end colour.
    const RCPtr<LColorizer> gradient = LColorizer::CreateAnonymous(
        Argb(kGradientStart), ZQ::IColorizer::FillType(1), Argb(0xFF10C020u), 0.0f, 0.0f, 1.0f, 0.0f);
    // Replaces the text part so the label is drawn with the gradient rather than black.
    look->SetTextPart(RCPtr<LVisualPart>(
        new LVisualPart(WString(u"g"), {}, ResizeType::Stretch, gradient, SizeL{4, 4}, 1.0f, {})));
    EXPECT_NO_THROW(DrawLook(*look, kWidth, kHeight));
    const PixelImage image = Image();
    ZQTest::WritePng(image, ZQTest::TestImagePath("zq-skin-gradient-label.png"));

    const PixelRect ink = InkInsideBorder(image);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_NEAR(ink.x, kWidth - ink.Right(), 2) << ink;
    // Solid strokes carry the start colour; every pixel lies between it and the client (red stays high,
    // which neither black nor the end colour would leave).
    bool startColourSeen = false;
    for (int32_t y = ink.y; y < ink.Bottom(); ++y)
        for (int32_t x = ink.x; x < ink.Right(); ++x) {
            startColourSeen = startColourSeen || PixelNear(image, x, y, kGradientStart, 8);
            const uint32_t p = image.At(x, y);
            // The start colour's red is 0xC0 = 192, so every pixel in the ink box needs a red of
            // at least 184.
            EXPECT_GE((p >> 16) & 0xFFu, ((kGradientStart >> 16) & 0xFFu) - 8) << x << "," << y;
        }
    EXPECT_TRUE(startColourSeen);
}

}  // namespace
