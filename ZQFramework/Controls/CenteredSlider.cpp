// ZQ::LCenteredSlider: the bound panels that follow the thumb's centre.
#include "ZQFramework/Controls/CenteredSlider.h"

#include "ZQFramework/Controls/Button.h"

namespace ZQ {

LCenteredSlider::LCenteredSlider(const ControlRCPtr& parent, const WString& name) : LSlider(parent, name)
{
}

LCenteredSlider::~LCenteredSlider() = default;

ZQRESULT LCenteredSlider::Initialize()
{
    // Any failure of the slider's initialisation is reported as E_FAIL, not as the slider's own
    // code.
    if (LSlider::Initialize() < 0)
        return E_FAIL;
    MakeHandlerTable();
    // Either panel may be missing; every later step skips a null one.
    mLowBounds = FindChild(WString(u"lowRangeBounds"));
    mHighBounds = FindChild(WString(u"highRangeBounds"));
    for (const ControlRCPtr& bounds : {mLowBounds, mHighBounds}) {
        if (!bounds)
            continue;
        // Clicks on the panels and their fills reach the slider's track.
        bounds->SetPointerTransparent(true);
        if (const ControlRCPtr& fill = bounds->FindChild(WString(u"fill")))
            fill->SetPointerTransparent(true);
    }
    // Following the thumb's mouse moves keeps the panels on the thumb during drags, while the
    // SetPosition override handles changes of value.
    if (GetThumb())
        (void)RegisterClassHandler(&LCenteredSlider::OnThumbMouseMove, GetThumb(), u"NID_MOUSE_MOVE");
    // Runs once at the end so the panels start at the thumb; this is where a missing thumb throws.
    SetBoundsPosFromThumbPos();
    return S_OK;
}

double LCenteredSlider::SetPosition(double value)
{
    // Calls the base first so the thumb is already in its new place when the panels move, and
    // returns the base's result.
    const double result = LSlider::SetPosition(value);
    SetBoundsPosFromThumbPos();
    return result;
}

void LCenteredSlider::SetBoundsPosFromThumbPos()
{
    THROW_IF_NULL(GetThumb(), "Thumb Child was not created.");
    const ControlRCPtr& start = GetStartMarker();
    const ControlRCPtr& end = GetEndMarker();
    // Without both markers the track's direction is unknown, so the panels stay where they are.
    if (!start || !end)
        return;
    const auto follow = [this](int32_t axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetThumb()->GetLayout(axis, position, size) < 0)
            return;
        // The centre is the thumb's absolute position plus half its size; for example, position 40
        // and size 20 give 50, and each panel's position becomes 50 while its size is kept.
        const double centre = position.absolute + 0.5 * size.absolute;
        for (const ControlRCPtr& bounds : {mLowBounds, mHighBounds}) {
            if (!bounds)
                continue;
            LayoutPositionSpec boundsPosition;
            LayoutSizeSpec boundsSize;
            if (bounds->GetLayout(axis, boundsPosition, boundsSize) < 0)
                continue;
            boundsPosition.absolute = centre;
            (void)bounds->SetLayout(axis, boundsPosition, boundsSize);
        }
    };
    // Markers on the same row mean a horizontal track and axis 0, markers in the same column a
    // vertical track and axis 1; when both match, both axes follow.
    if (end->GetRect().y == start->GetRect().y)
        follow(0);
    if (end->GetRect().x == start->GetRect().x)
        follow(1);
}

NHRESULT LCenteredSlider::OnThumbMouseMove(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    SetBoundsPosFromThumbPos();
    // Returns NH_FORWARD_TO_BASE rather than a handled result, so the thumb's move notification is
    // not consumed here.
    return NH_FORWARD_TO_BASE;
}

}  // namespace ZQ
