// ZQ::LControl: the drag of a control with a drag mode: start record, move, resize, pan, drag and drop, edge auto-scroll, end.
#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinCursorKeys.h"

namespace ZQ {

namespace {

// Auto-scroll zones reach this far into the visible area.
constexpr double kZone = 30.0;
// Pixels per second of auto-scroll per pixel of depth into a zone.
constexpr double kSpeedPerPixel = 15.0;
// Bounds both pointer coordinates before they enter the drag arithmetic.
constexpr double kPointLimit = 4503599627370496.0;

// Resize-edge bits of mDragParameter; bits 0x1 and 0x2 select the x and y axis for moves and
// auto-scroll.
enum Edge : int32_t { kEdgeRight = 0x4, kEdgeLeft = 0x8, kEdgeTop = 0x10, kEdgeBottom = 0x20 };

// Axis 0 is x and any other value is y; this form returns a reference so one coordinate can be
// written.
double& Axis(PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

double Axis(const PointD& point, int32_t axis)
{
    return axis == 0 ? point.x : point.y;
}

// Per axis at most one edge zone is active: its direction (+1 far edge, -1 near edge) and depth.
struct ScrollZone {
    int32_t direction[2] = {0, 0};
    double depth[2] = {0.0, 0.0};
    bool Any() const { return direction[0] != 0 || direction[1] != 0; }
};

}  // namespace

// Records the start state when a left drag begins: the size in slots 0 and 1, the parent's scroll
// offset, and per axis the layout's absolute position (slots 2 and 3) and size (slots 4 and 5).
// Mode 1 first stops clipping to the parent and docks each undocked axis at its current place,
// remembering which axes were docked so ProcessDragEnd can undo it.
void LControl::BeginDrag()
{
    if (!mLeftDragging)
        return;
    const PointD parentScroll = mParent ? mParent->GetScrollOffset() : PointD{};
    mDragStartState[0] = mRect.width;
    mDragStartState[1] = mRect.height;
    mDragStartScroll = parentScroll;
    if (mDragMode == 1) {
        mDropTarget = nullptr;
        mDragWasUnclipped = mLayout && !mLayout->GetClip();
        (void)SetClipToParent(false);
        bool* const docked[2] = {&mDragDockedX, &mDragDockedY};
        for (int32_t axis = 0; axis < 2; ++axis) {
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            if (GetLayout(axis, position, size) != S_OK)
                continue;
            *docked[axis] = position.docked;
            if (!position.docked) {
                position.docked = true;
                // Example: a rectangle x of 120 with a parent scroll of 40 docks at 80.
                position.absolute = (axis == 0 ? mRect.x : mRect.y) - Axis(parentScroll, axis);
                (void)SetLayout(axis, position, size);
            }
        }
    }
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetLayout(axis, position, size) != S_OK)
            continue;
        mDragStartState[2 + axis] = position.absolute;
        mDragStartState[4 + axis] = size.absolute;
    }
}

// Repeats the recording done in BeginDrag, but first moves the press point by mDragRebase and
// leaves clipping and docking alone, so the drag continues from the current place.
void LControl::RebaseDragStart()
{
    mPressPoint.x += mDragRebase.x;
    mPressPoint.y += mDragRebase.y;
    mDragStartState[0] = mRect.width;
    mDragStartState[1] = mRect.height;
    mDragStartScroll = mParent ? mParent->GetScrollOffset() : PointD{};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetLayout(axis, position, size) != S_OK)
            continue;
        mDragStartState[2 + axis] = position.absolute;
        mDragStartState[4 + axis] = size.absolute;
    }
}

// Turns a pointer position, in this control's coordinates, into a new layout or scroll offset
// according to mDragMode. It then starts or stops auto-scroll on the parent, or on the drop target
// in mode 1, and finally adjusts child layout.
ZQRESULT LControl::ProcessDragMove(const RCPtr<LPointWithModifiersParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    const ControlRCPtr self(this);
    mDragMoved = true;
    const PointD p{std::clamp(static_cast<double>(param->x), -kPointLimit, kPointLimit),
                   std::clamp(static_cast<double>(param->y), -kPointLimit, kPointLimit)};
    const PointD rootPosition = GetRootPosition();
    const PointD rootPointer{p.x + rootPosition.x, p.y + rootPosition.y};
    // d is the control's position moved by the pointer's offset from the press point. Example:
    // rectangle x 100, press at 10 and pointer at 25 give d.x 115.
    PointD d{mRect.x + p.x - mPressPoint.x, mRect.y + p.y - mPressPoint.y};
    const ControlRCPtr parent = mParent;
    const PointD parentScroll = parent ? parent->GetScrollOffset() : PointD{};
    const int32_t mode = mDragMode;
    const int32_t bits = mDragParameter;
    ScrollZone zone;

    // Modes 2 to 5 clamp d to the drag limits, which start as the parent's visible client area
    // offset by the press point and may be changed by GetDragLimits.
    if (mode >= 2 && mode <= 5 && parent) {
        const RectD client = parent->GetClientRect();
        const RectD visible{parentScroll.x, parentScroll.y, client.width, client.height};
        RectD limits = visible;
        GetDragLimits(limits);
        PointD minimum{limits.x - mPressPoint.x, limits.y - mPressPoint.y};
        PointD maximum{limits.x + limits.width - mPressPoint.x, limits.y + limits.height - mPressPoint.y};
        // In the resize modes, the limit on the moving edge is pulled in so the size stays at
        // least 1. Example: with start width 50, a right edge whose minimum is -80 gets -49.
        if (mode >= 4) {
            // A resized control keeps at least one pixel.
            const double startWidth = mDragStartState[0];
            const double startHeight = mDragStartState[1];
            if ((bits & kEdgeRight) && minimum.x <= -startWidth)
                minimum.x = 1.0 - startWidth;
            if ((bits & kEdgeLeft) && maximum.x >= startWidth)
                maximum.x = startWidth - 1.0;
            if ((bits & kEdgeBottom) && minimum.y <= -startHeight)
                minimum.y = 1.0 - startHeight;
            if ((bits & kEdgeTop) && maximum.y >= startHeight)
                maximum.y = startHeight - 1.0;
        }
        // Modes 3 and 5 compute edge zones. The pointer, in parent content coordinates, picks the
        // near or far half, and a zone becomes active when d reaches inside it. Example: limits
        // ending 10 pixels beyond the visible far edge give a 20-pixel zone; 30 or more give none.
        if (mode == 3 || mode == 5) {
            PointD q = p;
            parent->MapPointFrom(*this, q);
            q.x += parentScroll.x;
            q.y += parentScroll.y;
            const int32_t axisBits[2] = {0x1 | kEdgeRight | kEdgeLeft, 0x2 | kEdgeBottom | kEdgeTop};
            for (int32_t axis = 0; axis < 2; ++axis) {
                const double vOrigin = axis == 0 ? visible.x : visible.y;
                const double vSize = axis == 0 ? visible.width : visible.height;
                const double lOrigin = axis == 0 ? limits.x : limits.y;
                const double lSize = axis == 0 ? limits.width : limits.height;
                const double press = Axis(mPressPoint, axis);
                const double dAxis = Axis(d, axis);
                const bool enabled = (bits & axisBits[axis]) != 0;
                if (Axis(q, axis) > vOrigin + 0.5 * vSize) {
                    const double z = std::clamp(
                        std::trunc(vOrigin + vSize) - std::trunc(lOrigin + lSize) + kZone, 0.0, kZone);
                    const double bound = vOrigin + vSize - press;
                    if (dAxis >= bound - z && enabled) {
                        zone.direction[axis] = 1;
                        zone.depth[axis] = dAxis - (bound - z);
                    }
                } else {
                    const double z = std::clamp(kZone - std::trunc(std::trunc(vOrigin) - lOrigin), 0.0,
                                                kZone);
                    const double bound = vOrigin - press;
                    if (bound + z >= dAxis && enabled) {
                        zone.direction[axis] = -1;
                        zone.depth[axis] = bound + z - dAxis;
                    }
                }
            }
        }
        // A clamped axis also drops its zone, so reaching a limit stops auto-scroll on that axis.
        for (int32_t axis = 0; axis < 2; ++axis) {
            double& value = Axis(d, axis);
            const double low = Axis(minimum, axis);
            const double high = Axis(maximum, axis);
            if (value < low || value > high) {
                value = value < low ? low : high;
                zone.direction[axis] = 0;
                zone.depth[axis] = 0.0;
            }
        }
        // Kept for RebaseDragStart; in modes 6 and up it serves as the previous d.
        mDragRebase = d;
    }

    // The placement goes into the layout; a docked axis takes the scroll since the start off again.
    const auto correction = [&](int32_t axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (GetLayout(axis, position, size) == S_OK && position.docked)
            return Axis(parentScroll, axis) - Axis(mDragStartScroll, axis);
        return 0.0;
    };
    // Modes 1 to 3 move along the axes selected by bits 0x1 and 0x2. Modes 4 and 5 move the
    // selected edge, and the near edge shifts position and shrinks size together. Example: start
    // position 20, size 100 and d 5 on the left edge give position 25 - c and size 95.
    if (mode >= 1 && mode <= 5) {
        for (int32_t axis = 0; axis < 2; ++axis) {
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            if (GetLayout(axis, position, size) != S_OK)
                continue;
            const double dAxis = Axis(d, axis);
            const double startPosition = mDragStartState[2 + axis];
            const double startSize = mDragStartState[4 + axis];
            const double c = correction(axis);
            bool write = false;
            if (mode <= 3) {
                if (bits & (axis == 0 ? 0x1 : 0x2)) {
                    position.absolute = dAxis + startPosition - c;
                    write = true;
                }
            } else {
                const int32_t farEdge = axis == 0 ? kEdgeRight : kEdgeBottom;
                const int32_t nearEdge = axis == 0 ? kEdgeLeft : kEdgeTop;
                if (bits & farEdge) {
                    size.absolute = dAxis + startSize;
                    write = true;
                } else if (bits & nearEdge) {
                    position.absolute = dAxis + startPosition - c;
                    size.absolute = startSize - dAxis;
                    write = true;
                }
            }
            if (write)
                (void)SetLayout(axis, position, size);
        }
    }

    // Modes 6 and up pan: the scroll offset moves by the previous d minus the new d, clamped to
    // the client extent. Bits 3 allow both axes, 1 only x and 2 only y. Example: a delta of 10
    // over 0.05 s gives 200 px/s, or 150 when averaged with a prior 100.
    if (mode >= 6) {
        // Unsigned difference: the wrap of the millisecond clock changes nothing.
        const double dt = static_cast<double>(mLastMoveTime - mPreviousMoveTime) / 1000.0;
        if (dt > 0.0) {
            const RectD extent = GetClientExtent(0);
            PointD offset = mScrollOffset;
            bool moved = false;
            for (int32_t axis = 0; axis < 2; ++axis) {
                const double delta = Axis(mDragRebase, axis) - Axis(d, axis);
                double& velocity = Axis(mReleaseVelocity, axis);
                velocity = (velocity == 0.0 || dt >= 0.2) ? delta / dt : 0.5 * (delta / dt) + 0.5 * velocity;
                const bool allowed = bits == 3 || bits == axis + 1;
                if (allowed && delta != 0.0) {
                    const double low = axis == 0 ? extent.x : extent.y;
                    const double high = low + (axis == 0 ? extent.width : extent.height);
                    Axis(offset, axis) = std::clamp(Axis(offset, axis) + delta, low, std::max(low, high));
                    moved = true;
                }
            }
            if (moved)
                (void)SetScrollOffset(offset);
        }
        mDragRebase = d;
    }

    // The parent auto-scrolls by default; in mode 1 the drop target does so instead.
    ControlRCPtr scroller = parent;
    if (mode == 1) {
        const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
        ControlRCPtr candidate;
        if (rootWindow) {
            ControlRCPtr hit;
            PointL local;
            // The dragged control is left out of the hit test, so the control beneath it is found.
            mExcludedFromHitTest = true;
            rootWindow->FindControlAtPoint(hit, rootPointer.Round(), local, false);
            mExcludedFromHitTest = false;
            if (hit)
                (void)hit->FindAcceptingControl(candidate, self, rootPointer);
        }
        const auto showCursor = [&](SkinCursor key) {
            if (rootWindow)
                (void)rootWindow->SetCursor(GetApplicationCursor(SkinCursorKey(key)));
        };
        // When the target changes, the old one stops auto-scrolling and gets Hook35, while the new
        // one gets Hook33 and Hook34 with the move cursor. Staying over the same target repeats
        // Hook34, and having no target shows the no-drop cursor.
        if (candidate.Get() != mDropTarget.Get()) {
            if (const ControlRCPtr old = mDropTarget) {
                (void)old->StopAutoScroll(0);
                (void)old->StopAutoScroll(1);
                old->Hook35(self);
            }
            mDropTarget = candidate;
            if (candidate) {
                showCursor(SkinCursor::DropMove);
                candidate->Hook33(self);
                candidate->Hook34(self);
            } else {
                showCursor(SkinCursor::NoDrop);
            }
        } else if (mDropTarget) {
            mDropTarget->Hook34(self);
        } else {
            showCursor(SkinCursor::NoDrop);
        }
        if (const ControlRCPtr target = mDropTarget) {
            scroller = target;
            // The bits from QueryHook29 select which of the target's edges may auto-scroll. The
            // pointer is mapped into the target's scrolled client coordinates and tested against a
            // band kZone wide inside the visible area. Example: visible width 200 at scroll 0 with
            // the pointer at 185 gives depth 15.
            const int32_t edges = target->QueryHook29(0);
            if (edges != 0) {
                const PointD origin = target->GetRootPosition();
                const RectD client = target->GetLookClientRect(-1);
                const PointD scroll = target->GetScrollOffset();
                const PointD q{rootPointer.x - origin.x - client.x + scroll.x,
                               rootPointer.y - origin.y - client.y + scroll.y};
                const RectD area = target->GetClientRect();
                for (int32_t axis = 0; axis < 2; ++axis) {
                    const double low = Axis(scroll, axis);
                    const double high = low + (axis == 0 ? area.width : area.height);
                    const double value = Axis(q, axis);
                    if (value > high - kZone && (edges & (axis == 0 ? kEdgeRight : kEdgeBottom))) {
                        zone.direction[axis] = 1;
                        zone.depth[axis] = value - (high - kZone);
                    } else if (value < low + kZone && (edges & (axis == 0 ? kEdgeLeft : kEdgeTop))) {
                        zone.direction[axis] = -1;
                        zone.depth[axis] = low + kZone - value;
                    }
                }
            }
        }
    }

    if (scroller) {
        if (!zone.Any()) {
            (void)scroller->StopAutoScroll(0);
            (void)scroller->StopAutoScroll(1);
        } else {
            const RectD extent = scroller->GetClientExtent(0);
            for (int32_t axis = 0; axis < 2; ++axis) {
                if (zone.direction[axis] == 0) {
                    (void)scroller->StopAutoScroll(axis);
                    continue;
                }
                // Speed grows with depth: depth 15 gives (15 + 1) × 15 = 240 pixels per second,
                // signed by direction.
                const double speed = (zone.depth[axis] + 1.0) * kSpeedPerPixel * zone.direction[axis];
                const double minimum = axis == 0 ? extent.x : extent.y;
                // The extent's far end is passed before its near end.
                const double maximum = minimum + (axis == 0 ? extent.width : extent.height);
                (void)scroller->StartAutoScroll(axis, speed, maximum, minimum, self);
            }
        }
    }

    AdjustChildLayout();
    // mDragMoved is true only during this call.
    mDragMoved = false;
    return S_OK;
}

// Ends the drag. Other modes only stop the parent's auto-scroll. Mode 1 restores the arrow cursor
// and clipping, undocks the axes BeginDrag docked by adding the parent scroll back, and hands the
// control to the drop target through Hook36 and then Hook35.
void LControl::ProcessDragEnd()
{
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    if (mDragMode != 1) {
        if (const ControlRCPtr parent = mParent) {
            (void)parent->StopAutoScroll(0);
            (void)parent->StopAutoScroll(1);
        }
        return;
    }
    if (const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr())
        (void)rootWindow->SetCursor(GetApplicationCursor(WString(u"UI_CURSOR_ARROW")));
    // Clipping returns only when it was on before the drag.
    if (!mDragWasUnclipped)
        (void)SetClipToParent(true);
    const PointD parentScroll = mParent ? mParent->GetScrollOffset() : PointD{};
    const bool docked[2] = {mDragDockedX, mDragDockedY};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        if (docked[axis] || GetLayout(axis, position, size) != S_OK)
            continue;
        position.docked = false;
        // Reverses the docking in BeginDrag: a position of 80 with a scroll of 40 becomes 120.
        position.absolute += Axis(parentScroll, axis);
        (void)SetLayout(axis, position, size);
    }
    if (const ControlRCPtr target = mDropTarget) {
        (void)target->StopAutoScroll(0);
        (void)target->StopAutoScroll(1);
        // The target takes the dropped control; what it answers changes nothing here.
        (void)target->Hook36(self);
        target->Hook35(self);
        mDropTarget = nullptr;
    }
}

}  // namespace ZQ
