// Tests of a control's looks, weights, label text, window title, value range and effective font.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/Renderer/Font.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ControlLooks : public ::testing::Test {
protected:
    void SetUp() override { ControlEvents().clear(); }
    TestFrameworkApp mApp;
};

// Gives the descriptor a fresh font description (family, size, whether the size is relative) and
// sets whether the control's font inherits from its parent. The font tests pass for example ("",
// 1.5, true, true) for a child sized at 1.5 times its parent's font.
void SetFontDescriptor(const RCPtr<LControlDescriptor>& descriptor, const char16_t* family, float size,
                       bool relative, bool inherits)
{
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    font->SetFamily(WString(family));
    font->SetSize(size);
    font->SetSizeIsRelative(relative);
    descriptor->SetFont(font);
    descriptor->SetFontInheritsFromParent(inherits);
}

}  // namespace

TEST_F(ControlLooks, EmptyLookSlotGivesANullLookAndTheCurrentLookFallsBackToTheFirstRealOne)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"looks");
    // The middle entry is 0, the empty look slot in the test name: the control gets three slots,
    // but GetLook(1) yields null.
    SetLooks(descriptor, {0xFF112233u, 0, 0xFF445566u});
    const ControlRCPtr control = Build(descriptor);

    ASSERT_EQ(3u, control->GetLookCount());
    EXPECT_TRUE(control->GetLook(0));
    EXPECT_FALSE(control->GetLook(1));
    EXPECT_EQ(0, control->GetCurrentLookIndex());  // look 0 selected by the first build

    // Selecting the empty slot still succeeds. It moves the whole weight onto slot 1 and sets the
    // others to 0, so no real look carries any weight.
    EXPECT_EQ(S_OK, control->SelectLook(1));
    EXPECT_EQ(1.0f, control->GetLookWeight(1));
    EXPECT_EQ(0.0f, control->GetLookWeight(0));
    // Because the full weight sits on a null look, no current index can be named and -1 is
    // reported.
    EXPECT_EQ(-1, control->GetCurrentLookIndex());
    // Index -1 asks for the current look; with the weight on an empty slot it falls back to look
    // 0, the first slot that holds a look.
    EXPECT_EQ(control->GetLook(0).Get(), control->GetLook(-1).Get());

    // Once a real look is selected, GetLook(-1) returns that look itself rather than the fallback.
    EXPECT_EQ(S_OK, control->SelectLook(2));
    EXPECT_EQ(control->GetLook(2).Get(), control->GetLook(-1).Get());
}

TEST_F(ControlLooks, WeightsOutsideTheRangeAreIgnoredAndIndicesPastTheEndRefused)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"looks");
    SetLooks(descriptor, {0xFF112233u, 0xFF445566u});
    const ControlRCPtr control = Build(descriptor);
    AsRecording(control)->SetRectForTest({0, 0, 10, 10});
    // The baseline is read after the rect is set, so only the weight calls below are measured
    // against it.
    const int invalidations = AsRecording(control)->invalidations;

    // A weight above 1, NaN and a weight below 0 are each answered with S_OK but change nothing.
    // Look 1 stays at 0, look 0 stays at 1, and no invalidation is added.
    EXPECT_EQ(S_OK, control->SetLookWeight(1, 1.5f, false));
    EXPECT_EQ(S_OK, control->SetLookWeight(1, std::numeric_limits<float>::quiet_NaN(), false));
    EXPECT_EQ(S_OK, control->SetLookWeight(1, -0.5f, false));
    EXPECT_EQ(0.0f, control->GetLookWeight(1));
    EXPECT_EQ(1.0f, control->GetLookWeight(0));
    EXPECT_EQ(invalidations, AsRecording(control)->invalidations);

    // An index equal to the look count (2) or a negative one is refused with E_INVALIDARG, and the
    // weights keep their values.
    EXPECT_EQ(E_INVALIDARG, control->SetLookWeight(2, 1.0f, true));
    EXPECT_EQ(E_INVALIDARG, control->SetLookWeight(-1, 1.0f, true));
    EXPECT_EQ(1.0f, control->GetLookWeight(0));

    // An in-range weight is stored exactly as given and is the only call in this test that adds an
    // invalidation, exactly one.
    EXPECT_EQ(S_OK, control->SetLookWeight(1, 0.5f, false));
    EXPECT_EQ(0.5f, control->GetLookWeight(1));
    EXPECT_EQ(invalidations + 1, AsRecording(control)->invalidations);
}

TEST_F(ControlLooks, AddLookAddsAWeightOnlyWhileTheWeightsAreFewer)
{
    // A control created directly, without a descriptor build, starts with no looks and no weights.
    const ControlRCPtr control(new LRecordingControl(nullptr, WString(u"plain")));
    // AddLook returns the new slot's index even for a null look. Each call here also adds a
    // weight, because the weights are fewer than the looks at that point.
    EXPECT_EQ(0, control->AddLook(nullptr));
    EXPECT_EQ(1, control->AddLook(nullptr));
    EXPECT_EQ(2u, control->GetLookWeightCount());
    // A rebuild empties the looks but keeps the weights: re-adding adds none.
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"plain");
    SetLooks(descriptor, {0xFF000001u, 0xFF000002u, 0xFF000003u});
    const ControlRCPtr built = Build(descriptor);
    // The build gave three looks and three weights; selecting look 1 puts weight 1 on it before
    // the rebuild.
    EXPECT_EQ(S_OK, built->SelectLook(1));
    AsRecording(built)->MarkCreatedForTest();
    SetLooks(descriptor, {0xFF000001u});
    // Reapplying the descriptor with a single look to a control marked created is the rebuild case
    // the comment above describes.
    EXPECT_EQ(S_OK, built->ApplyDescriptor(descriptor));
    // After the rebuild only one look remains, yet all three weights are kept. Look 1's weight of
    // 1 survives even though slot 1 now has no look.
    EXPECT_EQ(1u, built->GetLookCount());
    EXPECT_EQ(3u, built->GetLookWeightCount());
    EXPECT_EQ(1.0f, built->GetLookWeight(1));
}

TEST_F(ControlLooks, LookIndexNamesUseTheDefinedAndTheUndefinedForm)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"three");
    SetLooks(descriptor, {0xFF000001u, 0xFF000002u, 0xFF000003u});
    const ControlRCPtr control = Build(descriptor);
    WString name;
    // Index 2 lies within the three looks, so the defined form is used, with the index written in
    // two digits ("02").
    control->GetLookIndexName(name, 2);
    EXPECT_EQ("Look Index 02:", Narrow(name));
    // Index 3 equals the look count, so the undefined form is used with the same two-digit
    // numbering.
    control->GetLookIndexName(name, 3);
    EXPECT_EQ("Undefined Look Index 03:", Narrow(name));
}

TEST_F(ControlLooks, ColourAtAPointComesFromTheWeightedLook)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"coloured");
    SetLooks(descriptor, {0xFF112233u, 0xFF445566u});
    const ControlRCPtr control = Build(descriptor);
    // Each look is sized 10x10 so that the point (2, 2) lies inside it.
    for (uint32_t i = 0; i < control->GetLookCount(); ++i)
        (void)control->GetLook(static_cast<int32_t>(i))->SetSize({10, 10});
    uint32_t colour = 0;
    // The test checks the return value. Index -1 is the current look, which is look 0 after the
    // build, so look 0's colour comes back.
    EXPECT_EQ(0xFF112233u, control->GetColorAtPoint(colour, {2, 2}, -1));
    // Naming look 1 explicitly gives look 1's colour, even though that look carries no weight.
    EXPECT_EQ(0xFF445566u, control->GetColorAtPoint(colour, {2, 2}, 1));
    EXPECT_FALSE(control->IsTransparentAtPoint({2, 2}));

    // A control built without looks answers with the value below at any point and counts as
    // transparent there.
    const ControlRCPtr bare = Build(MakeDescriptor(u"bare"));
    EXPECT_EQ(0x00FFFFFFu, bare->GetColorAtPoint(colour, {2, 2}, -1));
    EXPECT_TRUE(bare->IsTransparentAtPoint({2, 2}));
    // With no looks, index 0 is out of range for a clip region (E_INVALIDARG). Setting an image
    // instead fails with E_FAIL.
    EXPECT_EQ(E_INVALIDARG, bare->SetLookClipRegion(0, RectList()));
    EXPECT_EQ(E_FAIL, bare->SetLookImage(nullptr, 0, 0, false));
}

TEST_F(ControlLooks, LookImageIsSetFromABitmapAndItsRemovalAnswersWhetherThereWasOne)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"imaged");
    SetLooks(descriptor, {0xFF112233u, 0xFF445566u});
    const ControlRCPtr control = Build(descriptor);
    AsRecording(control)->SetRectForTest({0, 0, 10, 10});
    // Removing an image where none exists succeeds with S_FALSE, meaning nothing changed.
    EXPECT_EQ(S_FALSE, control->SetLookImage(nullptr, 0, 0, false));
    EXPECT_FALSE(control->GetLook(0)->HasImagePart());

    ColorF red;
    ColorFromArgb(red, 0xFFFF0000u);
    const RCPtr<LBitmap> bitmap = LBitmap::CreateFilledBitmap({4, 4}, red);
    ASSERT_TRUE(bitmap);
    int invalidations = AsRecording(control)->invalidations;
    // Look 0 is the current look, so putting the bitmap on it requests exactly one redraw.
    EXPECT_EQ(S_OK, control->SetLookImage(bitmap, 0, 0, true));
    EXPECT_TRUE(control->GetLook(0)->HasImagePart());
    EXPECT_EQ(invalidations + 1, AsRecording(control)->invalidations);
    // Look 1 is not the current look: no redraw.
    invalidations = AsRecording(control)->invalidations;
    EXPECT_EQ(S_OK, control->SetLookImage(bitmap, 0, 1, false));
    EXPECT_EQ(invalidations, AsRecording(control)->invalidations);

    // SetLookImageAll with null removes the image part from every look, so the single-look removal
    // right after finds nothing and answers S_FALSE.
    EXPECT_EQ(S_OK, control->SetLookImageAll(nullptr, 0, false));
    EXPECT_FALSE(control->GetLook(0)->HasImagePart());
    EXPECT_FALSE(control->GetLook(1)->HasImagePart());
    EXPECT_EQ(S_FALSE, control->SetLookImage(nullptr, 0, 0, false));
}

// One row of the value-range table: the name becomes the test instance's name, followed by the two
// bounds, the scale code and the result SetValueRange must give. The case names pair scale 1 with
// log ranges and scale 0 with linear ones.
struct RangeCase {
    const char* name;
    double minimum;
    double maximum;
    int32_t scale;
    ZQRESULT expected;
};

// Deriving from ControlLooks gives every table row the same fresh application and cleared events.
class ControlValueRange : public ControlLooks, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ControlValueRange, AcceptsOnlyValidRanges)
{
    const RangeCase& c = GetParam();
    const ControlRCPtr control(new LRecordingControl(nullptr, WString(u"ranged")));
    // Every case starts from 2..4 on scale 0, where normalized 0.5 maps to 3. That known value is
    // how a refused call is checked to have left the old range in place.
    ASSERT_EQ(S_OK, control->SetValueRange(2.0, 4.0, 0));
    EXPECT_EQ(c.expected, control->SetValueRange(c.minimum, c.maximum, c.scale));
    // For an accepted range, normalized 0 and 1 map to the given minimum and maximum. In the
    // reversed 5..-5 row, 0 gives 5.
    if (c.expected == S_OK) {
        EXPECT_DOUBLE_EQ(c.minimum, control->NormalizedToValue(0.0));
        EXPECT_DOUBLE_EQ(c.maximum, control->NormalizedToValue(1.0));
    } else {
        // A refused range keeps the old one.
        EXPECT_DOUBLE_EQ(3.0, control->NormalizedToValue(0.5));
    }
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// On scale 1 a zero minimum or a negative maximum is refused. On scale 0 a range across zero and a
// reversed range are accepted. Scale 2 is refused, and a NaN bound is refused on either scale. The
// lambda names each instance after its row.
INSTANTIATE_TEST_SUITE_P(Table, ControlValueRange,
                         ::testing::Values(RangeCase{"LogPositive", 1.0, 100.0, 1, S_OK},
                                           RangeCase{"LogFromZero", 0.0, 100.0, 1, E_INVALIDARG},
                                           RangeCase{"LogNegativeMaximum", 1.0, -100.0, 1, E_INVALIDARG},
                                           RangeCase{"LinearAcrossZero", -5.0, 5.0, 0, S_OK},
                                           RangeCase{"LinearReversed", 5.0, -5.0, 0, S_OK},
                                           RangeCase{"UnknownScale", 1.0, 2.0, 2, E_INVALIDARG},
                                           RangeCase{"LinearNaNBound", kNaN, 5.0, 0, E_INVALIDARG},
                                           RangeCase{"LogNaNBound", 1.0, kNaN, 1, E_INVALIDARG}),
                         [](const ::testing::TestParamInfo<RangeCase>& info) { return info.param.name; });

TEST_F(ControlLooks, SetTextAnswersWhetherItChangedAndTheWindowTitleFollows)
{
    FakeWindowOSServices services;
    // The fake OS services record calls such as SetTitle, so the test can read back which titles
    // reached the window.
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    AsRecording(top)->SetRectForTest({0, 0, 100, 50});
    // Setting text before any root window is attached succeeds; the title is only sent later, when
    // the root window is set.
    EXPECT_EQ(S_OK, top->SetText(WString(u"Updater")));
    ASSERT_EQ(S_OK, top->SetRootWindow(rootWindow));
    // Attaching the root window sends the control's current text as the window title, once.
    EXPECT_EQ((std::vector<std::string>{"SetTitle:Updater"}), services.CallsStartingWith("SetTitle"));

    const int invalidations = AsRecording(top)->invalidations;
    // The same text again answers S_FALSE, adds no invalidation and sends no new title.
    EXPECT_EQ(S_FALSE, top->SetText(WString(u"Updater")));
    EXPECT_EQ(invalidations, AsRecording(top)->invalidations);

    // A changed text invalidates once and sends the new title.
    EXPECT_EQ(S_OK, top->SetText(WString(u"Updating")));
    EXPECT_EQ(invalidations + 1, AsRecording(top)->invalidations);
    EXPECT_EQ((std::vector<std::string>{"SetTitle:Updater", "SetTitle:Updating"}),
              services.CallsStartingWith("SetTitle"));

    // A child's text is no window title.
    const ControlRCPtr child(new LRecordingControl(top, WString(u"child")));
    // Setting text on a child control sends no title, so the title count stays at two.
    EXPECT_EQ(S_OK, child->SetText(WString(u"Inner")));
    EXPECT_EQ(2u, services.CallsStartingWith("SetTitle").size());
    (void)top->Detach();
}

TEST_F(ControlLooks, RelativeFontSizeFollowsALaterChangeOfTheParentsFont)
{
    const RCPtr<LControlDescriptor> parentDescriptor = MakeDescriptor(u"parent");
    // The parent has its own absolute 10-point Arial font and does not inherit.
    SetFontDescriptor(parentDescriptor, u"Arial", 10.0f, false, false);
    const RCPtr<LControlDescriptor> relative = MakeDescriptor(u"relative");
    // An empty family with relative size 1.5 takes the parent's family at 1.5 times the parent's
    // size.
    SetFontDescriptor(relative, u"", 1.5f, true, true);
    const RCPtr<LControlDescriptor> inherited = MakeDescriptor(u"inherited");
    // Size 0, not relative and inheriting: the child takes the parent's font size unchanged.
    SetFontDescriptor(inherited, u"", 0.0f, false, true);
    const RCPtr<LControlDescriptor> own = MakeDescriptor(u"own");
    // A family and an absolute size of its own: the child keeps 9-point Courier New, even after
    // the parent's font changes below.
    SetFontDescriptor(own, u"Courier New", 9.0f, false, true);
    (void)parentDescriptor->AddSubControl(relative);
    (void)parentDescriptor->AddSubControl(inherited);
    (void)parentDescriptor->AddSubControl(own);

    const ControlRCPtr parent = Build(parentDescriptor);
    const ControlRCPtr relativeChild = parent->FindChild(WString(u"relative"));
    const ControlRCPtr inheritedChild = parent->FindChild(WString(u"inherited"));
    const ControlRCPtr ownChild = parent->FindChild(WString(u"own"));
    ASSERT_TRUE(parent->GetFont() && relativeChild->GetFont() && inheritedChild->GetFont() &&
                ownChild->GetFont());
    EXPECT_EQ(10.0f, parent->GetFont()->GetSize());
    // 1.5 × 10 = 15, with the family Arial taken from the parent.
    EXPECT_EQ(15.0f, relativeChild->GetFont()->GetSize());
    EXPECT_EQ("Arial", Narrow(relativeChild->GetFont()->GetFaceName()));
    EXPECT_EQ(10.0f, inheritedChild->GetFont()->GetSize());
    EXPECT_EQ(9.0f, ownChild->GetFont()->GetSize());

    // Changing the parent's font recomputes its children: 1.5 × 20 = 30 for the relative child, 20
    // for the inheriting one, and an unchanged 9 for the one with its own font.
    EXPECT_EQ(S_OK, parent->SetFont(WString(u"Arial"), 20.0f, 0, false));
    EXPECT_EQ(30.0f, relativeChild->GetFont()->GetSize());
    EXPECT_EQ(20.0f, inheritedChild->GetFont()->GetSize());
    EXPECT_EQ(9.0f, ownChild->GetFont()->GetSize());
    EXPECT_EQ("Courier New", Narrow(ownChild->GetFont()->GetFaceName()));
    // Setting the same font again answers S_FALSE.
    EXPECT_EQ(S_FALSE, parent->SetFont(WString(u"Arial"), 20.0f, 0, false));
}

TEST_F(ControlLooks, AControlWithoutParentFontTakesTheApplicationsDefaultFont)
{
    // With no parent, a control that inherits, has an empty family and has size 0 takes the
    // application's default font set here.
    mApp.SetDefaultFont(LFont::GetFont(WString(u"DejaVu Sans"), 11.0f, 0));
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"alone");
    SetFontDescriptor(descriptor, u"", 0.0f, false, true);
    const ControlRCPtr alone = Build(descriptor);
    ASSERT_TRUE(alone->GetFont());
    EXPECT_EQ("DejaVu Sans", Narrow(alone->GetFont()->GetFaceName()));
    EXPECT_EQ(11.0f, alone->GetFont()->GetSize());
}

namespace {

// A look whose base carries a text description over the whole width, with a font override.
RCPtr<LLookDescriptor> TextLook(const char16_t* family, float size, bool relative)
{
    ColorF color;
    ColorFromArgb(color, 0xFF203040u);
    // A single 1x1 colour part, stretched, forms the look's base that the text description sits
    // on.
    const auto part = LVisualPartDescriptor::CreateAnonymousColorPart(
        LColorizer::CreateAnonymous(color), SizeL{1, 1}, ResizeType::Stretch, 1.0f, {});
    DockingInfo all;
    all.flags = 15;
    LLookTextDescriptor::TextPlacement placement;
    // The label test checks these placement values: xRelOffset1 1 and xAbsOffset1 -4 must reach
    // the control's text descriptor unchanged.
    placement.xRelOffset1 = 1.0f;
    placement.xAbsOffset1 = -4;
    placement.yRelOffset1 = 1.0f;
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    font->SetFamily(WString(family));
    font->SetSize(size);
    font->SetSizeIsRelative(relative);
    // The font override travels inside the text description; the label test checks how it combines
    // with the control's own font.
    const ConstRCPtr<LLookTextDescriptor> text(new LLookTextDescriptor(placement, {}, font));
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, LDockedPart::Create(part, all), {}, text);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    // LLookDescriptor::Create yields a const pointer; the cast returns the mutable RCPtr that the
    // look list is filled with.
    return RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(look.Get()));
}

}  // namespace

TEST_F(ControlLooks, LabelTextDescriptionCombinesTheEffectiveFontWithTheLooksOverrides)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"label");
    SetFontDescriptor(descriptor, u"Arial", 10.0f, false, false);
    const auto looks = LSkinDescriptor::LookList::Create();
    (void)looks->AddItem(TextLook(u"Courier New", 2.0f, true));
    descriptor->GetSkinDescriptor()->SetLookList(looks);
    const ControlRCPtr label = Build(descriptor);

    RCPtr<LLookTextDescriptor> text;
    // The result combines the look's family with a size of 2 × the control's 10 = 20, and copies
    // the placement from the look.
    label->GetLabelTextDescriptor(text);
    ASSERT_TRUE(text);
    EXPECT_EQ("Courier New", Narrow(text->GetFont()->GetFamily()));
    EXPECT_EQ(20.0f, text->GetFont()->GetSize());
    EXPECT_EQ(1.0f, text->GetPlacement().xRelOffset1);
    EXPECT_EQ(-4, text->GetPlacement().xAbsOffset1);

    const RCPtr<LControlDescriptor> plain = MakeDescriptor(u"plain");
    SetLooks(plain, {0xFF000001u});
    // A look without a text description gives no label text descriptor. The pointer comes back
    // null even though it held one from the call above.
    Build(plain)->GetLabelTextDescriptor(text);
    EXPECT_FALSE(text);
}

TEST_F(ControlLooks, TextIsTruncatedWhenItsFirstLineIsWiderThanTheTextBox)
{
    const RCPtr<LControlDescriptor> descriptor = MakeDescriptor(u"label");
    SetFontDescriptor(descriptor, u"Arial", 12.0f, false, false);
    const auto looks = LSkinDescriptor::LookList::Create();
    (void)looks->AddItem(TextLook(u"", 0.0f, false));
    descriptor->GetSkinDescriptor()->SetLookList(looks);
    const ControlRCPtr label = Build(descriptor);
    ASSERT_EQ(S_OK, label->SetText(WString(u"A label that needs room")));

    // A 20-pixel width cannot hold the first line, so the text counts as truncated; at 2000 pixels
    // it fits.
    AsRecording(label)->SetRectForTest({0, 0, 20, 20});
    EXPECT_TRUE(label->IsTextTruncated());
    AsRecording(label)->SetRectForTest({0, 0, 2000, 20});
    EXPECT_FALSE(label->IsTextTruncated());

    const ControlRCPtr bare = Build(MakeDescriptor(u"bare"));
    // A control with no looks and no text is never reported as truncated.
    EXPECT_FALSE(bare->IsTextTruncated());
}
