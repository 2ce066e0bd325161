// ZQ::LSplitterBase: drag limits from the pane and its dependents, the pane resized during the drag, looks and cursor.
#include "ZQFramework/Controls/SplitterBase.h"

#include <algorithm>
#include <utility>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

namespace ZQ {

namespace {

// Picks the rectangle's coordinate on the given axis: x for axis 0, y for any other value.
double AlongAxis(const RectD& rect, int32_t axis)
{
    return axis == 0 ? rect.x : rect.y;
}

// The extent on the given axis: width for axis 0, height for any other value.
double ExtentAlongAxis(const RectD& rect, int32_t axis)
{
    return axis == 0 ? rect.width : rect.height;
}

}  // namespace

LSplitterBase::LSplitterBase(const ControlRCPtr& parent, const WString& name, int32_t orientation)
    : LControl(parent, name), mOrientation(orientation)
{
}

LSplitterBase::~LSplitterBase()
{
    // Drops the pane held since the last drag start.
    mPaneRCPtr = nullptr;
}

ZQRESULT LSplitterBase::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    // Orientation 0 moves along y and gets the north-south size cursor; any other orientation gets
    // the west-east one.
    SetCursor(GetApplicationCursor(WString(mOrientation == 0 ? u"UI_CURSOR_SIZE_NS" : u"UI_CURSOR_SIZE_WE")));
    return result;
}

void LSplitterBase::GetDragLimits(RectD& limits)
{
    // Orientation 0 writes only y and height; otherwise only x and width. Example: limits 150 and
    // 400 give y = 150, height = 250.
    if (mOrientation == 0) {
        limits.y = mMinimum;
        limits.height = mMaximum - mMinimum;
    } else {
        limits.x = mMinimum;
        limits.width = mMaximum - mMinimum;
    }
}

void LSplitterBase::NarrowForDependents(double c, bool layOut)
{
    const ControlRCPtr parent = GetParentPtr();
    if (!parent || !GetLayout())
        return;
    const int32_t axis = GetAxis();
    // Only siblings laid out after the splitter, in a higher layout order, can depend on it.
    const int32_t order = GetLayout()->GetLayoutOrder();
    for (uint32_t i = 0; i < parent->GetChildCount(); ++i) {
        const ControlRCPtr child = parent->GetChildAt(i);
        if (!child || child.Get() == this || !child->GetLayout() ||
            child->GetLayout()->GetLayoutOrder() <= order)
            continue;
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (child->GetLayout(axis, position, size) != S_OK)
            continue;
        float relative = 0.0f;
        // A sibling depends on the splitter when its size refers to it by name, or when its
        // position does and its size is not its own; the matching relative factor chooses which
        // way it grows.
        if (size.reference == LLayoutDescriptor::kSizeControl && size.controlName == GetName())
            relative = size.relative;
        else if (position.reference == LLayoutDescriptor::kPositionControl &&
                 position.controlName == GetName() && size.reference != LLayoutDescriptor::kSizeSelf)
            relative = position.relative;
        else
            continue;
        if (layOut)
            (void)child->UpdateLayout();
        const double n = child->GetNaturalExtent(axis);
        const double m = child->GetMaximumExtent(axis);
        const double z = ExtentAlongAxis(child->GetRect(), axis);
        // With factor 0 the sibling can shrink to its natural extent as the splitter moves back,
        // and can grow to its maximum (if positive) as the splitter moves forward. Example: c =
        // 200, z = 150, n = 100 gives a minimum of at least 150.
        if (relative == 0.0f) {
            mMinimum = std::max(mMinimum, c - (z - n));
            if (m > 0.0)
                mMaximum = std::min(mMaximum, c + (m - z));
        } else {
            // With any other factor the directions swap: moving forward shrinks the sibling,
            // moving back grows it.
            mMaximum = std::min(mMaximum, c + (z - n));
            if (m > 0.0)
                mMinimum = std::max(mMinimum, c - (m - z));
        }
    }
}

void LSplitterBase::BeginDrag()
{
    const int32_t axis = GetAxis();
    // Limits start wide open and are only narrowed by the pane and its dependents.
    mMinimum = 0.0;
    mMaximum = kNoUpperLimit;
    const double c = AlongAxis(GetRect(), axis);
    mDragStartPosition = c;
    mPaneRCPtr = nullptr;
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    const ControlRCPtr parent = GetParentPtr();
    // A pane exists only when the splitter's position refers to a named sibling; without one, only
    // dependents narrow the limits.
    if (parent && GetLayout(axis, position, size) == S_OK &&
        position.reference == LLayoutDescriptor::kPositionControl) {
        mPaneRCPtr = parent->GetChild(position.controlName);
        if (mPaneRCPtr) {
            // Kept so that ProcessDragEnd can make the position refer to the pane again with the
            // same offsets.
            mSavedAbsolute = position.absolute;
            mSavedRelative = position.relative;
            // During the drag the splitter is placed at its current absolute position in the
            // client, so the drag moves it freely; AdjustChildLayout then measures the offset from
            // c.
            LayoutPositionSpec free = position;
            free.reference = LLayoutDescriptor::kPositionClient;
            free.relative = 0.0f;
            free.absolute = c;
            (void)SetLayout(axis, free, size);
            LayoutPositionSpec panePosition;
            LayoutSizeSpec paneSize;
            (void)mPaneRCPtr->GetLayout(axis, panePosition, paneSize);
            mPaneStartSize = paneSize.absolute;
            const double n = mPaneRCPtr->GetNaturalExtent(axis);
            const double m = mPaneRCPtr->GetMaximumExtent(axis);
            // The pane can shrink to its natural extent and grow to its maximum if positive.
            // Example: c = 200, start size 150, natural 100, maximum 300 give limits 150 and 350.
            mMinimum = std::max(mMinimum, c - (mPaneStartSize - n));
            if (m > 0.0)
                mMaximum = std::min(mMaximum, c + (m - mPaneStartSize));
        }
    }
    NarrowForDependents(c, false);
    // A pane and its dependents may disagree: the interval is never negative.
    if (mMaximum < mMinimum)
        std::swap(mMinimum, mMaximum);
    // The limits are moved by the distance from the splitter's position to the press point along
    // the axis. Example: limits 150 and 350 with c = 200 and the press at 205 become 155 and 355.
    const double shift = (axis == 0 ? mPressPoint.x : mPressPoint.y) - c;
    mMinimum += shift;
    mMaximum += shift;
    LControl::BeginDrag();
}

ZQRESULT LSplitterBase::WindowResized(const SizeL& size)
{
    const ZQRESULT result = LControl::WindowResized(size);
    const int32_t axis = GetAxis();
    mMinimum = 0.0;
    mMaximum = kNoUpperLimit;
    // The limits are recomputed from the current layout, not from the last drag state; the pane is
    // looked up again by name.
    const double c = AlongAxis(GetRect(), axis);
    LayoutPositionSpec position;
    LayoutSizeSpec ownSize;
    const ControlRCPtr parent = GetParentPtr();
    ControlRCPtr pane;
    if (parent && GetLayout(axis, position, ownSize) == S_OK &&
        position.reference == LLayoutDescriptor::kPositionControl)
        pane = parent->GetChild(position.controlName);
    LayoutPositionSpec panePosition;
    LayoutSizeSpec paneSize;
    if (pane && pane->GetLayout(axis, panePosition, paneSize) == S_OK) {
        const double s = paneSize.absolute;
        const double n = pane->GetNaturalExtent(axis);
        const double m = pane->GetMaximumExtent(axis);
        mMinimum = std::max(0.0, c - (s - n));
        if (m > 0.0)
            mMaximum = std::min(kNoUpperLimit, c + (m - s));
    } else {
        // A pane whose layout cannot be read is dropped, so it is not resized below.
        pane = nullptr;
    }
    NarrowForDependents(c, true);
    if (mMaximum < mMinimum)
        std::swap(mMinimum, mMaximum);
    // The amount needed to bring c back into the interval. Example: c = 300 and maximum 250 give
    // -50, so the pane's size shrinks by 50.
    const double delta = c < mMinimum ? mMinimum - c : (c > mMaximum ? mMaximum - c : 0.0);
    if (delta != 0.0 && pane) {
        paneSize.absolute += delta;
        (void)pane->SetLayout(axis, panePosition, paneSize);
    }
    return result;
}

void LSplitterBase::AdjustChildLayout()
{
    LControl::AdjustChildLayout();
    if (!mPaneRCPtr)
        return;
    const int32_t axis = GetAxis();
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    if (GetLayout(axis, position, size) != S_OK)
        return;
    // The position is client-absolute since BeginDrag, so this is the distance dragged. Example:
    // start 200, now 230, pane start size 150 gives a pane size of 180.
    const double offset = position.absolute - mDragStartPosition;
    LayoutPositionSpec panePosition;
    LayoutSizeSpec paneSize;
    if (mPaneRCPtr->GetLayout(axis, panePosition, paneSize) != S_OK)
        return;
    paneSize.absolute = mPaneStartSize + offset;
    (void)mPaneRCPtr->SetLayout(axis, panePosition, paneSize);
}

void LSplitterBase::ProcessDragEnd()
{
    if (mPaneRCPtr) {
        const int32_t axis = GetAxis();
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetLayout(axis, position, size) == S_OK) {
            // The saved relative and absolute offsets make the position refer to the pane again.
            position.reference = LLayoutDescriptor::kPositionControl;
            position.relative = mSavedRelative;
            position.absolute = mSavedAbsolute;
            (void)SetLayout(axis, position, size);
        }
    }
    LControl::ProcessDragEnd();
}

void LSplitterBase::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (param) {
        const uint32_t before = param->previousConditions;
        const uint32_t now = param->conditions;
        if ((now & kConditionLeftDragging) && !(before & kConditionLeftDragging))
            (void)SetDragMode(3, mOrientation == 0 ? 2 : 1);
        if ((before & kConditionLeftDragging) && !(now & kConditionLeftDragging))
            mPaneRCPtr = nullptr;
        const bool focus = (now & kConditionHasFocus) != 0;
        const bool over = (now & kConditionPointerInside) != 0;
        int32_t look = focus ? kLookFocused : kLookNormal;
        // Disabled overrides everything; with capture while dragging, the pointer inside gives the
        // dragged look and outside the hover look.
        if (!IsEnabled(true))
            look = kLookDisabled;
        else if ((now & kConditionCapture) && (now & kConditionLeftDragging))
            look = over ? (focus ? kLookFocusedDragged : kLookDragged)
                        : (focus ? kLookFocusedHover : kLookHover);
        else if (over && !(now & kConditionCapture))
            look = focus ? kLookFocusedHover : kLookHover;
        (void)SelectLook(look);
    }
    LControl::ProcessConditionsChange(param);
}

}  // namespace ZQ
