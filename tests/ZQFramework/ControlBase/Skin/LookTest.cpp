// Runtime looks: layout table, descriptor changes, drawing pieces through a recording renderer, colours and label text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordingRenderer.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::DockingInfo;
using ZQ::LColorizer;
using ZQ::LDockedPart;
using ZQ::LLook;
using ZQ::LLookDescriptor;
using ZQ::LLookDescriptorBase;
using ZQ::LLookTextDescriptor;
using ZQ::LNonClientList;
using ZQ::LVisualPartDescriptor;
using ZQ::PointL;
using ZQ::RCPtr;
using ZQ::RectL;
using ZQ::SizeL;
using ZQ::WString;

// Builds a one-colour visual part from an ARGB value through an anonymous colorizer. Each test
// gives its parts distinct ARGB values, so a GetColorAtPoint result or a recorded draw colour can
// be traced to one part.
RCPtr<LVisualPartDescriptor> ColourPart(uint32_t argb, int32_t width, int32_t height,
                                        ZQ::ResizeType type = ZQ::ResizeType::Stretch)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    return LVisualPartDescriptor::CreateAnonymousColorPart(LColorizer::CreateAnonymous(color),
                                                           SizeL{width, height}, type, 1.0f, {});
}

// Fills only the flags and the four edge offsets. hasWidth and hasHeight keep their defaults, so a
// part sized by width or height must set them afterwards. The rectangles expected below match
// flags 1, 2, 4 and 8 pinning the left, top, right and bottom edges, so 15 pins all four.
DockingInfo Docking(uint32_t flags, int32_t l, int32_t t, int32_t r, int32_t b)
{
    DockingInfo d;
    d.flags = flags;
    d.leftOffset = l;
    d.topOffset = t;
    d.rightOffset = r;
    d.bottomOffset = b;
    return d;
}

// Wraps the client part, an optional non-client list and an optional text descriptor into a base
// descriptor, then into an LLookDescriptor. An empty non-client vector passes a null list rather
// than an empty one, and a null text pointer leaves the look without a label.
ConstRCPtr<LLookDescriptor> Descriptor(const ConstRCPtr<LDockedPart>& client,
                                       const LNonClientList::DockedParts& nonClient = {},
                                       const ConstRCPtr<LLookTextDescriptor>& text = {})
{
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(
        base, client,
        nonClient.empty() ? ConstRCPtr<LNonClientList>()
                          : ConstRCPtr<LNonClientList>(LNonClientList::CreateAnonymous(nonClient)),
        text);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    return look;
}

// Checks the four fields one by one, so a failure reports which of x, y, width or height differs.
void ExpectRect(const RectL& rect, int32_t x, int32_t y, int32_t width, int32_t height)
{
    EXPECT_EQ(rect.x, x);
    EXPECT_EQ(rect.y, y);
    EXPECT_EQ(rect.width, width);
    EXPECT_EQ(rect.height, height);
}

// Builds a region from edge rectangles given as left, top, right and bottom. So {0, 10, 10, 20} is
// the 10 by 10 square just below {0, 0, 10, 10}.
ZQ::RectList Region(const std::vector<ZQ::RectEdges>& rects)
{
    ZQ::RectList list;
    for (const auto& r : rects)
        list.AddRect(r);
    return list;
}

// Each case docks the client by offsets on a 100 by 40 look. Offsets 2, 3, -2, -3 give 100 - 2 - 2
// = 96 by 40 - 3 - 3 = 34 at (2, 3). A left offset of 150 clamps x to 100 with width 0. A right
// offset of +10 would reach 108 and is cut back to width 98. Negative left and top offsets clamp
// to the origin.
TEST(LookTest, ClientRectangleAndItsClamps)
{
    struct Case {
        int32_t l, t, r, b;
        int32_t x, y, width, height;
    };
    for (const Case& c : {Case{2, 3, -2, -3, 2, 3, 96, 34}, Case{150, 3, -2, -3, 100, 3, 0, 34},
                          Case{2, 3, 10, -3, 2, 3, 98, 34}, Case{-5, -5, 0, 0, 0, 0, 100, 40}}) {
        const auto client = LDockedPart::Create(ColourPart(0xff000001u, 1, 1),
                                                Docking(15, c.l, c.t, c.r, c.b));
        const RCPtr<LLook> look = LLook::Create(Descriptor(client), false);
        // Before the first SetSize the client rectangle is empty at the origin.
        ExpectRect(look->GetClientRect(), 0, 0, 0, 0);
        EXPECT_TRUE(look->SetSize(PointL{100, 40}));
        ExpectRect(look->GetClientRect(), c.x, c.y, c.width, c.height);
    }
}

TEST(LookTest, NonClientRectangles)
{
    const auto client = LDockedPart::Create(ColourPart(0xff000002u, 1, 1), Docking(15, 0, 0, 0, 0));
    // Flags 0 with an explicit width and height leave the part unanchored, and the rectangle
    // expected below shows it centred.
    DockingInfo centred = Docking(0, 0, 0, 0, 0);
    centred.hasWidth = centred.hasHeight = true;
    centred.width = 10;
    centred.height = 6;
    DockingInfo wide = Docking(0, 0, 0, 0, 0);
    wide.hasWidth = true;
    wide.width = 30;
    const auto bottom = LDockedPart::Create(ColourPart(0xff000003u, 1, 5), Docking(1 | 4 | 8, 3, 0, -3, 0));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client, {bottom}), false);
    EXPECT_EQ(look->GetNonClientParts().size(), 1u);
    EXPECT_FALSE(look->GetNonClientParts()[0]);  // not laid out before it has a size
    // With no size yet nothing has been laid out, so no part answers a colour query, even at the
    // origin.
    EXPECT_EQ(look->GetColorAtPoint(PointL{0, 0}), ZQ::LVisualPart::kNothingThere);
    look->SetSize(PointL{100, 40});
    // Left and right offsets 3 and -3 give a width of 100 - 6 = 94. The height comes from the
    // part's 5 pixel size, and the bottom edge sits at 40, so y is 35.
    ExpectRect(look->GetNonClientRects()[0], 3, 35, 94, 5);
    EXPECT_TRUE(look->GetNonClientParts()[0]);

    const auto middle = LDockedPart::Create(ColourPart(0xff000004u, 2, 2), centred);
    const auto overhang = LDockedPart::Create(ColourPart(0xff000005u, 2, 2), wide);
    const RCPtr<LLook> small = LLook::Create(Descriptor(client, {middle}), false);
    small->SetSize(PointL{25, 15});
    // A 10 by 6 part in 25 by 15 centres at (25 - 10) / 2 = 7.5 and (15 - 6) / 2 = 4.5, kept as 7
    // and 4.
    ExpectRect(small->GetNonClientRects()[0], 7, 4, 10, 6);
    const RCPtr<LLook> over = LLook::Create(Descriptor(client, {overhang}), false);
    over->SetSize(PointL{25, 15});
    // A 30 wide part in 25 gives (25 - 30) / 2 = -2.5, expected as -2. The halving goes toward
    // zero rather than down, and the part may start left of the look.
    EXPECT_EQ(over->GetNonClientRects()[0].x, -2);
}

TEST(LookTest, SameSizeKeepsTheLayout)
{
    const auto inset = LDockedPart::Create(ColourPart(0xff00000bu, 1, 1), Docking(15, 2, 3, -2, -3));
    const auto flush = LDockedPart::Create(ColourPart(0xff00000bu, 1, 1), Docking(15, 0, 0, 0, 0));
    const ConstRCPtr<LLookDescriptor> descriptor = Descriptor(inset);
    const RCPtr<LLook> look = LLook::Create(descriptor, false);
    look->SetSize(PointL{100, 40});
    (void)RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(descriptor.Get()))->SetOverrides(flush, {}, {});
    // The descriptor is shared with the look, and its client override was just swapped to the
    // flush part. Even so, the same size returns true and keeps the old inset rectangle: layout is
    // not rerun when the size is unchanged.
    EXPECT_TRUE(look->SetSize(PointL{100, 40}));
    ExpectRect(look->GetClientRect(), 2, 3, 96, 34);
    // One more pixel of height reruns layout, which now picks up the flush client.
    EXPECT_TRUE(look->SetSize(PointL{100, 41}));
    ExpectRect(look->GetClientRect(), 0, 0, 100, 41);
}

// The descriptor has no text descriptor, so no label exists. Setting text still reports a change,
// while setting a font and drawing return 1, unlike the 0 a draw returns once a label exists.
TEST(LookTest, LabelCallsWithoutTextReportChange)
{
    const auto client = LDockedPart::Create(ColourPart(0xff000006u, 1, 1), Docking(15, 0, 0, 0, 0));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client), false);
    const RCPtr<ZQ::LRenderer> renderer(new ZQTest::LRecordingRenderer);
    EXPECT_TRUE(look->SetLabelText(WString(u"x")));
    EXPECT_EQ(look->SetLabelFont({}), 1);
    EXPECT_EQ(look->DrawLabelText(renderer, Region({{0, 0, 10, 10}}), ZQ::PointD{}), 1);
}

// Routes measurement to the same recording renderer used for drawing, so text measured during
// layout and text drawn later land in one call log.
class LookDrawTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZQ::SetMeasurementRendererSource(
            [this]() { return RCPtr<ZQ::LMeasurementRenderer>(mRecorder.Get()); });
    }
    // Clears the source because the lambda captured this; a later test measuring through it would
    // reach a destroyed fixture.
    void TearDown() override { ZQ::SetMeasurementRendererSource({}); }

    // Keeps only fill, bitmap and text draws and leaves out clip pushes and other calls, so counts
    // reflect the pieces painted.
    std::vector<std::string> Drawn() const
    {
        return mRecorder->Names({"FillRect", "DrawBitmap", "DrawText"});
    }

    RCPtr<ZQTest::LRecordingRenderer> mRecorder{new ZQTest::LRecordingRenderer};
};

TEST_F(LookDrawTest, PiecesOfTheUpdateAndClipRegions)
{
    const auto client = LDockedPart::Create(ColourPart(0xff000007u, 1, 1), Docking(15, 0, 0, 0, 0));
    // Pins left, top and bottom with the part's 1 pixel width, giving a border one pixel wide down
    // the full 20 pixel height.
    const auto border = LDockedPart::Create(ColourPart(0xff000008u, 1, 1), Docking(1 | 2 | 8, 0, 0, 0, 0));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client, {border}), false);
    look->SetSize(PointL{50, 20});
    const RCPtr<ZQ::LRenderer> renderer(mRecorder.Get());

    // The left border spans both rectangles of the update region: drawn once in each.
    EXPECT_EQ(look->DrawNonClient(renderer, Region({{0, 0, 10, 10}, {0, 10, 10, 20}})), 0);
    // One draw for each update rectangle the border crosses.
    EXPECT_EQ(Drawn().size(), 2u);
    const auto pushes = mRecorder->CallsNamed("PushClipRect");
    ASSERT_EQ(pushes.size(), 2u);
    // Each draw is clipped to its own rectangle, so the two pushes carry different arguments.
    EXPECT_NE(pushes[0].args, pushes[1].args);

    // A clip region away from the update region draws nothing.
    mRecorder->ClearCalls();
    // The clip region {30, 0, 50, 20} misses the update square {0, 0, 20, 20}. Nothing is drawn,
    // and no clip is even pushed.
    look->GetClipRegion().AddRect(ZQ::RectEdges{30, 0, 50, 20});
    EXPECT_EQ(look->DrawClient(renderer, Region({{0, 0, 20, 20}})), 0);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(mRecorder->CallsNamed("PushClipRect").empty());
    // With the clip region emptied, the client draws again, once, for the single update rectangle.
    look->GetClipRegion().Clear();
    EXPECT_EQ(look->DrawClient(renderer, Region({{0, 0, 20, 20}})), 0);
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(LookDrawTest, ColourPrecedence)
{
    const auto client = LDockedPart::Create(ColourPart(0xff0000ffu, 1, 1), Docking(15, 0, 0, 0, 0));
    // Alpha 0x00 makes this one-pixel left edge fully transparent, so a point on it falls through
    // to the client beneath.
    const auto clearEdge = LDockedPart::Create(ColourPart(0x00ff0000u, 1, 1), Docking(1 | 2 | 8, 0, 0, 0, 0));
    // Pins left, top and right with the part's 2 pixel height: a red strip over rows 0 and 1 that
    // also lies over the client.
    const auto redTop = LDockedPart::Create(ColourPart(0xffff0000u, 1, 2), Docking(1 | 2 | 4, 0, 0, 0, 0));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client, {clearEdge, redTop}), false);
    look->SetSize(PointL{10, 10});
    EXPECT_EQ(look->GetColorAtPoint(PointL{0, 5}), 0xff0000ffu);  // transparent edge, opaque client
    EXPECT_EQ(look->GetColorAtPoint(PointL{5, 1}), 0xffff0000u);  // the non-client part wins
    // Far outside the 10 by 10 look, no part is hit.
    EXPECT_EQ(look->GetColorAtPoint(PointL{50, 50}), ZQ::LVisualPart::kNothingThere);
}

TEST_F(LookDrawTest, LabelLinesUseTheTextOffsetRounded)
{
    const auto client = LDockedPart::Create(ColourPart(0xff000009u, 1, 1), Docking(15, 0, 0, 0, 0));
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset1 = 1.0f;
    placement.yRelOffset1 = 1.0f;
    // The text part's colour, 0xff102030, is the colour the label draws in; the font descriptor is
    // null.
    const ConstRCPtr<LLookTextDescriptor> text(
        new LLookTextDescriptor(placement, ColourPart(0xff102030u, 1, 1), RCPtr<ZQ::LFontDescriptor>()));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client, {}, text), false);
    look->SetSize(PointL{40, 16});
    ASSERT_TRUE(look->GetLabel());
    EXPECT_TRUE(look->SetLabelText(WString(u"Hi")));
    // SetLabelText reports true only when the text changes; the same text again returns false.
    EXPECT_FALSE(look->SetLabelText(WString(u"Hi")));
    const RCPtr<ZQ::LRenderer> renderer(mRecorder.Get());
    // The point is searched for in the recorded argument text through RecordedPoint, so it must
    // come out exactly (-1, 1) from the (0.5, -0.5) offset. The failure messages print the whole
    // argument string.
    EXPECT_EQ(look->DrawLabelText(renderer, Region({{0, 0, 40, 16}}), ZQ::PointD{0.5, -0.5}), 0);
    const auto texts = mRecorder->CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].args.find(ZQTest::RecordedPoint(ZQ::PointD{-1, 1})), std::string::npos)
        << texts[0].args;
    EXPECT_NE(texts[0].args.find("0xff102030"), std::string::npos) << texts[0].args;

    // A gradient text part draws its label in its first colour instead of failing.
    ZQ::ColorF start;
    ZQ::ColorFromArgb(start, 0xff405060u);
    const auto gradient = LColorizer::CreateAnonymous(start, ZQ::IColorizer::FillType(1), start, 0.0f, 0.0f,
                                                      1.0f, 0.0f);
    // Replaces the text part directly on the look, without going through a descriptor.
    look->SetTextPart(RCPtr<ZQ::LVisualPart>(
        new ZQ::LVisualPart(WString(u"g"), {}, ZQ::ResizeType::Stretch, gradient, SizeL{4, 4}, 1.0f, {})));
    mRecorder->ClearCalls();
    EXPECT_EQ(look->DrawLabelText(renderer, Region({{0, 0, 40, 16}}), ZQ::PointD{}), 0);
    // Still exactly one DrawText after the cleared log.
    EXPECT_EQ(mRecorder->CallsNamed("DrawText").size(), 1u);
}

TEST_F(LookDrawTest, ReapplyingKeepsOrDropsTheLabelLines)
{
    const auto client = LDockedPart::Create(ColourPart(0xff00000au, 1, 1), Docking(15, 0, 0, 0, 0));
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset1 = 1.0f;
    placement.yRelOffset1 = 1.0f;
    const auto part = ColourPart(0xff000000u, 1, 1);
    const ConstRCPtr<LLookTextDescriptor> first(new LLookTextDescriptor(placement, part, {}));
    // The second text descriptor differs from the first only in its horizontal alignment.
    placement.xAlignment = 0.5f;
    const ConstRCPtr<LLookTextDescriptor> aligned(new LLookTextDescriptor(placement, part, {}));
    const RCPtr<LLook> look = LLook::Create(Descriptor(client, {}, first), false);
    look->SetSize(PointL{40, 16});
    look->SetLabelText(WString(u"Text"));
    const RCPtr<ZQ::LFontText> label = look->GetLabel();
    // Called for its effect: counting the lines fills the label's line texts and line rectangles,
    // as the assert checks.
    label->GetLineCount();
    ASSERT_TRUE(label->HasLineTexts() && label->HasLineRects());
    // Reapplying with false keeps the same label object and its line texts but drops the line
    // rectangles.
    look->ApplyDescriptor(Descriptor(client, {}, aligned), false);
    EXPECT_EQ(look->GetLabel().Get(), label.Get());
    EXPECT_TRUE(label->HasLineTexts());
    EXPECT_FALSE(label->HasLineRects());
    // Refills the line data, so the drop below comes from the next reapply alone.
    label->GetLineCount();
    // With true, even the line texts are dropped.
    look->ApplyDescriptor(Descriptor(client, {}, aligned), true);
    EXPECT_FALSE(label->HasLineTexts());
    // A descriptor without text removes the label entirely.
    look->ApplyDescriptor(Descriptor(client), true);
    EXPECT_FALSE(look->GetLabel());
}

}  // namespace
