// Descriptors built in code for the container tests: layout records, colour looks and the composite controls.
#include "ContainerDescriptors.h"

#include "tests/ZQFramework/ControlBase/Window/WindowTestSupport.h"

namespace ZQTest {

using namespace ZQ;

namespace {

using Position = LLayoutDescriptor::PositionSpec;
using Size = LLayoutDescriptor::SizeSpec;

LLayoutDescriptor::Axis ToAxis(int32_t axis)
{
    return axis == 0 ? LLayoutDescriptor::kX : LLayoutDescriptor::kY;
}

// Fourteen button looks: the pressed ones (2, 5, 9, 12) darker.
std::vector<uint32_t> ButtonLooks(uint32_t normal, uint32_t pressed)
{
    std::vector<uint32_t> looks(14, normal);
    for (const size_t index : {2u, 5u, 9u, 12u})
        looks[index] = pressed;
    return looks;
}

}  // namespace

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

Position After(const char16_t* sibling, bool docked)
{
    Position position;
    position.reference = LLayoutDescriptor::kPositionControl;
    position.controlName = WString(sibling);
    position.relative = 1.0f;
    position.docked = docked;
    return position;
}

Size Self(double absolute)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeSelf;
    size.absolute = absolute;
    return size;
}

Size Client(float relative, double absolute)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeClient;
    size.relative = relative;
    size.absolute = absolute;
    return size;
}

Size UpTo(const char16_t* sibling, float relative)
{
    Size size;
    size.reference = LLayoutDescriptor::kSizeControl;
    size.controlName = WString(sibling);
    size.relative = relative;
    return size;
}

void SetAxis(const RCPtr<LControlDescriptor>& descriptor, int32_t axis, const Position& position, const Size& size)
{
    descriptor->GetLayout()->SetPosition(ToAxis(axis), position);
    descriptor->GetLayout()->SetSize(ToAxis(axis), size);
}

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

RCPtr<LControlDescriptor> ScrollBarDescriptor(const char16_t* name, bool vertical)
{
    const int32_t along = vertical ? 1 : 0;
    const int32_t across = 1 - along;
    const RCPtr<LControlDescriptor> bar = Describe(u"Framework.ScrollBar", name, {Palette::kTrack});
    // The corner carries the thickness; the length runs up to the corner.
    SetAxis(bar, across, At(0.0, 1.0f, 1.0f, true), UpTo(u"corner"));
    SetAxis(bar, along, At(0.0, 0.0f, 0.0f, true), UpTo(u"corner"));
    SetLayoutOrder(bar, 1);

    const RCPtr<LControlDescriptor> dec =
        Describe(u"Framework.Button", u"dec", ButtonLooks(Palette::kStep, Palette::kThumbPressed));
    SetAxis(dec, across, At(0.0), Client(1.0f));
    SetAxis(dec, along, At(0.0), Self(22.0));
    SetLayoutOrder(dec, 0);
    const RCPtr<LControlDescriptor> inc =
        Describe(u"Framework.Button", u"inc", ButtonLooks(Palette::kStep, Palette::kThumbPressed));
    SetAxis(inc, across, At(0.0), Client(1.0f));
    SetAxis(inc, along, At(0.0, 1.0f, 1.0f), Self(22.0));
    SetLayoutOrder(inc, 1);
    const RCPtr<LControlDescriptor> channel =
        Describe(u"Framework.ScrollChannel", u"channel", {Palette::kTrack, Palette::kTrackPressed});
    SetAxis(channel, across, At(0.0), Client(1.0f));
    SetAxis(channel, along, After(u"dec"), UpTo(u"inc"));
    SetLayoutOrder(channel, 2);
    const RCPtr<LControlDescriptor> thumb =
        Describe(u"Framework.Button", u"thumb", ButtonLooks(Palette::kThumb, Palette::kThumbPressed));
    SetAxis(thumb, across, At(0.0), Client(1.0f));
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

RCPtr<LControlDescriptor> ScrollViewDescriptor(const char16_t* className, const char16_t* name, double x, double y,
                                               double width, double height, double thickness)
{
    const RCPtr<LControlDescriptor> view = Describe(className, name, {Palette::kView});
    Place(view, x, y, width, height);
    const RCPtr<LControlDescriptor> corner = Describe(u"Framework.Panel", u"corner", {Palette::kCorner});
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
    SetLayoutOrder(block, 5);
    return block;
}

}  // namespace ZQTest
