// ZQ::LControl layout: evaluating the layout records, the limits and the layout pass that carries a change along the tree.
#include <algorithm>
#include <cmath>
#include <limits>

#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/FontText.h"

namespace ZQ {

namespace {

// Used in GetChildrenExtent: below this, the children are taken to reach nothing, and no border is
// added.
constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
// A size counts as changed from this difference on.
constexpr double kSizeChange = 2.220446049250313e-15;
// Text area extents are clamped to plus or minus this before the measured text is compared with
// them.
constexpr double kTextLimit = 8388608.0;

// Axis 0 selects x, and any other value selects y.
double Axis(const PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

double& Axis(PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

// A control without a layout descriptor is never docked.
bool IsDocked(const LControl& control, int32_t axis)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout && layout->GetPosition(static_cast<LLayoutDescriptor::Axis>(axis)).docked;
}

// A control without a layout descriptor counts as clipped.
bool ClipFlag(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout ? layout->GetClip() : true;
}

// The control name counts only when the position refers to a named control. Records that differ
// only in an unused name compare equal.
bool SamePosition(const LayoutPositionSpec& a, const LayoutPositionSpec& b)
{
    return a.anchor == b.anchor && a.reference == b.reference &&
           (a.reference != LLayoutDescriptor::kPositionControl || a.controlName == b.controlName) &&
           a.relative == b.relative && a.absolute == b.absolute && a.docked == b.docked;
}

bool SameSize(const LayoutSizeSpec& a, const LayoutSizeSpec& b)
{
    return a.reference == b.reference &&
           (a.reference != LLayoutDescriptor::kSizeControl || a.controlName == b.controlName) &&
           a.relative == b.relative && a.absolute == b.absolute;
}

// Limits compare their control name only when reference is 1.
bool SameLimit(const LayoutSizeSpec& a, const LayoutSizeSpec& b)
{
    return a.reference == b.reference && (a.reference != 1 || a.controlName == b.controlName) &&
           a.relative == b.relative && a.absolute == b.absolute;
}

LLayoutDescriptor::Axis ToAxis(int32_t axis)
{
    return static_cast<LLayoutDescriptor::Axis>(axis);
}

}  // namespace

// --- Evaluation -------------------------------------------------------------------------------------

void LControl::GetLayoutFrames(int32_t axis, LayoutFrame& parentFrame, LayoutFrame& clientFrame) const
{
    // The parent frame starts at minus the client origin and spans the whole control. The client
    // frame starts at 0 and spans the client area. Example: with client x 4, client width 92 and
    // control width 100, the parent frame is {-4, 100} and the client frame is {0, 92}.
    const RectD client = GetLookClientRect(-1);
    parentFrame = {axis == 0 ? -client.x : -client.y, axis == 0 ? mRect.width : mRect.height};
    clientFrame = {0.0, axis == 0 ? client.width : client.height};
}

// For each axis, the position is evaluated in the frame its reference selects, and then the size.
// The left edge is the point minus anchor times extent. Example: with point 100, anchor 0.5 and
// extent 40, the left edge is 80. Without a parent, the frames come from outer and clientSize.
// Returns E_INVALIDARG without a layout.
ZQRESULT LControl::ComputeLayoutRect(const LLayoutDescriptor* layout, LControl* parent, const RectD& outer,
                                     const PointD& clientSize, const PointD& referencePoint, RectD& out)
{
    if (!layout)
        return E_INVALIDARG;
    double left[2] = {0.0, 0.0};
    double extent[2] = {0.0, 0.0};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutFrame parentFrame;
        LayoutFrame clientFrame;
        double scroll = 0.0;
        if (parent) {
            parent->GetLayoutFrames(axis, parentFrame, clientFrame);
            scroll = Axis(parent->mScrollOffset, axis);
        } else {
            parentFrame = {axis == 0 ? outer.x : outer.y, axis == 0 ? outer.width : outer.height};
            clientFrame = {0.0, Axis(clientSize, axis)};
        }
        const auto named = [&](const WString& name) -> LayoutFrame {
            // With no parent, every named reference resolves to referencePoint, with zero extent.
            if (!parent)
                return {Axis(referencePoint, axis), 0.0};
            const ControlRCPtr& sibling = parent->FindChild(name);
            // An unknown sibling name gives a default frame.
            if (!sibling)
                return {};
            double origin = axis == 0 ? sibling->mRect.x : sibling->mRect.y;
            // A docked sibling's stored origin includes the scroll offset, so the offset is
            // removed before the origin is used as a reference.
            if (IsDocked(*sibling, axis))
                origin -= scroll;
            return {origin, axis == 0 ? sibling->mRect.width : sibling->mRect.height};
        };
        const LayoutPositionSpec position = layout->GetPosition(ToAxis(axis));
        const LayoutFrame positionFrame = position.reference == LLayoutDescriptor::kPositionParent
                                              ? parentFrame
                                          : position.reference == LLayoutDescriptor::kPositionClient
                                              ? clientFrame
                                              : named(position.controlName);
        const double point = EvaluatePositionSpec(position, positionFrame);

        const LayoutSizeSpec size = layout->GetSize(ToAxis(axis));
        LayoutFrame sizeFrame;
        if (size.reference == LLayoutDescriptor::kSizeParent)
            sizeFrame = parentFrame;
        else if (size.reference == LLayoutDescriptor::kSizeClient)
            sizeFrame = clientFrame;
        else if (size.reference != LLayoutDescriptor::kSizeSelf)
            sizeFrame = named(size.controlName);
        extent[axis] = EvaluateSizeSpec(size, sizeFrame, point, position.anchor);
        left[axis] = point - static_cast<double>(position.anchor) * extent[axis];
        // Docked controls are shifted by the parent's scroll offset, the inverse of the
        // subtraction in named.
        if (position.docked)
            left[axis] += scroll;
    }
    // Both edges are rounded and the width is taken between them, so touching controls share an
    // edge. Example: left 10.4 with extent 20.3 gives x 10 and width 31 - 10 = 21.
    const double x = RoundLayoutValue(left[0]);
    const double y = RoundLayoutValue(left[1]);
    out = {x, y, RoundLayoutValue(left[0] + extent[0]) - x, RoundLayoutValue(left[1] + extent[1]) - y};
    return S_OK;
}

// Raises minimum so the label's text fits. This applies only when the overflow mode is Expand, or
// Wrap on the y axis. The text area grows by span for each unit of control size, so the missing
// amount is divided by span. Example: span 0.5 with 30 units missing raises the minimum to size
// plus 60. Returns false when nothing needs growing or the area cannot grow.
bool LControl::GrowMinimumForText(int32_t axis, const PointD& size, double& minimum)
{
    const int32_t mode = mTextOverflow[axis];
    if (mode != LFontDescriptor::kOverflowExpand && (axis == 0 || mode != LFontDescriptor::kOverflowWrap))
        return false;
    const RCPtr<LLook>& look = GetLook(-1);
    if (!look || !look->GetLabel())
        return false;
    const ConstRCPtr<LLookTextDescriptor> text = look->GetTextDescriptor();
    if (!text)
        return false;
    const LLookTextDescriptor::TextPlacement& place = text->GetPlacement();
    LFontText& label = *look->GetLabel();
    if (axis == 0) {
        const double left = static_cast<double>(place.xRelOffset0) * size.x + place.xAbsOffset0;
        const double right = static_cast<double>(place.xRelOffset1) * size.x + place.xAbsOffset1;
        const double width = std::clamp(right - left, -kTextLimit, kTextLimit);
        // The width is measured on a single line, with word wrap off.
        if (label.GetWordWrap())
            (void)label.SetWordWrap(false);
        const double need = std::ceil(static_cast<double>(label.MeasureTextWidth()) - width);
        const double span = static_cast<double>(place.xRelOffset1) - static_cast<double>(place.xRelOffset0);
        // A text area that does not grow with the control cannot be widened by growing it.
        if (need <= 0.0 || span <= 0.0)
            return false;
        minimum = std::max(minimum, size.x + std::trunc(std::ceil(need / span)));
        const LayoutSizeSpec maximum = mLayout->GetMaxSize(LLayoutDescriptor::kX);
        // When a positive absolute maximum on x (reference 0) is exceeded, the minimum is capped
        // there, and wrapping is switched back on so the text can flow onto more lines.
        if (maximum.reference == 0 && maximum.absolute > 0.0 && minimum > maximum.absolute) {
            minimum = maximum.absolute;
            if (!label.GetWordWrap())
                (void)label.SetWordWrap(true);
        }
        return true;
    }
    const double top = static_cast<double>(place.yRelOffset0) * size.y + place.yAbsOffset0;
    const double bottom = static_cast<double>(place.yRelOffset1) * size.y + place.yAbsOffset1;
    const double height = std::clamp(bottom - top, -kTextLimit, kTextLimit);
    // The text height is measured at the current width, truncated and clamped into the int32
    // range.
    const double width = std::clamp(std::trunc(size.x), -2147483648.0, 2147483647.0);
    const double need = std::ceil(static_cast<double>(label.GetTextHeight(static_cast<int32_t>(width))) -
                                  height);
    const double span = static_cast<double>(place.yRelOffset1) - static_cast<double>(place.yRelOffset0);
    if (need <= 0.0 || span <= 0.0)
        return false;
    minimum = std::max(minimum, size.y + std::trunc(std::ceil(need / span)));
    return true;
}

// Grows the rectangle on each axis while keeping its anchor point fixed. Example: with anchor 0.5,
// extent 40 and an absolute minimum of 60, pos moves back by 10. Limits with reference 0 use their
// absolute value, widened for text. Other limits use the children's extent through
// EvaluateLimitSpec. Returns S_FALSE when something changed, and E_FAIL when the anchor makes the
// growth impossible.
ZQRESULT LControl::ApplyMinimumSize(PointD& position, PointD& size)
{
    if (!mLayout)
        return E_FAIL;
    ZQRESULT result = S_OK;
    bool failed = false;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const double anchor = mLayout->GetPosition(ToAxis(axis)).anchor;
        double& pos = Axis(position, axis);
        double& extent = Axis(size, axis);
        const double point = pos + anchor * extent;
        const LayoutSizeSpec limit = mLayout->GetMinSize(ToAxis(axis));
        if (limit.reference == 0) {
            double minimum = limit.absolute;
            (void)GrowMinimumForText(axis, size, minimum);
            if (minimum > extent) {
                pos -= RoundLayoutValue(anchor * (minimum - extent));
                extent = minimum;
                result = S_FALSE;
            }
            continue;
        }
        if (mChildren.GetCount() == 0)
            continue;
        const double children = GetLimitChildrenExtent(limit, axis);
        // The negated comparison also skips a NaN extent. An extent equal to the current one needs
        // no change.
        if (!(children > 0.0) || children == extent)
            continue;
        const double edge = EvaluateLimitSpec(limit, children, point, static_cast<float>(anchor));
        if (pos > edge) {
            // Growing toward lower coordinates while keeping the anchor point needs a non-zero
            // anchor. Example: with pos 10, extent 10, anchor 0.5 and edge 0, the extent becomes
            // 30 at pos 0, and the anchor point stays at 15.
            if (anchor > 0.0 && anchor <= 1.0) {
                extent += RoundLayoutValue((pos - edge) / anchor);
                pos = edge;
                result = S_FALSE;
            } else {
                failed = true;
            }
        } else if (edge > pos + extent) {
            // Growing the far side needs an anchor below 1. Example: with pos 0, extent 10, anchor
            // 0.5 and edge 20, pos becomes -10 and extent becomes 30.
            if (anchor >= 0.0 && anchor < 1.0) {
                pos -= RoundLayoutValue(anchor * (edge - pos - extent) / (1.0 - anchor));
                extent = RoundLayoutValue(edge) - pos;
                result = S_FALSE;
            } else {
                failed = true;
            }
        }
    }
    return failed ? E_FAIL : result;
}

double LControl::GetLimitChildrenExtent(const LayoutSizeSpec& limit, int32_t axis)
{
    // The name "Children" means all children. Any other name means that single child, and an
    // unknown name gives 0, which turns the limit off.
    if (limit.controlName == WString(u"Children"))
        return GetChildrenExtent(0, static_cast<int32_t>(mChildren.GetCount()) - 1, axis);
    const int32_t index = mChildren.FindByName(limit.controlName);
    return index >= 0 ? GetChildrenExtent(index, index, axis) : 0.0;
}

// This is the counterpart of ApplyMinimumSize, but it never reports failure once a layout exists.
// An absolute limit of 0 means no maximum. Example: with anchor 1, extent 100 and a maximum of 80,
// pos moves forward by 20. Because it runs after the minimum in UpdateLayout, the maximum wins.
ZQRESULT LControl::ApplyMaximumSize(PointD& position, PointD& size)
{
    if (!mLayout)
        return E_FAIL;
    ZQRESULT result = S_OK;
    for (int32_t axis = 0; axis < 2; ++axis) {
        const double anchor = mLayout->GetPosition(ToAxis(axis)).anchor;
        double& pos = Axis(position, axis);
        double& extent = Axis(size, axis);
        const double point = pos + anchor * extent;
        const LayoutSizeSpec limit = mLayout->GetMaxSize(ToAxis(axis));
        if (limit.reference == 0) {
            if (limit.absolute != 0.0 && extent > limit.absolute) {
                pos -= RoundLayoutValue(anchor * (limit.absolute - extent));
                extent = limit.absolute;
                result = S_FALSE;
            }
            continue;
        }
        if (mChildren.GetCount() == 0)
            continue;
        const double children = GetLimitChildrenExtent(limit, axis);
        if (!(children > 0.0) || children == extent)
            continue;
        const double edge = EvaluateLimitSpec(limit, children, point, static_cast<float>(anchor));
        // An edge at or before the position would leave no control; the rectangle is kept then.
        if (edge > pos && pos + extent > edge) {
            pos += RoundLayoutValue(anchor * (pos + extent - edge));
            extent = RoundLayoutValue(edge) - pos;
            result = S_FALSE;
        }
    }
    return result;
}

double LControl::GetChildrenExtent(int32_t first, int32_t last, int32_t axis)
{
    // An empty or reversed range reaches nothing.
    if (first < 0 || first > last)
        return 0.0;
    const RectD client = GetLookClientRect(-1);
    const double scroll = Axis(mScrollOffset, axis);
    const double clientOrigin = axis == 0 ? client.x : client.y;
    double extent = 0.0;
    // Finds the farthest child end in this control's coordinates: the client origin is added and
    // the scroll offset removed. In ranges of several children, unclipped children do not count,
    // but a single named child always does.
    for (int32_t i = last; i >= first; --i) {
        const ControlRCPtr& child = mChildren.GetAt(static_cast<uint32_t>(i), kInsertionOrder);
        if (first != last && !ClipFlag(*child))
            continue;
        double edge = (axis == 0 ? child->mRect.x : child->mRect.y) - scroll + clientOrigin;
        if (IsDocked(*child, axis))
            edge -= scroll;
        edge += axis == 0 ? child->mRect.width : child->mRect.height;
        extent = std::max(extent, edge);
    }
    const RCPtr<LLook>& look = GetLook(-1);
    // The look's border beyond the client area is added. Example: with a look size of 100 and a
    // client rect at x 5 with width 90, 5 is added.
    if (extent > kEpsilon && look) {
        const RectL& lookClient = look->GetClientRect();
        const PointL lookSize = look->GetSize();
        extent += axis == 0 ? static_cast<double>(lookSize.x) - lookClient.width - lookClient.x
                            : static_cast<double>(lookSize.y) - lookClient.height - lookClient.y;
    }
    return extent;
}

// --- Layout pass ------------------------------------------------------------------------------------

ZQRESULT LControl::UpdateLayout()
{
    // A child is laid out in its parent's frames. A top-level control uses a root window instead:
    // its own, or else the application's first root window while it is not yet created. The outer
    // frame is the virtual screen rect shifted by minus the client origin, and the cursor gives
    // the reference point for named references.
    if (!mLayout)
        return E_FAIL;
    RectD rect;
    if (mParent) {
        (void)ComputeLayoutRect(mLayout.Get(), mParent.Get(), {}, {}, {}, rect);
    } else {
        if (mCreated && !mRootWindow)
            return E_FAIL;
        LFrameworkApp* app = LFrameworkApp::GetInstance();
        RCPtr<LRootWindow> rootWindow = mRootWindow;
        if (!rootWindow && app && app->GetRootWindowCount() > 0)
            rootWindow = app->GetRootWindow(0);
        if (!rootWindow)
            return E_FAIL;
        const RectL client = rootWindow->GetClientRect();
        RectD outer = app ? app->GetVirtualScreenRect().ToDouble() : RectD{};
        outer.x = -static_cast<double>(client.x);
        outer.y = -static_cast<double>(client.y);
        const PointL clientSize =
            PointD{static_cast<double>(client.width), static_cast<double>(client.height)}.Round();
        PointD reference;
        if (app) {
            const PointL cursor = app->GetCursorPosition();
            reference = {static_cast<double>(cursor.x) - client.x, static_cast<double>(cursor.y) - client.y};
        }
        (void)ComputeLayoutRect(mLayout.Get(), nullptr, outer,
                                {static_cast<double>(clientSize.x), static_cast<double>(clientSize.y)},
                                reference, rect);
    }
    // The minimum is applied before the maximum, so the maximum decides when the two conflict.
    PointD position{rect.x, rect.y};
    PointD size{rect.width, rect.height};
    (void)ApplyMinimumSize(position, size);
    (void)ApplyMaximumSize(position, size);
    rect = {position.x, position.y, size.x, size.y};
    rect.Normalize();
    return ApplyLayoutRect({rect.x, rect.y}, {rect.width, rect.height});
}

ZQRESULT LControl::ApplyLayoutRect(const PointD& position, const PointD& size)
{
    // An unchanged rectangle returns S_FALSE. The sibling loop below relies on that to stop.
    if (position.x == mRect.x && position.y == mRect.y && size.x == mRect.width && size.y == mRect.height)
        return S_FALSE;
    // Keeps the control alive while its parent and siblings react.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    BeginRectChange();
    const bool sizeChanged = std::fabs(size.x - mRect.width) >= kSizeChange ||
                             std::fabs(size.y - mRect.height) >= kSizeChange;
    const bool clip = ClipFlag(*this);
    const RectD before{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&before, clip);
    if (mUnclippedDescendants > 0)
        InvalidateUnclippedSubtree();

    mRect = {position.x, position.y, size.x, size.y};
    const PointL rounded = size.Round();
    for (const RCPtr<LLook>& look : mLooks) {
        if (look)
            (void)look->SetSize(rounded);
    }

    // Children are resized only once per nested change. ProcessChildLayoutChange checks the same
    // flag, so a parent that depends on its children lays itself out once, after all of them,
    // instead of once per child.
    if (sizeChanged && !mChildLayoutInProgress) {
        mChildLayoutInProgress = true;
        for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
            const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
            (void)child->WindowResized(SizeL{rounded.x, rounded.y});
        }
        if (mDependsOnChildren)
            (void)UpdateLayout();
        mChildLayoutInProgress = false;
    }

    if (mParent) {
        const ControlRCPtr parent = mParent;
        const int32_t index = parent->IndexOfChild(this, kInsertionOrder);
        if (index >= 0) {
            // Later siblings may refer to this control, so they are laid out again in order. A
            // sibling that changed has already walked the rest in its own ApplyLayoutRect, so the
            // loop stops there.
            for (uint32_t i = static_cast<uint32_t>(index) + 1; i < parent->mChildren.GetCount(); ++i) {
                const ControlRCPtr sibling = parent->mChildren.GetAt(i, kInsertionOrder);
                if (sibling->UpdateLayout() != S_FALSE)
                    break;
            }
        }
        parent->ProcessChildLayoutChange(self ? self : ControlRCPtr());
    } else if (mRootWindow) {
        // The root window takes the new rounded size at its current client origin.
        const RectL client = mRootWindow->GetClientRect();
        (void)mRootWindow->SetWindowRect({client.x, client.y, rounded.x, rounded.y});
    }

    // A collapsed or NaN-sized control cannot keep the focus, so it moves to the parent.
    if ((!(mRect.width > 0.0) || !(mRect.height > 0.0)) && mParent && (mHasFocus || mContainsFocus))
        (void)mParent->SetFocus(true);

    const RectD after{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&after, clip);
    if (mUnclippedDescendants > 0)
        InvalidateUnclippedSubtree();
    EndRectChange();
    return S_OK;
}

// Only controls that depend on their parent react. If a top-level control's size stayed the same
// but differs from the window's new size, the window is set back to the control's size. Example: a
// fixed 800x600 control pushes a window resized to 900x600 back to 800x600.
ZQRESULT LControl::WindowResized(const SizeL& size)
{
    if (!mDependsOnParent)
        return S_OK;
    const PointL before = PointD{mRect.width, mRect.height}.Round();
    (void)UpdateLayout();
    if (mParent)
        return S_OK;
    const PointL after = PointD{mRect.width, mRect.height}.Round();
    if (after == before && (after.x != size.width || after.y != size.height) && mRootWindow) {
        const RectL client = mRootWindow->GetClientRect();
        (void)mRootWindow->SetWindowRect({client.x, client.y, after.x, after.y});
    }
    return S_OK;
}

void LControl::ProcessChildLayoutChange(const ControlRCPtr& child)
{
    if (mDependsOnChildren && !mChildLayoutInProgress)
        (void)UpdateLayout();
    ProcessChildRectChange(child);
}

void LControl::BeginRectChange()
{
    // The client rect is saved so that EndRectChange can tell whether the draw cache must be
    // resized. The pending flag keeps ProcessChildRectChange from invalidating children during the
    // change.
    mSavedClientRect = GetLookClientRect(-1);
    mRectChangePending = true;
}

void LControl::EndRectChange()
{
    mRectChangePending = false;
    if (!mDrawCacheEnabled)
        return;
    // The cache is resized only when the client size moved by kSizeChange or more.
    const RectD client = GetLookClientRect(-1);
    if (std::fabs(client.width - mSavedClientRect.width) >= kSizeChange ||
        std::fabs(client.height - mSavedClientRect.height) >= kSizeChange)
        (void)ResizeDrawCache();
}

void LControl::ProcessChildRectChange(const ControlRCPtr& child)
{
    if (!mDrawCacheEnabled || !child)
        return;
    const bool docked = IsDocked(*child, 0) || IsDocked(*child, 1);
    // Undocked children are skipped while a scroll or rect change is pending, since those repaint
    // the content themselves. Docked children are always invalidated.
    if (!docked && (mScrollChanging[0] || mScrollChanging[1] || mRectChangePending))
        return;
    const RectL rect = child->mRect.Round();
    const PointL scroll = mScrollOffset.Round();
    const RectD moved{static_cast<double>(rect.x) + scroll.x, static_cast<double>(rect.y) + scroll.y,
                      static_cast<double>(rect.width), static_cast<double>(rect.height)};
    (void)InvalidateContentRect(moved, false);
}

// --- Layout records ---------------------------------------------------------------------------------

ZQRESULT LControl::GetLayout(int32_t axis, LayoutPositionSpec& position, LayoutSizeSpec& size) const
{
    // An axis other than 0 or 1, or a missing layout, gives E_INVALIDARG.
    if ((axis != 0 && axis != 1) || !mLayout)
        return E_INVALIDARG;
    position = mLayout->GetPosition(ToAxis(axis));
    size = mLayout->GetSize(ToAxis(axis));
    return S_OK;
}

ZQRESULT LControl::SetLayout(int32_t axis, const LayoutPositionSpec& position, const LayoutSizeSpec& size)
{
    // The descriptor is created on first use.
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    if (axis == 0 || axis == 1) {
        // A change in docking is counted on the parent's child list.
        if (mParent && mLayout->GetPosition(ToAxis(axis)).docked != position.docked)
            mParent->mChildren.IncrementChangeCount();
        mLayout->SetPosition(ToAxis(axis), position);
        mLayout->SetSize(ToAxis(axis), size);
    }
    (void)UpdateLayout();
    LayoutPositionSpec storedPosition;
    LayoutSizeSpec storedSize;
    // With an invalid axis, the layout still runs, and the result is S_FALSE. S_OK means the
    // stored records equal the requested ones after UpdateLayout.
    if (GetLayout(axis, storedPosition, storedSize) != S_OK)
        return S_FALSE;
    return SamePosition(storedPosition, position) && SameSize(storedSize, size) ? S_OK : S_FALSE;
}

ZQRESULT LControl::SetPlacement(const LayoutPositionSpec& xPosition, const LayoutSizeSpec& xSize,
                                const LayoutPositionSpec& yPosition, const LayoutSizeSpec& ySize)
{
    // Both axes are stored before a single layout pass, so neither axis is laid out against a
    // half-updated record.
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    if (mParent && (mLayout->GetPosition(LLayoutDescriptor::kX).docked != xPosition.docked ||
                    mLayout->GetPosition(LLayoutDescriptor::kY).docked != yPosition.docked))
        mParent->mChildren.IncrementChangeCount();
    mLayout->SetPosition(LLayoutDescriptor::kX, xPosition);
    mLayout->SetSize(LLayoutDescriptor::kX, xSize);
    mLayout->SetPosition(LLayoutDescriptor::kY, yPosition);
    mLayout->SetSize(LLayoutDescriptor::kY, ySize);
    (void)UpdateLayout();
    return SamePosition(mLayout->GetPosition(LLayoutDescriptor::kX), xPosition) &&
                   SameSize(mLayout->GetSize(LLayoutDescriptor::kX), xSize) &&
                   SamePosition(mLayout->GetPosition(LLayoutDescriptor::kY), yPosition) &&
                   SameSize(mLayout->GetSize(LLayoutDescriptor::kY), ySize)
               ? S_OK
               : S_FALSE;
}

ZQRESULT LControl::GetSizeLimits(int32_t axis, LayoutSizeSpec& minimum, LayoutSizeSpec& maximum) const
{
    if ((axis != 0 && axis != 1) || !mLayout)
        return E_INVALIDARG;
    minimum = mLayout->GetMinSize(ToAxis(axis));
    maximum = mLayout->GetMaxSize(ToAxis(axis));
    return S_OK;
}

ZQRESULT LControl::SetSizeLimits(int32_t axis, const LayoutSizeSpec& minimum, const LayoutSizeSpec& maximum)
{
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    // Invalid axes store nothing but still trigger a layout pass.
    if (axis == 0 || axis == 1) {
        mLayout->SetMinSize(ToAxis(axis), minimum);
        mLayout->SetMaxSize(ToAxis(axis), maximum);
    }
    (void)UpdateLayout();
    LayoutSizeSpec storedMinimum;
    LayoutSizeSpec storedMaximum;
    if (GetSizeLimits(axis, storedMinimum, storedMaximum) != S_OK)
        return S_FALSE;
    return SameLimit(storedMinimum, minimum) && SameLimit(storedMaximum, maximum) ? S_OK : S_FALSE;
}

// --- Extents ----------------------------------------------------------------------------------------

double LControl::GetNaturalExtent(int32_t axis)
{
    // Measurement is needed when the minimum refers to children (reference 1), the size refers to
    // something beyond the control itself, the relative part is non-zero, or the label's overflow
    // is set to anything other than clip. Otherwise the absolute size is the natural extent.
    LayoutPositionSpec position;
    LayoutSizeSpec size;
    if (GetLayout(axis, position, size) != S_OK)
        return 0.0;
    bool measure = mLayout->GetMinSize(ToAxis(axis)).reference == 1 ||
                   size.reference > LLayoutDescriptor::kSizeSelf || size.relative != 0.0f;
    if (!measure) {
        RCPtr<LLookTextDescriptor> text;
        GetLabelTextDescriptor(text);
        if (text && text->GetFont()) {
            const int32_t overflow = axis == 0 ? text->GetFont()->GetXOverflow()
                                               : text->GetFont()->GetYOverflow();
            measure = overflow != LFontDescriptor::kOverflowClip &&
                      overflow != LFontDescriptor::kOverflowNotSet;
        }
    }
    if (!measure)
        return size.absolute;
    LayoutSizeSpec self;
    self.reference = LLayoutDescriptor::kSizeSelf;
    self.absolute = 0.0;
    (void)SetLayout(axis, position, self);
    const double natural = axis == 0 ? mRect.width : mRect.height;
    (void)SetLayout(axis, position, size);
    return natural;
}

PointD LControl::GetNaturalSize()
{
    return {GetNaturalExtent(0), GetNaturalExtent(1)};
}

double LControl::GetMaximumExtent(int32_t axis)
{
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    if (GetSizeLimits(axis, minimum, maximum) != S_OK)
        return 0.0;
    // An absolute maximum is returned as stored, with 0 meaning no maximum. Any other limit
    // reports the current extent.
    if (maximum.reference == 0)
        return maximum.absolute;
    return axis == 0 ? mRect.width : mRect.height;
}

PointD LControl::GetMaximumSize()
{
    return {GetMaximumExtent(0), GetMaximumExtent(1)};
}

// --- Coordinates ------------------------------------------------------------------------------------

PointD LControl::GetRootPosition() const
{
    // Adds each ancestor's origin and client offset and removes its scroll offset, up to the top
    // of the tree.
    PointD position{mRect.x, mRect.y};
    for (const LControl* ancestor = mParent.Get(); ancestor; ancestor = ancestor->mParent.Get()) {
        const RectD client = ancestor->GetLookClientRect(-1);
        position.x += client.x - ancestor->mScrollOffset.x + ancestor->mRect.x;
        position.y += client.y - ancestor->mScrollOffset.y + ancestor->mRect.y;
    }
    return position;
}

ZQRESULT LControl::GetRootOffset(PointD& out) const
{
    const PointD position = GetRootPosition();
    out = {-position.x, -position.y};
    return S_OK;
}

bool LControl::GetChildrenBounds(RectD& out)
{
    // Bounds of the undocked children, using rounded rectangles. The edges are summed in int64 so
    // that x plus width cannot overflow. With no undocked child, out stays empty and the result is
    // false.
    out = {};
    bool found = false;
    int64_t left = 0;
    int64_t top = 0;
    int64_t right = 0;
    int64_t bottom = 0;
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
        const ControlRCPtr& child = mChildren.GetAt(i, kInsertionOrder);
        if (IsDocked(*child, 0) || IsDocked(*child, 1))
            continue;
        const RectL rect = child->mRect.Round();
        const int64_t childRight = static_cast<int64_t>(rect.x) + rect.width;
        const int64_t childBottom = static_cast<int64_t>(rect.y) + rect.height;
        if (!found) {
            left = rect.x;
            top = rect.y;
            right = childRight;
            bottom = childBottom;
            found = true;
            continue;
        }
        left = std::min<int64_t>(left, rect.x);
        top = std::min<int64_t>(top, rect.y);
        right = std::max(right, childRight);
        bottom = std::max(bottom, childBottom);
    }
    if (found)
        out = {static_cast<double>(left), static_cast<double>(top), static_cast<double>(right - left),
               static_cast<double>(bottom - top)};
    return found;
}

}  // namespace ZQ
