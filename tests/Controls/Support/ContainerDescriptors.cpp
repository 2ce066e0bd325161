// Descriptors built in code for the container tests: layout records, colour looks and the composite controls.
#include "ContainerDescriptors.h"

#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "tests/ZQFramework/ControlBase/Window/WindowTestSupport.h"

namespace ZQTest {

using namespace ZQ;

namespace {

using Position = LLayoutDescriptor::PositionSpec;
using Size = LLayoutDescriptor::SizeSpec;

// 0 maps to kX; every other value maps to kY.
LLayoutDescriptor::Axis ToAxis(int32_t axis)
{
    return axis == 0 ? LLayoutDescriptor::kX : LLayoutDescriptor::kY;
}

// Fourteen button looks: the pressed ones (2, 5, 9, 12) darker.
std::vector<uint32_t> ButtonLooks(uint32_t normal, uint32_t pressed)
{
    // Fourteen looks, all normal except indices 2, 5, 9 and 12.
    std::vector<uint32_t> looks(14, normal);
    for (const size_t index : {2u, 5u, 9u, 12u})
        looks[index] = pressed;
    return looks;
}

}  // namespace

// Builds a descriptor with the given class and name in "Tests"/"Skin1", with its own skin
// descriptor and an empty layout descriptor. Every helper below relies on that layout. Colour
// looks are set only when given, which leaves callers free to install a look list instead.
RCPtr<LControlDescriptor> Describe(const char16_t* className, const char16_t* name,
                                   const std::vector<uint32_t>& looks)
{
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(className), WString(name), WString(u"Tests"), WString(u"Skin1")));
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, WString(u"Skin1"), WString(className), WString(u"Tests"), WString(u"Skin1"),
                            WString(name));
    (void)descriptor->SetSkinDescriptor(skin);
    (void)descriptor->SetLayoutDescriptor(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    if (!looks.empty())
        SetLooks(descriptor, looks);
    return descriptor;
}

// A null source gives a null descriptor. The derived descriptor gets a layout from the source's
// CreateCopy, or a fresh one, rather than the source's layout pointer.
RCPtr<LControlDescriptor> DeriveFrom(const RCPtr<LControlDescriptor>& source, const char16_t* name)
{
    RCPtr<LControlDescriptor> derived;
    if (!source)
        return derived;
    source->CreateDerived(derived, WString(name));
    RCPtr<LLayoutDescriptor> layout;
    if (source->GetLayout())
        source->GetLayout()->CreateCopy(layout);
    else
        layout = new LLayoutDescriptor();
    (void)derived->SetLayoutDescriptor(layout);
    return derived;
}

// Positions against the client area: the absolute offset plus the relative fraction, with the
// anchor and docked flag passed through.
Position At(double absolute, float relative, float anchor, bool docked)
{
    Position position;
    position.reference = LLayoutDescriptor::kPositionClient;
    position.absolute = absolute;
    position.relative = relative;
    position.anchor = anchor;
    position.docked = docked;
    return position;
}

// Positions against the named sibling at relative 1, its far edge. A bar After a 200-wide pane at
// 0 therefore lands at 200.
Position After(const char16_t* sibling, bool docked)
{
    Position position;
    position.reference = LLayoutDescriptor::kPositionControl;
    position.controlName = WString(sibling);
    position.relative = 1.0f;
    position.docked = docked;
    return position;
}

// A fixed size of absolute units on the axis.
Size Self(double absolute)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeSelf;
    size.absolute = absolute;
    return size;
}

// A fraction of the client extent plus an absolute amount. Client(1.0f) fills the client area.
Size Client(float relative, double absolute)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeClient;
    size.relative = relative;
    size.absolute = absolute;
    return size;
}

// Sizes the control to reach the named sibling, scaled by relative.
Size UpTo(const char16_t* sibling, float relative)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeControl;
    size.controlName = WString(sibling);
    size.relative = relative;
    return size;
}

// Sets both the position and size for one axis. The descriptor needs a layout descriptor, as
// Describe supplies.
void SetAxis(const RCPtr<LControlDescriptor>& descriptor, int32_t axis, const Position& position,
             const Size& size)
{
    descriptor->GetLayout()->SetPosition(ToAxis(axis), position);
    descriptor->GetLayout()->SetSize(ToAxis(axis), size);
}

// A fixed rectangle at an absolute client position.
void Place(const RCPtr<LControlDescriptor>& descriptor, double x, double y, double width, double height)
{
    SetAxis(descriptor, 0, At(x), Self(width));
    SetAxis(descriptor, 1, At(y), Self(height));
}

void SetLayoutOrder(const RCPtr<LControlDescriptor>& descriptor, int32_t order)
{
    descriptor->GetLayout()->SetLayoutOrder(order);
}

void SetTabStop(const RCPtr<LControlDescriptor>& descriptor, int32_t tabStop)
{
    descriptor->GetLayout()->SetTabStop(tabStop);
}

void AddChild(const RCPtr<LControlDescriptor>& parent, const RCPtr<LControlDescriptor>& child)
{
    (void)parent->AddSubControl(child);
}

void SetParam(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, const char16_t* value)
{
    SetCreateParam(descriptor, id, value);
}

void SetString(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id, const char16_t* text)
{
    SetLabel(descriptor, id, text);
}

// One look: a fill colour docked by the all docking info, with text inset by margin on both sides
// and centred vertically. For example, with margin 4 on a 100-wide control the text spans x 4 to
// 96 and is aligned within that span by xAlignment.
RCPtr<LLookDescriptor> TextLook(uint32_t fill, uint32_t text, float xAlignment, float size, int32_t style,
                                int32_t margin)
{
    // Each colour becomes an anonymous 1 x 1 part stretched over its area.
    const auto colourPart = [](uint32_t argb) {
        ColorF color;
        ColorFromArgb(color, argb);
        return LVisualPartDescriptor::CreateAnonymousColorPart(LColorizer::CreateAnonymous(color),
                                                               SizeL{1, 1}, ResizeType::Stretch, 1.0f, {});
    };
    LLookTextDescriptor::TextPlacement placement;
    placement.xRelOffset0 = 0.0f;
    placement.xAbsOffset0 = margin;
    placement.xRelOffset1 = 1.0f;
    placement.xAbsOffset1 = -margin;
    placement.xAlignment = xAlignment;
    placement.yRelOffset0 = 0.0f;
    placement.yRelOffset1 = 1.0f;
    placement.yAlignment = 0.5f;
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    font->SetFamily(WString(u"Arial"));
    font->SetSize(size);
    font->SetStyle(style);
    const ConstRCPtr<LLookTextDescriptor> textDescriptor(
        new LLookTextDescriptor(placement, ConstRCPtr<LVisualPartDescriptor>(colourPart(text).Get()), font));
    DockingInfo all;
    all.flags = 15;
    ConstRCPtr<LLookDescriptorBase> base;
    LLookDescriptorBase::CreateAnonymous(base, LDockedPart::Create(colourPart(fill), all), {},
                                         textDescriptor);
    ConstRCPtr<LLookDescriptor> look;
    LLookDescriptor::Create(look, base);
    // The const look is handed back as mutable so callers can put it into a look list.
    return RCPtr<LLookDescriptor>(const_cast<LLookDescriptor*>(look.Get()));
}

// Replaces the skin's look list with the given looks, in the given order.
void SetLookList(const RCPtr<LControlDescriptor>& descriptor,
                 const std::vector<RCPtr<LLookDescriptor>>& looks)
{
    const auto list = LSkinDescriptor::LookList::Create();
    for (const RCPtr<LLookDescriptor>& look : looks)
        (void)list->AddItem(look);
    descriptor->GetSkinDescriptor()->SetLookList(list);
}

RCPtr<LControlDescriptor> TextLabel(const char16_t* className, const char16_t* name, double x, double y,
                                    double width, double height, float xAlignment, const char16_t* text,
                                    float size, int32_t style)
{
    const RCPtr<LControlDescriptor> label = Describe(className, name);
    SetLookList(label, {TextLook(Palette::kClear, Palette::kText, xAlignment, size, style)});
    Place(label, x, y, width, height);
    // A null text leaves LABEL unset; the progress bar uses this for labels its control fills in.
    if (text)
        SetString(label, u"LABEL", text);
    return label;
}

namespace {

// A step button: an arrow on the step colour, white on a darker one while pressed.
RCPtr<LControlDescriptor> StepButton(const char16_t* name, const char16_t* arrow)
{
    std::vector<RCPtr<LLookDescriptor>> looks;
    // The same fourteen slots as ButtonLooks. The pressed slots get a darker fill and white
    // 7-point text, centred with no margin.
    for (int i = 0; i < 14; ++i) {
        const bool pressed = i == 2 || i == 5 || i == 9 || i == 12;
        looks.push_back(TextLook(pressed ? Palette::kThumbPressed : Palette::kStep,
                                 pressed ? 0xFFFFFFFFu : Palette::kMutedText, 0.5f, 7.0f, 0, 0));
    }
    const RCPtr<LControlDescriptor> button = Describe(u"Framework.Button", name);
    SetLookList(button, looks);
    SetString(button, u"LABEL", arrow);
    return button;
}

}  // namespace

RCPtr<LControlDescriptor> ScrollBarDescriptor(const char16_t* name, bool vertical)
{
    // For a vertical bar the length runs along y (axis 1) and the thickness across x. A horizontal
    // bar swaps them.
    const int32_t along = vertical ? 1 : 0;
    const int32_t across = 1 - along;
    const RCPtr<LControlDescriptor> bar = Describe(u"Framework.ScrollBar", name, {Palette::kTrack});
    // The corner carries the thickness; the length runs up to the corner.
    SetAxis(bar, across, At(0.0, 1.0f, 1.0f, true), UpTo(u"corner"));
    SetAxis(bar, along, At(0.0, 0.0f, 0.0f, true), UpTo(u"corner"));
    SetLayoutOrder(bar, 1);

    const RCPtr<LControlDescriptor> dec = StepButton(u"dec", vertical ? u"\u25B2" : u"\u25C0");
    SetAxis(dec, across, At(0.0), Client(1.0f));
    SetAxis(dec, along, At(0.0), Self(22.0));
    SetLayoutOrder(dec, 0);
    const RCPtr<LControlDescriptor> inc = StepButton(u"inc", vertical ? u"\u25BC" : u"\u25B6");
    SetAxis(inc, across, At(0.0), Client(1.0f));
    // "inc" is anchored at the far end; "dec" stays at the start. Each is 22 long.
    SetAxis(inc, along, At(0.0, 1.0f, 1.0f), Self(22.0));
    SetLayoutOrder(inc, 1);
    const RCPtr<LControlDescriptor> channel = Describe(u"Framework.ScrollChannel", u"channel",
                                                       {Palette::kTrack, Palette::kTrackPressed});
    SetAxis(channel, across, At(0.0), Client(1.0f));
    // The channel fills the gap between the two buttons, so it has layout order 2, after both.
    SetAxis(channel, along, After(u"dec"), UpTo(u"inc"));
    SetLayoutOrder(channel, 2);
    const RCPtr<LControlDescriptor> thumb = Describe(u"Framework.Button", u"thumb",
                                                     ButtonLooks(Palette::kThumb, Palette::kThumbPressed));
    SetAxis(thumb, across, At(0.0), Client(1.0f));
    // The thumb is 20 long, starts at the channel's start and lives inside the channel.
    SetAxis(thumb, along, At(0.0), Self(20.0));
    AddChild(channel, thumb);
    AddChild(bar, dec);
    AddChild(bar, inc);
    AddChild(bar, channel);
    return bar;
}

RCPtr<LControlDescriptor> StandaloneScrollBar(const char16_t* name, bool vertical, double x, double y,
                                              double width, double height)
{
    const RCPtr<LControlDescriptor> bar = ScrollBarDescriptor(name, vertical);
    Place(bar, x, y, width, height);
    return bar;
}

RCPtr<LControlDescriptor> ScrollViewDescriptor(const char16_t* className, const char16_t* name, double x,
                                               double y, double width, double height, double thickness)
{
    const RCPtr<LControlDescriptor> view = Describe(className, name, {Palette::kView});
    Place(view, x, y, width, height);
    const RCPtr<LControlDescriptor> corner = Describe(u"Framework.Panel", u"corner", {Palette::kCorner});
    // A square of the given thickness docked in the far corner on both axes. Its order 0 places it
    // before the bars (order 1), which size up to it.
    SetAxis(corner, 0, At(0.0, 1.0f, 1.0f, true), Self(thickness));
    SetAxis(corner, 1, At(0.0, 1.0f, 1.0f, true), Self(thickness));
    SetLayoutOrder(corner, 0);
    AddChild(view, corner);
    AddChild(view, ScrollBarDescriptor(u"hBar", false));
    AddChild(view, ScrollBarDescriptor(u"vBar", true));
    return view;
}

RCPtr<LControlDescriptor> Block(const char16_t* name, double x, double y, double width, double height,
                                uint32_t colour)
{
    const RCPtr<LControlDescriptor> block = Describe(u"Framework.Panel", name, {colour});
    Place(block, x, y, width, height);
    // Every block shares layout order 5.
    SetLayoutOrder(block, 5);
    return block;
}

RCPtr<LControlDescriptor> ProgressBarDescriptor(const char16_t* name, double x, double y, double width,
                                                double height)
{
    const RCPtr<LControlDescriptor> bar = Describe(u"Framework.ProgressBar", name, {Palette::kBar});
    Place(bar, x, y, width, height);
    const RCPtr<LControlDescriptor> overlay = Describe(u"Framework.Panel", u"activeOverlay",
                                                       {Palette::kOverlay});
    // The overlay starts with zero width at full height; the progress bar control widens it.
    SetAxis(overlay, 0, At(0.0), Self(0.0));
    SetAxis(overlay, 1, At(0.0), Client(1.0f));
    SetLayoutOrder(overlay, 0);
    AddChild(bar, overlay);
    // The percent number is right-aligned in x 4 to 48, the "%" sign left-aligned from 36, and the
    // remaining time right-aligned from 64 to the bar's end.
    const RCPtr<LControlDescriptor> percent = TextLabel(u"Framework.Label", u"percentCompleteLabel", 4, 0, 44,
                                                        height, 1.0f, nullptr, 13.0f, 1);
    const RCPtr<LControlDescriptor> symbol = TextLabel(u"Framework.Label", u"percentSymbolLabel", 36, 0, 28,
                                                       height, 0.0f, u"%", 13.0f, 1);
    const RCPtr<LControlDescriptor> remaining = TextLabel(u"Framework.Label", u"timeRemainingLabel", 64, 0,
                                                          width - 64, height, 1.0f, nullptr, 12.0f);
    for (const RCPtr<LControlDescriptor>& label : {percent, symbol, remaining}) {
        // Order 1 puts the labels after the overlay, which has order 0.
        SetLayoutOrder(label, 1);
        AddChild(bar, label);
    }
    return bar;
}

RCPtr<LControlDescriptor> StatusBarDescriptor(const char16_t* name, double x, double y, double width,
                                              double height, const char16_t* labelClass)
{
    const RCPtr<LControlDescriptor> bar = Describe(u"Framework.StatusBar", name, {Palette::kStatus});
    Place(bar, x, y, width, height);
    // The label is inset 4 px on each side (width - 8). Its "Ready" text is what the status bar
    // tests read as the default.
    const RCPtr<LControlDescriptor> label = TextLabel(labelClass, u"label1", 4, 0, width - 8, height, 0.0f,
                                                      u"Ready", 12.0f);
    AddChild(bar, label);
    return bar;
}

RCPtr<LControlDescriptor> CaptionButton(const char16_t* name, const char16_t* caption, double x, double y,
                                        double width, double height)
{
    std::vector<RCPtr<LLookDescriptor>> looks;
    for (int i = 0; i < 14; ++i) {
        // Slots 7 to 13 are the on looks, blue with white text. Within each half, slots 2, 5, 9
        // and 12 are the pressed ones, with a darker fill.
        const bool on = i >= 7;
        const bool pressed = i == 2 || i == 5 || i == 9 || i == 12;
        const uint32_t fill = on ? (pressed ? 0xFF1E40AFu : 0xFF2563EBu)
                                 : (pressed ? 0xFFCBD5E1u : 0xFFE2E8F0u);
        looks.push_back(TextLook(fill, on ? 0xFFFFFFFFu : Palette::kText, 0.5f, 13.0f));
    }
    const RCPtr<LControlDescriptor> button = Describe(u"Framework.Button", name);
    SetLookList(button, looks);
    Place(button, x, y, width, height);
    if (caption)
        SetString(button, u"LABEL", caption);
    return button;
}

RCPtr<LControlDescriptor> RadioPanelDescriptor(const char16_t* name, double x, double y,
                                               const std::vector<const char16_t*>& captions)
{
    // Each caption takes 104 px plus 8 px of padding: three captions give 8 + 3 × 104 = 320.
    const double width = 8.0 + static_cast<double>(captions.size()) * 104.0;
    const RCPtr<LControlDescriptor> panel = Describe(u"Framework.RadioButtonPanel", name, {Palette::kPanel});
    Place(panel, x, y, width, 44);
    int32_t index = 0;
    for (const char16_t* caption : captions) {
        // Each button is named after its caption, placed at x 8 + index × 104, and given its index
        // as its tab stop.
        const RCPtr<LControlDescriptor> button = CaptionButton(caption, caption, 8.0 + index * 104.0, 8.0);
        SetTabStop(button, index);
        AddChild(panel, button);
        ++index;
    }
    return panel;
}

}  // namespace ZQTest
