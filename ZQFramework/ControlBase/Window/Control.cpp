// ZQ::LControl: construction, the tree links, lifetime and the slots whose bodies have no subject of their own.
#include "ZQFramework/ControlBase/Window/Control.h"

#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQ {

const ControlRCPtr& LControl::GetNullControl()
{
    // Immortal: handed out by reference until the end of the process.
    static const ControlRCPtr* const none = new ControlRCPtr();
    return *none;
}

// A control attached at construction has a reference count of 0, so SetParent makes no temporary
// holder, and AddControl references the control only once it is listed. If the parent already has
// a child of that name, the control stays without a parent and the failure is ignored.
LControl::LControl(const ControlRCPtr& parent, const WString& name)
    : mName(name), mConditions(new LConditionsParam()), mChildren(this)
{
    if (parent)
        (void)SetParent(parent);
}

LControl::~LControl() = default;

ZQRESULT LControl::ReleaseInternalReferences()
{
    (void)RemoveAllClients();
    if (mMenuItemUpdater) {
        // The updater is moved out first, so mMenuItemUpdater is already null when ClearControl
        // runs. Its internal reference, taken in GetMenuItemUpdater, is given back here.
        const RCPtr<LMenuItemUpdater> updater = std::move(mMenuItemUpdater);
        RemoveInternalReference();
        updater->ClearControl();
    }
    (void)mChildren.RemoveAll();
    (void)UnregisterForAllNotifications();
    // The call succeeds only when no internal references remain and the caller holds the one
    // remaining reference.
    return (GetInternalReferenceCount() == 0 && GetReferenceCount() == 1) ? S_OK : E_FAIL;
}

const RCPtr<LMenuItemUpdater>& LControl::GetMenuItemUpdater()
{
    if (!mMenuItemUpdater) {
        // The updater's pointer back to this control counts as an internal reference, so
        // ReleaseInternalReferences can break that cycle.
        mMenuItemUpdater = new LMenuItemUpdater(ControlRCPtr(this));
        AddInternalReference();
    }
    return mMenuItemUpdater;
}

// --- Tree ----------------------------------------------------------------------------------------

ZQRESULT LControl::SetParent(const ControlRCPtr& parent)
{
    // The same parent, null to null included, returns S_FALSE and changes nothing.
    if (mParent.Get() == parent.Get())
        return S_FALSE;
    // A control under construction has no holder yet: a temporary one would destroy it.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    if (mParent) {
        // The whole control is invalidated before it leaves the old parent, so the spot it covered
        // is repainted. The clip flag comes from the layout and is true without one.
        const RectD whole{0, 0, mRect.width, mRect.height};
        (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
        const ControlRCPtr oldParent = mParent;
        (void)oldParent->mChildren.Remove(this);
    } else {
        // This branch is reached only when a top-level control gets a parent. Its own root window
        // field is dropped, because GetRootWindowPtr reads the field of the topmost ancestor.
        mRootWindow = nullptr;
    }
    // Queued removals are detached first, so a child that was removed but not yet detached does
    // not block a new child of the same name.
    if (parent) {
        (void)parent->ProcessPendingRemovals();
        // Refused when the parent has a child of that name: the control stays without a parent.
        if (parent->mChildren.AddControl(this) < 0)
            return E_FAIL;
    }
    return S_OK;
}

ZQRESULT LControl::SetRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    if (mParent)
        return E_FAIL;
    // This is allowed only for a top-level control. The control's text goes to the root control
    // and to the window title, and then the whole subtree re-registers its idle handlers on the
    // new window.
    mRootWindow = rootWindow;
    if (rootWindow) {
        const ControlRCPtr rootControl = rootWindow->GetRootControl();
        if (rootControl)
            (void)rootControl->SetText(mText);
        if (IWindowOSServices* services = rootWindow->GetOSServices())
            (void)services->SetTitle(mText);
        ProcessRootWindowAquired();
    }
    return S_OK;
}

const RCPtr<LRootWindow>& LControl::GetRootWindowPtr() const
{
    const LControl* top = this;
    while (top->mParent)
        top = top->mParent.Get();
    return top->mRootWindow;
}

void LControl::GetTopControl(ControlRCPtr& out)
{
    LControl* top = this;
    while (top->mParent)
        top = top->mParent.Get();
    out = top;
}

const ControlRCPtr& LControl::FindChild(const WString& name) const
{
    // FindByName returns the last child of that name, as an index in insertion order.
    const int32_t index = mChildren.FindByName(name);
    return index < 0 ? GetNullControl() : mChildren.GetAt(static_cast<uint32_t>(index), kInsertionOrder);
}

int32_t LControl::IndexOfChild(const LControl* child, int32_t kind) const
{
    ChildControlList::CheckKind(kind, true);
    // The count is the same in every order. The index returned is the position in the requested
    // order, not the insertion index, and the scan runs from the last position to the first.
    for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
        if (mChildren.GetAt(i, kind).Get() == child)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ZQRESULT LControl::RemoveChild(const ControlRCPtr& child)
{
    if (!child || child->mParent.Get() != this)
        return E_INVALIDARG;
    // Capture is released and the child is hidden at once; it is detached only later, by
    // ProcessPendingRemovals. Only the first child queued starts idle processing, and that call is
    // balanced by the single stop when the queue empties.
    if (child->mHasCapture)
        (void)child->CaptureLost();
    (void)child->SetVisible(false);
    mPendingRemovals.push_back(child);
    if (mPendingRemovals.size() == 1)
        (void)StartIdleProcessing();
    return S_OK;
}

ZQRESULT LControl::ProcessPendingRemovals()
{
    if (mPendingRemovals.empty())
        return S_OK;
    // Controls queued while these are detached wait for the next run.
    const size_t count = mPendingRemovals.size();
    for (size_t i = 0; i < count && !mPendingRemovals.empty(); ++i) {
        // The local reference keeps the child alive through Detach, which takes it out of this
        // control's child list. For example, with 3 children queued and 1 more queued during a
        // detach, 3 are detached now and 1 waits, and idle processing stays on.
        const ControlRCPtr first = mPendingRemovals.front();
        (void)first->Detach();
        mPendingRemovals.erase(mPendingRemovals.begin());
    }
    if (mPendingRemovals.empty())
        (void)StopIdleProcessing();
    return S_OK;
}

ZQRESULT LControl::Detach()
{
    // The holder keeps the control alive while SetParent(nullptr) drops the parent's reference. A
    // top-level control first tells its subtree that the root window is lost.
    const ControlRCPtr self(GetReferenceCount() > 0 ? this : nullptr);
    if (!mParent)
        ProcessRootWindowLost();
    (void)SetVisible(false);
    (void)SetClipToParent(true);
    if (mHasCapture)
        (void)CaptureLost();
    // Every StartIdleProcessing is undone, so no idle registration is left after the control is
    // detached.
    while (mIdleCount > 0)
        (void)StopIdleProcessing();
    if (mParent)
        (void)SetParent(nullptr);
    else
        mRootWindow = nullptr;
    return S_OK;
}

void LControl::ProcessRootWindowLost()
{
    // Children are told in reverse insertion order. Each one is held by a local reference during
    // its call.
    for (uint32_t i = mChildren.GetCount(); i-- > 0;) {
        const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        child->ProcessRootWindowLost();
    }
}

void LControl::ProcessRootWindowAquired()
{
    // A control that asked for idle calls registers for NID_IDLE on its new window. If that fails,
    // or there is no window, the count is reset to 0 and the control no longer counts as idling.
    // Children follow in insertion order.
    if (mIdleCount > 0) {
        const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
        const ZQRESULT result = rootWindow
                                    ? RegisterForNotification(&LControl::HandleIdle,
                                                              NotificationDistributorRCPtr(rootWindow.Get()),
                                                              u"NID_IDLE", 0)
                                    : E_INVALIDARG;
        if (result < 0)
            mIdleCount = 0;
    }
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
        const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
        child->ProcessRootWindowAquired();
    }
}

void LControl::ProcessChildRemoved(const ControlRCPtr&, int32_t)
{
}

bool LControl::SetClipToParent(bool clip)
{
    // Without a layout the flag counts as true, so no layout is made when nothing changes.
    const bool current = mLayout ? mLayout->GetClip() : true;
    if (current == clip)
        return clip;
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    const RectD whole{0, 0, mRect.width, mRect.height};
    // Both invalidations happen while the control is unclipped: before clipping, or after
    // unclipping. This way the area it covers outside its parent is repainted.
    if (clip)
        (void)Invalidate(&whole, false);
    mLayout->SetClip(clip);
    if (mParent) {
        // The parent's change count is raised, so its sorted orders are rebuilt on the next read.
        // The unclipped-descendant count of the parent and of every ancestor goes down on clipping
        // and up on unclipping.
        mParent->mChildren.IncrementChangeCount();
        if (clip)
            mParent->DecrementNestingCount();
        else
            mParent->IncrementNestingCount();
    }
    if (!clip)
        (void)Invalidate(&whole, false);
    return clip;
}

bool LControl::IsVisible(bool includeAncestors) const
{
    for (const LControl* control = this; control; control = control->mParent.Get()) {
        // A control counts as visible only with the layout flag set (true without a layout) and a
        // width and height above 0. For example, a width of 0 hides it even when the flag is set.
        const bool visible = (control->mLayout ? control->mLayout->GetVisible() : true) &&
                             control->mRect.width > 0 && control->mRect.height > 0;
        if (!visible)
            return false;
        if (!includeAncestors)
            break;
    }
    return true;
}

bool LControl::IsEnabled(bool includeAncestors) const
{
    for (const LControl* control = this; control; control = control->mParent.Get()) {
        // A control without a layout counts as enabled.
        if (control->mLayout && !control->mLayout->GetEnabled())
            return false;
        if (!includeAncestors)
            break;
    }
    return true;
}

void LControl::IncrementNestingCount()
{
    // The count starts at this control; it is called on the parent, so the control that changed is
    // not counted in its own total.
    for (LControl* control = this; control; control = control->mParent.Get())
        ++control->mUnclippedDescendants;
}

void LControl::DecrementNestingCount()
{
    for (LControl* control = this; control; control = control->mParent.Get())
        --control->mUnclippedDescendants;
}

// --- Slots answered by the base with a plain value --------------------------------------------------

void LControl::ProcessValueChanged()
{
}

const ConstRCPtr<LStringTable>& LControl::GetStringTable() const
{
    return mStringTable;
}

bool LControl::IsEditTarget()
{
    return false;
}

ControlRCPtr LControl::GetEditTarget()
{
    // The search climbs to the nearest ancestor, this control included, that is an edit target,
    // and gives null above the top.
    if (IsEditTarget())
        return ControlRCPtr(this);
    if (mParent)
        return mParent->GetEditTarget();
    return nullptr;
}

bool LControl::CanPerformEdit(int32_t)
{
    return false;
}

ZQRESULT LControl::PerformEdit(int32_t)
{
    // The base always throws, so callers must first check CanPerformEdit, which is false in the
    // base, as LClipboard does.
    ThrowLogicErrorString(ErrorText("Logic Error", {"LControl::PerformEdit must be overridden"},
                                    "ZQ::LControl::PerformEdit", "ZQFramework/ControlBase/Control", 616));
}

// Drag placeholders.
ZQRESULT LControl::SetDragMode(int32_t mode, int32_t parameter)
{
    mDragMode = mode;
    mDragParameter = parameter;
    return S_OK;
}

void LControl::AdjustChildLayout()
{
}

bool LControl::AcceptsRequest(const ControlRCPtr&)
{
    return false;
}

int32_t LControl::QueryHook29(int32_t)
{
    return 0;
}

RectD LControl::GetClientExtent(int32_t)
{
    return {0.0, 0.0, 4503599627370496.0, 4503599627370496.0};
}

RectD LControl::GetClientRect()
{
    // A current look supplies the size, with the origin at 0, 0; otherwise the control's own size
    // is used.
    const RCPtr<LLook>& look = GetLook(-1);
    if (look)
        return {0.0, 0.0, static_cast<double>(look->GetClientRect().width),
                static_cast<double>(look->GetClientRect().height)};
    return {0.0, 0.0, mRect.width, mRect.height};
}

void LControl::GetDragLimits(RectD&)
{
}

void LControl::Hook33(const ControlRCPtr&)
{
}

void LControl::Hook34(const ControlRCPtr&)
{
}

void LControl::Hook35(const ControlRCPtr&)
{
}

ZQRESULT LControl::Hook36(const ControlRCPtr&)
{
    return E_FAIL;
}

void LControl::ProcessConditionsChange(const RCPtr<LConditionsParam>&)
{
}

ZQRESULT LControl::UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>&, int32_t, const WString&,
                                       MenuItemInfo&)
{
    return S_FALSE;
}

const ConstRCPtr<LMenuDescriptor>& LControl::GetContextMenu()
{
    return mContextMenu;
}

void LControl::PrepareContextMenu(const ControlRCPtr&)
{
}

int32_t LControl::QueryHook54(const RectD&)
{
    return 0;
}

void LControl::ProcessFontChange()
{
}

void LControl::ProcessLeftButtonDown(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessLeftButtonUp(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessMiddleButtonDown(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessMiddleButtonUp(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessRightButtonDown(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessRightButtonUp(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessMouseMove(const RCPtr<LPointWithModifiersParam>&)
{
}

ZQRESULT LControl::ProcessMouseWheel(const RCPtr<LMouseWheelParam>&)
{
    return S_FALSE;
}

ZQRESULT LControl::ProcessMouseHWheel(const RCPtr<LMouseWheelParam>&)
{
    return S_FALSE;
}

ZQRESULT LControl::PerformClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    // Only the left, middle and right buttons are dispatched; any other button gives E_INVALIDARG.
    switch (param->button) {
    case kMouseButtonLeft:
        return PerformLeftClick(param);
    case kMouseButtonMiddle:
        return PerformMiddleClick(param);
    case kMouseButtonRight:
        return PerformRightClick(param);
    default:
        return E_INVALIDARG;
    }
}

ZQRESULT LControl::PerformLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    // The hook runs before the control's listeners are notified, and the notification carries the
    // button parameter.
    ProcessLeftClick(param);
    (void)PostNotification(u"NID_LEFT_CLICK", ConstRCPtr<LRefCountedObject>(param.Get()));
    return S_OK;
}

ZQRESULT LControl::PerformMiddleClick(const RCPtr<LMouseButtonParam>& param)
{
    if (!param)
        return E_INVALIDARG;
    ProcessMiddleClick(param);
    (void)PostNotification(u"NID_MIDDLE_CLICK", ConstRCPtr<LRefCountedObject>(param.Get()));
    return S_OK;
}

void LControl::ProcessLeftClick(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessMiddleClick(const RCPtr<LMouseButtonParam>&)
{
}

void LControl::ProcessRightClick(const RCPtr<LMouseButtonParam>&)
{
}

bool LControl::ContainsPoint(const PointL& point)
{
    // The local point is moved by the rounded position and tested against the unrounded rectangle.
    // The left and top edges count as inside, the right and bottom edges as outside. For example,
    // with x 10 and width 20, local x 0 to 19 are inside and 20 is outside.
    const double x = point.x + std::round(mRect.x);
    const double y = point.y + std::round(mRect.y);
    return x >= mRect.x && x < mRect.x + mRect.width && y >= mRect.y && y < mRect.y + mRect.height;
}

void LControl::ProcessIdle()
{
}

WString LControl::GetToolTipText()
{
    return mToolTipText;
}

// --- UITarget ------------------------------------------------------------------------------------

ZQRESULT LControl::MouseEnter()
{
    mPointerInside = true;
    // The pointer flag is set before the condition masks are recomputed from it.
    UpdateConditions();
    return S_OK;
}

ZQRESULT LControl::MouseLeave()
{
    mPointerInside = false;
    UpdateConditions();
    return S_OK;
}

bool LControl::CanAcceptFileDrop(const RCPtr<FileNameList>& files)
{
    // A file drop goes up through the ancestors; a top-level control refuses it.
    return mParent ? mParent->CanAcceptFileDrop(files) : false;
}

ZQRESULT LControl::AcceptFileDrop(const RCPtr<FileNameList>& files)
{
    return mParent ? mParent->AcceptFileDrop(files) : S_FALSE;
}

// --- Layout helpers --------------------------------------------------------------------------------

void LControl::SetPlacement(const RectD& rect, const RCPtr<LLayoutDescriptor>& model)
{
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    const double origin[2] = {rect.x, rect.y};
    const double size[2] = {rect.width, rect.height};
    for (int32_t axis = 0; axis < 2; ++axis) {
        const auto a = static_cast<LLayoutDescriptor::Axis>(axis);
        // Each axis keeps the other fields of the model, or of its own layout without a model. The
        // relative parts become 0, so the rectangle's origin and size apply as absolute values.
        LLayoutDescriptor::PositionSpec position = (model ? model : mLayout)->GetPosition(a);
        position.relative = 0.0f;
        position.absolute = origin[axis];
        mLayout->SetPosition(a, position);
        LLayoutDescriptor::SizeSpec extent = (model ? model : mLayout)->GetSize(a);
        extent.relative = 0.0f;
        extent.absolute = size[axis];
        mLayout->SetSize(a, extent);
    }
    UpdateLayout();
}

void LControl::FillClientArea()
{
    if (!mLayout)
        mLayout = new LLayoutDescriptor();
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        LLayoutDescriptor::PositionSpec position = mLayout->GetPosition(axis);
        // The anchor is at the client origin with offset 0, and the size is 1.0 of the client area
        // plus 0, so the control covers the client area exactly.
        position.anchor = 0.0f;
        position.reference = LLayoutDescriptor::kPositionClient;
        position.relative = 0.0f;
        position.absolute = 0.0;
        mLayout->SetPosition(axis, position);
        LLayoutDescriptor::SizeSpec size = mLayout->GetSize(axis);
        size.reference = LLayoutDescriptor::kSizeClient;
        size.relative = 1.0f;
        size.absolute = 0.0;
        mLayout->SetSize(axis, size);
    }
    UpdateLayout();
}

}  // namespace ZQ
