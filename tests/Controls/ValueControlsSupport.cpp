// Descriptors of the value controls built in code, and the value-control fixture's recorder.
#include "ValueControlsSupport.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"

namespace ZQTest {

using namespace ZQ;

// Fourteen looks: the pressed colour at indices 2, 5, 9 and 12 and the normal colour at every
// other index.
std::vector<uint32_t> ThumbLooks(uint32_t normal, uint32_t pressed)
{
    std::vector<uint32_t> looks(14, normal);
    for (const size_t index : {2u, 5u, 9u, 12u})
        looks[index] = pressed;
    return looks;
}

// A slider with three track looks placed by geometry. Without markers it has no children; with
// them it gets a start-marker thumb and an end marker.
RCPtr<LControlDescriptor> SliderDescriptor(const char16_t* className, const char16_t* name,
                                           const SliderGeometry& geometry, bool withMarkers)
{
    const RCPtr<LControlDescriptor> slider = Describe(
        className, name, {ValuePalette::kTrack, ValuePalette::kTrackFocused, ValuePalette::kTrackDisabled});
    Place(slider, geometry.x, geometry.y, geometry.width, geometry.height);
    if (!withMarkers)
        return slider;
    const RCPtr<LControlDescriptor> start = Describe(
        u"Framework.Button", u"thumbStart", ThumbLooks(ValuePalette::kThumb, ValuePalette::kThumbPressed));
    // Adds the anchor fraction of the thumb size. With that anchor applied, the marker's box still
    // begins at start, the same place the end marker takes at end.
    const double startX = geometry.start.x + geometry.anchorX * geometry.thumbWidth;
    const double startY = geometry.start.y + geometry.anchorY * geometry.thumbHeight;
    SetAxis(start, 0, At(startX, 0.0f, geometry.anchorX), Self(geometry.thumbWidth));
    SetAxis(start, 1, At(startY, 0.0f, geometry.anchorY), Self(geometry.thumbHeight));
    AddChild(slider, start);
    const RCPtr<LControlDescriptor> end = Describe(u"Framework.Button", u"thumbEnd",
                                                   ThumbLooks(ValuePalette::kMarker, ValuePalette::kMarker));
    Place(end, geometry.end.x, geometry.end.y, geometry.thumbWidth, geometry.thumbHeight);
    AddChild(slider, end);
    return slider;
}

RCPtr<LControlDescriptor> CenteredSliderDescriptor(const char16_t* name, const SliderGeometry& geometry,
                                                   bool vertical)
{
    const RCPtr<LControlDescriptor> slider = SliderDescriptor(u"Framework.CenteredSlider", name, geometry);
    // along is the axis the thumb travels on, and across is the other one.
    const int32_t along = vertical ? 1 : 0;
    const int32_t across = vertical ? 0 : 1;
    const double acrossStart = vertical ? geometry.start.x : geometry.start.y;
    const double thumbAcross = vertical ? geometry.thumbWidth : geometry.thumbHeight;
    const double thumbAlong = vertical ? geometry.thumbHeight : geometry.thumbWidth;
    const double first = (vertical ? geometry.start.y : geometry.start.x) + thumbAlong / 2;
    const double last = (vertical ? geometry.end.y : geometry.end.x) + thumbAlong / 2;
    // first and last are the thumb centres at the two ends of travel. For the scene's horizontal
    // track this is 8 and 272, so middle is 140 and the 2-pixel mark starts at 139.
    const double middle = (first + last) / 2;
    const double band = 6.0;
    // Centres the 6-pixel band across the thumb: a 24-pixel thumb puts it at 9.
    const double bandStart = acrossStart + (thumbAcross - band) / 2;

    const RCPtr<LControlDescriptor> mark = Describe(u"Framework.Panel", u"centreMark",
                                                    {ValuePalette::kMarker});
    SetAxis(mark, along, At(middle - 1), Self(2));
    SetAxis(mark, across, At(acrossStart), Self(thumbAcross));
    SetLayoutOrder(mark, -1);
    AddChild(slider, mark);
    const struct {
        const char16_t* name;
        float anchor;
    } bounds[] = {{u"lowRangeBounds", 0.0f}, {u"highRangeBounds", 1.0f}};
    for (const auto& b : bounds) {
        // A clear look: a control without any look draws no children either.
        const RCPtr<LControlDescriptor> panel = Describe(u"Framework.CenteredSliderBounds", b.name,
                                                         {ValuePalette::kClear});
        // Up to the middle of the mark: a positive span for the low panel when the thumb is before the
        // middle, a negative one (the panel grows back from the thumb) for the high one past it.
        SetAxis(panel, along, At(middle, 0.0f, b.anchor), UpTo(u"centreMark", 0.5f));
        SetAxis(panel, across, At(bandStart), Self(band));
        const RCPtr<LControlDescriptor> fill = Describe(u"Framework.Panel", u"fill", {ValuePalette::kFill});
        // The fill covers the panel's whole client area on both axes.
        SetAxis(fill, 0, At(0), Client(1.0f));
        SetAxis(fill, 1, At(0), Client(1.0f));
        AddChild(panel, fill);
        AddChild(slider, panel);
    }
    return slider;
}

RCPtr<LControlDescriptor> KnobDescriptor(const char16_t* name, uint32_t frames, bool overlays, double x,
                                         double y, double size)
{
    std::vector<uint32_t> looks;
    for (uint32_t i = 0; i < frames; ++i) {
        // Brightness runs evenly from 0x20 to 0xE0. For example, 3 frames give 0x20, 0x80 and
        // 0xE0. One frame divides by 1, not 0.
        const uint32_t level = 0x20 + (0xC0 * i) / (frames > 1 ? frames - 1 : 1);
        // Red and green follow the level and blue stays full.
        looks.push_back(0xFF000000u | (level << 16) | (level << 8) | 0xFFu);
    }
    // Three looks after the frames, in the same order as ImageKnobDescriptor: an empty look, then
    // focus, then disabled.
    if (overlays) {
        looks.push_back(0);
        looks.push_back(0x80F59E0Bu);
        looks.push_back(0x80F1F5F9u);
    }
    const RCPtr<LControlDescriptor> knob = Describe(u"Framework.Knob", name, looks);
    Place(knob, x, y, size, size);
    return knob;
}

RCPtr<LBitmap> FileBitmap(const ScratchFolder& folder, const std::string& name, const PixelImage& image)
{
    // The file is named after name, so two images with one name in one folder overwrite each
    // other.
    const std::string path = (folder / (name + ".png")).string();
    WritePng(image, path);
    return LBitmap::GetBitmap(WString(path.c_str()));
}

PixelImage FilledImage(int32_t width, int32_t height, uint32_t argb)
{
    PixelImage image;
    image.width = width;
    image.height = height;
    // Row-major pixels, with the count computed in size_t.
    image.pixels.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

RCPtr<LLookDescriptor> ImageLook(const RCPtr<LBitmap>& bitmap)
{
    // One part made from the bitmap and stretched to the look's size.
    const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::CreateFromBitmap(
        bitmap, ResizeType::Stretch, 1.0f, {});
    DockingInfo all;
    all.flags = 15;
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, LDockedPart::Create(part, all), {}, {});
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    // The look is created as const and returned as a mutable pointer to the same object.
    return RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(look.Get()));
}

RCPtr<LControlDescriptor> ImageKnobDescriptor(const char16_t* name, const std::vector<RCPtr<LBitmap>>& frames,
                                              const RCPtr<LBitmap>& focus, const RCPtr<LBitmap>& disabled,
                                              double x, double y, double size)
{
    const RCPtr<LControlDescriptor> knob = Describe(u"Framework.Knob", name);
    Place(knob, x, y, size, size);
    const auto looks = LSkinDescriptor::LookList::Create();
    // The looks are the frames in order, then an empty look, then focus and disabled (empty when
    // null). With 32 frames the focus look is at index 33.
    for (const RCPtr<LBitmap>& frame : frames)
        (void)looks->AddItem(ImageLook(frame));
    (void)looks->AddItem(RCPtr<LLookDescriptor>());
    (void)looks->AddItem(focus ? ImageLook(focus) : RCPtr<LLookDescriptor>());
    (void)looks->AddItem(disabled ? ImageLook(disabled) : RCPtr<LLookDescriptor>());
    knob->GetSkinDescriptor()->SetLookList(looks);
    return knob;
}

RCPtr<LControlDescriptor> GraphDescriptor(const char16_t* name, double x, double y, double width,
                                          double height, double pointSize, float anchor)
{
    const RCPtr<LControlDescriptor> graph = Describe(u"Framework.Graph", name, {ValuePalette::kGraph});
    Place(graph, x, y, width, height);
    const RCPtr<LControlDescriptor> point = Describe(u"Framework.Panel", u"pointTemplate",
                                                     {ValuePalette::kPoint});
    // One point template, pointSize square, placed at the given anchor on both axes.
    SetAxis(point, 0, At(0.0, 0.0f, anchor), Self(pointSize));
    SetAxis(point, 1, At(0.0, 0.0f, anchor), Self(pointSize));
    AddChild(graph, point);
    return graph;
}

RCPtr<LControlDescriptor> LevelMeterDescriptor(const char16_t* name, double x, double y, double width,
                                               double height, double peakLow, double peakHigh)
{
    // The orientation follows the shape: taller than wide means vertical.
    const bool vertical = width < height;
    const RCPtr<LControlDescriptor> meter = Describe(u"Framework.LevelMeter", name, {ValuePalette::kMeter});
    Place(meter, x, y, width, height);
    const RCPtr<LControlDescriptor> overlay = Describe(
        u"Framework.Panel", u"activeOverlay", {vertical ? ValuePalette::kMeter : ValuePalette::kLevel});
    Place(overlay, 0, 0, width, height);
    AddChild(meter, overlay);
    const RCPtr<LControlDescriptor> peakLo = Describe(u"Framework.Panel", u"peakLo", {ValuePalette::kPeak});
    const RCPtr<LControlDescriptor> peakHi = Describe(u"Framework.Panel", u"peakHi", {ValuePalette::kPeak});
    if (vertical) {
        // Peak markers are 3 pixels thick across the meter, at peakLow and peakHigh along it.
        Place(peakLo, 0, peakLow, width, 3);
        Place(peakHi, 0, peakHigh, width, 3);
    } else {
        Place(peakLo, peakLow, 0, 3, height);
        Place(peakHi, peakHigh, 0, 3, height);
    }
    AddChild(meter, peakLo);
    AddChild(meter, peakHi);
    // Seven looks while off, seven while lit.
    std::vector<uint32_t> clipLooks(14, ValuePalette::kClipOff);
    std::fill(clipLooks.begin() + 7, clipLooks.end(), ValuePalette::kClipOn);
    const RCPtr<LControlDescriptor> clip = Describe(u"Framework.Button", u"clipButton", clipLooks);
    // The clip button is a 10-pixel strip at the top when vertical, and a 12-pixel strip at the
    // right end otherwise. In the scene's 240-wide meter it starts at x 228.
    if (vertical)
        Place(clip, 0, 0, width, 10);
    else
        Place(clip, width - 12, 0, 12, height);
    AddChild(meter, clip);
    return meter;
}

void ExpectKeepsShowsAndSendsItsValue(NoChildrenTest& test, const ControlRCPtr& combo)
{
    ASSERT_EQ(S_OK, combo->SetValueRange(0, 10, 0));
    // Clears earlier events so that only the ones sent from here on are counted.
    test.Events().clear();
    test.Listen(combo, {u"NID_VALUE_CHANGE"});
    // Range 0 to 10 at 0.5 shows "5".
    EXPECT_DOUBLE_EQ(0.5, combo->SetValue(0.5));
    EXPECT_EQ("5", Narrow(combo->GetText()));
    (void)combo->SetValue(0.5);
    // Setting the same value again sends no second change.
    EXPECT_EQ(1u, test.Events().size());
}

// Seven text looks, each a fill and a text colour, at fixed positions in the list.
void SetComboLooks(const RCPtr<LControlDescriptor>& descriptor)
{
    const struct {
        uint32_t fill;
        uint32_t text;
    } looks[] = {
        {ValuePalette::kComboFill, ValuePalette::kComboText},
        {ValuePalette::kComboFocused, ValuePalette::kComboText},
        {ValuePalette::kComboHover, ValuePalette::kComboText},
        {ValuePalette::kComboFocused, ValuePalette::kComboText},
        {ValuePalette::kThumb, 0xFFFFFFFFu},
        {ValuePalette::kThumbPressed, 0xFFFFFFFFu},
        {ValuePalette::kComboDisabled, ValuePalette::kMarker},
    };
    std::vector<RCPtr<LLookDescriptor>> list;
    for (const auto& look : looks)
        list.push_back(TextLook(look.fill, look.text, 0.5f, 13.0f, 1));
    SetLookList(descriptor, list);
}

namespace {

// A drop-down part drawn and hit outside its owner.
void Unclipped(const RCPtr<LControlDescriptor>& part)
{
    part->GetLayout()->SetClip(false);
}

}  // namespace

RCPtr<LControlDescriptor> ComboViewDescriptor(const char16_t* name, const ComboGeometry& geometry,
                                              bool withView)
{
    const RCPtr<LControlDescriptor> combo = Describe(u"Framework.ComboView", name);
    SetComboLooks(combo);
    Place(combo, geometry.x, geometry.y, geometry.width, geometry.height);
    // Without the view the combo is only its closed box.
    if (!withView)
        return combo;
    const RCPtr<LControlDescriptor> view = Describe(u"Framework.ScrollView", u"view", {ValuePalette::kPanel});
    Place(view, geometry.partX, geometry.partY, geometry.partWidth, geometry.partHeight);
    Unclipped(view);
    // The content is inset 8 pixels on every side of the view, so it is 16 narrower and 16
    // shorter.
    const RCPtr<LControlDescriptor> content = Block(u"content", 8, 8, geometry.partWidth - 16,
                                                    geometry.partHeight - 16, ValuePalette::kFill);
    AddChild(content, TextLabel(u"Framework.Label", u"caption", 0, 0, geometry.partWidth - 16,
                                geometry.partHeight - 16, 0.5f, u"View content"));
    AddChild(view, content);
    AddChild(combo, view);
    return combo;
}

RCPtr<LControlDescriptor> ComboSliderDescriptor(const char16_t* name, const ComboGeometry& geometry,
                                                bool withPanel, bool withSlider)
{
    const RCPtr<LControlDescriptor> combo = Describe(u"Framework.ComboSlider", name);
    SetComboLooks(combo);
    Place(combo, geometry.x, geometry.y, geometry.width, geometry.height);
    if (!withPanel)
        return combo;
    const RCPtr<LControlDescriptor> panel = Describe(u"Framework.ComboSlider.DropDownPanel", u"dropDownPanel",
                                                     {ValuePalette::kPanel});
    Place(panel, geometry.partX, geometry.partY, geometry.partWidth, geometry.partHeight);
    Unclipped(panel);
    if (withSlider) {
        SliderGeometry track;
        track.x = 12;
        // A track 20 high, centred in the panel, with 12 pixels at each side. The 240 × 44 panel
        // gives y 12, width 216 and an end at x 204.
        track.y = (geometry.partHeight - 20) / 2;
        track.width = geometry.partWidth - 24;
        track.height = 20;
        track.thumbWidth = 12;
        track.thumbHeight = 20;
        track.start = {0, 0};
        track.end = {track.width - track.thumbWidth, 0};
        const RCPtr<LControlDescriptor> slider = SliderDescriptor(u"Framework.Slider", u"slider", track);
        SetLooks(slider, {ValuePalette::kClear, ValuePalette::kClear, ValuePalette::kClear});
        const RCPtr<LControlDescriptor> groove = Describe(u"Framework.Panel", u"groove",
                                                          {ValuePalette::kMarker});
        // The groove runs between the thumb centres, from 6 to 210, and is 4 pixels high, centred
        // on the track.
        Place(groove, track.thumbWidth / 2, track.height / 2 - 2, track.width - track.thumbWidth, 4);
        SetLayoutOrder(groove, -1);
        AddChild(slider, groove);
        AddChild(panel, slider);
    }
    AddChild(combo, panel);
    return combo;
}

void ValueControlsTest::Record(const ControlRCPtr& control, std::initializer_list<const char16_t*> names)
{
    // Every recorder appends to the same mValueEvents, so events from all recorded controls share
    // one order.
    const RCPtr<LValueEventRecorder> recorder(new LValueEventRecorder(&mValueEvents));
    for (const char16_t* name : names)
        ASSERT_NE(0u, recorder->RegisterForNotification(control, name, 0));
    // Keeps the recorder alive for as long as the fixture.
    mRecorders.push_back(recorder);
}

std::vector<std::string> ValueControlsTest::EventNames() const
{
    std::vector<std::string> names;
    for (const ValueEvent& event : mValueEvents)
        names.push_back(event.name);
    return names;
}

size_t ValueControlsTest::CountEvents(const std::string& name) const
{
    size_t count = 0;
    for (const ValueEvent& event : mValueEvents)
        count += event.name == name ? 1 : 0;
    return count;
}

}  // namespace ZQTest
