// The value controls together in one scene: sliders on three tracks, a centered slider, a focused knob, a graph, a level meter and an open combo slider.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/CenteredSlider.h"
#include "ZQFramework/Controls/ComboSlider.h"
#include "ZQFramework/Controls/ComboView.h"
#include "ZQFramework/Controls/Graph.h"
#include "ZQFramework/Controls/Knob.h"
#include "ZQFramework/Controls/LevelMeter.h"
#include "ZQFramework/Controls/Slider.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Colour of the groove bar and the groove dots.
constexpr uint32_t kGroove = 0xFF94A3B8u;
// Side of each knob image in pixels, and the number of frames in its film strip.
constexpr int32_t kKnobSize = 56;
constexpr uint32_t kKnobFrames = 32;

// Distance of p from the segment a-b.
double DistanceToSegment(const PointD& p, const PointD& a, const PointD& b)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length = dx * dx + dy * dy;
    const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

PointD CentreIn(const ControlRCPtr& control)
{
    const RectD& rect = control->GetRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
}

// One frame of the knob's film strip: a dark disc with a light rim and a white pointer at the
// frame's angle (from 225 degrees through 12 o'clock to 135 degrees).
PixelImage KnobFrame(uint32_t frame)
{
    PixelImage image = FilledImage(kKnobSize, kKnobSize, 0x00000000u);
    // 27.5 for 56 pixels puts the centre between the two middle pixel rows and columns, so the
    // disc is symmetric.
    const double centre = (kKnobSize - 1) / 2.0;
    // Frame 0 maps to -135 degrees and frame 31 to +135 degrees, so the middle of the range points
    // straight up.
    const double angle = (-135.0 + 270.0 * frame / (kKnobFrames - 1)) * std::numbers::pi / 180.0;
    // x uses sin and y uses -cos because y grows downward. At angle 0 the tip is 18 pixels
    // straight above the centre.
    const PointD tip{centre + 18.0 * std::sin(angle), centre - 18.0 * std::cos(angle)};
    const PointD base{centre + 6.0 * std::sin(angle), centre - 6.0 * std::cos(angle)};
    for (int32_t y = 0; y < kKnobSize; ++y) {
        for (int32_t x = 0; x < kKnobSize; ++x) {
            const double r = std::hypot(x - centre, y - centre);
            uint32_t argb = 0;
            if (r <= 24.0)
                argb = 0xFF334155u;
            else if (r <= 26.0)
                argb = 0xFF64748Bu;
            // The pointer runs from radius 6 to radius 18, 1.6 pixels to each side, and is drawn
            // only inside the disc.
            if (r <= 24.0 && DistanceToSegment({double(x), double(y)}, base, tip) <= 1.6)
                argb = 0xFFF8FAFCu;
            // Rows are stored one after another. The cast keeps y × width in size_t.
            image.pixels[static_cast<size_t>(y) * kKnobSize + x] = argb;
        }
    }
    return image;
}

// The focus overlay: an amber ring around the disc, clear elsewhere.
PixelImage KnobFocusRing()
{
    PixelImage image = FilledImage(kKnobSize, kKnobSize, 0x00000000u);
    const double centre = (kKnobSize - 1) / 2.0;
    for (int32_t y = 0; y < kKnobSize; ++y) {
        for (int32_t x = 0; x < kKnobSize; ++x) {
            const double r = std::hypot(x - centre, y - centre);
            // Radii 25 to 27.5 start just inside the rim's outer edge (26), so the ring encloses
            // the disc.
            if (r > 25.0 && r <= 27.5)
                image.pixels[static_cast<size_t>(y) * kKnobSize + x] = 0xFFF59E0Bu;
        }
    }
    return image;
}

// A groove along a straight track: a bar for an axis-parallel track, dots for a slanted one.
void AddGroove(const RCPtr<LControlDescriptor>& slider, const SliderGeometry& g)
{
    // from and to are the thumb's centre at the start and at the end of its travel.
    const PointD from{g.start.x + g.thumbWidth / 2, g.start.y + g.thumbHeight / 2};
    const PointD to{g.end.x + g.thumbWidth / 2, g.end.y + g.thumbHeight / 2};
    if (from.x == to.x || from.y == to.y) {
        const RCPtr<LControlDescriptor> groove = Describe(u"Framework.Panel", u"groove", {kGroove});
        // Pads by 2 on each side, so the bar is 4 pixels thick. The horizontal track in the scene,
        // from (8, 12) to (272, 12), gives a bar at (6, 10) sized 268 × 4.
        Place(groove, std::min(from.x, to.x) - 2, std::min(from.y, to.y) - 2, std::abs(to.x - from.x) + 4,
              std::abs(to.y - from.y) + 4);
        AddChild(slider, groove);
        return;
    }
    static const char16_t* const kDots[] = {u"dot0", u"dot1", u"dot2", u"dot3", u"dot4",
                                            u"dot5", u"dot6", u"dot7", u"dot8"};
    for (int32_t i = 0; i < 9; ++i) {
        const RCPtr<LControlDescriptor> dot = Describe(u"Framework.Panel", kDots[i], {kGroove});
        // Nine 4 × 4 dots at eighths of the track, each centred on its point; the first and last
        // sit on the thumb centres.
        Place(dot, from.x + (to.x - from.x) * i / 8.0 - 2, from.y + (to.y - from.y) * i / 8.0 - 2, 4, 4);
        AddChild(slider, dot);
    }
}

class ValueControlsSceneTest : public ValueControlsTest {
protected:
    RCPtr<LSlider> AddSlider(const char16_t* name, const SliderGeometry& g, double value, bool clear = false)
    {
        const RCPtr<LControlDescriptor> descriptor = SliderDescriptor(u"Framework.Slider", name, g);
        // A slanted track shows only its dotted groove, not the box around it.
        if (clear)
            SetLooks(descriptor, {ValuePalette::kClear, ValuePalette::kClear, ValuePalette::kClear});
        AddGroove(descriptor, g);
        // A control of another class casts to null, and then no value is set.
        const RCPtr<LSlider> slider(dynamic_cast<LSlider*>(BuildFrom(descriptor).Get()));
        if (slider)
            (void)slider->SetValue(value);
        return slider;
    }
};

}  // namespace

TEST_F(ValueControlsSceneTest, SlidersKnobGraphAndLevelMeter)
{
    SliderGeometry horizontal;
    horizontal.x = 24;
    horizontal.y = 24;
    horizontal.width = 280;
    horizontal.height = 24;
    horizontal.start = {0, 0};
    // The end is the width minus the thumb along the track: 280 − 16 = 264. The vertical track
    // likewise ends at 300 − 16 = 284.
    horizontal.end = {264, 0};
    horizontal.thumbWidth = 16;
    horizontal.thumbHeight = 24;
    SliderGeometry vertical;
    vertical.x = 600;
    vertical.y = 24;
    vertical.width = 24;
    vertical.height = 300;
    vertical.start = {0, 0};
    vertical.end = {0, 284};
    vertical.thumbWidth = 24;
    vertical.thumbHeight = 16;
    SliderGeometry slanted;
    slanted.x = 24;
    slanted.y = 72;
    slanted.width = 200;
    slanted.height = 150;
    slanted.start = {0, 0};
    // 200 − 16 and 150 − 16, so the thumb travels the diagonal to the box's far corner.
    slanted.end = {184, 134};
    slanted.thumbWidth = 16;
    slanted.thumbHeight = 16;
    std::vector<RCPtr<LSlider>> sliders = {AddSlider(u"horizontal", horizontal, 0.3),
                                           AddSlider(u"vertical", vertical, 0.7),
                                           AddSlider(u"slanted", slanted, 0.6, true)};
    // A copy of the horizontal track moved down to y 250.
    SliderGeometry centred = horizontal;
    centred.y = 250;
    const RCPtr<LCenteredSlider> centered(dynamic_cast<LCenteredSlider*>(
        BuildFrom(CenteredSliderDescriptor(u"centered", centred, false)).Get()));
    ASSERT_TRUE(centered);
    (void)centered->SetValue(0.75);
    // The centered slider joins the list, so its thumb is checked against its track as well.
    sliders.push_back(RCPtr<LSlider>(centered.Get()));

    std::vector<RCPtr<LBitmap>> frames;
    for (uint32_t i = 0; i < kKnobFrames; ++i)
        frames.push_back(FileBitmap(mImages, "knob" + std::to_string(i), KnobFrame(i)));
    const RCPtr<LKnob> knob(dynamic_cast<LKnob*>(
        BuildFrom(ImageKnobDescriptor(u"knob", frames, FileBitmap(mImages, "knobFocus", KnobFocusRing()),
                                      nullptr, 248, 120, kKnobSize))
            .Get()));
    ASSERT_TRUE(knob);
    (void)knob->SetValue(0.65);
    ASSERT_EQ(S_OK, knob->SetFocus(true));
    // 20 is a frame index: 0.65 of the 31 steps is 20.15, which lands on frame 20.
    ASSERT_EQ(20, knob->GetCurrentLookIndex());

    const RCPtr<LGraph> graph(
        dynamic_cast<LGraph*>(BuildFrom(GraphDescriptor(u"graph", 340, 24, 240, 140, 10, 0.5f)).Get()));
    ASSERT_TRUE(graph);
    const struct {
        const char16_t* name;
        double x;
        double y;
    } points[] = {{u"p0", 30, 100}, {u"p1", 110, 40}, {u"p2", 200, 80}};
    for (const auto& p : points) {
        const ControlRCPtr point(new LControl(nullptr, WString(p.name)));
        ASSERT_EQ(S_OK, graph->CreateChild(point, nullptr));
        for (int32_t axis = 0; axis < 2; ++axis) {
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            // Reads the current layout first, so that only the absolute position changes on each
            // axis.
            ASSERT_EQ(S_OK, point->GetLayout(axis, position, size));
            position.absolute = axis == 0 ? p.x : p.y;
            (void)point->SetLayout(axis, position, size);
        }
    }

    const RCPtr<LLevelMeter> meter(dynamic_cast<LLevelMeter*>(
        BuildFrom(LevelMeterDescriptor(u"meter", 340, 200, 240, 16, 0, 222)).Get()));
    ASSERT_TRUE(meter);
    (void)meter->SetLevelAndClipCount(0.6, 0.8, 1);
    // A clip count of 1 leaves the meter clipped.
    ASSERT_TRUE(meter->IsClipped());

    // An open combo slider below the meter: its value as a whole number, its panel with the slider.
    const RCPtr<LComboSlider> combo(dynamic_cast<LComboSlider*>(
        BuildFrom(ComboSliderDescriptor(u"comboSlider", {340, 240, 72, 26, 0, 30, 240, 44})).Get()));
    ASSERT_TRUE(combo);
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 127, 0));
    (void)combo->SetValue(0.4);
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    ASSERT_TRUE(combo->IsDroppedDown());
    // Range 0 to 127 at value 0.4 is 50.8, shown as the whole number 51.
    ASSERT_EQ("51", Narrow(combo->GetText()));
    // The drop-down's slider joins the thumb check below.
    sliders.push_back(RCPtr<LSlider>(dynamic_cast<LSlider*>(combo->GetSlider().Get())));
    ASSERT_TRUE(sliders.back());
    Idle(2);

    // Each thumb's centre must lie within one pixel of the line joining the centres of its start
    // and end markers.
    for (const RCPtr<LSlider>& slider : sliders) {
        ASSERT_TRUE(slider->GetThumb());
        const double distance = DistanceToSegment(CentreIn(ControlRCPtr(slider->GetThumb().Get())),
                                                  CentreIn(slider->GetStartMarker()),
                                                  CentreIn(slider->GetEndMarker()));
        EXPECT_LE(distance, 1.0) << Narrow(slider->GetName());
    }

    const PixelImage image = Render();
    (void)WriteScene(image, "ValueControls.png");
    // The rendered scene is written out and then compared with its golden image.
    EXPECT_TRUE(MatchesSceneGolden(image, "ValueControls.png"));
}

TEST_F(ValueControlsSceneTest, ComboViewLooksAndAnOpenComboView)
{
    struct Shown {
        const char16_t* name;
        const char16_t* captionName;
        const char16_t* caption;
        double x;
        bool slider;
    };
    const Shown shown[] = {{u"closed", u"closedCaption", u"Closed", 24, false},
                           {u"hover", u"hoverCaption", u"Hover", 124, false},
                           {u"disabled", u"disabledCaption", u"Disabled", 224, false},
                           {u"comboSlider", u"sliderCaption", u"Combo slider", 324, true}};
    std::vector<ControlRCPtr> combos;
    for (const Shown& s : shown) {
        // The four combos are the same except for x, 100 pixels apart. Their captions sit 6 pixels
        // to the left and above them at y 20.
        const ComboGeometry geometry{s.x, 44, 72, 26, 0, 30, 200, 44};
        const ControlRCPtr combo = BuildFrom(s.slider ? ComboSliderDescriptor(s.name, geometry)
                                                      : ComboViewDescriptor(s.name, geometry));
        ASSERT_TRUE(combo);
        ASSERT_EQ(S_OK, combo->SetValueRange(0, 10, 0));
        (void)combo->SetValue(0.3);
        ASSERT_TRUE(
            BuildFrom(TextLabel(u"Framework.Label", s.captionName, s.x - 6, 20, 140, 20, 0.0f, s.caption)));
        combos.push_back(combo);
    }
    // Disabling the third combo switches it to the disabled look.
    combos[2]->SetEnabled(false);
    EXPECT_EQ(LComboView::kLookDisabled, combos[2]->GetCurrentLookIndex());

    const RCPtr<LComboView> open(dynamic_cast<LComboView*>(
        BuildFrom(ComboViewDescriptor(u"open", {24, 120, 72, 26, 0, 30, 240, 120})).Get()));
    ASSERT_TRUE(open);
    ASSERT_TRUE(BuildFrom(TextLabel(u"Framework.Label", u"openCaption", 18, 96, 96, 20, 0.0f, u"Open")));
    ASSERT_EQ(S_OK, open->SetValueRange(0, 10, 0));
    (void)open->SetValue(0.7);
    ASSERT_EQ(S_OK, open->ShowDropDown(true));
    // An open drop-down shows the open and focused look.
    EXPECT_EQ(LComboView::kLookOpenFocused, open->GetCurrentLookIndex());

    // Moving the pointer to the second combo's centre gives it the hover look. The first, with no
    // pointer over it, stays closed.
    const PointL hover = CentreOf(combos[1]);
    (void)MoveTo(hover.x, hover.y);
    EXPECT_EQ(LComboView::kLookClosedHover, combos[1]->GetCurrentLookIndex());
    EXPECT_EQ(LComboView::kLookClosed, combos[0]->GetCurrentLookIndex());
    Idle(2);

    const PixelImage image = Render();
    (void)WriteScene(image, "ComboControls.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "ComboControls.png"));
}
