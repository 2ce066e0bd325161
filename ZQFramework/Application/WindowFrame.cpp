// The window frame rule and the main window's placement inside the screen.
#include "ZQFramework/Application/WindowFrame.h"

namespace ZQ {

namespace {

// A limit's reference: 0 is the control itself, anything else a named control.
bool IsSelf(const LLayoutDescriptor::SizeSpec& limit)
{
    return limit.reference == 0;
}

bool SameLimit(const LLayoutDescriptor::SizeSpec& a, const LLayoutDescriptor::SizeSpec& b)
{
    // The referenced control's name is not compared.
    return IsSelf(a) == IsSelf(b) && a.relative == b.relative && a.absolute == b.absolute;
}

// Moves [start, start + length) inside [areaStart, areaStart + areaLength) without changing length.
int32_t PlaceSpan(int32_t start, int32_t length, int32_t areaStart, int32_t areaLength)
{
    if (start < areaStart)
        start = areaStart;
    if (start + length > areaStart + areaLength)
        start = areaLength >= length ? areaStart + areaLength - length : areaStart;
    return start;
}

}  // namespace

WindowFrame ChooseWindowFrame(const LLayoutDescriptor* layout)
{
    if (!layout)
        return {true, true};
    using Axis = LLayoutDescriptor::Axis;
    const Axis axes[] = {LLayoutDescriptor::kX, LLayoutDescriptor::kY};
    bool noMinimum = true;
    bool minimumEqualsMaximum = true;
    bool allReferenced = true;
    bool noMaximum = true;
    for (const Axis axis : axes) {
        const LLayoutDescriptor::SizeSpec minimum = layout->GetMinSize(axis);
        const LLayoutDescriptor::SizeSpec maximum = layout->GetMaxSize(axis);
        noMinimum = noMinimum && minimum.relative == 0.0f && minimum.absolute == 0.0;
        minimumEqualsMaximum = minimumEqualsMaximum && SameLimit(minimum, maximum);
        allReferenced = allReferenced && !IsSelf(minimum) && !IsSelf(maximum);
        noMaximum = noMaximum && IsSelf(maximum) && maximum.absolute == 0.0;
    }
    if ((!noMinimum && minimumEqualsMaximum) || allReferenced)
        return {false, false};
    return {true, noMaximum};
}

RectL PlaceWindowRect(const RectL& window, const RectL& area, const std::function<void(SizeL&)>& limit)
{
    RectL r = window;
    if (r.width > area.width)
        r.width = area.x + area.width - r.x;
    if (r.height > area.height)
        r.height = area.y + area.height - r.y;
    if (limit) {
        SizeL size{r.width, r.height};
        limit(size);
        r.width = size.width;
        r.height = size.height;
    }
    r.x = PlaceSpan(r.x, r.width, area.x, area.width);
    r.y = PlaceSpan(r.y, r.height, area.y, area.height);
    return r;
}

}  // namespace ZQ
