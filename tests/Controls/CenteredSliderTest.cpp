// The centered slider: bound panels that follow the thumb's centre on its track's axis and let clicks through to the track.
#include <gtest/gtest.h>

#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/CenteredSlider.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

SliderGeometry Track(bool vertical)
{
    // A horizontal track is a 220 by 20 box at (40,40) whose thumb runs from 0 to 200 along x. A
    // vertical one swaps the axes.
    SliderGeometry g;
    g.x = 40;
    g.y = 40;
    g.width = vertical ? 20 : 220;
    g.height = vertical ? 220 : 20;
    g.start = {0, 0};
    g.end = vertical ? PointD{0, 200} : PointD{200, 0};
    return g;
}

class CenteredSliderTest : public ValueControlsTest {
protected:
    RCPtr<LCenteredSlider> Make(bool vertical)
    {
        const ControlRCPtr control = BuildFrom(
            CenteredSliderDescriptor(u"centered", Track(vertical), vertical));
        // Null when the descriptor builds a control that is not an LCenteredSlider.
        return RCPtr<LCenteredSlider>(dynamic_cast<LCenteredSlider*>(control.Get()));
    }
    static double PositionOffset(const ControlRCPtr& control, int32_t axis)
    {
        // Returns the absolute part of the control's layout position on the axis: 0 for x, 1 for
        // y.
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        EXPECT_EQ(S_OK, control->GetLayout(axis, position, size));
        return position.absolute;
    }
};

}  // namespace

TEST_F(CenteredSliderTest, BothBoundPanelsFollowTheThumbsCentreOnTheTracksAxis)
{
    for (const bool vertical : {false, true}) {
        const RCPtr<LCenteredSlider> slider = Make(vertical);
        ASSERT_TRUE(slider);
        ASSERT_TRUE(slider->GetLowBounds());
        ASSERT_TRUE(slider->GetHighBounds());
        // The index of the axis along the track: 0 for horizontal, 1 for vertical.
        const int32_t along = vertical ? 1 : 0;
        (void)slider->SetValue(0.5);
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        ASSERT_EQ(S_OK, slider->GetThumb()->GetLayout(along, position, size));
        // At 0.5 on a 200 track the thumb starts at 100 and is 20 wide, so its centre is at 110.
        // Both panels sit at that centre.
        ASSERT_EQ(100.0, position.absolute);
        ASSERT_EQ(20.0, size.absolute);
        EXPECT_EQ(110.0, PositionOffset(slider->GetLowBounds(), along)) << vertical;
        EXPECT_EQ(110.0, PositionOffset(slider->GetHighBounds(), along)) << vertical;
        // The other axis stays as the skin gave it.
        EXPECT_EQ(7.0, PositionOffset(slider->GetLowBounds(), 1 - along)) << vertical;

        // The low panel spans from the thumb to the middle before it, the high one past it.
        (void)slider->SetValue(0.25);
        // At 0.25 the thumb starts at 50, so its centre is at 60. The low panel runs from 60 to
        // the middle at 110, 50 long, and the high panel is hidden.
        EXPECT_EQ(60.0, PositionOffset(slider->GetHighBounds(), along));
        const RectD low = slider->GetLowBounds()->GetRect();
        EXPECT_EQ(60.0, vertical ? low.y : low.x);
        EXPECT_EQ(50.0, vertical ? low.height : low.width);
        EXPECT_FALSE(slider->GetHighBounds()->IsVisible(false));
        (void)slider->SetValue(1.0);
        // At 1.0 the thumb's centre is at 210. The high panel runs from the middle at 110 for 100,
        // and the low panel is hidden.
        const RectD high = slider->GetHighBounds()->GetRect();
        EXPECT_EQ(110.0, vertical ? high.y : high.x);
        EXPECT_EQ(100.0, vertical ? high.height : high.width);
        EXPECT_FALSE(slider->GetLowBounds()->IsVisible(false));
        (void)slider->Detach();
    }
}

TEST_F(CenteredSliderTest, APressOnABoundPanelOrItsFillReachesTheTrack)
{
    const RCPtr<LCenteredSlider> slider = Make(false);
    ASSERT_TRUE(slider);
    (void)slider->SetValue(0.2);
    const ControlRCPtr& low = slider->GetLowBounds();
    const ControlRCPtr& fill = low->FindChild(WString(u"fill"));
    ASSERT_TRUE(fill);
    EXPECT_TRUE(low->IsPointerTransparent());
    EXPECT_TRUE(fill->IsPointerTransparent());
    Record(fill, {u"NID_MOUSE_DOWN"});
    Record(ControlRCPtr(slider.Get()), {u"NID_MOUSE_DOWN"});
    // On the fill, between the thumb (ending at 60) and the middle (110).
    const PointD origin = slider->GetRootPosition();
    // At 0.2 the thumb covers 40 to 60, so x = 90 is on the low panel's fill. Both are
    // pointer-transparent, so the hit test with the flag set finds the slider.
    const PointL click{static_cast<int32_t>(origin.x) + 90, static_cast<int32_t>(origin.y) + 10};
    ControlRCPtr hit;
    PointL local;
    mRootWindow->FindControlAtPoint(hit, click, local, true);
    EXPECT_EQ(static_cast<LControl*>(slider.Get()), hit.Get());
    (void)MoveTo(click.x, click.y);
    (void)PressAt(click.x, click.y);
    (void)ReleaseAt(click.x, click.y);
    // The track's own press handling moves the value from 0.2 to 0.3.
    EXPECT_NEAR(0.3, slider->GetValue(), 1e-12);
    // Only one mouse-down is recorded between the fill and the slider.
    EXPECT_EQ((std::vector<std::string>{"NID_MOUSE_DOWN"}), EventNames());
}

TEST_F(CenteredSliderTest, ThePanelsAreMovedOnEveryPointerMoveOverTheThumbAndAgainWithTheNewPosition)
{
    const RCPtr<LCenteredSlider> slider = Make(false);
    ASSERT_TRUE(slider);
    const ControlRCPtr& high = slider->GetHighBounds();
    const PointD origin = slider->GetRootPosition();
    // At the starting value the thumb covers 0 to 20, so the press at +10 takes it. Dragging 150
    // along moves the thumb to 150, with its centre at 160.
    const PointL press{static_cast<int32_t>(origin.x) + 10, static_cast<int32_t>(origin.y) + 10};
    (void)PressAt(press.x, press.y);
    (void)MoveTo(press.x + 150, press.y);
    EXPECT_EQ(160.0, PositionOffset(high, 0));
    // Put the panel somewhere else: a move across the track leaves the thumb where it is, yet the
    // move brings the panel back to the thumb's centre.
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    ASSERT_EQ(S_OK, high->GetLayout(0, position, size));
    // Moves the high panel away to 3. The next move goes 30 across the track, which leaves the
    // thumb at 150 but still puts the panel back at 160.
    position.absolute = 3.0;
    (void)high->SetLayout(0, position, size);
    (void)MoveTo(press.x + 150, press.y + 30);
    EXPECT_EQ(150.0, slider->GetThumb()->GetRect().x);
    EXPECT_EQ(160.0, PositionOffset(high, 0));
    (void)ReleaseAt(press.x + 150, press.y + 30);
    (void)slider->SetValue(0.9);
    // At 0.9 the thumb starts at 180, so both panels sit at its centre, 190.
    EXPECT_EQ(190.0, PositionOffset(high, 0));
    EXPECT_EQ(190.0, PositionOffset(slider->GetLowBounds(), 0));
}

TEST_F(CenteredSliderTest, WithoutAThumbTheControlCannotBeCreated)
{
    // A slider descriptor for the centered slider class without the thumb child. Creation must
    // throw with the quoted message.
    const RCPtr<LControlDescriptor> descriptor = SliderDescriptor(u"Framework.CenteredSlider", u"centered",
                                                                  Track(false), false);
    ControlRCPtr control;
    try {
        mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(Root().Get()));
        FAIL() << "created without a thumb";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string::npos, std::string(error.what()).find("Thumb Child was not created."));
    }
}
