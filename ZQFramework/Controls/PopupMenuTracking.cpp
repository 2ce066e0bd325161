// ZQ::LPopupMenu: submenus, the hover delay, keys between menu levels, drags across menus, help texts and dismissal.
#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/PopupMenu.h"

namespace ZQ {

namespace {

// Runs a popup chain while it is open: a submenu is created as a child popup placed beside its
// row, inheriting the owner, command receiver, dismissal mode and item updater, and closing a
// popup first closes everything below it. A selection change can arm a hover timer that runs on
// idle processing, and ProcessIdle acts on the focused item once more than kSubmenuDelayMs has
// passed. Left, Right and Escape move between levels or dismiss, and a left drag that leaves the
// popup is handed to a combo menu or another popup of the same chain. mInternalFocusChange marks
// focus moves the popup makes itself, so SetFocus does not dismiss on them.
constexpr uint32_t kKeyLeft = 0x20250000;
constexpr uint32_t kKeyRight = 0x20270000;
constexpr uint32_t kKeyEscape = 0x201B0000;
const char16_t kSubmenuName[] = u"submenu";

// std::round sends half-way values away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToInt(double value)
{
    return static_cast<int32_t>(std::round(value));
}

}  // namespace

bool LPopupMenu::IsSubmenu() const
{
    // The root popup's parent is some other control, so only popups opened under another popup
    // count as submenus.
    return Downcast(GetParent()) != nullptr;
}

// --- Submenus -----------------------------------------------------------------------------------------------

ZQRESULT LPopupMenu::OpenSubmenu(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    // A leaf item or an out-of-range index is refused before anything is closed.
    if (!item || item->GetItemCount() == 0)
        return E_INVALIDARG;
    // Keeps a reference to this popup while the calls below close, create and remove controls.
    const ControlRCPtr self(this);
    // At most one submenu stays open under a popup: the old one is hidden and removed before the
    // new one is made.
    CloseSubmenu();
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    LControlFactory* factory = app ? app->GetControlFactory() : nullptr;
    // The submenu is already closed here, so this failure leaves no submenu open.
    if (!factory || !mDescriptor)
        return E_FAIL;
    RCPtr<LLayoutDescriptor> layout;
    // The submenu gets a copy of this popup's layout, or a fresh one, so the position edits below
    // leave this popup's descriptor untouched.
    if (mDescriptor->GetLayout())
        mDescriptor->GetLayout()->CreateCopy(layout);
    else
        layout = new LLayoutDescriptor();
    RCPtr<LControlDescriptor> derived;
    factory->CreateDerivedDescriptor(derived, mDescriptor, layout, WString(kSubmenuName));
    (void)ProcessPendingRemovals();
    // Creating the child can move the focus; the flag keeps SetFocus from treating that as the
    // user leaving.
    mInternalFocusChange = true;
    ControlRCPtr created;
    // The new popup's parent is this popup, which is what lets IsSubmenu, IsInMenuChain and
    // Dismiss walk up the chain.
    factory->CreateControl(created, derived, ConstRCPtr<LControl>(this));
    RCPtr<LPopupMenu> submenu(Downcast(created.Get()));
    // A control of another class is detached, so no stray child stays behind.
    if (!submenu) {
        if (created)
            (void)created->Detach();
        return E_FAIL;
    }
    mOpenSubmenu = submenu;
    // The item with children serves as the submenu's menu; SetSubmenuDescriptor reads it back
    // through this popup at the same index, and UpdateLayout gives the size used for the placement
    // below.
    mOpenSubmenuItem = RCPtr<LMenuDescriptor>(item.Get());
    submenu->mOwnerControl = mOwnerControl;
    submenu->mCommandReceiver = mCommandReceiver;
    submenu->mSelfDismissing = mSelfDismissing;
    (void)submenu->SetSubmenuDescriptor(index);
    (void)submenu->UpdateLayout();

    // Next to the item's row, inside the window where it can be.
    const RectD row = GetItemRect(index);
    // The place is worked out in window pixels, then stored as an offset from this popup.
    const RectD client = GetLookClientRect(-1);
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    const PointL clientSize = rootWindow ? rootWindow->GetClientSize() : PointL{0, 0};
    const int32_t width = RoundToInt(submenu->GetRect().width);
    const int32_t height = RoundToInt(submenu->GetRect().height);
    const PointD root = GetRootPosition();
    const int32_t px = RoundToInt(root.x);
    const int32_t py = RoundToInt(root.y);
    // Rows stand in the client area: the row's place in this popup adds its origin.
    const double rowX = row.x + client.x - GetScrollOffset().x;
    const double rowY = row.y + client.y - GetScrollOffset().y;
    int32_t x = static_cast<int32_t>(std::trunc(rowX + row.width));
    // Example: popup at px 100, row right edge at 150, submenu 200 wide, window 400 wide: 450
    // overflows, so x = -200; 100 - 200 is below 0, so x goes back to 150 and the right edge
    // overflows instead.
    if (px + x + width > clientSize.x) {
        x = -width;
        if (px + x < 0)
            x = static_cast<int32_t>(std::trunc(rowX + row.width));
    }
    int32_t y = static_cast<int32_t>(std::trunc(rowY));
    // Example: py 300, y 40, height 200, window 500 high: 540 overflows, so y = 500 - 300 - 200 =
    // 0.
    if (py + y + height > clientSize.y)
        y = clientSize.y - py - height;
    // Never above the window's top (the submenu's own top would be the parent's top, not the window's).
    if (py + y < 0)
        y = -py;
    // Axis 0 is x and axis 1 is y; each becomes a pure absolute offset from the parent popup,
    // since the relative part is zeroed.
    const int32_t target[2] = {x, y};
    for (int32_t axis = 0; axis < 2; ++axis) {
        LayoutPositionSpec position;
        LayoutSizeSpec size;
        (void)submenu->GetLayout(axis, position, size);
        position.reference = LLayoutDescriptor::kPositionParent;
        position.controlName = WString();
        position.relative = 0.0f;
        position.absolute = static_cast<double>(target[axis]);
        (void)submenu->SetLayout(axis, position, size);
    }
    // Set before SetVisible, since becoming visible runs RefreshItemStates, which reads the states
    // through the updater.
    submenu->mMenuItemUpdater = mMenuItemUpdater;
    (void)submenu->SetVisible(true);
    return S_OK;
}

ZQRESULT LPopupMenu::SetSubmenuDescriptor(int32_t parentIndex)
{
    LPopupMenu* parent = Downcast(GetParent());
    const RCPtr<LMenuItemDescriptor> item = parent ? parent->GetMenuItem(parentIndex) : nullptr;
    if (!item || item->GetItemCount() == 0)
        return E_INVALIDARG;
    CloseSubmenu();
    // Unlike SetMenuDescriptor's deep copy, the submenu refers to the parent's item object itself.
    mMenu = RCPtr<LMenuDescriptor>(item.Get());
    (void)AssignShortcutTexts();
    return BuildRows();
}

void LPopupMenu::CloseSubmenu()
{
    // Stopped first, so a pending hover cannot reopen what is being closed.
    StopSubmenuTimer();
    if (const RCPtr<LPopupMenu> submenu = mOpenSubmenu) {
        // Hiding a submenu that holds the focus sends it back here; the flag keeps that from
        // dismissing the chain.
        mInternalFocusChange = true;
        // Recursion removes the deepest submenu first, so the whole subtree below this popup goes.
        submenu->CloseSubmenu();
        (void)submenu->SetVisible(false);
        (void)RemoveChild(ControlRCPtr(submenu.Get()));
        mOpenSubmenu = nullptr;
    }
    // Cleared even when no submenu was open.
    mOpenSubmenuItem = nullptr;
}

ZQRESULT LPopupMenu::Dismiss()
{
    const ControlRCPtr self(this);
    mDismissed = true;
    // Each popup on the way up is marked dismissed, but only the root stops its timer, closes its
    // submenus and removes itself.
    if (LPopupMenu* parent = Downcast(GetParent()))
        return parent->Dismiss();
    StopSubmenuTimer();
    CloseSubmenu();
    // S_FALSE when the root popup has no parent to remove it from.
    const ControlRCPtr parent = mParent;
    return parent ? parent->RemoveChild(self) : S_FALSE;
}

void LPopupMenu::StartSubmenuTimer()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Every call records a new start, so repeated selection changes push the deadline back; idle
    // processing is requested only on the first arming.
    mSubmenuTimerStart = app ? app->GetTimeMs() : 0;
    if (!mSubmenuTimerArmed) {
        mSubmenuTimerArmed = true;
        (void)StartIdleProcessing();
    }
}

void LPopupMenu::StopSubmenuTimer()
{
    // An unarmed timer is left alone, so StopIdleProcessing is only called to pair with an earlier
    // StartIdleProcessing.
    if (!mSubmenuTimerArmed)
        return;
    mSubmenuTimerArmed = false;
    (void)StopIdleProcessing();
}

void LPopupMenu::SelectOpenSubmenuItem()
{
    // Runs on the parent when its submenu's selection changes: the parent's highlight returns to
    // the item whose submenu is open, and its pending timer, which would close that submenu,
    // stops.
    if (!mOpenSubmenuItem || !mMenu)
        return;
    const RCPtr<LMenuItemDescriptor> current = GetMenuItem(GetFocusIndex());
    // Items are compared by object identity; nothing changes when that item already has the focus.
    if (current && static_cast<LMenuDescriptor*>(current.Get()) == mOpenSubmenuItem.Get())
        return;
    // The search runs from the last item, so with the same item twice the last one is selected.
    for (int32_t i = static_cast<int32_t>(mMenu->GetItemCount()) - 1; i >= 0; --i) {
        if (static_cast<LMenuDescriptor*>(mMenu->GetItem(static_cast<uint32_t>(i)).Get()) ==
            mOpenSubmenuItem.Get()) {
            (void)SetSelection(i, i, true);
            StopSubmenuTimer();
            return;
        }
    }
}

bool LPopupMenu::IsInMenuChain(const LControl* control)
{
    if (!control)
        return false;
    // Down through open submenus from this popup, then up through parent popups; a popup beside
    // the chain is never found.
    for (LPopupMenu* popup = this; popup; popup = popup->mOpenSubmenu.Get()) {
        if (popup == control)
            return true;
    }
    for (LPopupMenu* popup = Downcast(GetParent()); popup; popup = Downcast(popup->GetParent())) {
        if (popup == control)
            return true;
    }
    return false;
}

void LPopupMenu::OnSelectionChanged()
{
    LCheckedListBox::OnSelectionChanged();
    const int32_t index = GetFocusIndex();
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item)
        return;
    // Keeps this popup alive while the parent's selection and the timer change.
    const ControlRCPtr self(this);
    if (LPopupMenu* parent = Downcast(GetParent()))
        parent->SelectOpenSubmenuItem();
    // An unopened submenu item arms the timer only when the pointer is over its row, so keyboard
    // moves do not open submenus by delay; its own open item cancels a pending timer; a leaf item
    // while a submenu is open arms the timer so ProcessIdle closes it.
    if (item->GetItemCount() > 0) {
        if (static_cast<LMenuDescriptor*>(item.Get()) != mOpenSubmenuItem.Get()) {
            const int32_t position = GetItemPosition(index);
            const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
            if (position >= 0 && rootWindow) {
                const PointL mouse = rootWindow->GetMousePosition();
                const PointD root = GetRootPosition();
                const RectD client = GetLookClientRect(-1);
                // Window coordinates back to row coordinates, the reverse of the rowX step in
                // OpenSubmenu: mouse 250, root 100, client 4, no scroll gives 146.
                const double x = mouse.x - root.x - client.x + GetScrollOffset().x;
                const double y = mouse.y - root.y - client.y + GetScrollOffset().y;
                const RectD row = GetItemRect(index);
                if (x >= row.x && x < row.x + row.width && y >= row.y && y < row.y + row.height)
                    StartSubmenuTimer();
            }
        } else if (mSubmenuTimerArmed) {
            StopSubmenuTimer();
        }
    } else if (mOpenSubmenu) {
        StartSubmenuTimer();
    }
}

void LPopupMenu::ProcessIdle()
{
    LCheckedListBox::ProcessIdle();
    if (!mSubmenuTimerArmed)
        return;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    const uint32_t now = app ? app->GetTimeMs() : mSubmenuTimerStart;
    // Unsigned subtraction stays right across a wrap of the millisecond clock; 250 elapsed still
    // waits and 251 fires. Without an app, now equals the start and nothing fires.
    if (now - mSubmenuTimerStart <= kSubmenuDelayMs)
        return;
    const ControlRCPtr self(this);
    // The open submenu always closes; a new one opens only when the focused item has children.
    CloseSubmenu();
    const int32_t index = GetFocusIndex();
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (item && item->GetItemCount() > 0)
        (void)OpenSubmenu(index);
}

// --- Help texts -------------------------------------------------------------------------------------------

NHRESULT LPopupMenu::OnRowHoverConditionChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                               const ConstNotificationRCPtr& notificationRCPtr)
{
    const LConditionsParam* param = notificationRCPtr ? dynamic_cast<const LConditionsParam*>(
                                                            notificationRCPtr->GetAttachedObject().Get())
                                                      : nullptr;
    auto* row = dynamic_cast<LControl*>(distributorRCPtr.Get());
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (!param || !row || !app)
        return NH_FORWARD_TO_BASE;
    // Only hover edges count: entering a row shows its item's extra text on the status bar and
    // leaving resets it; the notification always goes on to the base handler.
    const bool before = (param->previousConditions & kConditionHover) != 0;
    const bool now = (param->conditions & kConditionHover) != 0;
    if (now && !before) {
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(FindItemIndexOfRow(row));
        // A window without a status bar answers E_FAIL: the help text then has nowhere to go.
        if (item && !item->GetExtraText().IsEmpty())
            (void)app->SetStatusText(item->GetExtraText(), false);
    } else if (!now && before) {
        (void)app->ResetStatusText(false);
    }
    return NH_FORWARD_TO_BASE;
}

// --- Keys and drags ---------------------------------------------------------------------------------------

ZQRESULT LPopupMenu::ProcessKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    const ControlRCPtr self(this);
    const uint32_t code = param->key.code;
    // In a submenu, Left makes the parent close it, which removes this popup, and moves the focus
    // back up; in the root popup the key is used up with no effect.
    if (code == kKeyLeft) {
        if (LPopupMenu* parent = Downcast(GetParent())) {
            const ControlRCPtr keepParent(parent);
            parent->CloseSubmenu();
            if (!parent->HasFocus()) {
                // Marked internal so the parent's SetFocus does not dismiss the chain.
                parent->mInternalFocusChange = true;
                (void)parent->SetFocus(true);
            }
        }
        return S_OK;
    }
    if (code == kKeyRight) {
        const int32_t index = GetFocusIndex();
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
        // A negative result or a missing submenu leaves the focus here; the key is used up either
        // way.
        if (item && item->GetItemCount() > 0 && OpenSubmenu(index) >= 0 && mOpenSubmenu) {
            const RCPtr<LPopupMenu> submenu = mOpenSubmenu;
            (void)submenu->SetSelection(0, -1, true);
            // The keys go on in the submenu; a popup asked for the focus it has would close.
            if (!submenu->HasFocus())
                (void)submenu->SetFocus(true);
        }
        return S_OK;
    }
    if (code == kKeyEscape) {
        // A popup that does not dismiss itself swallows Escape and stays open.
        if (mSelfDismissing && !mDismissed)
            (void)Dismiss();
        return S_OK;
    }
    // All other keys get the list box's handling.
    return LCheckedListBox::ProcessKey(param);
}

void LPopupMenu::ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    LCheckedListBox::ProcessMouseMove(param);
    // Acts only on a left drag whose point, relative to this popup, has left its bounds.
    if (!param || !(GetConditions() & kConditionLeftDragging))
        return;
    if (param->x >= 0 && param->y >= 0 && param->x < mRect.width && param->y < mRect.height)
        return;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return;
    const ControlRCPtr self(this);
    const PointD root = GetRootPosition();
    // Popup coordinates plus this popup's rounded window position give window coordinates.
    const PointL point{RoundToInt(root.x) + param->x, RoundToInt(root.y) + param->y};
    ControlRCPtr found;
    PointL local;
    rootWindow->FindControlAtPoint(found, point, local, false);
    if (!found || found.Get() == this)
        return;
    // A combo menu under the pointer takes over the drag directly.
    if (dynamic_cast<LComboMenu*>(found.Get())) {
        (void)found->BeginMouseDrag(1, 0, 0);
        return;
    }
    // The nearest enclosing popup ends the search: it takes the drag only when it is another popup
    // of this chain, so popups outside the chain are ignored.
    for (LControl* control = found.Get(); control; control = control->GetParent()) {
        if (LPopupMenu* popup = Downcast(control)) {
            if (popup != this && IsInMenuChain(popup))
                (void)popup->BeginMouseDrag(1, 0, 0);
            return;
        }
    }
}

// --- Focus and visibility -----------------------------------------------------------------------------------

ZQRESULT LPopupMenu::SetFocus(bool fromStart)
{
    const ControlRCPtr self(this);
    // Asking for the focus a popup already has or contains dismisses a self-dismissing chain,
    // unless the move was marked internal.
    if ((HasFocus() || ContainsFocus()) && !mInternalFocusChange && !mDismissed && mSelfDismissing)
        (void)Dismiss();
    // Every call uses up the flag, whether or not it dismissed.
    mInternalFocusChange = false;
    return LCheckedListBox::SetFocus(fromStart);
}

void LPopupMenu::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LCheckedListBox::ProcessConditionsChange(param);
    if (!param)
        return;
    const ControlRCPtr self(this);
    const uint32_t changed = param->previousConditions ^ param->conditions;
    if (changed & (kConditionHasFocus | kConditionContainsFocus)) {
        const bool focused = (param->conditions & (kConditionHasFocus | kConditionContainsFocus)) != 0;
        // Only the root dismisses on losing the focus, and only while laid out visible with a
        // non-zero size; a submenu losing the focus to its parent is ordinary.
        if (!IsSubmenu() && !focused && mLayout && mLayout->GetVisible() && mRect.width > 0.0 &&
            mRect.height > 0.0 && mSelfDismissing && !mDismissed)
            (void)Dismiss();
    }
    if (changed & kConditionVisible) {
        // Becoming visible refreshes the item states; a hidden root popup closes its submenus.
        if (param->conditions & kConditionVisible)
            RefreshItemStates();
        else if (!IsSubmenu())
            CloseSubmenu();
    }
}

}  // namespace ZQ
