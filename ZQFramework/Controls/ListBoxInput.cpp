// ZQ::LListBox: presses on rows, the press hand-over after scrolling, row hover and drag, keys, editing and drop-down mode.
#include <cmath>

#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/ItemConditionsParam.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListDropDownOwner.h"
#include "ZQFramework/Utilities/Storage/Holder.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

// Whole key codes of presses (bit 29) with the virtual key in bits 16-23; bit 25 is Shift.
constexpr uint32_t kKeyUp = 0x20260000;
constexpr uint32_t kKeyShiftUp = 0x22260000;
constexpr uint32_t kKeyDown = 0x20280000;
constexpr uint32_t kKeyShiftDown = 0x22280000;
constexpr uint32_t kKeyLeft = 0x20250000;
constexpr uint32_t kKeyRight = 0x20270000;
constexpr uint32_t kKeyPageUp = 0x20210000;
constexpr uint32_t kKeyPageDown = 0x20220000;
constexpr uint32_t kKeyHome = 0x20240000;
constexpr uint32_t kKeyEnd = 0x20230000;
constexpr uint32_t kKeyReturn = 0x200D0000;

constexpr int32_t kLeftButton = 1;
constexpr int32_t kRightButton = 4;

// Each coordinate is rounded half away from zero before narrowing, so (2.5, -1.5) becomes (3, -2)
// rather than being truncated to (2, -1).
PointL RoundPoint(const PointD& point)
{
    return {static_cast<int32_t>(std::round(point.x)), static_cast<int32_t>(std::round(point.y))};
}

}  // namespace

// --- Rows' mouse presses ---------------------------------------------------------------------------------

NHRESULT LListBox::OnItemMouseDown(const NotificationDistributorRCPtr& distributor,
                                   const ConstNotificationRCPtr& notification)
{
    // Rows send their presses here with the point in the row's own coordinates. The press is
    // rebuilt in the list's coordinates by adding the row's rounded origin: a row whose origin is
    // (0, 28.4) and a press at (5, 3) give (5, 31). In drop-down mode row presses are ignored
    // here, and the list's own move and release handlers pick the item. The method returns 0
    // whether or not it acted.
    LListBoxItem* row = LListBoxItem::Downcast(dynamic_cast<LControl*>(distributor.Get()));
    const LMouseButtonParam* incoming = notification ? dynamic_cast<const LMouseButtonParam*>(
                                                           notification->GetAttachedObject().Get())
                                                     : nullptr;
    if (!row || !incoming || mDropDownMode)
        return 0;
    // Holds a reference so the row stays alive while selection changes re-fill or remove rows
    // during the handlers.
    const ControlRCPtr keepRow(row);
    const PointL origin = RoundPoint(GetRowOrigin(row));
    const PointL point{origin.x + incoming->x, origin.y + incoming->y};
    RCPtr<LMouseButtonParam> param;
    LMouseButtonParam::Create(param, incoming->button, point, incoming->modifiers, incoming->doubleClick,
                              incoming->buttons, incoming->pointerId);
    // The flag stays set only for the handlers below, so HandOverPress knows the pressed row will
    // begin its own drag once this notification returns.
    mHandlingRowPress = true;
    if (incoming->button == kLeftButton)
        ProcessItemLeftButtonDown(row, param);
    else if (incoming->button == kRightButton)
        ProcessItemRightButtonDown(row, param);
    mHandlingRowPress = false;
    return 0;
}

NHRESULT LListBox::OnItemMouseUp(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    return 0;
}

void LListBox::ProcessItemLeftButtonDown(LListBoxItem* row, const RCPtr<LMouseButtonParam>& param)
{
    // The row is mapped back to its item before selecting it exclusively. Selecting can re-fill
    // the rows, so the item may now be shown by another row, and HandOverPress moves the press to
    // that row.
    const int32_t item = row ? FindItemControl(row) : -1;
    if (!row || !param || item < 0)
        return;
    const ControlRCPtr self(this);
    (void)SetSelection(item, item, true);
    HandOverPress(row, item, param);
    // This is sent after the selection and the hand-over, with no attached object, so owners see
    // the item already selected.
    if (param->doubleClick)
        (void)PostNotification(u"NID_ITEM_DOUBLE_CLICKED", ConstRCPtr<LRefCountedObject>());
}

void LListBox::ProcessItemRightButtonDown(LListBoxItem* row, const RCPtr<LMouseButtonParam>& param)
{
    // A right press does not change the selection. Unless it is a double click, owners get
    // NID_ITEM_RIGHT_CLICK with the item index in a holder, and the press is still handed over.
    const int32_t item = row ? FindItemControl(row) : -1;
    if (!row || item < 0)
        return;
    const ControlRCPtr self(this);
    if (param && !param->doubleClick)
        (void)PostNotification(u"NID_ITEM_RIGHT_CLICK",
                               ConstRCPtr<LRefCountedObject>(LHolder<int32_t>::Create(item)));
    if (param)
        HandOverPress(row, item, param);
}

void LListBox::HandOverPress(LListBoxItem* pressedRow, int32_t item, const RCPtr<LMouseButtonParam>& param)
{
    // GetItemPosition gives -1 when no row shows the item. Nothing is done then, or when the
    // pressed row still shows the item.
    const int32_t position = GetItemPosition(item);
    LListBoxItem* target = position >= 0 ? RowAt(static_cast<uint32_t>(position)) : nullptr;
    if (!target || target == pressedRow)
        return;
    const ControlRCPtr keep(target);
    // The pressed row would take the capture back once its press is handled.
    if (mHandlingRowPress)
        pressedRow->SkipNextDrag();
    // The pressed point in the pressed row's coordinates is the same place on the new row.
    const PointD pressedOrigin = GetRowOrigin(pressedRow);
    // The param is in the list's coordinates, as built in OnItemMouseDown. Subtracting the pressed
    // row's origin gives the same offset inside the target row: (5, 31) with origin (0, 28) gives
    // (5, 3).
    const PointL local = RoundPoint(PointD{static_cast<double>(param->x) - pressedOrigin.x,
                                           static_cast<double>(param->y) - pressedOrigin.y});
    (void)target->BeginMouseDrag(param->button, local.x, local.y);

    // The pointer is warped onto the target row at that offset. The local point is mapped from the
    // target to the top control and then to the screen; when there are no OS services the client
    // point is used as it is.
    const RCPtr<LRootWindow> rootWindow = GetRootWindowPtr();
    ControlRCPtr top;
    GetTopControl(top);
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (rootWindow && top && app) {
        PointD point{static_cast<double>(local.x), static_cast<double>(local.y)};
        top->MapPointFrom(*target, point);
        const PointL client = RoundPoint(point);
        IWindowOSServices* services = rootWindow->GetOSServices();
        const PointL screen = services ? services->ClientToScreen(client) : client;
        // A refused warp (no window, a desktop that forbids it) leaves the pointer where it is.
        (void)app->SetCursorPos(screen);
    }
    // The hover control is set on its own, even when the warp could not be made, so the hover look
    // follows the row that now holds the press.
    if (rootWindow)
        rootWindow->SetHoverControl(keep);
}

// --- Rows' hover and drag ----------------------------------------------------------------------------------

void LListBox::ForwardItemConditions(const NotificationDistributorRCPtr& distributor,
                                     const ConstNotificationRCPtr& notification, const char16_t* name,
                                     bool hover)
{
    // Disabled rows forward nothing. Without an attached LConditionsParam the previous conditions
    // count as 0 and the current ones are the row's own.
    LListBoxItem* row = LListBoxItem::Downcast(dynamic_cast<LControl*>(distributor.Get()));
    if (!row || !row->IsEnabled(true))
        return;
    const ControlRCPtr keepRow(row);
    const LConditionsParam* incoming = notification ? dynamic_cast<const LConditionsParam*>(
                                                          notification->GetAttachedObject().Get())
                                                    : nullptr;
    const uint32_t previous = incoming ? incoming->previousConditions : 0;
    const uint32_t current = incoming ? incoming->conditions : row->GetConditions();
    // In drop-down mode the pointer entering a row (hover set now, clear before) selects that item
    // exclusively, so the selection follows the pointer.
    if (hover && mDropDownMode && (current & kConditionHover) && !(previous & kConditionHover)) {
        const int32_t item = FindItemControl(row);
        if (item >= 0)
            (void)SetSelection(item, -1, true);
    }
    // The notification carries the item index, the row's look and whether the pointer is inside,
    // together with both condition sets. The point is copied only when the row sent one.
    RCPtr<LItemConditionsParam> param = LItemConditionsParam::Create(
        FindItemControl(row), row->GetCurrentLookIndex(),
        (row->GetConditions() & kConditionPointerInside) != 0);
    param->previousConditions = previous;
    param->conditions = current;
    if (incoming)
        param->point = incoming->point;
    (void)PostNotification(name, ConstRCPtr<LRefCountedObject>(param.Get()));
}

NHRESULT LListBox::OnItemHoverConditionChange(const NotificationDistributorRCPtr& distributor,
                                              const ConstNotificationRCPtr& notification)
{
    ForwardItemConditions(distributor, notification, u"NID_ITEM_HOVER_CONDITION_CHANGE", true);
    return 0;
}

NHRESULT LListBox::OnItemLeftDragConditionChange(const NotificationDistributorRCPtr& distributor,
                                                 const ConstNotificationRCPtr& notification)
{
    ForwardItemConditions(distributor, notification, u"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE", false);
    return 0;
}

// --- In-place editing ----------------------------------------------------------------------------------------

NHRESULT LListBox::OnItemEdited(const NotificationDistributorRCPtr& distributor,
                                const ConstNotificationRCPtr& notification)
{
    // This returns 1 on every path. A row that is not found, or whose item is out of range,
    // neither stores anything nor posts NID_ITEM_EDITED.
    LListBoxItem* row = LListBoxItem::Downcast(dynamic_cast<LControl*>(distributor.Get()));
    if (!row)
        return 1;
    const int32_t item = FindItemIndexOfRow(row);
    if (item < 0)
        return 1;
    const ControlRCPtr keepRow(row);
    // This is a copy of the row's fields; it reaches the list only through the assignment below.
    ItemRecord record = row->GetRecord();
    const LStringWrapper* text =
        notification ? dynamic_cast<const LStringWrapper*>(notification->GetAttachedObject().Get()) : nullptr;
    // Without an attached string nothing is stored, but NID_ITEM_EDITED is still posted.
    if (text) {
        auto* choices = dynamic_cast<TaggableObjectArray*>(record.data.Get());
        if (row->HasComboEditor() && choices) {
            // Mended: the edited text becomes the array's own text (its ToString, the item's text); as a
            // tag object it would never show. The row keeps the same data object, so taking the record
            // again would not show the new text either.
            choices->SetText(text->GetValue());
            (void)row->ApplyText(row->GetItemText(), true);
        } else {
            // Otherwise the string wrapper itself becomes the item's data. The const_cast is
            // needed because the notification holds it as const.
            record.data = RCPtr<LTaggableObject>(const_cast<LStringWrapper*>(text));
        }
        (void)row->SetItem(&record, true);
        // The row takes the record first and the list's stored record then gets the same data
        // object, so the row and the list agree before RefreshItem refills the row.
        if (ItemRecord* stored = GetItemRecord(item))
            stored->data = record.data;
        (void)RefreshItem(item);
    }
    (void)PostNotification(u"NID_ITEM_EDITED", ConstRCPtr<LRefCountedObject>(LHolder<int32_t>::Create(item)));
    return 1;
}

// This always returns S_OK, and the written position is not used. In drop-down mode the extent and
// height are recomputed because a new text can change the widest item.
ZQRESULT LListBox::RefreshItem(int32_t index)
{
    int32_t position = -1;
    if (GetItemPosition(index) >= 0)
        (void)UpdateItemControl(index, position);
    if (mDropDownMode) {
        (void)UpdateClientExtent();
        (void)FitHeightToItems(GetItemsHeight());
    }
    return S_OK;
}

// --- Keys ------------------------------------------------------------------------------------------------------

ZQRESULT LListBox::ProcessKey(const RCPtr<LKeyParam>& param)
{
    // Returns S_FALSE for a null param or an unlisted key, telling the caller the key was not
    // handled.
    if (!param)
        return S_FALSE;
    const ControlRCPtr self(this);
    const uint32_t code = param->key.code;
    const int32_t count = GetItemCount();
    // The bars take keys as the sibling keys of their parent, the list.
    const auto passTo = [&](LControl* bar) {
        if (!bar)
            return;
        RCPtr<LSiblingKeyParam> siblingKey;
        LSiblingKeyParam::Create(siblingKey, param->key, ControlRCPtr(this));
        (void)bar->ReceiveNotification(
            NotificationDistributorRCPtr(this),
            LNotification::Create(u"NID_SIBLING_KEY", ConstRCPtr<LRefCountedObject>(siblingKey.Get())));
    };
    switch (code) {
    case kKeyUp:
    case kKeyShiftUp:
        // The scan runs down from the item before the focus and is capped by the count. With
        // mFocus 5 and a count of 3 it starts at 2. With no focus (-1) or focus 0 nothing moves.
        // Shift acts the same as the plain key, and the selection stays exclusive.
        if (mFocus > 0) {
            for (int32_t i = std::min(mFocus, count) - 1; i >= 0; --i) {
                if (IsItemSelectable(i)) {
                    (void)SetSelection(i, -1, true);
                    break;
                }
            }
        }
        return S_OK;
    case kKeyDown:
    case kKeyShiftDown:
        // With no focus (-1) the scan starts at item 0. S_OK is returned even when no selectable
        // item follows.
        for (int32_t i = mFocus + 1; i < count; ++i) {
            if (IsItemSelectable(i)) {
                (void)SetSelection(i, -1, true);
                break;
            }
        }
        return S_OK;
    // Left and Right go to the horizontal bar, page keys to the vertical bar, and Home and End to
    // both, horizontal first.
    case kKeyLeft:
    case kKeyRight:
        passTo(GetHorizontalBar().Get());
        return S_OK;
    case kKeyPageUp:
    case kKeyPageDown:
        passTo(GetVerticalBar().Get());
        return S_OK;
    case kKeyHome:
    case kKeyEnd:
        passTo(GetHorizontalBar().Get());
        passTo(GetVerticalBar().Get());
        return S_OK;
    case kKeyReturn:
        // Return with no focus still counts as handled.
        if (mFocus >= 0)
            ActivateItem(mFocus);
        return S_OK;
    default:
        return S_FALSE;
    }
}

bool LListBox::IsItemSelectable(int32_t)
{
    return true;
}

bool LListBox::CanActivateItems()
{
    return true;
}

void LListBox::ActivateItem(int32_t index)
{
    // Out-of-range and unselectable items are ignored. CanActivateItems is asked once, so hiding
    // and posting follow the same answer.
    if (index < 0 || index >= GetItemCount() || !IsItemSelectable(index))
        return;
    const ControlRCPtr self(this);
    const bool canActivate = CanActivateItems();
    // In drop-down mode the list hides itself before owners hear of the activation. Without a
    // parent nothing is posted.
    if (mDropDownMode && canActivate)
        (void)SetVisible(false);
    if (mParent && canActivate)
        (void)PostNotification(u"NID_ITEM_ACTIVATED", ConstRCPtr<LRefCountedObject>());
}

// --- Drop-down mode ----------------------------------------------------------------------------------------------

ZQRESULT LListBox::SetDropDownMode(bool dropDown)
{
    // Existing rows get the drag-to-parent setting here; rows wired later take it from the flag.
    mDropDownMode = dropDown;
    for (uint32_t p = 0; p < mRows.size(); ++p) {
        if (LListBoxItem* row = RowAt(p))
            row->SetDragToParent(dropDown);
    }
    return S_OK;
}

void LListBox::ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    // This runs only in drop-down mode while the list holds the capture with a left drag, as after
    // a row handed its drag to the list. The item under the pointer is selected; off the items
    // everything is deselected.
    LScrollView::ProcessMouseMove(param);
    if (!mDropDownMode || !param)
        return;
    const uint32_t conditions = GetConditions();
    if (!(conditions & kConditionCapture) || !(conditions & kConditionLeftDragging))
        return;
    const ControlRCPtr self(this);
    const int32_t item = GetItemIndexAtPoint(
        PointD{static_cast<double>(param->x), static_cast<double>(param->y)});
    if (item >= 0) {
        if (IsItemSelectable(item))
            (void)SetSelection(item, -1, true);
    } else {
        DeselectAll();
    }
}

void LListBox::ProcessLeftButtonUp(const RCPtr<LMouseButtonParam>& param)
{
    // In drop-down mode a release over an item activates it, which hides the list. Otherwise,
    // under a drop-down owner, a release outside the owner hides the list.
    LScrollView::ProcessLeftButtonUp(param);
    if (!mDropDownMode || !param)
        return;
    const ControlRCPtr self(this);
    const int32_t item = GetItemIndexAtPoint(
        PointD{static_cast<double>(param->x), static_cast<double>(param->y)});
    if (item >= 0 && mParent) {
        ActivateItem(item);
        return;
    }
    if (!mParent || !dynamic_cast<IListDropDownOwner*>(mParent.Get()))
        return;
    const ControlRCPtr parent = mParent;
    const RectD parentClient = parent->GetLookClientRect(-1);
    // The release point is moved into the parent's coordinates: the list's position, minus the
    // parent's scroll offset, plus the parent's client origin, rounded, plus the point. With x 10,
    // scroll 0, client 2 and a release at -20, this gives -8, which is outside.
    const double x = std::round(mRect.x - parent->GetScrollOffset().x + parentClient.x) + param->x;
    const double y = std::round(mRect.y - parent->GetScrollOffset().y + parentClient.y) + param->y;
    if (x < 0.0 || x >= parent->GetRect().width || y < 0.0 || y >= parent->GetRect().height)
        (void)SetVisible(false);
}

// --- The list's own look ------------------------------------------------------------------------------------------

void LListBox::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    // The look is recomputed only when the enabled or focus bit flips. Disabled wins over focused.
    // A list with fewer looks falls back to normal: with two looks, focused (2) becomes 0.
    LScrollView::ProcessConditionsChange(param);
    if (!param)
        return;
    const uint32_t changed = param->previousConditions ^ param->conditions;
    if (!(changed & (kConditionEnabled | kConditionHasFocus)))
        return;
    int32_t look = !IsEnabled(true) ? kLookDisabled : HasFocus() ? kLookFocused : kLookNormal;
    if (look >= static_cast<int32_t>(GetLookCount()))
        look = kLookNormal;
    (void)SelectLook(look);
}

}  // namespace ZQ
