// The combo view: placing its view inside the top control, the value shared with the view, the whole-number text and the looks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/ComboView.h"
#include "ZQFramework/Controls/ScrollView.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture for combo views that are built from ComboViewDescriptor inside a 640 x 360 scene, with
// helpers to build one and to move it after it has been laid out.
class ComboViewTest : public ValueControlsTest {
protected:
    // Returns null when the built control is not an LComboView, so callers must ASSERT on the
    // result. SetNotFocusable(false) lets the combo take focus, which the look and view-focus
    // checks depend on.
    RCPtr<LComboView> MakeCombo(const ComboGeometry& geometry, bool withView = true)
    {
        const ControlRCPtr control = BuildFrom(ComboViewDescriptor(u"combo", geometry, withView));
        const RCPtr<LComboView> combo(dynamic_cast<LComboView*>(control.Get()));
        if (combo)
            combo->SetNotFocusable(false);
        return combo;
    }
    // Root coordinates are the ones every expected position in these tests is written in, against
    // the 640 x 360 top control.
    static PointD TopLeftInRoot(const ControlRCPtr& control) { return control->GetRootPosition(); }
    // Axis 0 is x and axis 1 is y. Each pass reads the layout spec, replaces only its absolute
    // position and writes it back, so the size spec stays as built. A failed ASSERT here leaves
    // only this helper, not the test.
    void MoveCombo(const RCPtr<LComboView>& combo, double x, double y)
    {
        for (int32_t axis = 0; axis < 2; ++axis) {
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            ASSERT_EQ(S_OK, combo->GetLayout(axis, position, size));
            position.absolute = axis == 0 ? x : y;
            (void)combo->SetLayout(axis, position, size);
        }
    }
};

}  // namespace

// The expected origins follow from the eight geometry numbers: combo x and y, combo width and
// height, the view's offset x and y, then view width and height. For "passes the right edge by
// 30", 480 + 10 = 490 and 490 + 180 = 670, which is 30 past 640, so the view is pulled left to
// 460. For "passes the bottom edge by 44", 300 + 24 = 324 and 324 + 80 = 404, so y becomes 360 -
// 80 = 280. A view larger than the top control, or one starting before an edge, is pinned at 0.
TEST_F(ComboViewTest, TheViewOpensWhereDesignedMovedOnlyAsFarAsTheTopControlNeeds)
{
    // The scene (the top control) is 640 x 360.
    const struct {
        const char* situation;
        ComboGeometry geometry;
        double expectedX;
        double expectedY;
    } cases[] = {
        {"fits", {100, 40, 72, 26, 10, 28, 180, 60}, 110, 68},
        {"passes the right edge by 30", {480, 40, 72, 26, 10, 28, 180, 60}, 460, 68},
        {"wider than the top control", {200, 40, 72, 26, 10, 28, 700, 60}, 0, 68},
        {"starts before the left edge", {20, 40, 72, 26, -50, 28, 180, 60}, 0, 68},
        {"passes the bottom edge by 44", {100, 300, 72, 26, 0, 24, 180, 80}, 100, 280},
        {"starts above the top edge", {100, 20, 72, 26, 0, -60, 180, 50}, 100, 0},
        {"taller than the top control", {100, 100, 72, 26, 0, 24, 180, 400}, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each case builds a fresh combo and detaches it at the end, so no earlier combo is left
        // in the scene.
        const RCPtr<LComboView> combo = MakeCombo(c.geometry);
        ASSERT_TRUE(combo);
        const RCPtr<LScrollView> view = combo->GetDropDownControl();
        ASSERT_TRUE(view);
        EXPECT_FALSE(combo->IsDroppedDown());
        ASSERT_EQ(S_OK, combo->ShowDropDown(true));
        ASSERT_TRUE(combo->IsDroppedDown());
        const PointD origin = TopLeftInRoot(ControlRCPtr(view.Get()));
        EXPECT_DOUBLE_EQ(c.expectedX, origin.x);
        EXPECT_DOUBLE_EQ(c.expectedY, origin.y);
        // Opening moves focus into the view or one of its descendants.
        EXPECT_TRUE(view->HasFocus() || view->ContainsFocus());
        (void)combo->Detach();
    }
}

// The combo is 240 x 26 at (100, 300). Offset 220 is inside it, and the view, 120 wide at offset
// 0, ends at root x 220, so the press at root x 320 lands on the combo and not the view. The first
// opening goes past the bottom: 324 + 80 > 360, so y is 280.
TEST_F(ComboViewTest, APressOpensAfterTheOpeningNoticeAndEveryOpeningStartsFromTheDesignedOffset)
{
    // Wider than its view, so the right end of the combo view stays free to press.
    const RCPtr<LComboView> combo = MakeCombo({100, 300, 240, 26, 0, 24, 120, 80});
    ASSERT_TRUE(combo);
    const RCPtr<LScrollView> view = combo->GetDropDownControl();
    const auto pressCombo = [&]() {
        const PointD origin = combo->GetRootPosition();
        const PointL at = PointD{origin.x + 220, origin.y + 13}.Round();
        (void)MoveTo(at.x, at.y);
        (void)PressAt(at.x, at.y);
        (void)ReleaseAt(at.x, at.y);
    };
    Record(combo, {u"NID_DROPDOWN_OPENING"});
    // The notice comes before the view is placed and shown: its listeners can still fill the view.
    Record(ControlRCPtr(view.Get()), {u"NID_VISIBLITY_CONDITION_CHANGE"});
    pressCombo();
    ASSERT_TRUE(combo->IsDroppedDown());
    ASSERT_FALSE(mValueEvents.empty());
    // The opening notice is the first event recorded, ahead of the view's visibility change.
    EXPECT_EQ("NID_DROPDOWN_OPENING", mValueEvents.front().name);
    EXPECT_FALSE(mValueEvents.front().hasObject);
    EXPECT_EQ(1u, CountEvents("NID_DROPDOWN_OPENING"));
    EXPECT_DOUBLE_EQ(280.0, TopLeftInRoot(ControlRCPtr(view.Get())).y);

    // The second press closes; with room below, the next opening uses the skin's offset again.
    pressCombo();
    EXPECT_FALSE(combo->IsDroppedDown());
    // At y 40 the view fits below the combo: 40 + 24 = 64.
    MoveCombo(combo, 100, 40);
    pressCombo();
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_DOUBLE_EQ(64.0, TopLeftInRoot(ControlRCPtr(view.Get())).y);
    // The close in between sends no opening notice, so two presses that open give exactly two.
    EXPECT_EQ(2u, CountEvents("NID_DROPDOWN_OPENING"));
}

// The text is minimum + normalized × (maximum − minimum), rounded: 0.26 × 10 = 2.6 gives "3",
// 0.12345 × 1000 = 123.45 gives "123", and 20 + 0.5 × 19980 gives "10010". The view keeps the
// normalized value, not the scaled one.
TEST_F(ComboViewTest, TheTextIsTheValueInTheRangeAsAWholeNumber)
{
    const struct {
        double minimum;
        double maximum;
        double normalized;
        const char* text;
    } cases[] = {
        {0, 10, 0.5, "5"},     {0, 10, 0.26, "3"},   {0, 1000, 0.12345, "123"},
        {-10, 10, 0.0, "-10"}, {0, 127, 1.0, "127"}, {20, 20000, 0.5, "10010"},
    };
    const RCPtr<LComboView> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    // Setting a different value first makes the real SetValue a change, so the text is rebuilt
    // even when the value equals the last case's value.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(S_OK, combo->SetValueRange(c.minimum, c.maximum, 0));
        (void)combo->SetValue(c.normalized == 0.0 ? 0.5 : 0.0);
        (void)combo->SetValue(c.normalized);
        EXPECT_EQ(c.text, Narrow(combo->GetText()));
        EXPECT_DOUBLE_EQ(c.normalized, combo->GetDropDownControl()->GetValue());
    }
}

// A change made on the view reaches the combo, and a change made on the combo reaches the view.
// Either way the combo sends exactly one NID_VALUE_CHANGE, carrying the normalized value.
TEST_F(ComboViewTest, EachChangeOnEitherSideIsSentOnceAndTheSameValueSendsNothing)
{
    const RCPtr<LComboView> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 10, 0));
    const RCPtr<LScrollView> view = combo->GetDropDownControl();
    Record(combo, {u"NID_VALUE_CHANGE"});

    (void)view->SetValue(0.8);
    EXPECT_EQ(1u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_DOUBLE_EQ(0.8, combo->GetValue());
    EXPECT_DOUBLE_EQ(0.8, view->GetValue());
    EXPECT_EQ("8", Narrow(combo->GetText()));

    (void)combo->SetValue(0.3);
    EXPECT_EQ(2u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_DOUBLE_EQ(0.3, mValueEvents.back().value);
    EXPECT_DOUBLE_EQ(0.3, view->GetValue());
    EXPECT_EQ("3", Narrow(combo->GetText()));

    (void)combo->SetValue(0.3);
    (void)view->SetValue(0.3);
    // Setting 0.3 again on either side sends nothing, so the count stays at 2.
    EXPECT_EQ(2u, CountEvents("NID_VALUE_CHANGE"));
}

// The look depends on focus, on whether the pointer is over the combo and on whether the view is
// open. The disabled look overrides all three.
TEST_F(ComboViewTest, LooksFollowFocusPointerOpeningAndTheEnabledState)
{
    const RCPtr<LComboView> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    // (400, 300) lies outside a combo at (100, 40), so hover is off at the start.
    const PointL outside{400, 300};
    (void)MoveTo(outside.x, outside.y);
    (void)combo->SetFocus(true);
    EXPECT_EQ(LComboView::kLookClosedFocused, combo->GetCurrentLookIndex());
    const PointL centre = CentreOf(ControlRCPtr(combo.Get()));
    (void)MoveTo(centre.x, centre.y);
    EXPECT_EQ(LComboView::kLookClosedHoverFocused, combo->GetCurrentLookIndex());
    (void)PressAt(centre.x, centre.y);
    (void)ReleaseAt(centre.x, centre.y);
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_EQ(LComboView::kLookOpenHoverFocused, combo->GetCurrentLookIndex());
    (void)MoveTo(outside.x, outside.y);
    EXPECT_EQ(LComboView::kLookOpenFocused, combo->GetCurrentLookIndex());
    (void)combo->ShowDropDown(false);
    EXPECT_EQ(LComboView::kLookClosedFocused, combo->GetCurrentLookIndex());
    (void)MoveTo(centre.x, centre.y);
    // The pointer is over the combo and it has focus, yet disabling still picks the disabled look.
    combo->SetEnabled(false);
    EXPECT_EQ(LComboView::kLookDisabled, combo->GetCurrentLookIndex());
    combo->SetEnabled(true);
    EXPECT_NE(LComboView::kLookDisabled, combo->GetCurrentLookIndex());

    const char* const names[] = {"COMBO_VIEW_CLOSED",       "COMBO_VIEW_CLOSED_FOCUSED",
                                 "COMBO_VIEW_CLOSED_HOVER", "COMBO_VIEW_CLOSED_HOVER_FOCUSED",
                                 "COMBO_VIEW_OPEN_FOCUSED", "COMBO_VIEW_OPEN_HOVER_FOCUSED",
                                 "BUTTON_OFF_DISABLED"};
    // Index 6 reuses the button's disabled name.
    for (uint32_t i = 0; i < 7; ++i) {
        WString name;
        combo->GetLookIndexName(name, i);
        EXPECT_EQ(names[i], Narrow(name));
    }
    WString beyond;
    // Past the combo's seven looks, the name no longer comes from the combo's own names.
    combo->GetLookIndexName(beyond, 7);
    EXPECT_EQ(std::string::npos, Narrow(beyond).find("COMBO_VIEW"));
}

// Only the parent is disabled; the child takes on the disabled look from it.
TEST_F(ComboViewTest, ADisabledParentShowsTheDisabledLook)
{
    const RCPtr<LControlDescriptor> holder = Describe(u"Framework.Panel", u"holder", {ValuePalette::kClear});
    Place(holder, 0, 0, 640, 360);
    AddChild(holder, ComboViewDescriptor(u"combo", {100, 40}));
    const ControlRCPtr panel = BuildFrom(holder);
    ASSERT_TRUE(panel);
    const RCPtr<LComboView> combo(dynamic_cast<LComboView*>(panel->FindChild(WString(u"combo")).Get()));
    ASSERT_TRUE(combo);
    panel->SetEnabled(false);
    EXPECT_EQ(LComboView::kLookDisabled, combo->GetCurrentLookIndex());
}

// Without any children there is no view: opening fails with E_FAIL and the combo stays closed. The
// value is still kept, shown and sent.
TEST_F(NoChildrenTest, AComboViewWithoutItsViewKeepsShowsAndSendsItsValue)
{
    RunNoChildrenCase({u"Framework.ComboView", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* combo = dynamic_cast<LComboView*>(control.Get());
                           ASSERT_TRUE(combo);
                           EXPECT_FALSE(combo->GetDropDownControl());
                           EXPECT_EQ(E_FAIL, combo->ShowDropDown(true));
                           EXPECT_FALSE(combo->IsDroppedDown());
                           ExpectKeepsShowsAndSendsItsValue(test, control);
                       }});
}

// With withView false, the only child is a button named "view". The combo does not adopt it as its
// view and does not share its value with it.
TEST_F(ComboViewTest, AViewThatIsNoScrollViewCountsAsMissing)
{
    const RCPtr<LControlDescriptor> descriptor = ComboViewDescriptor(u"combo", {100, 40}, false);
    const RCPtr<LControlDescriptor> view = Describe(u"Framework.Button", u"view", {ValuePalette::kPanel});
    Place(view, 0, 28, 100, 40);
    AddChild(descriptor, view);
    const RCPtr<LComboView> combo(dynamic_cast<LComboView*>(BuildFrom(descriptor).Get()));
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->GetDropDownControl());
    EXPECT_EQ(E_FAIL, combo->ShowDropDown(true));
    (void)combo->SetValue(0.4);
    EXPECT_DOUBLE_EQ(0.4, combo->GetValue());
    // The button keeps its own value of 0.0.
    EXPECT_DOUBLE_EQ(0.0, combo->FindChild(WString(u"view"))->GetValue());
}
