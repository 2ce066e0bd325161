// ZQ::LScrollView: which bars the content needs, their ranges and steps, scrolling from and to the bars, the wheel.
#include "ZQFramework/Controls/ScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/Notification/AutoNotificationDisabler.h"

namespace ZQ {

namespace {

// 2^52: the unbounded extent, and the bound of the automatic one.
constexpr double kUnbounded = 4503599627370496.0;
// Per-axis tolerance under which SetClientExtent treats a new size as equal to the stored one.
constexpr double kSameExtent = 2.220446049250313e-15;

// Rounds through RectD::RoundToInt32 and widens back to double; used for pixel offsets taken from
// bar values.
double RoundHalfAway(double value)
{
    return static_cast<double>(RectD::RoundToInt32(value));
}

// True only when the control has a layout whose position on that axis (0 for x, 1 for y) is
// docked; docked children are left out of the children extent.
bool IsDockedOn(const LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && layout->GetPosition(axis == 0 ? LLayoutDescriptor::kX : LLayoutDescriptor::kY).docked;
}

// The design size of a control's descriptor on one axis; 0 without a layout.
double DesignSize(const LControl& control, int32_t axis)
{
    // Read from the descriptor's layout, not the current rectangle, so the result does not depend
    // on whether ShowScrollBar has shrunk the control to 0.
    const RCPtr<LControlDescriptor>& descriptor = control.GetDescriptor();
    if (!descriptor || !descriptor->GetLayout())
        return 0.0;
    return descriptor->GetLayout()
        ->GetSize(axis == 0 ? LLayoutDescriptor::kX : LLayoutDescriptor::kY)
        .absolute;
}

bool ParamIsTrue(const RCPtr<LControlDescriptor>& descriptor, const char16_t* id)
{
    WString text;
    // Only a parameter that exists and reads "true" after trimming and lower-casing counts: " TRUE
    // " does, "1" or "yes" do not.
    return ReadCreateParam(descriptor, id, text) && text.Trim().ToLower() == WString(u"true");
}

}  // namespace

LScrollView::LScrollView(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LScrollView::~LScrollView() = default;

// --- Building -------------------------------------------------------------------------------------

ZQRESULT LScrollView::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    // A base failure stops before the bars and the corner are looked up.
    if (result < 0)
        return result;
    MakeHandlerTable();
    mCornerRCPtr = FindChild(WString(u"corner"));
    mHorizontalBarRCPtr = GetChildAs<LScrollbar>(u"hBar");
    mVerticalBarRCPtr = GetChildAs<LScrollbar>(u"vBar");
    return ConnectScrollBars();
}

ZQRESULT LScrollView::ConnectScrollBars()
{
    // Reset on each call so that a re-skin without corner or bars leaves both thicknesses at 0.
    mVerticalBarWidth = 0.0;
    mHorizontalBarHeight = 0.0;
    // The corner's design size wins; a bar's own size is used only where the corner gives 0.
    // Example: corner 16 by 0 and hBar height 12 give a vertical width of 16 and a horizontal
    // height of 12.
    if (mCornerRCPtr) {
        mVerticalBarWidth = DesignSize(*mCornerRCPtr, 0);
        mHorizontalBarHeight = DesignSize(*mCornerRCPtr, 1);
    }
    if (mHorizontalBarRCPtr) {
        // The handler is registered only before creation, so the call from ApplyDescriptor during
        // a re-skin does not register it a second time.
        if (!IsCreated())
            (void)RegisterClassHandler(&LScrollView::OnScrollBarValueChangeNotification, mHorizontalBarRCPtr,
                                       u"NID_VALUE_CHANGE");
        if (mHorizontalBarHeight == 0.0)
            mHorizontalBarHeight = DesignSize(*mHorizontalBarRCPtr, 1);
    }
    if (mVerticalBarRCPtr) {
        if (!IsCreated())
            (void)RegisterClassHandler(&LScrollView::OnScrollBarValueChangeNotification, mVerticalBarRCPtr,
                                       u"NID_VALUE_CHANGE");
        if (mVerticalBarWidth == 0.0)
            mVerticalBarWidth = DesignSize(*mVerticalBarRCPtr, 0);
    }
    (void)LayoutScrollBars();
    return S_OK;
}

ZQRESULT LScrollView::ReadCreateParams()
{
    const ZQRESULT result = LControl::ReadCreateParams();
    // Without create parameters the automatic mode and the extras keep their current values.
    if (!mDescriptor || !mDescriptor->GetCreateParams())
        return result;
    // X gives bit 1, Y bit 2, both give kAutoBoth.
    mAutoClientExtent = (ParamIsTrue(mDescriptor, u"AUTO_CLIENT_EXTENT_X") ? kAutoWidth : 0) |
                        (ParamIsTrue(mDescriptor, u"AUTO_CLIENT_EXTENT_Y") ? kAutoHeight : 0);
    // A mode set from the descriptor uses the children's extent with no extras.
    mExtraWidth = 0;
    mExtraHeight = 0;
    (void)ApplyAutoClientExtent();
    return result;
}

ZQRESULT LScrollView::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    // While set, ShowScrollBar rewrites the layout even when visibility is unchanged, and
    // EndRectChange skips its own extent and bar pass after creation.
    mApplyingDescriptor = true;
    if (!IsCreated()) {
        const ZQRESULT result = LControl::ApplyDescriptor(descriptor);
        mApplyingDescriptor = false;
        return result;
    }
    // Re-skinning: the content may change size while the descriptor is applied; the extent follows
    // once, at the end.
    const int32_t mode = mAutoClientExtent;
    mAutoClientExtent = kAutoNone;
    const ZQRESULT result = LControl::ApplyDescriptor(descriptor);
    (void)ConnectScrollBars();
    mAutoClientExtent = mode;
    if (mode != kAutoNone) {
        const PointD size = ComputeAutoClientExtent();
        if (mode == kAutoWidth || mode == kAutoHeight || mode == kAutoBoth)
            (void)SetClientExtent(size);
    }
    (void)LayoutScrollBars();
    // Runs while mApplyingDescriptor is still true, so only the base step happens there; the
    // extent and bars were already handled above.
    EndRectChange();
    mApplyingDescriptor = false;
    return result;
}

// --- Client extent --------------------------------------------------------------------------------

ZQRESULT LScrollView::SetClientExtent(const PointD& size)
{
    // Both axes must be within the tolerance for S_FALSE; then nothing is stored and no
    // notification is sent.
    if (std::fabs(size.x - mClientExtent.x) < kSameExtent &&
        std::fabs(size.y - mClientExtent.y) < kSameExtent)
        return S_FALSE;
    mClientExtent = size;
    // The bars are updated before the notification, so listeners see ranges that match the new
    // size.
    UpdateScrollBars();
    (void)PostNotification(u"NID_CLIENT_EXTENT_CHANGE", ConstRCPtr<LRefCountedObject>());
    return S_OK;
}

ZQRESULT LScrollView::SetAutoClientExtent(int32_t mode, int32_t extraWidth, int32_t extraHeight)
{
    // The mode is stored unchecked; a value outside 0..3 makes ApplyAutoClientExtent return S_OK
    // without changing anything.
    mAutoClientExtent = mode;
    mExtraWidth = extraWidth;
    mExtraHeight = extraHeight;
    (void)ApplyAutoClientExtent();
    return S_OK;
}

PointD LScrollView::ComputeAutoClientExtent()
{
    PointL children;
    (void)GetChildrenExtent(children);
    // Children extent plus extras, clamped to plus or minus 2^52. Example: children 300 wide with
    // an extra width of 20 give 320.
    const double width = std::clamp(static_cast<double>(children.x) + mExtraWidth, -kUnbounded, kUnbounded);
    const double height = std::clamp(static_cast<double>(children.y) + mExtraHeight, -kUnbounded, kUnbounded);
    // One-axis modes keep the stored size on the other axis; kAutoBoth and any other value replace
    // both.
    switch (mAutoClientExtent) {
    case kAutoWidth:
        return {width, mClientExtent.y};
    case kAutoHeight:
        return {mClientExtent.x, height};
    default:
        return {width, height};
    }
}

ZQRESULT LScrollView::ApplyAutoClientExtent()
{
    // Mode 0 gives S_FALSE; values other than 1, 2 and 3 give S_OK with no change.
    if (mAutoClientExtent == kAutoNone)
        return S_FALSE;
    if (mAutoClientExtent != kAutoWidth && mAutoClientExtent != kAutoHeight && mAutoClientExtent != kAutoBoth)
        return S_OK;
    return SetClientExtent(ComputeAutoClientExtent());
}

ZQRESULT LScrollView::GetChildrenExtent(PointL& out)
{
    // Starting at 0 means children at negative positions never give a negative extent, and no
    // children give 0, 0.
    int64_t right = 0;
    int64_t bottom = 0;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const ControlRCPtr& child = GetChildAt(i);
        if (!child)
            continue;
        const RectL rect = child->GetRect().Round();
        if (!IsDockedOn(*child, 0))
            right = std::max<int64_t>(right, static_cast<int64_t>(rect.x) + rect.width);
        if (!IsDockedOn(*child, 1))
            bottom = std::max<int64_t>(bottom, static_cast<int64_t>(rect.y) + rect.height);
    }
    constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();
    // Saturated at the int32 maximum: x 2147483000 with width 1000 yields 2147483647.
    out = {static_cast<int32_t>(std::min(right, kHighest)), static_cast<int32_t>(std::min(bottom, kHighest))};
    return S_OK;
}

RectD LScrollView::GetClientExtent(int32_t)
{
    const RectD client = GetClientRect();
    // An extent of 0 or less on an axis allows an unbounded offset; otherwise the content beyond
    // the client area, never below 0. Example: extent 1000 and client width 400 allow offsets up
    // to 600.
    const double width = mClientExtent.x <= 0.0 ? kUnbounded : std::max(0.0, mClientExtent.x - client.width);
    const double height = mClientExtent.y <= 0.0 ? kUnbounded
                                                 : std::max(0.0, mClientExtent.y - client.height);
    return {0.0, 0.0, width, height};
}

PointD LScrollView::GetMaximumSize()
{
    PointD out;
    PointL children{0, 0};
    bool measured = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        double extent = 0.0;
        // Limits not read successfully leave 0 on that axis; the children are measured at most
        // once for both axes.
        if (GetSizeLimits(axis, minimum, maximum) == S_OK) {
            // A maximum that refers to the control named "Children" follows the children's extent;
            // any other maximum uses its absolute value.
            if (maximum.reference != 0 && maximum.controlName == WString(u"Children")) {
                if (!measured) {
                    (void)GetChildrenExtent(children);
                    measured = true;
                }
                extent = axis == 0 ? children.x : children.y;
            } else {
                extent = maximum.absolute;
            }
        }
        (axis == 0 ? out.x : out.y) = extent;
    }
    return out;
}

RectD LScrollView::GetContentRect()
{
    // Own size rounded first: a width of 200.4 becomes 200; with children bounds ending at 150 the
    // width is 150, and it never falls below 1.
    const double width = std::round(mRect.width);
    const double height = std::round(mRect.height);
    RectD bounds;
    (void)GetChildrenBounds(bounds);
    return {std::max(0.0, mScrollOffset.x), std::max(0.0, mScrollOffset.y),
            std::max(1.0, std::min(width, bounds.x + bounds.width)),
            std::max(1.0, std::min(height, bounds.y + bounds.height))};
}

// --- Bars -----------------------------------------------------------------------------------------

bool LScrollView::IsScrollBarShown(int32_t axis) const
{
    const RCPtr<LScrollbar>& bar = axis == 0 ? mHorizontalBarRCPtr : mVerticalBarRCPtr;
    // A missing bar counts as hidden.
    return bar && bar->IsVisible(false);
}

RectD LScrollView::GetClientRect()
{
    RectD client = GetLookClientRect(-1);
    // The space taken is the corner's current size when there is a corner, otherwise the bar's
    // own; the results are kept at 0 or more.
    if (IsScrollBarShown(1))
        client.width -= mCornerRCPtr ? mCornerRCPtr->GetRect().width : mVerticalBarRCPtr->GetRect().width;
    if (IsScrollBarShown(0))
        client.height -= mCornerRCPtr ? mCornerRCPtr->GetRect().height
                                      : mHorizontalBarRCPtr->GetRect().height;
    client.width = std::max(0.0, client.width);
    client.height = std::max(0.0, client.height);
    return client;
}

void LScrollView::GetScrollBarSizes(PointD& out)
{
    // The corner's current size replaces both bar sizes; without a corner a missing bar gives 0.
    if (mCornerRCPtr) {
        out = {mCornerRCPtr->GetRect().width, mCornerRCPtr->GetRect().height};
        return;
    }
    out = {mVerticalBarRCPtr ? mVerticalBarRCPtr->GetRect().width : 0.0,
           mHorizontalBarRCPtr ? mHorizontalBarRCPtr->GetRect().height : 0.0};
}

void LScrollView::ShowScrollBar(int32_t axis, bool show)
{
    const RCPtr<LScrollbar>& bar = axis == 0 ? mHorizontalBarRCPtr : mVerticalBarRCPtr;
    // Nothing happens without the bar or when it is already in the asked state, except while a
    // descriptor is applied, when the new skin's layout is rewritten anyway.
    if (!bar || (IsScrollBarShown(axis) == show && !mApplyingDescriptor))
        return;
    // With a corner, its size carries the visibility of both bars; otherwise the bar itself is
    // resized.
    const ControlRCPtr target = mCornerRCPtr ? mCornerRCPtr : ControlRCPtr(bar);
    // The horizontal bar's thickness is a height, the vertical bar's a width.
    const int32_t layoutAxis = axis == 0 ? 1 : 0;
    const double thickness = axis == 0 ? mHorizontalBarHeight : mVerticalBarWidth;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    // If the target's layout on that axis cannot be read, the bar is left as it is.
    if (target->GetLayout(layoutAxis, position, size) != S_OK)
        return;
    size.reference = LLayoutDescriptor::kSizeSelf;
    size.controlName = WString();
    // A thickness of 16.7 becomes 16; hiding sets 0.
    size.absolute = show ? std::trunc(thickness) : 0.0;
    (void)target->SetLayout(layoutAxis, position, size);
    // The bars measure themselves against the corner: whatever their order among the children,
    // they follow its new size now.
    if (mCornerRCPtr) {
        if (mHorizontalBarRCPtr)
            (void)mHorizontalBarRCPtr->UpdateLayout();
        if (mVerticalBarRCPtr)
            (void)mVerticalBarRCPtr->UpdateLayout();
    }
}

ZQRESULT LScrollView::LayoutScrollBars()
{
    // SetClientExtent calls back into this through UpdateScrollBars, and showing bars or scrolling
    // moves children; the guard makes those nested calls return S_FALSE.
    if (mLayingOutBars)
        return S_FALSE;
    mLayingOutBars = true;
    // Whether a bar took space is read from the current sizes, not from visibility.
    const bool wasVertical = mCornerRCPtr ? mCornerRCPtr->GetRect().width > 0.0
                                          : mVerticalBarRCPtr && mVerticalBarRCPtr->GetRect().width > 0.0;
    const bool wasHorizontal = mCornerRCPtr
                                   ? mCornerRCPtr->GetRect().height > 0.0
                                   : mHorizontalBarRCPtr && mHorizontalBarRCPtr->GetRect().height > 0.0;
    const bool wasVerticalShown = IsScrollBarShown(1);
    const bool wasHorizontalShown = IsScrollBarShown(0);
    const RectD before = GetClientRect();
    // The client area with no bars at all: the current client rectangle plus the thickness of each
    // bar that took space.
    const double fullWidth = before.width + (wasVertical ? mVerticalBarWidth : 0.0);
    const double fullHeight = before.height + (wasHorizontal ? mHorizontalBarHeight : 0.0);

    (void)ApplyAutoClientExtent();

    // Example with bars 16 thick and a full area of 400 by 300: extent 410 by 290 needs no
    // vertical bar at first, needs a horizontal one (400 < 410), and then the vertical one too
    // (284 < 290).
    bool needVertical = fullHeight < mClientExtent.y;
    const bool needHorizontal = fullWidth - (needVertical ? mVerticalBarWidth : 0.0) < mClientExtent.x;
    if (needHorizontal && !needVertical)
        needVertical = fullHeight - mHorizontalBarHeight < mClientExtent.y;
    ShowScrollBar(1, needVertical);
    ShowScrollBar(0, needHorizontal);

    // Ranges are computed after the bars change, so they use the new client rectangle.
    UpdateScrollRanges();

    // Compared with the visibility recorded before the bars changed.
    if (mVerticalBarRCPtr && IsScrollBarShown(1) != wasVerticalShown)
        ProcessScrollBarVisibilityChange(1);
    if (mHorizontalBarRCPtr && IsScrollBarShown(0) != wasHorizontalShown)
        ProcessScrollBarVisibilityChange(0);
    if (!(GetClientRect() == before))
        ProcessViewportChange();

    (void)ApplyAutoClientExtent();
    mLayingOutBars = false;
    return S_OK;
}

void LScrollView::UpdateScrollRanges()
{
    const RectD client = GetClientRect();
    for (int32_t axis = 0; axis < 2; ++axis) {
        const RCPtr<LScrollbar> bar = axis == 0 ? mHorizontalBarRCPtr : mVerticalBarRCPtr;
        if (!bar || !bar->GetParent())
            continue;
        // Line mode example: line height 20, extent 1000, client height 300 give 50 lines with 15
        // visible, a line step of 1/35, a page step of 15/35, a thumb of 0.3 and a range of 0..35.
        if (axis == 1 && mVerticalLineScrolling && mVerticalLineHeight > 0) {
            const double lineHeight = mVerticalLineHeight;
            const double total = std::trunc(mClientExtent.y / lineHeight);
            const double visible = std::trunc(client.height / lineHeight);
            if (visible < total) {
                const double line = 1.0 / (total - visible);
                bar->SetLineStep(line);
                bar->SetPageStep(std::min(1.0, line * visible));
                bar->SetThumbProportion(visible / total);
            } else {
                bar->SetLineStep(1.0);
                bar->SetPageStep(std::min(1.0, visible));
                bar->SetThumbProportion(1.0);
            }
            bar->UpdateThumbSize();
            // The current line is read in the old range and clamped to the new maximum, so the
            // view stays on the same line when it still fits.
            const double currentLine = bar->NormalizedToValue(bar->GetValue());
            const double maximum = total <= visible ? 0.0 : total - visible;
            (void)bar->SetValueRange(0.0, maximum, kLinearScale);
            (void)bar->SetValue(bar->ValueToNormalized(std::min(currentLine, maximum)));
            // In line mode the pixel range and the offset update below are skipped for the
            // vertical bar.
            continue;
        }
        const double view = axis == 0 ? client.width : client.height;
        const double content = axis == 0 ? mClientExtent.x : mClientExtent.y;
        // Single precision, as the bar's steps have always been computed.
        float proportion = 1.0f;
        float page = 1.0f;
        // Example: view 400 and content 1000 give a thumb of 0.4, a page step of 400/600 and a
        // line step of a tenth of that, over a range of 0..600.
        if (view < content) {
            proportion = static_cast<float>(view / content);
            page = std::clamp(static_cast<float>(view / (content - view)), 0.0f, 1.0f);
        }
        (void)bar->SetValueRange(0.0, content - view, kLinearScale);
        bar->SetThumbProportion(proportion);
        bar->UpdateThumbSize();
        bar->SetPageStep(page);
        bar->SetLineStep(page / 10.0f);
        // The offset is the range times the normalized value, rounded and kept at 0 or more: 0.5
        // of 600 gives 300. It is set only when it differs.
        double offset = RoundHalfAway((content - view) * bar->GetValue());
        if (offset < 0.0)
            offset = 0.0;
        const double current = axis == 0 ? mScrollOffset.x : mScrollOffset.y;
        if (offset != current)
            (void)SetScrollOffset(axis == 0 ? PointD{offset, mScrollOffset.y}
                                            : PointD{mScrollOffset.x, offset});
    }
}

void LScrollView::UpdateScrollBars()
{
    (void)LayoutScrollBars();
    if (IsDrawCacheEnabled())
        (void)ResizeDrawCache();
}

// Empty hook for subclasses, called from LayoutScrollBars.
void LScrollView::ProcessViewportChange()
{
}

void LScrollView::ProcessScrollBarVisibilityChange(int32_t)
{
}

// --- Scrolling ------------------------------------------------------------------------------------

NHRESULT LScrollView::OnScrollBarValueChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                         const ConstNotificationRCPtr&)
{
    // Starts from the current offset so the other axis stays where it is.
    PointD offset = mScrollOffset;
    if (mHorizontalBarRCPtr && distributorRCPtr.Get() == mHorizontalBarRCPtr.Get()) {
        offset.x = RoundHalfAway(mHorizontalBarRCPtr->NormalizedToValue(mHorizontalBarRCPtr->GetValue()));
    } else if (mVerticalBarRCPtr && distributorRCPtr.Get() == mVerticalBarRCPtr.Get()) {
        const double value = mVerticalBarRCPtr->NormalizedToValue(mVerticalBarRCPtr->GetValue());
        // In line mode the offset moves in whole lines: a value of 3.7 with lines of 20 gives 60.
        offset.y = mVerticalLineScrolling ? std::trunc(value) * mVerticalLineHeight : RoundHalfAway(value);
    } else {
        // A sender that is neither bar leaves the offset unchanged.
        return 1;
    }
    (void)SetScrollOffset(offset);
    return 1;
}

ZQRESULT LScrollView::SetScrollOffset(const PointD& offset)
{
    // While set, ProcessChildRectChange ignores child moves caused by the scroll.
    mSettingScrollOffset = true;
    const ZQRESULT result = LControl::SetScrollOffset(offset);
    mSettingScrollOffset = false;
    return result;
}

void LScrollView::ProcessScrollOffsetChange(const PointD& previousOffset)
{
    const RectD client = GetClientRect();
    for (int32_t axis = 0; axis < 2; ++axis) {
        const RCPtr<LScrollbar> bar = axis == 0 ? mHorizontalBarRCPtr : mVerticalBarRCPtr;
        if (!bar)
            continue;
        // The bar follows the offset without its change scrolling the view again.
        const CAutoNotificationDisabler<LScrollView> quiet(
            mNotificationHandlerRCPtr, NotificationDistributorRCPtr(bar.Get()), u"NID_VALUE_CHANGE");
        const double content = axis == 0 ? mClientExtent.x : mClientExtent.y;
        const double view = axis == 0 ? client.width : client.height;
        const double range = std::max(0.0, content - view);
        const double offset = axis == 0 ? mScrollOffset.x : mScrollOffset.y;
        (void)bar->SetValue(range > 0.0 ? offset / range : 0.0);
    }
    // The base runs after the bars already show the new offset.
    LControl::ProcessScrollOffsetChange(previousOffset);
}

ZQRESULT LScrollView::ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param)
{
    const bool horizontalShown = IsScrollBarShown(0);
    const bool verticalShown = IsScrollBarShown(1);
    // Without a parameter or with neither bar shown the wheel is left to others (S_FALSE).
    if (!param || (!horizontalShown && !verticalShown))
        return S_FALSE;
    const bool alt = (param->modifiers & kKeyModifierAlt) != 0;
    // The vertical wheel moves the horizontal bar only when it is the only bar shown, or when Alt
    // is held and it is shown; otherwise the vertical bar.
    const RCPtr<LScrollbar>& bar = (horizontalShown && (!verticalShown || alt)) ? mHorizontalBarRCPtr
                                                                                : mVerticalBarRCPtr;
    // Shift moves a page, else a line; "down" adds the step and any other direction subtracts it.
    const double step = (param->modifiers & kKeyModifierShift) != 0 ? bar->GetPageStep() : bar->GetLineStep();
    (void)bar->SetValue(param->direction == LMouseWheelParam::kVerticalDown ? bar->GetValue() + step
                                                                            : bar->GetValue() - step);
    return S_OK;
}

ZQRESULT LScrollView::ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param)
{
    const bool horizontalShown = IsScrollBarShown(0);
    const bool verticalShown = IsScrollBarShown(1);
    if (!param || (!horizontalShown && !verticalShown))
        return S_FALSE;
    // The horizontal wheel uses the horizontal bar when shown, else the vertical one;
    // kHorizontalDown adds the step.
    const RCPtr<LScrollbar>& bar = horizontalShown ? mHorizontalBarRCPtr : mVerticalBarRCPtr;
    const double step = (param->modifiers & kKeyModifierShift) != 0 ? bar->GetPageStep() : bar->GetLineStep();
    (void)bar->SetValue(param->direction == LMouseWheelParam::kHorizontalDown ? bar->GetValue() + step
                                                                              : bar->GetValue() - step);
    return S_OK;
}

// --- Rectangle and child changes ---------------------------------------------------------------------

void LScrollView::BeginRectChange()
{
    // Set before the base so that child rect changes during the change are ignored; the extent and
    // bars follow once in EndRectChange.
    mInRectChange = true;
    LControl::BeginRectChange();
}

void LScrollView::EndRectChange()
{
    LControl::EndRectChange();
    mInRectChange = false;
    // During a re-skin after creation ApplyDescriptor does the extent and the bars itself.
    if (mApplyingDescriptor && IsCreated())
        return;
    (void)ApplyAutoClientExtent();
    (void)LayoutScrollBars();
}

void LScrollView::ProcessChildRectChange(const ControlRCPtr& child)
{
    // Child changes caused by bar layout, scrolling or this view's own rect change are ignored.
    if (!mLayingOutBars && !mSettingScrollOffset && !mInRectChange && child) {
        // A child docked on both axes is outside the extent, so only the bars are laid out; any
        // other child recomputes the extent, which lays out the bars when it changes.
        if (IsDockedOn(*child, 0) && IsDockedOn(*child, 1))
            (void)LayoutScrollBars();
        else
            (void)ApplyAutoClientExtent();
    }
    LControl::ProcessChildRectChange(child);
}

void LScrollView::ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex)
{
    LControl::ProcessChildRemoved(child, formerIndex);
    // The extent is recomputed only while the view is attached to a root window.
    if (GetRootWindowPtr())
        (void)ApplyAutoClientExtent();
}

void LScrollView::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LControl::ProcessConditionsChange(param);
}

}  // namespace ZQ
