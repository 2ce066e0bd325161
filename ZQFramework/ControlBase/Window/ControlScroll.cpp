// ZQ::LControl: the scroll offset and its followers (children, draw cache, hover), auto-scroll, flings, expand and collapse.
#include <cmath>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/Utilities/Graphics/AddRectToRegion.h"

namespace ZQ {

namespace {

bool DockedOn(const LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && layout->GetPosition(static_cast<LLayoutDescriptor::Axis>(axis)).docked;
}

double TimeSeconds()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTime() : 0.0;
}

uint32_t TimeMs()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTimeMs() : 0;
}

bool ValidAxis(int32_t axis)
{
    return axis == 0 || axis == 1;
}

}  // namespace

// --- Scroll offset ----------------------------------------------------------------------------------

ZQRESULT LControl::SetScrollOffset(const PointD& offset)
{
    // Keeps this control alive through the child callbacks and notifications below; a control
    // whose count is still zero is not wrapped.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    // mScrollChanging[0] stays true for the whole change and is cleared on both return paths.
    mScrollChanging[0] = true;
    const PointD rounded{RoundLayoutValue(offset.x), RoundLayoutValue(offset.y)};
    // The comparison uses the rounded value, so an offset that rounds to the current one returns
    // S_FALSE with no invalidation or notification.
    if (rounded == mScrollOffset) {
        mScrollChanging[0] = false;
        return S_FALSE;
    }
    InvalidateUnclippedSubtree();
    const PointD previous = mScrollOffset;
    mScrollOffset = rounded;
    // Tells children which axis moved: 0 when only x changed, 1 when only y changed, -1 when both
    // did. For example, going from (0,10) to (0,25) gives 1.
    const int32_t changedAxis = previous.x != rounded.x ? (previous.y != rounded.y ? -1 : 0) : 1;
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
        const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        // mScrollChanging[1] is true only while a child docked on either axis handles the parent
        // scroll.
        mScrollChanging[1] = DockedOn(*child, 0) || DockedOn(*child, 1);
        child->ProcessParentScroll(changedAxis);
        mScrollChanging[1] = false;
    }
    // Invalidates the whole control in local coordinates, clipped as the layout says or clipped
    // when there is no layout.
    const RectD whole{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    ProcessScrollOffsetChange(previous);
    (void)PostNotification(u"NID_SCROLL_OFFSET_CHANGE", ConstRCPtr<LRefCountedObject>());

    // Hover follows the content that moved under the pointer.
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    if (rootWindow) {
        const PointL mouse = rootWindow->GetMousePosition();
        const RectL& client = rootWindow->GetClientRect();
        if (RectL{0, 0, client.width, client.height}.ContainsPoint(mouse)) {
            const PointL origin = GetRootPosition().Round();
            const PointL local{mouse.x - origin.x, mouse.y - origin.y};
            const RectL area = RectD{0.0, 0.0, mRect.width, mRect.height}.Round();
            // Hit-tests again only when the pointer lies inside both the window's client area and
            // this control, with the mouse in control-local coordinates for the second test.
            if (area.ContainsPoint(local)) {
                ControlRCPtr hit;
                PointL hitPoint;
                rootWindow->FindControlAtPoint(hit, mouse, hitPoint, true);
            }
        }
    }
    mScrollChanging[0] = false;
    return S_OK;
}

void LControl::ProcessScrollOffsetChange(const PointD&)
{
    // Without a draw cache there is nothing to shift or mark dirty.
    if (!mDrawCacheEnabled)
        return;
    const RectD content = GetContentRect();
    // mCacheRects[2..5] hold the content rect the cache was drawn for, and delta is the old origin
    // minus the new one. For example, a cached x of 10 and a current x of -20 give a delta.x of
    // 30.
    const PointL delta = PointD{mCacheRects[2] - content.x, mCacheRects[3] - content.y}.Round();
    const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
    const RCPtr<LRenderer> renderer = rootWindow ? rootWindow->GetRenderer() : RCPtr<LRenderer>();
    // Pixels are copied only when a renderer, a cache and a nonzero whole-pixel shift all exist;
    // the dirty regions below are rebuilt either way.
    if (renderer && mDrawCache && (delta.x != 0 || delta.y != 0)) {
        (void)renderer->RenderStart(mDrawCache);
        const ZQRESULT copied = renderer->CopyRenderContext(mDrawCache, delta);
        (void)renderer->RenderFinish(mDrawCache);
        (void)copied;
    }
    // What the moved pixels cover is the old cached content inside the new visible area.
    const RectD visible = GetVisibleContentRect();
    RectD covered{mCacheRects[2], mCacheRects[3], mCacheRects[4], mCacheRects[5]};
    RectList uncovered;
    AddRectToRegion(uncovered, visible);
    if (covered.Intersect(visible)) {
        RectList coveredRegion;
        AddRectToRegion(coveredRegion, covered);
        // uncovered ends as the visible area minus the part the old cache already drew; when the
        // two rects do not meet, all of the visible area stays.
        uncovered.SubtractRects(coveredRegion);
    }
    // mCacheDirty[0] is replaced by the visible rect, while mCacheDirty[1] adds the uncovered
    // parts to what it already held.
    mCacheDirty[0].Clear();
    AddRectToRegion(mCacheDirty[0], visible);
    for (const RectEdges& edges : uncovered)
        mCacheDirty[1].AddRect(edges);
    // Records the new content rect so the next change measures its shift from here.
    mCacheRects[2] = content.x;
    mCacheRects[3] = content.y;
    mCacheRects[4] = content.width;
    mCacheRects[5] = content.height;
}

void LControl::ProcessParentScroll(int32_t)
{
    // Only a control docked on some axis reacts to its parent's scroll, by laying out again.
    if (DockedOn(*this, 0) || DockedOn(*this, 1))
        (void)UpdateLayout();
}

// --- Auto-scroll ------------------------------------------------------------------------------------

ZQRESULT LControl::StartAutoScroll(int32_t axis, double speed, double maximum, double minimum,
                                   const ControlRCPtr& target)
{
    if (!ValidAxis(axis))
        return E_INVALIDARG;
    // Speed, bounds and target are replaced on every call, even while the axis already runs.
    mAutoScrollSpeed[axis] = speed;
    mAutoScrollUpper[axis] = maximum;
    mAutoScrollLower[axis] = minimum;
    mAutoScrollTarget = target;
    // Only the first start of an axis stamps the time and calls StartIdleProcessing;
    // StopAutoScroll makes the matching StopIdleProcessing call once that axis stops.
    if (mAutoScrolling[axis])
        return S_OK;
    mAutoScrolling[axis] = true;
    mAutoScrollTime[axis] = TimeSeconds();
    (void)StartIdleProcessing();
    return S_OK;
}

ZQRESULT LControl::StopAutoScroll(int32_t axis)
{
    if (!ValidAxis(axis))
        return E_INVALIDARG;
    // One target serves both axes: it goes when neither of them runs any more.
    if (!mAutoScrolling[1 - axis])
        mAutoScrollTarget = nullptr;
    // Stopping an axis that is not running returns S_FALSE and makes no StopIdleProcessing call.
    if (!mAutoScrolling[axis])
        return S_FALSE;
    mAutoScrolling[axis] = false;
    // A fling ends with its axis, so a later plain StartAutoScroll does not decay.
    mKinetic[axis] = false;
    (void)StopIdleProcessing();
    return S_OK;
}

void LControl::StepAutoScroll(int32_t axis)
{
    const double now = TimeSeconds();
    const double dt = now - mAutoScrollTime[axis];
    // The step is speed per second times the seconds since the last step; for example, a speed of
    // 500 over 0.02 s gives 10. The stamp moves on even when the step rounds to zero.
    const double step = RoundLayoutValue(dt * mAutoScrollSpeed[axis]);
    mAutoScrollTime[axis] = now;
    if (step != 0.0) {
        double value = (axis == 0 ? mScrollOffset.x : mScrollOffset.y) + step;
        // The lower bound is applied first, so when the lower bound exceeds the upper one, the
        // upper bound wins.
        if (value < mAutoScrollLower[axis])
            value = mAutoScrollLower[axis];
        if (value > mAutoScrollUpper[axis])
            value = mAutoScrollUpper[axis];
        (void)SetScrollOffset(axis == 0 ? PointD{value, mScrollOffset.y} : PointD{mScrollOffset.x, value});
        const ControlRCPtr target = mAutoScrollTarget;
        const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
        if (target && rootWindow) {
            // Feeds the target a drag move at the current mouse position in the target's own
            // coordinates, so a drag in progress follows the scrolled content.
            const PointL mouse = rootWindow->GetMousePosition();
            const PointL origin = target->GetRootPosition().Round();
            RCPtr<LPointWithModifiersParam> move;
            LPointWithModifiersParam::Create(move, {mouse.x - origin.x, mouse.y - origin.y},
                                             rootWindow->GetKeyModifiers(), 0);
            (void)target->ProcessDragMove(move);
        }
    }
    // A fling keeps its speed for a second after the release, then slows down at a fixed rate.
    if (mKinetic[axis] && mAutoScrolling[axis] && TimeMs() - mReleaseTime > 1000u) {
        // The decay is mDeceleration times dt; for example, 1000 over 0.02 s gives 20, which takes
        // a speed of 300 down to 280. A speed whose size is at most the decay stops the axis
        // instead of crossing zero.
        const double decay = RoundLayoutValue(dt * mDeceleration);
        const double speed = mAutoScrollSpeed[axis];
        if ((speed > 0.0 && speed <= decay) || (speed < 0.0 && speed >= -decay) || speed == 0.0)
            (void)StopAutoScroll(axis);
        else
            mAutoScrollSpeed[axis] = speed > 0.0 ? speed - decay : speed + decay;
    }
}

// --- Expand and collapse ----------------------------------------------------------------------------

ZQRESULT LControl::StartExpandAnimation(int32_t axis)
{
    return StartSizeAnimation(axis, true);
}

ZQRESULT LControl::StartCollapseAnimation(int32_t axis)
{
    return StartSizeAnimation(axis, false);
}

ZQRESULT LControl::StartSizeAnimation(int32_t axis, bool expand)
{
    // Repeating the direction already running returns S_FALSE, and an invalid axis or a missing
    // layout gives E_FAIL.
    if (ValidAxis(axis) && (expand ? mExpanding[axis] : mCollapsing[axis]))
        return S_FALSE;
    if (!ValidAxis(axis) || !mLayout)
        return E_FAIL;
    const auto a = static_cast<LLayoutDescriptor::Axis>(axis);
    LayoutSizeSpec size = mLayout->GetSize(a);
    const LayoutSizeSpec limit = expand ? mLayout->GetMaxSize(a) : mLayout->GetMinSize(a);
    // Only a size set on the control itself with a limit of reference 0 can animate; expanding
    // also needs a nonzero absolute maximum.
    if (size.reference != LLayoutDescriptor::kSizeSelf || limit.reference != 0)
        return E_FAIL;
    if (expand && limit.absolute == 0.0)
        return E_FAIL;
    // Seeds the layout with the current extent, truncated, so the animation starts from the
    // on-screen size.
    size.absolute = std::trunc(axis == 0 ? mRect.width : mRect.height);
    mLayout->SetSize(a, size);
    // A reversal, such as a collapse followed by an expand, flips the flags and stamps only the
    // new direction's time.
    const bool wasRunning = mExpanding[axis] || mCollapsing[axis];
    mExpanding[axis] = expand;
    mCollapsing[axis] = !expand;
    (expand ? mExpandTime : mCollapseTime)[axis] = TimeMs();
    // A reversal keeps the one idle reason the running direction holds.
    if (!wasRunning)
        (void)StartIdleProcessing();
    return S_OK;
}

void LControl::StepSizeAnimation(int32_t axis)
{
    const bool expand = mExpanding[axis];
    uint32_t& start = expand ? mExpandTime[axis] : mCollapseTime[axis];
    const uint32_t now = TimeMs();
    // Unsigned difference: the wrap of the clock changes nothing; a step needs at least 1 ms.
    const uint32_t elapsed = now - start;
    // A difference above 0x7FFFFFFF means the clock reads earlier than start; start is left
    // unchanged in that case, so no time is lost.
    if (elapsed == 0 || elapsed > 0x7FFFFFFFu)
        return;
    start = now;
    const auto a = static_cast<LLayoutDescriptor::Axis>(axis);
    LayoutSizeSpec size = mLayout->GetSize(a);
    if (expand) {
        // The size changes by one unit per millisecond; for example, 16 ms since the last step
        // adds 16.
        size.absolute += static_cast<double>(elapsed);
    } else {
        size.absolute -= static_cast<double>(elapsed);
        if (size.absolute < 0.0)
            size.absolute = 0.0;
    }
    mLayout->SetSize(a, size);
    // S_FALSE from UpdateLayout ends the animation in both directions and releases its idle
    // processing.
    if (UpdateLayout() == S_FALSE) {
        mExpanding[axis] = false;
        mCollapsing[axis] = false;
        (void)StopIdleProcessing();
    }
}

void LControl::RunTimedSteps()
{
    const ControlRCPtr self(this);
    for (int32_t axis = 0; axis < 2; ++axis) {
        if (mAutoScrolling[axis])
            StepAutoScroll(axis);
        // On each axis the auto-scroll steps before the size animation, and the size step runs
        // only when a layout exists.
        if ((mExpanding[axis] || mCollapsing[axis]) && mLayout)
            StepSizeAnimation(axis);
    }
}

}  // namespace ZQ
