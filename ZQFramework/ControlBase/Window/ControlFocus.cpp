// ZQ::LControl: which controls may hold the keyboard focus, and how the focus moves between them.
#include <cstdint>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"

namespace ZQ {

bool LControl::IsShownAndEnabled() const
{
    return IsVisible(true) && IsEnabled(true);
}

bool LControl::IsNotFocusable(bool includeAncestors) const
{
    if (!includeAncestors)
        return mNotFocusable;
    // Walks up from this control. A control with mIgnoreAncestorsNotFocusable still counts its own
    // flag, but the climb stops there, so a non-focusable grandparent does not matter.
    for (const LControl* control = this; control; control = control->mParent.Get()) {
        if (control->mNotFocusable)
            return true;
        if (control->mIgnoreAncestorsNotFocusable)
            break;
    }
    return false;
}

bool LControl::HasFocusableDescendant()
{
    // A hidden, disabled or non-focusable control hides its whole subtree from focus.
    if (!IsShownAndEnabled() || mNotFocusable)
        return false;
    for (uint32_t i = GetChildCount(); i-- > 0;) {
        const ControlRCPtr child = GetChildAt(i);
        // The recursion covers the entire subtree, and the walk stops at the first child that can
        // hold or pass focus.
        if (child && (child->CanTakeFocus() || child->HasFocusableDescendant()))
            return true;
    }
    return false;
}

bool LControl::CanTakeFocus()
{
    // A control with focusable descendants never takes focus itself, so focus always lands on a
    // leaf below it.
    if (!IsShownAndEnabled() || HasFocusableDescendant() || mNotFocusable)
        return false;
    return !mParent || mIgnoreAncestorsNotFocusable || !mParent->IsNotFocusable(true);
}

const ControlRCPtr& LControl::GetFocusedChild()
{
    // Children are scanned from last to first, and the first one that holds focus or lies on the
    // focus path is returned.
    for (uint32_t i = GetChildCount(); i-- > 0;) {
        const ControlRCPtr& child = GetChildAt(i);
        if (child && (child->mHasFocus || child->mContainsFocus))
            return child;
    }
    return GetNullControl();
}

namespace {

bool CanHoldOrPass(LControl& control)
{
    return control.CanTakeFocus() || control.HasFocusableDescendant();
}

}  // namespace

ControlRCPtr LControl::FindFocusableChild(bool first)
{
    const uint32_t count = GetChildCount();
    if (count == 0)
        return nullptr;
    // The search starts at the first or last child in tab order; GetNextTabControl wraps around,
    // and the loop stops when it returns to the start or gets null.
    const ControlRCPtr start = GetChildAt(first ? 0 : count - 1, kTabOrder);
    if (CanHoldOrPass(*start))
        return start;
    ControlRCPtr next = GetNextTabControl(start, !first);
    while (next && next.Get() != start.Get()) {
        if (CanHoldOrPass(*next))
            return next;
        next = GetNextTabControl(next, !first);
    }
    return nullptr;
}

ControlRCPtr LControl::GetFirstFocusableChild()
{
    return FindFocusableChild(true);
}

ControlRCPtr LControl::GetLastFocusableChild()
{
    return FindFocusableChild(false);
}

ZQRESULT LControl::SetFocus(bool fromStart)
{
    const RCPtr<LRootWindow> root = GetRootWindowPtr();
    const ControlRCPtr owner = root ? root->GetFocusControl() : nullptr;
    // The current focus owner can veto the move, unless this control already has the focus.
    if (!mHasFocus && owner && !owner->CanReleaseFocus())
        return E_FAIL;
    if (mHasFocus && CanTakeFocus())
        return S_OK;
    const bool hasFocusable = HasFocusableDescendant();
    // A container already on the focus path re-enters through its child on that path, so focus
    // returns to where it was.
    if (hasFocusable && mContainsFocus) {
        const ControlRCPtr focused = GetFocusedChild();
        if (!focused)
            return E_FAIL;
        if (CanHoldOrPass(*focused))
            return focused->SetFocus(fromStart);
    }
    if (hasFocusable) {
        // Otherwise focus descends through the first or last focusable child, according to
        // fromStart, until it reaches a leaf.
        const ControlRCPtr child = fromStart ? GetFirstFocusableChild() : GetLastFocusableChild();
        return child ? child->SetFocus(fromStart) : E_FAIL;
    }
    if (CanTakeFocus()) {
        ZQRESULT result = S_OK;
        mHasFocus = true;
        // A newly focused leaf marks its ancestors through ChildTakesFocus, which also kills the
        // previously focused branch. If it was only on the path before, its focused descendant is
        // killed instead.
        if (!mContainsFocus) {
            if (mParent)
                result = mParent->ChildTakesFocus(ControlRCPtr(this)) ? S_OK : E_FAIL;
        } else {
            mContainsFocus = false;
            const ControlRCPtr focused = GetFocusedChild();
            result = focused ? (focused->KillFocus(), S_OK) : E_FAIL;
        }
        if (root)
            root->SetFocusControl(ControlRCPtr(this));
        UpdateConditions();
        return result;
    }
    // A control that cannot take focus refocuses its top control when that top control is on the
    // focus path; otherwise it returns S_FALSE.
    if (!mHasFocus) {
        ControlRCPtr top;
        GetTopControl(top);
        if (top.Get() != this && (top->mHasFocus || top->mContainsFocus))
            return top->SetFocus(true);
        return S_FALSE;
    }
    return E_FAIL;
}

bool LControl::ChildTakesFocus(const ControlRCPtr& child)
{
    // The first child to arrive marks the path. If this control held focus itself it drops it;
    // otherwise the marking propagates up to its parent.
    if (!mContainsFocus) {
        mContainsFocus = true;
        if (mHasFocus) {
            mHasFocus = false;
        } else if (mParent) {
            (void)mParent->ChildTakesFocus(ControlRCPtr(this));
        }
        UpdateConditions();
        return true;
    }
    // When already on the path, the sibling branch that held focus is killed; the result is false
    // when there is none.
    for (uint32_t i = GetChildCount(); i-- > 0;) {
        const ControlRCPtr other = GetChildAt(i);
        if (other && other.Get() != child.Get() && (other->mHasFocus || other->mContainsFocus))
            return other->KillFocus() >= 0;
    }
    return false;
}

ZQRESULT LControl::KillFocus()
{
    if (mHasFocus) {
        mHasFocus = false;
        UpdateConditions();
        if (const RCPtr<LRootWindow> root = GetRootWindowPtr())
            root->SaveFocusControl();
        // The root saves its focus control only when a leaf actually loses focus.
        return 1;
    }
    mContainsFocus = false;
    const ControlRCPtr focused = GetFocusedChild();
    const ZQRESULT result = focused ? focused->KillFocus() : -1;
    UpdateConditions();
    // Returns 1 when the child on the path was cleared, and 0 when there was no such child or it
    // failed.
    return focused && result >= 0 ? 1 : 0;
}

bool LControl::CanReleaseFocus()
{
    return true;
}

ZQRESULT LControl::TakeFocus()
{
    // A non-focusable control hands the request to its parent, climbing until some ancestor can
    // take focus; the result is always S_OK.
    if (!mNotFocusable && (!mParent || mIgnoreAncestorsNotFocusable || !mParent->IsNotFocusable(true)))
        (void)SetFocus(true);
    else if (mParent)
        (void)mParent->TakeFocus();
    return S_OK;
}

void LControl::SetNotFocusable(bool notFocusable)
{
    // Without a layout, the tab stop is assumed to already match the request, so only the flag
    // changes.
    const int32_t tabStop = mLayout ? mLayout->GetTabStop() : (notFocusable ? -1 : 0);
    if (mNotFocusable == notFocusable && (tabStop < 0) == notFocusable)
        return;
    mNotFocusable = notFocusable;
    if (mLayout && (tabStop < 0) != notFocusable) {
        // The tab stop's sign records non-focusability: 3 becomes -3 and 0 becomes -1, and
        // re-enabling turns -3 back into 3.
        mLayout->SetTabStop(tabStop == 0 ? -1 : -tabStop);
        if (mParent)
            mParent->GetChildren().IncrementChangeCount();
    }
    // A control that becomes usable takes focus from a parent that holds it itself; one that
    // becomes non-focusable while focused hands focus back to its parent.
    if (CanHoldOrPass(*this) && mParent && mParent->mHasFocus)
        (void)SetFocus(true);
    else if (notFocusable && mHasFocus && mParent)
        (void)mParent->SetFocus(true);
}

ControlRCPtr LControl::GetNextTabControl(const ControlRCPtr& from, bool backward)
{
    // Only this control's own children are stepped through.
    if (!from || from->mParent.Get() != this)
        return nullptr;
    const int32_t count = static_cast<int32_t>(GetChildCount());
    const int32_t index = IndexOfChild(from.Get(), kTabOrder);
    if (index < 0)
        return nullptr;
    // The step wraps around: with 3 children, stepping backward from index 0 gives 2.
    auto step = [&](int32_t i) { return backward ? (i + count - 1) % count : (i + 1) % count; };
    int32_t next = step(index);
    // With a single child, the step lands back on it, and it is returned only if it is shown and
    // enabled.
    if (next == index)
        return from->IsShownAndEnabled() ? from : nullptr;
    // Each other child is checked once, in tab order, for being shown and enabled only; whether it
    // can take focus is left to FindFocusableChild.
    for (; next != index; next = step(next)) {
        const ControlRCPtr& candidate = GetChildAt(static_cast<uint32_t>(next), kTabOrder);
        if (candidate && candidate->IsShownAndEnabled())
            return candidate;
    }
    return nullptr;
}

}  // namespace ZQ
