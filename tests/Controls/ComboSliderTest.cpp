// The combo slider: the value shared with the panel's slider, drags and the extra word at their end, keys, placing the panel, looks, texts under a comma locale.
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ComboSlider.h"
#include "ZQFramework/Controls/ComboView.h"
#include "ZQFramework/Controls/Panel.h"
#include "ZQFramework/Controls/Slider.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Windows-style virtual-key codes that the tests pass to Key to open and close the panel.
constexpr uint32_t kEnter = 0x0D;
constexpr uint32_t kEscape = 0x1B;
constexpr uint32_t kDown = 0x28;

// Builds combo sliders from generated descriptors, with the panel and the slider optional, and
// offers helpers to reach the slider and its thumb.
class ComboSliderTest : public ValueControlsTest {
protected:
    RCPtr<LComboSlider> MakeCombo(const ComboGeometry& geometry, bool withPanel = true,
                                  bool withSlider = true)
    {
        // The geometry sets the combo's place and the panel's offset and size. The two flags leave
        // the panel or the slider out of the descriptor.
        const ControlRCPtr control = BuildFrom(
            ComboSliderDescriptor(u"combo", geometry, withPanel, withSlider));
        const RCPtr<LComboSlider> combo(dynamic_cast<LComboSlider*>(control.Get()));
        // The control is made focusable so that SetFocus and keys can reach it. A null cast is
        // returned unchanged.
        if (combo)
            combo->SetNotFocusable(false);
        return combo;
    }
    static RCPtr<LSlider> SliderOf(const RCPtr<LComboSlider>& combo)
    {
        // Null when there is no slider, or when the child is not an LSlider.
        return RCPtr<LSlider>(dynamic_cast<LSlider*>(combo->GetSlider().Get()));
    }
    static PointL ThumbCentre(const RCPtr<LSlider>& slider)
    {
        // The thumb's centre in window coordinates, rounded to whole pixels, is where the drag
        // tests press.
        const ControlRCPtr thumb(slider->GetThumb().Get());
        const PointD origin = thumb->GetRootPosition();
        return PointD{origin.x + thumb->GetRect().width / 2, origin.y + thumb->GetRect().height / 2}.Round();
    }
};

}  // namespace

TEST_F(ComboSliderTest, ThePanelStartsHiddenAndAPressOpensItWithoutAnOpeningNotice)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    ASSERT_TRUE(combo->GetDropDownPanel());
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_FALSE(combo->GetDropDownPanel()->IsVisible(false));
    // The slider reports on release. A click opens the panel without an NID_DROPDOWN_OPENING
    // event. With the default geometry the panel opens at (100, 68), and a second click closes it.
    EXPECT_TRUE(SliderOf(combo)->GetNotifyOnRelease());
    Record(combo, {u"NID_DROPDOWN_OPENING"});
    Click(ControlRCPtr(combo.Get()));
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_TRUE(mValueEvents.empty());
    const PointD origin = combo->GetDropDownPanel()->GetRootPosition();
    EXPECT_DOUBLE_EQ(100.0, origin.x);
    EXPECT_DOUBLE_EQ(68.0, origin.y);
    Click(ControlRCPtr(combo.Get()));
    EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(ComboSliderTest, ThePanelIsPushedBackLeftAtTheRightEdgeOnlyAndKeepsTheSkinsHeight)
{
    // The scene (the top control) is 640 x 360.
    const struct {
        const char* situation;
        ComboGeometry geometry;
        double expectedX;
        double expectedY;
    } cases[] = {
        {"fits", {100, 40, 72, 26, 10, 28, 180, 48}, 110, 68},
        {"passes the right edge by 30", {480, 40, 72, 26, 10, 28, 180, 48}, 460, 68},
        {"wider than the top control", {200, 40, 72, 26, 10, 28, 700, 48}, 0, 68},
        {"starts before the left edge: left alone", {20, 40, 72, 26, -50, 28, 180, 48}, -30, 68},
        {"passes the bottom edge: left alone", {100, 320, 72, 26, 0, 28, 180, 48}, 100, 348},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        const RCPtr<LComboSlider> combo = MakeCombo(c.geometry);
        ASSERT_TRUE(combo);
        // Each case closes and detaches its combo at the end, so the next case starts with a fresh
        // one.
        ASSERT_EQ(S_OK, combo->ShowDropDown(true));
        ASSERT_TRUE(combo->IsDroppedDown());
        const PointD origin = combo->GetDropDownPanel()->GetRootPosition();
        EXPECT_DOUBLE_EQ(c.expectedX, origin.x);
        EXPECT_DOUBLE_EQ(c.expectedY, origin.y);
        (void)combo->ShowDropDown(false);
        (void)combo->Detach();
    }
}

TEST_F(ComboSliderTest, EveryOpeningStartsFromTheDesignedOffset)
{
    const RCPtr<LComboSlider> combo = MakeCombo({480, 40, 72, 26, 10, 28, 180, 48});
    ASSERT_TRUE(combo);
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    // The first opening is pushed left to 460. After the combo moves to 100, the next opening is
    // at 100 + 10 = 110, so the earlier push is not kept.
    EXPECT_DOUBLE_EQ(460.0, combo->GetDropDownPanel()->GetRootPosition().x);
    ASSERT_EQ(S_OK, combo->ShowDropDown(false));
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, combo->GetLayout(0, position, size));
    position.absolute = 100;
    (void)combo->SetLayout(0, position, size);
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    EXPECT_DOUBLE_EQ(110.0, combo->GetDropDownPanel()->GetRootPosition().x);
}

TEST_F(ComboSliderTest, DraggingTheSliderUpdatesContinuouslyAndSendsOnceMoreOnRelease)
{
    // A 236 px panel gives the thumb room to move 130 px.
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40, 72, 26, 0, 28, 236, 48});
    ASSERT_TRUE(combo);
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 100, 0));
    Click(ControlRCPtr(combo.Get()));
    ASSERT_TRUE(combo->IsDroppedDown());
    const RCPtr<LSlider> slider = SliderOf(combo);
    ASSERT_TRUE(slider);
    // Recording starts after the opening, so only the value notices of the drag are counted.
    Record(combo, {u"NID_VALUE_CHANGE"});
    const PointL start = ThumbCentre(slider);
    (void)MoveTo(start.x, start.y);
    (void)PressAt(start.x, start.y);
    size_t moves = 0;
    // Each move while dragging sends exactly one value notice and copies the slider's value into
    // the combo.
    for (const int32_t dx : {20, 60, 130}) {
        SCOPED_TRACE(dx);
        (void)MoveTo(start.x + dx, start.y);
        ++moves;
        ASSERT_TRUE(slider->IsDragging());
        EXPECT_EQ(moves, CountEvents("NID_VALUE_CHANGE"));
        EXPECT_DOUBLE_EQ(slider->GetValue(), combo->GetValue());
        EXPECT_GT(combo->GetValue(), 0.0);
        // With the range 0 to 100 the text is the normalized value times 100, rounded: 0.25 shows
        // "25".
        const std::string expected = std::to_string(std::lround(combo->GetValue() * 100));
        EXPECT_EQ(expected, Narrow(combo->GetText()));
    }
    const double final = combo->GetValue();
    (void)ReleaseAt(start.x + 130, start.y);
    // The release adds one more notice carrying the value reached by the last move.
    ASSERT_EQ(moves + 1, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_DOUBLE_EQ(final, mValueEvents.back().value);
    EXPECT_DOUBLE_EQ(final, combo->GetValue());
    // Pressing into the panel kept it open: the focus stayed inside the combo slider.
    EXPECT_TRUE(combo->IsDroppedDown());
}

TEST_F(ComboSliderTest, AValueSetByProgramMovesTheSliderIsSentOnceAndTheSameValueSendsNothing)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    // The range is 0 to 10, so the normalized 0.5 reads as 5.
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 10, 0));
    const RCPtr<LSlider> slider = SliderOf(combo);
    Record(combo, {u"NID_VALUE_CHANGE"});
    const double thumbBefore = slider->GetThumb()->GetRect().x;
    // SetValue answers the value it set, sends one notice, moves the slider and its thumb, and the
    // text shows "5".
    EXPECT_DOUBLE_EQ(0.5, combo->SetValue(0.5));
    EXPECT_EQ(1u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_DOUBLE_EQ(0.5, mValueEvents.back().value);
    EXPECT_DOUBLE_EQ(0.5, slider->GetValue());
    EXPECT_GT(slider->GetThumb()->GetRect().x, thumbBefore);
    EXPECT_EQ("5", Narrow(combo->GetText()));
    (void)combo->SetValue(0.5);
    EXPECT_EQ(1u, CountEvents("NID_VALUE_CHANGE"));
    // A movement of the slider by key reaches the combo slider's listeners once.
    (void)slider->SetValue(0.9);
    EXPECT_EQ(2u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_EQ("9", Narrow(combo->GetText()));
}

TEST_F(ComboSliderTest, DownAndEnterOpenEscapeClosesAlsoFromTheSlider)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    // Down and Enter each open the panel from a focused combo, and Escape closes it again.
    for (const uint32_t opener : {kDown, kEnter}) {
        SCOPED_TRACE(opener);
        ASSERT_EQ(S_OK, combo->SetFocus(true));
        ASSERT_TRUE(combo->HasFocus());
        (void)Key(opener);
        ASSERT_TRUE(combo->IsDroppedDown());
        EXPECT_EQ(LComboView::kLookOpenFocused, combo->GetCurrentLookIndex());
        // The shown panel takes the focus on to the slider (the control base's showing rule); the
        // focus stays inside the combo slider, so the panel stays open.
        EXPECT_TRUE(combo->ContainsFocus());
        (void)Key(kEscape);
        EXPECT_FALSE(combo->IsDroppedDown());
        EXPECT_EQ(LComboView::kLookClosedFocused, combo->GetCurrentLookIndex());
    }
    // Escape that the slider leaves unhandled comes up through the panel.
    (void)Key(kDown);
    ASSERT_TRUE(combo->IsDroppedDown());
    const RCPtr<LSlider> slider = SliderOf(combo);
    Click(ControlRCPtr(slider.Get()));
    ASSERT_TRUE(slider->HasFocus() || slider->ContainsFocus());
    ASSERT_TRUE(combo->IsDroppedDown());
    (void)Key(kEscape);
    EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(ComboSliderTest, LooksFollowThePointerTheOpeningAndTheEnabledState)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40});
    ASSERT_TRUE(combo);
    // The button sits far from the combo and takes the focus, so the combo starts neither focused
    // nor hovered.
    const RCPtr<LControlDescriptor> other = Describe(u"Framework.Button", u"other", {ValuePalette::kMarker});
    Place(other, 600, 330, 30, 20);
    const ControlRCPtr button = BuildFrom(other);
    button->SetNotFocusable(false);
    ASSERT_EQ(S_OK, button->SetFocus(true));
    (void)MoveTo(400, 300);
    EXPECT_EQ(LComboView::kLookClosed, combo->GetCurrentLookIndex());
    const PointL centre = CentreOf(ControlRCPtr(combo.Get()));
    (void)MoveTo(centre.x, centre.y);
    EXPECT_EQ(LComboView::kLookClosedHover, combo->GetCurrentLookIndex());
    (void)PressAt(centre.x, centre.y);
    (void)ReleaseAt(centre.x, centre.y);
    EXPECT_EQ(LComboView::kLookOpenHoverFocused, combo->GetCurrentLookIndex());
    combo->SetEnabled(false);
    EXPECT_EQ(LComboView::kLookDisabled, combo->GetCurrentLookIndex());
    // The class leaves the looks unnamed: the control base's names.
    WString name;
    // The look name for index 0 does not contain "COMBO".
    combo->GetLookIndexName(name, 0);
    EXPECT_EQ(std::string::npos, Narrow(name).find("COMBO"));
}

TEST_F(ComboSliderTest, ComboTextsAreTheSameUnderACommaDecimalLocale)
{
    const struct {
        double minimum;
        double maximum;
        double normalized;
    } cases[] = {{0, 10, 0.5}, {0, 1000, 0.12345}, {-10, 10, 0.0}, {20, 20000, 0.5}, {0, 1.5, 1.0}};
    const RCPtr<LComboSlider> slider = MakeCombo({100, 40});
    const ControlRCPtr view = BuildFrom(ComboViewDescriptor(u"view", {300, 40}));
    ASSERT_TRUE(slider);
    ASSERT_TRUE(view);
    const auto texts = [&]() {
        std::vector<std::string> out;
        for (const ControlRCPtr& combo : {ControlRCPtr(slider.Get()), view}) {
            for (const auto& c : cases) {
                (void)combo->SetValueRange(c.minimum, c.maximum, 0);
                (void)combo->SetValue(c.normalized == 0.0 ? 1.0 : 0.0);
                (void)combo->SetValue(c.normalized);
                out.push_back(Narrow(combo->GetText()));
            }
        }
        return out;
    };
    const std::vector<std::string> plain = texts();
    // texts() lists every case for the slider and then for the view, so i modulo the case count
    // finds the case behind each text.
    for (size_t i = 0; i < plain.size(); ++i) {
        const auto& c = cases[i % std::size(cases)];
        const double value = (c.maximum - c.minimum) * c.normalized + c.minimum;
        EXPECT_EQ(std::to_string(std::lround(value)), plain[i]);
    }
    // The previous locale name is copied into a std::string, because the pointer setlocale returns
    // may be overwritten by the next setlocale call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(nullptr, std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) << "the de_DE.UTF-8 locale is needed";
    const std::vector<std::string> german = texts();
    (void)std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(plain, german);
}

TEST_F(NoChildrenTest, AComboSliderWithoutItsPanelKeepsShowsAndSendsItsValue)
{
    // Created with no children, the combo slider has neither panel nor slider, and ShowDropDown
    // answers E_FAIL. The shared helper checks that the value is still kept, shown and sent.
    RunNoChildrenCase({u"Framework.ComboSlider", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* combo = dynamic_cast<LComboSlider*>(control.Get());
                           ASSERT_TRUE(combo);
                           EXPECT_FALSE(combo->GetDropDownPanel());
                           EXPECT_FALSE(combo->GetSlider());
                           EXPECT_EQ(E_FAIL, combo->ShowDropDown(true));
                           EXPECT_FALSE(combo->IsDroppedDown());
                           ExpectKeepsShowsAndSendsItsValue(test, control);
                       }});
}

TEST_F(ComboSliderTest, APanelWithoutASliderStillOpensAndTheValueIsKeptShownAndSent)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40}, true, false);
    ASSERT_TRUE(combo);
    EXPECT_FALSE(combo->GetSlider());
    // Without a slider, the value still lives in the combo: 0.7 over 0 to 10 shows "7" and sends
    // one notice.
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 10, 0));
    Record(combo, {u"NID_VALUE_CHANGE"});
    (void)combo->SetValue(0.7);
    EXPECT_EQ(1u, CountEvents("NID_VALUE_CHANGE"));
    EXPECT_EQ("7", Narrow(combo->GetText()));
    // A panel that takes no focus leaves it on the combo slider: Escape reaches the combo slider itself.
    combo->GetDropDownPanel()->SetNotFocusable(true);
    ASSERT_EQ(S_OK, combo->SetFocus(true));
    (void)Key(kDown);
    EXPECT_TRUE(combo->IsDroppedDown());
    ASSERT_TRUE(combo->HasFocus());
    (void)Key(kEscape);
    EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(ComboSliderTest, AnInitialValueFromTheSkinReachesTheSliderAndTheView)
{
    const RCPtr<LControlDescriptor> sliderDescriptor = ComboSliderDescriptor(u"combo", {100, 40});
    const RCPtr<LControlDescriptor> viewDescriptor = ComboViewDescriptor(u"view", {300, 40});
    // The same INITIAL_VALUE parameter is written to both descriptors before they are built.
    for (const auto& descriptor : {sliderDescriptor, viewDescriptor})
        SetParam(descriptor, u"INITIAL_VALUE", u"0.6");
    const RCPtr<LComboSlider> combo(dynamic_cast<LComboSlider*>(BuildFrom(sliderDescriptor).Get()));
    const RCPtr<LComboView> view(dynamic_cast<LComboView*>(BuildFrom(viewDescriptor).Get()));
    ASSERT_TRUE(combo);
    ASSERT_TRUE(view);
    // The value read at creation reaches each control and its drop-down child: the slider and the
    // view's drop-down control.
    EXPECT_DOUBLE_EQ(0.6, combo->GetValue());
    EXPECT_DOUBLE_EQ(0.6, view->GetValue());
    EXPECT_DOUBLE_EQ(0.6, combo->GetSlider()->GetValue());
    EXPECT_DOUBLE_EQ(0.6, view->GetDropDownControl()->GetValue());
}

TEST_F(ComboSliderTest, AValueSetDuringADragReachesTheSliderAtTheReleaseAndBothEndEqual)
{
    const RCPtr<LComboSlider> combo = MakeCombo({100, 40, 72, 26, 0, 28, 236, 48});
    ASSERT_TRUE(combo);
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 100, 0));
    Click(ControlRCPtr(combo.Get()));
    const RCPtr<LSlider> slider = SliderOf(combo);
    ASSERT_TRUE(slider);
    const PointL start = ThumbCentre(slider);
    (void)MoveTo(start.x, start.y);
    (void)PressAt(start.x, start.y);
    (void)MoveTo(start.x + 40, start.y);
    ASSERT_TRUE(slider->IsDragging());
    const double dragged = slider->GetValue();
    // Recording starts after the drag moves, so only the programmatic change and the release are
    // counted.
    Record(combo, {u"NID_VALUE_CHANGE"});
    (void)combo->SetValue(0.9);
    EXPECT_DOUBLE_EQ(0.9, combo->GetValue());
    EXPECT_EQ("90", Narrow(combo->GetText()));
    // The combo's value, text and notice change at once, while the dragging slider keeps its
    // dragged value.
    EXPECT_DOUBLE_EQ(dragged, slider->GetValue());  // the slider waits for the release
    EXPECT_EQ(1u, CountEvents("NID_VALUE_CHANGE"));
    (void)ReleaseAt(start.x + 40, start.y);
    // At the release the slider takes 0.9, and every notice recorded carries 0.9, so the dragged
    // value is not sent.
    EXPECT_DOUBLE_EQ(0.9, slider->GetValue());
    EXPECT_DOUBLE_EQ(0.9, combo->GetValue());
    for (const ValueEvent& event : mValueEvents)
        EXPECT_DOUBLE_EQ(0.9, event.value);
}
