// ZQ::LPopupMenu: the menu model, rows with check marks and shortcut texts, sizing, placement at the pointer, item states and the command protocol.
#include "ZQFramework/Controls/PopupMenu.h"

#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/MenuActivationParam.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/MainMenu.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"

namespace ZQ {

namespace {

// These names are looked up in each row to measure margins and to show shortcut texts.
const char16_t kHotKeyLabelName[] = u"hotKeyLabel";
const char16_t kCheckBoxName[] = u"checkBox";
// Added between the check box margin and the shortcut margin in mRowMargin.
constexpr int32_t kRowGap = 20;

// Rounds half away from zero, then converts to an integer.
int32_t RoundToInt(double value)
{
    return static_cast<int32_t>(std::round(value));
}

// Every leaf item with an empty shortcut text takes the text of the first key bound to its command
// in the first table that binds it.
void AssignShortcuts(LMenuDescriptor& menu, const std::vector<const ShortcutTable*>& tables)
{
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor>& item = menu.GetItem(i);
        if (!item)
            continue;
        // Items with children are searched recursively and never get a shortcut text of their own.
        if (item->GetItemCount() > 0) {
            AssignShortcuts(*item, tables);
            continue;
        }
        // An existing shortcut text is kept.
        if (!item->GetKeyText().IsEmpty())
            continue;
        // Tables are tried in the order given, so an earlier table wins for a command bound in
        // several.
        for (const ShortcutTable* table : tables) {
            const ShortcutTable::KeyCodeArray keys = table->GetKeyCodes(item->GetId());
            if (keys.GetCount() > 0) {
                item->SetKeyText(keys.GetAt(0).ToText());
                break;
            }
        }
    }
}

}  // namespace

LPopupMenu::LPopupMenu(const ControlRCPtr& parent, const WString& name) : LCheckedListBox(parent, name)
{
}

LPopupMenu::~LPopupMenu()
{
    // The notification handler is released when the popup is destroyed.
    mNotificationHandlerRCPtr = nullptr;
}

// --- Building ---------------------------------------------------------------------------------------------

ZQRESULT LPopupMenu::Initialize()
{
    // Any base failure becomes E_FAIL.
    if (LCheckedListBox::Initialize() < 0)
        return E_FAIL;
    // The handler table must exist before the hover handlers below are registered.
    MakeHandlerTable();
    // Rows made by the list box before this table existed get the hover handler now.
    for (uint32_t position = 0; position < GetRowCount(); ++position) {
        ControlRCPtr row;
        GetItemControl(row, position);
        if (row)
            (void)RegisterClassHandler(&LPopupMenu::OnRowHoverConditionChange,
                                       NotificationDistributorRCPtr(row.Get()),
                                       u"NID_HOVER_CONDITION_CHANGE");
    }
    // Applied before a menu exists; PostInitialize applies the limits again.
    ApplySizeLimits();
    SetIgnoreAncestorsNotFocusable(true);
    (void)SetDropDownMode(true);
    SetCheckBoxesPlainLook(true);
    const ConstRCPtr<LStringTable>& table = GetStringTable();
    // Without a string table the menu stays empty and the result is S_FALSE.
    if (!table)
        return S_FALSE;
    LStringTable::StringPairArray pairs;
    (void)table->GetStringPairs(pairs);
    // The menu is built from the table's string pairs. A menu with no items is refused with
    // E_INVALIDARG.
    const RCPtr<LMenuDescriptor> menu = LMenuDescriptor::CreateFromStrings(pairs);
    if (!menu || menu->GetItemCount() == 0)
        return E_INVALIDARG;
    // The popup works on a clone, which TakeMenu takes over and turns into rows.
    return TakeMenu(menu->Clone());
}

ZQRESULT LPopupMenu::PostInitialize()
{
    (void)SetClipToParent(false);
    (void)SetVisible(false);
    // ApplySizeLimits also resets mRowMargin, so the next BuildRows measures the row margins
    // again.
    ApplySizeLimits();
    return S_OK;
}

void LPopupMenu::ApplySizeLimits()
{
    const RCPtr<LLayoutDescriptor> layout = mDescriptor ? mDescriptor->GetLayout() : nullptr;
    if (layout) {
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        // Only an axis whose layout minimum or maximum is 0 is changed, and the maximum is written
        // back as read. A zero width minimum becomes the current width truncated, so 183.7 gives
        // 183.
        if (layout->GetMinSize(LLayoutDescriptor::kX).absolute == 0.0 ||
            layout->GetMaxSize(LLayoutDescriptor::kX).absolute == 0.0) {
            (void)GetSizeLimits(0, minimum, maximum);
            if (layout->GetMinSize(LLayoutDescriptor::kX).absolute == 0.0)
                minimum.absolute = std::trunc(mRect.width);
            (void)SetSizeLimits(0, minimum, maximum);
        }
        if (layout->GetMinSize(LLayoutDescriptor::kY).absolute == 0.0 ||
            layout->GetMaxSize(LLayoutDescriptor::kY).absolute == 0.0) {
            (void)GetSizeLimits(1, minimum, maximum);
            // A zero height minimum becomes one row: the relative part is cleared and the absolute
            // part is set to mRowHeight.
            if (layout->GetMinSize(LLayoutDescriptor::kY).absolute == 0.0) {
                minimum.relative = 0.0f;
                minimum.absolute = static_cast<double>(mRowHeight);
            }
            (void)SetSizeLimits(1, minimum, maximum);
        }
    }
    // -1 marks the margin as not yet measured.
    mRowMargin = -1;
}

ZQRESULT LPopupMenu::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const ZQRESULT result = LCheckedListBox::ApplyDescriptor(descriptor);
    // Rows are rebuilt only once the control is created and has a menu. The selection is cleared
    // first, so it does not point at rows about to change.
    if (result >= 0 && mMenu && IsCreated()) {
        DeselectAll();
        (void)BuildRows();
    }
    return result;
}

ZQRESULT LPopupMenu::SetMenuDescriptor(const ConstRCPtr<LMenuDescriptor>& menu)
{
    // A null menu gives E_INVALIDARG. A clone is taken, so later state and text changes apply only
    // to the popup's copy.
    if (!menu)
        return E_INVALIDARG;
    return TakeMenu(menu->Clone());
}

ZQRESULT LPopupMenu::TakeMenu(const RCPtr<LMenuDescriptor>& menu)
{
    // Holds a reference to the popup while the old menu is replaced.
    const ControlRCPtr self(this);
    // Selection and any open submenu are cleared before the menu is swapped. Shortcut texts are
    // assigned before the rows are built, because row widths include them.
    DeselectAll();
    CloseSubmenu();
    mMenu = menu;
    (void)AssignShortcutTexts();
    return BuildRows();
}

RCPtr<LMenuItemDescriptor> LPopupMenu::GetMenuItem(int32_t index) const
{
    if (!mMenu || index < 0 || static_cast<uint32_t>(index) >= mMenu->GetItemCount())
        return nullptr;
    return mMenu->GetItem(static_cast<uint32_t>(index));
}

ZQRESULT LPopupMenu::BuildRows()
{
    // Without a menu there is nothing to build, and the result is still S_OK.
    if (!mMenu)
        return S_OK;
    const ControlRCPtr self(this);
    const int32_t count = static_cast<int32_t>(mMenu->GetItemCount());
    (void)SetItemCount(count);
    // The list is sized to the item count first; with no rows the result is S_FALSE.
    if (GetRowCount() == 0)
        return S_FALSE;
    // The last row serves as the template for all measurements.
    const RCPtr<LCheckedListBoxItem> measuring = GetCheckedItemControl(GetRowCount() - 1);
    if (!measuring)
        return S_FALSE;
    // The margin is the check box's right edge, plus kRowGap, plus the space right of the shortcut
    // label. For example, a check box at x 4 with width 16 gives 20, and a 200-wide row whose
    // label ends at 190 gives 10, so the margin is 20 + 20 + 10 = 50.
    if (mRowMargin < 0) {
        const ControlRCPtr& checkBox = measuring->FindChild(WString(kCheckBoxName));
        const ControlRCPtr& hotKey = measuring->FindChild(WString(kHotKeyLabelName));
        const double left = checkBox ? std::trunc(checkBox->GetRect().x + checkBox->GetRect().width) : 0.0;
        const double right = hotKey ? std::trunc(measuring->GetRect().width -
                                                 (hotKey->GetRect().x + hotKey->GetRect().width))
                                    : 0.0;
        mRowMargin = static_cast<int32_t>(left) + kRowGap + static_cast<int32_t>(right);
    }
    // Separator rows are measured by the template's disabled-row height.
    mSeparatorHeight = measuring->GetDisabledRowHeight();
    mSeparatorCount = 0;
    mWidestWidth = 0;
    for (int32_t i = 0; i < count; ++i) {
        const RCPtr<LMenuItemDescriptor> item = GetMenuItem(i);
        if (!item)
            continue;
        const bool separator = item->IsSeparator();
        (void)SetItemRecord(i, RCPtr<LTaggableObject>(item.Get()), 0.0, item->GetItemCount() > 0, separator);
        SetItemChecked(i, item->IsChecked());
        (void)SetItemDisabled(i, separator);
        if (separator)
            ++mSeparatorCount;
        // Only items that currently have a row get their layout updated before the width is
        // measured.
        const int32_t position = GetItemPosition(i);
        if (position >= 0) {
            ControlRCPtr row;
            GetItemControl(row, static_cast<uint32_t>(position));
            if (row)
                (void)row->UpdateLayout();
        }
        // The list width is the widest item plus the scroll bar width.
        mWidestWidth = std::max(mWidestWidth, GetMenuItemWidth(i));
    }
    PointD bars;
    GetScrollBarSizes(bars);
    (void)SetListWidth(mWidestWidth + static_cast<int32_t>(bars.x));
    (void)FitHeightToItems(GetItemsHeight());
    (void)RefreshItemControls(0);
    return S_OK;
}

// The width is the text width plus the shortcut text width plus the margin. Text 62.4 and shortcut
// 30.3 give 92.7, rounded to 93, plus a margin of 50 gives 143.
int32_t LPopupMenu::GetMenuItemWidth(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item || GetRowCount() == 0)
        return 0;
    const RCPtr<LCheckedListBoxItem> measuring = GetCheckedItemControl(GetRowCount() - 1);
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    // Without a template or a renderer, only the margin counts, and a negative margin counts as 0.
    if (!measuring || !renderer)
        return std::max(mRowMargin, 0);
    float width = 0.0f;
    if (!item->GetText().IsEmpty() && measuring->GetFont())
        width += renderer->MeasureText(item->GetText(), measuring->GetFont()).width;
    const ControlRCPtr& hotKey = measuring->FindChild(WString(kHotKeyLabelName));
    if (!item->GetKeyText().IsEmpty() && hotKey && hotKey->GetFont())
        width += renderer->MeasureText(item->GetKeyText(), hotKey->GetFont()).width;
    return RoundToInt(width) + std::max(mRowMargin, 0);
}

int32_t LPopupMenu::GetItemsHeight()
{
    // With 10 items, 2 separators, rows of 20 and separators of 8, the height is 8 × 20 + 2 × 8 =
    // 176.
    return (GetItemCount() - mSeparatorCount) * mRowHeight + mSeparatorCount * mSeparatorHeight;
}

bool LPopupMenu::IsItemSelectable(int32_t index)
{
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    // Selection skips disabled items and separators.
    return item && item->IsEnabled() && !item->IsSeparator();
}

ZQRESULT LPopupMenu::SwapItems(int32_t, int32_t)
{
    // The menu's order is fixed; swapping items is refused.
    return E_NOTIMPL;
}

ZQRESULT LPopupMenu::CreateItemControl()
{
    // Each new row is the last one and gets the hover handler at once.
    const ZQRESULT result = LCheckedListBox::CreateItemControl();
    if (result >= 0 && GetRowCount() > 0) {
        ControlRCPtr row;
        GetItemControl(row, GetRowCount() - 1);
        if (row)
            (void)RegisterClassHandler(&LPopupMenu::OnRowHoverConditionChange,
                                       NotificationDistributorRCPtr(row.Get()),
                                       u"NID_HOVER_CONDITION_CHANGE");
    }
    return result;
}

ZQRESULT LPopupMenu::UpdateItemControl(int32_t index, int32_t& position)
{
    const ZQRESULT result = LCheckedListBox::UpdateItemControl(index, position);
    if (result < 0 || position < 0)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(static_cast<uint32_t>(position));
    if (!row)
        return result;
    const ControlRCPtr hotKey = row->FindChild(WString(kHotKeyLabelName));
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    // Rows past the item count are blanked: no shortcut text, disabled, look 0 and an unchecked
    // box.
    if (!item || index >= GetItemCount()) {
        if (hotKey)
            (void)hotKey->SetText(WString());
        row->SetEnabled(false);
        (void)row->SelectLook(0);
        (void)row->SelectCheckBoxLook(LButton::kLookOff, true);
    } else {
        if (hotKey)
            (void)hotKey->SetText(item->GetKeyText());
        (void)row->SetDisabled(item->IsSeparator());
        // A row is enabled only when its item is enabled and is not a separator.
        row->SetEnabled(item->IsEnabled() && !item->IsSeparator());
        (void)row->SelectLook(row->GetLookIndex());
        const bool hovered = (row->GetConditions() & kConditionPointerInside) != 0;
        // An unchecked item shows off. A checked item shows the hover look while the pointer is
        // inside, otherwise on.
        const int32_t checkLook = !item->IsChecked() ? LButton::kLookOff
                                  : hovered          ? LButton::kLookOnHover
                                                     : LButton::kLookOn;
        (void)row->SelectCheckBoxLook(checkLook, true);
    }
    // The shortcut text is drawn in the colour of the row's text.
    if (hotKey) {
        const RCPtr<LLook>& rowLook = row->GetLook(row->GetCurrentLookIndex());
        const RCPtr<LLook>& hotKeyLook = hotKey->GetLook(hotKey->GetCurrentLookIndex());
        if (rowLook && hotKeyLook && rowLook->GetTextPart() &&
            hotKeyLook->GetTextPart() != rowLook->GetTextPart()) {
            // The shortcut label takes the row's text part only when they differ, so an unchanged
            // label is not redrawn.
            hotKeyLook->SetTextPart(rowLook->GetTextPart());
            (void)hotKey->Invalidate(nullptr, true);
        }
    }
    return result;
}

// --- Owner, shortcuts and item states -----------------------------------------------------------------------

void LPopupMenu::SetCommandReceiver(const NotificationReceiverRCPtr& receiver)
{
    // A receiver that is a control also becomes the owner control, which supplies shortcuts and
    // menu item states.
    mCommandReceiver = receiver;
    if (auto* control = dynamic_cast<LControl*>(receiver.Get()))
        mOwnerControl = ControlRCPtr(control);
}

void LPopupMenu::SetMenuItemUpdater(const RCPtr<LMenuItemUpdater>& updater)
{
    mMenuItemUpdater = updater;
}

ControlRCPtr LPopupMenu::GetOwnerControl()
{
    // An explicit owner wins. Otherwise the owner is the nearest ancestor that is not a popup
    // menu: a submenu inside a popup inside a panel gets the panel. It is null when no such
    // ancestor exists.
    if (mOwnerControl)
        return mOwnerControl;
    for (LControl* control = GetParent(); control; control = control->GetParent()) {
        if (!Downcast(control))
            return ControlRCPtr(control);
    }
    return nullptr;
}

ZQRESULT LPopupMenu::SetDefaultOwner(const RCPtr<LRootWindow>& rootWindow)
{
    if (!rootWindow)
        return E_INVALIDARG;
    // An owner already set, for example by SetCommandReceiver, is not replaced; the result is
    // E_FAIL.
    if (mOwnerControl)
        return E_FAIL;
    mOwnerControl = rootWindow->GetRootControl();
    // Shortcut texts and rows are rebuilt against the new owner.
    if (mMenu) {
        (void)AssignShortcutTexts();
        (void)BuildRows();
    }
    return S_OK;
}

ZQRESULT LPopupMenu::AssignShortcutTexts()
{
    const ControlRCPtr owner = GetOwnerControl();
    if (!owner || !mMenu)
        return E_FAIL;
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    // With an explicit owner, the popup's own root window is required.
    if (mOwnerControl && !rootWindow)
        return E_FAIL;
    std::vector<const ShortcutTable*> tables;
    // Without an explicit owner, the owner's table comes first, then its window's hot keys. An
    // explicit owner adds its window's hot keys only when it is that window's root control. The
    // application's hot keys always come last.
    if (!mOwnerControl) {
        tables.push_back(&owner->GetShortcutTable());
        const RCPtr<LRootWindow> ownerWindow = owner->GetRootWindowPtr();
        if (ownerWindow && ownerWindow->GetHotKeyManager())
            tables.push_back(&ownerWindow->GetHotKeyManager()->GetShortcuts());
    } else if (rootWindow->GetRootControl().Get() == mOwnerControl.Get() && rootWindow->GetHotKeyManager()) {
        tables.push_back(&rootWindow->GetHotKeyManager()->GetShortcuts());
    }
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (app && app->GetHotKeyManager())
        tables.push_back(&app->GetHotKeyManager()->GetShortcuts());
    AssignShortcuts(*mMenu, tables);
    return S_OK;
}

void LPopupMenu::RefreshItemStates()
{
    // The updater is fetched from the owner once and kept for later calls.
    if (!mMenuItemUpdater) {
        if (const ControlRCPtr owner = GetOwnerControl())
            mMenuItemUpdater = owner->GetMenuItemUpdater();
    }
    if (!mMenuItemUpdater || !mMenu)
        return;
    const ControlRCPtr target = mMenuItemUpdater->GetControl();
    if (!target)
        return;
    const ControlRCPtr self(this);
    const RCPtr<LMenuDescriptor> menu = mMenu;
    DeselectAll();
    // Goes from last to first, skipping submenus and separators.
    for (int32_t i = static_cast<int32_t>(menu->GetItemCount()) - 1; i >= 0; --i) {
        const RCPtr<LMenuItemDescriptor> item = menu->GetItem(static_cast<uint32_t>(i));
        if (!item || item->GetItemCount() > 0 || item->IsSeparator())
            continue;
        // The updater edits a copy. Items whose enabled state, check state and text are all
        // unchanged are skipped.
        MenuItemInfo before;
        if (menu->GetItemInfo(static_cast<uint32_t>(i), before) < 0)
            continue;
        MenuItemInfo state = before;
        (void)target->UpdateMenuItemState(ConstRCPtr<LMenuDescriptor>(menu.Get()), i, item->GetId(), state);
        if (state.enabled == before.enabled && state.checked == before.checked && state.text == before.text)
            continue;
        item->SetEnabled(state.enabled);
        item->SetChecked(state.checked);
        SetItemChecked(i, state.checked);
        // A changed text can change the widest item, so all rows are rebuilt.
        if (state.text != before.text) {
            item->SetText(state.text);
            (void)BuildRows();
        }
        // The row for item i is refreshed with the new state.
        int32_t position = -1;
        (void)UpdateItemControl(i, position);
    }
}

// --- Placement ----------------------------------------------------------------------------------------------

ZQRESULT LPopupMenu::ShowAtCursor()
{
    const ControlRCPtr self(this);
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    PointL pointer{0, 0};
    PointL client{0, 0};
    // Without a root window, the pointer and client size stay 0, so the menu lands at the top
    // left.
    if (rootWindow) {
        pointer = rootWindow->GetMousePosition();
        client = rootWindow->GetClientSize();
    }
    const int32_t size[2] = {RoundToInt(mRect.width), RoundToInt(mRect.height)};
    PointD parentOffset{0.0, 0.0};
    if (mParent) {
        const PointD root = mParent->GetRootPosition();
        const RectD look = mParent->GetLookClientRect(-1);
        // The parent's position in root coordinates, less its look client origin, plus its scroll
        // offset. Subtracting it turns the window position into a position inside the parent.
        parentOffset.x = std::round(root.x) - look.x + std::round(mParent->GetScrollOffset().x);
        parentOffset.y = std::round(root.y) - look.y + std::round(mParent->GetScrollOffset().y);
    }
    const int32_t pointerAxis[2] = {pointer.x, pointer.y};
    const int32_t clientAxis[2] = {client.x, client.y};
    const double offsetAxis[2] = {parentOffset.x, parentOffset.y};
    for (int32_t axis = 0; axis < 2; ++axis) {
        int32_t position = pointerAxis[axis];
        // Kept inside the client area: pointer x 700, width 150 and client width 800 give 650. A
        // menu wider than the client goes to 0.
        if (position + size[axis] > clientAxis[axis])
            position = clientAxis[axis] - size[axis];
        if (position < 0)
            position = 0;
        LayoutPositionSpec placement;
        LayoutSizeSpec extent;
        (void)GetLayout(axis, placement, extent);
        placement.relative = 0.0f;
        // The position is docked and absolute on each axis, with no relative part.
        placement.docked = true;
        placement.absolute = static_cast<double>(position) - offsetAxis[axis];
        (void)SetLayout(axis, placement, extent);
    }
    (void)SetVisible(true);
    // Focus is taken only if the popup does not already have it.
    if (!HasFocus())
        (void)SetFocus(true);
    return S_OK;
}

ZQRESULT LPopupMenu::TakeFocus()
{
    // Does nothing and returns S_OK.
    return S_OK;
}

// --- Activation ---------------------------------------------------------------------------------------------

LPopupMenu* LPopupMenu::GetRootPopup()
{
    LPopupMenu* root = this;
    // Climbs while the parent is also a popup menu, giving the outermost popup.
    while (LPopupMenu* parent = Downcast(root->GetParent()))
        root = parent;
    return root;
}

bool LPopupMenu::CanActivateItems()
{
    // With no item under focus, the result is true and nothing is activated.
    const int32_t index = GetFocusIndex();
    const RCPtr<LMenuItemDescriptor> item = GetMenuItem(index);
    if (!item)
        return true;
    // An item with children and no id opens its submenu, unless that submenu is already open, and
    // selects the submenu's first row. Nothing is activated and the result is false. An item with
    // children and an id is activated like a leaf.
    if (item->GetItemCount() > 0 && item->GetId().IsEmpty()) {
        if (mOpenSubmenuItem.Get() != static_cast<LMenuDescriptor*>(item.Get()) && OpenSubmenu(index) >= 0 &&
            mOpenSubmenu)
            (void)mOpenSubmenu->SetSelection(0, -1, true);
        return false;
    }
    if (LPopupMenu* parent = Downcast(GetParent()))
        parent->mInternalFocusChange = true;
    ActivateCurrentItem(item, index);
    return true;
}

void LPopupMenu::ActivateCurrentItem(const RCPtr<LMenuItemDescriptor>& item, int32_t index)
{
    const ControlRCPtr self(this);
    // Only the nearest main menu ancestor is used. Its remembered control gets focus back if it is
    // still in a window.
    for (LControl* control = GetParent(); control; control = control->GetParent()) {
        if (auto* mainMenu = dynamic_cast<LMainMenu*>(control)) {
            const ControlRCPtr remembered = mainMenu->GetRememberedFocusControl();
            if (remembered && remembered->GetRootWindowPtr())
                (void)remembered->SetFocus(true);
            break;
        }
    }
    // A self-dismissing popup is hidden before the command is sent and dismissed after it.
    if (mSelfDismissing && !mDismissed)
        (void)SetVisible(false);
    const ControlRCPtr owner = GetOwnerControl();
    // The command receiver is used first, otherwise the owner. With neither, no notification is
    // sent.
    const NotificationReceiverRCPtr receiver = mCommandReceiver ? mCommandReceiver
                                                                : NotificationReceiverRCPtr(owner.Get());
    if (receiver) {
        // An index beyond the item count is reported as -1.
        const int32_t shown = index < GetItemCount() ? index : -1;
        // The outermost popup posts "NID_ITEM_ACTIVATED" with no attachment. The receiver then
        // gets a notification named by the item's id, carrying the menu and index.
        const RCPtr<LPopupMenu> root(GetRootPopup());
        (void)root->PostNotification(u"NID_ITEM_ACTIVATED", ConstRCPtr<LRefCountedObject>());
        const RCPtr<LMenuActivationParam> param(new LMenuActivationParam(mMenu, shown));
        (void)receiver->ReceiveNotification(
            nullptr,
            LNotification::Create(item->GetId().GetString(), ConstRCPtr<LRefCountedObject>(param.Get())));
    }
    // Dismissed only if it was not dismissed already.
    if (mSelfDismissing && !mDismissed)
        (void)Dismiss();
}

}  // namespace ZQ
