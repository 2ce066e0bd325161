// ZQ::LComboBox: entries, selection and texts in step, placing the list above or below, keys, looks and the text box's part.
#include "ZQFramework/Controls/ComboBox.h"

#include <cmath>
#include <limits>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

namespace ZQ {

namespace {

// Skin names of the two children the combo box works through.
const char16_t kListBoxName[] = u"listBox";
const char16_t kTextBoxName[] = u"textBox";

constexpr uint32_t kDownKeyCode = 0x20280000u;
constexpr uint32_t kEnterKeyCode = 0x200D0000u;
constexpr uint32_t kEscapeKeyCode = 0x201B0000u;

const char16_t* const kLookNames[] = {
    u"COMBO_CLOSED",       u"COMBO_CLOSED_FOCUSED",     u"COMBO_CLOSED_HOVER", u"COMBO_CLOSED_HOVER_FOCUSED",
    u"COMBO_OPEN_FOCUSED", u"COMBO_OPEN_HOVER_FOCUSED", u"COMBO_DISABLED",
};

// Rounded half away from zero and clamped to the 32-bit range.
int32_t ToCoordinate(double value)
{
    // std::round rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
    const double rounded = std::round(value);
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

bool IsShown(const LControl* control)
{
    // A control counts as shown only when its layout is visible and both sides of its rect are
    // positive. A hidden list or one of zero height reads as closed.
    return control && control->GetLayout() && control->GetLayout()->GetVisible() &&
           control->GetRect().width > 0.0 && control->GetRect().height > 0.0;
}

const RCPtr<LTaggableObject>& NullItem()
{
    // A static null lets GetItem return a reference even when there is no list box.
    static const RCPtr<LTaggableObject> null;
    return null;
}

}  // namespace

LComboBox::LComboBox(const ControlRCPtr& parent, const WString& name) : LDropDownControl(parent, name)
{
}

LComboBox::~LComboBox()
{
    mNotificationHandlerRCPtr = nullptr;
}

// --- Children and entries ---------------------------------------------------------------------------------

RCPtr<LListBox>& LComboBox::GetListBox(RCPtr<LListBox>& out) const
{
    // Null when there is no "listBox" child or the child is not a list box.
    out = RCPtr<LListBox>(LListBox::Downcast(FindChild(WString(kListBoxName)).Get()));
    return out;
}

RCPtr<LTextBox>& LComboBox::GetTextBox(RCPtr<LTextBox>& out) const
{
    out = GetChildAs<LTextBox>(kTextBoxName);
    return out;
}

RCPtr<LListBox> LComboBox::GetListBox() const
{
    RCPtr<LListBox> list;
    return GetListBox(list);
}

RCPtr<LTextBox> LComboBox::GetTextBox() const
{
    RCPtr<LTextBox> box;
    return GetTextBox(box);
}

const RCPtr<LTaggableObject>& LComboBox::GetItem(int32_t index)
{
    // Without a list every index yields the shared null.
    if (!mListBoxRCPtr)
        return NullItem();
    return mListBoxRCPtr->GetItemData(index);
}

WString LComboBox::GetItemText(int32_t index)
{
    const RCPtr<LTaggableObject>& data = GetItem(index);
    return data ? data->ToString() : WString();
}

int32_t LComboBox::InsertItem(int32_t index, const RCPtr<LTaggableObject>& data)
{
    // A null entry is refused before the list is checked.
    if (!data)
        return E_INVALIDARG;
    if (!mListBoxRCPtr)
        return E_FAIL;
    // Keeps this combo box referenced while the list and the selection call out to handlers.
    const ControlRCPtr self(this);
    const int32_t inserted = mListBoxRCPtr->InsertItem(index, data);
    if (inserted < 0)
        return inserted;
    // The selected index follows the entries it points at. Example: selected 2, insert at 1 or 2,
    // and the selection becomes 3. With nothing selected, a new entry whose text equals the combo
    // box's text becomes the selection.
    if (inserted > mSelectedIndex) {
        if (mSelectedIndex < 0 && data->ToString() == GetText())
            (void)SetSelectedIndex(inserted);
    } else {
        ++mSelectedIndex;
    }
    return inserted;
}

int32_t LComboBox::AddItem(const WString& text)
{
    const RCPtr<LTaggableObject> data = LStringWrapper::CreateTaggable(text);
    if (!data)
        return E_INVALIDARG;
    if (!mListBoxRCPtr)
        return E_FAIL;
    // Appends at the end through InsertItem, so the selection bookkeeping above applies here too.
    return InsertItem(mListBoxRCPtr->GetItemCount(), data);
}

ZQRESULT LComboBox::SetReadOnly(bool readOnly)
{
    const RCPtr<LTextBox> box = GetTextBox();
    return box ? box->SetReadOnly(readOnly) : E_FAIL;
}

ZQRESULT LComboBox::SetItemCount(int32_t count)
{
    if (!mListBoxRCPtr)
        return E_FAIL;
    const ControlRCPtr self(this);
    const ZQRESULT result = mListBoxRCPtr->SetItemCount(count);
    // A selection past the new count is cleared. Example: 5 entries, entry 4 selected, count set
    // to 3, and the selection goes to -1.
    if (mSelectedIndex >= count)
        (void)SetSelectedIndex(-1);
    // An open list is shown again so its height and side are worked out for the new count.
    if (IsDroppedDown())
        (void)ShowDropDown(true);
    return result;
}

ZQRESULT LComboBox::SetItemTexts(const WStringArray& texts)
{
    return SetItems(MakeTaggableStringArray(texts));
}

ZQRESULT LComboBox::SetItems(const RCPtr<LListBox::ItemArray>& items)
{
    if (!items)
        return E_INVALIDARG;
    // Mended: the list box is checked like every other list operation does.
    if (!mListBoxRCPtr)
        return E_FAIL;
    const ControlRCPtr self(this);
    (void)mListBoxRCPtr->SetItems(items);
    (void)SetSelectedIndex(mListBoxRCPtr->SelectItemByText(items->ToString(), -1, mCaseSensitive));
    return S_OK;
}

// --- Selection and text -----------------------------------------------------------------------------------

int32_t LComboBox::SetSelectedIndex(int32_t index)
{
    if (!mListBoxRCPtr)
        return -1;
    const ControlRCPtr self(this);
    // Any negative index clears both the combo box's index and the list's selection.
    if (index < 0) {
        mSelectedIndex = -1;
        mListBoxRCPtr->DeselectAll();
        return -1;
    }
    // The list may refuse the index; a negative result clears the selection.
    const int32_t selected = mListBoxRCPtr->SetSelection(index, index, true);
    // Compared before mSelectedIndex is overwritten, so the notification below goes out only for a
    // real change. The texts are written in every case.
    const bool changed = selected != mSelectedIndex;
    mSelectedIndex = selected >= 0 ? selected : -1;
    if (selected < 0)
        return -1;
    const WString text = GetItemText(selected);
    (void)ApplyText(text, true);
    if (const RCPtr<LTextBox> box = GetTextBox())
        (void)box->SetText(text);
    if (changed)
        (void)PostNotification(u"NID_SELECTION_CHANGE", ConstRCPtr<LRefCountedObject>());
    return mSelectedIndex;
}

void LComboBox::SelectMatchingOrAdd(const WString& text)
{
    if (!mListBoxRCPtr)
        return;
    (void)SetSelectedIndex(mListBoxRCPtr->SelectItemByText(text, -1, mCaseSensitive));
    // Only an unmatched, non-empty text is added, and only while auto-add is on. The added entry
    // then becomes the selection.
    if (mSelectedIndex < 0 && mAutoAddItems && !text.IsEmpty()) {
        const int32_t added = AddItem(text);
        if (added >= 0)
            (void)SetSelectedIndex(added);
    }
}

ZQRESULT LComboBox::SetText(const WString& text)
{
    const ControlRCPtr self(this);
    // The text box is filled first, and the list selection or new entry follows from the matching
    // step.
    if (const RCPtr<LTextBox> box = GetTextBox()) {
        (void)box->SetText(text);
        SelectMatchingOrAdd(text);
    }
    // When ApplyText reports no change, S_FALSE comes back and the final selection step is
    // skipped.
    if (!ApplyText(text, true))
        return S_FALSE;
    (void)SetSelectedIndex(mListBoxRCPtr ? mListBoxRCPtr->FindItemByText(text, mCaseSensitive) : -1);
    return S_OK;
}

// --- Building -----------------------------------------------------------------------------------------------

ZQRESULT LComboBox::ReadCreateParams()
{
    const ZQRESULT result = LDropDownControl::ReadCreateParams();
    // Without the parameter the first entry is the initial selection. A negative value means no
    // initial selection.
    mInitialSelectedIndex = 0;
    WString text;
    if (ReadCreateParam(GetDescriptor(), u"INITIAL_SELECTED_INDEX", text))
        mInitialSelectedIndex = WToI(text.GetString());
    return result;
}

ZQRESULT LComboBox::Initialize()
{
    // A failing base, or a missing "listBox", makes the whole set-up fail with E_FAIL.
    if (LDropDownControl::Initialize() < 0)
        return E_FAIL;
    mListBoxRCPtr = GetListBox();
    if (!mListBoxRCPtr)
        return E_FAIL;
    // The handler table must exist before the list and text-box handlers are registered.
    MakeHandlerTable();
    const NotificationDistributorRCPtr list(mListBoxRCPtr.Get());
    (void)RegisterClassHandler(&LComboBox::OnListVisibilityChange, list, u"NID_VISIBLITY_CONDITION_CHANGE");
    (void)RegisterClassHandler(&LComboBox::OnListItemActivated, list, u"NID_ITEM_ACTIVATED");
    if (const RCPtr<LTextBox> box = GetTextBox()) {
        const NotificationDistributorRCPtr boxDistributor(box.Get());
        (void)RegisterClassHandler(&LComboBox::OnTextBoxValidating, boxDistributor,
                                   u"NID_TEXTBOX_VALIDATING");
        (void)RegisterClassHandler(&LComboBox::OnTextBoxValidated, boxDistributor, u"NID_TEXTBOX_VALIDATED");
        (void)RegisterClassHandler(&LComboBox::OnTextBoxTextChange, boxDistributor,
                                   u"NID_TEXTBOX_TEXT_CHANGE");
        (void)RegisterClassHandler(&LComboBox::OnTextBoxFocusChange, boxDistributor,
                                   u"NID_HAS_FOCUS_CONDITION_CHANGE");
    }
    (void)mListBoxRCPtr->SetDropDownMode(true);
    (void)ShowDropDown(false);
    // Entries from the control's string table replace the list's entries before the initial
    // selection is applied.
    if (const ConstRCPtr<LStringTable>& table = GetStringTable())
        (void)mListBoxRCPtr->SetItemsFromStringTable(table);
    const int32_t initial = mInitialSelectedIndex;
    // Applied only when the index lies within the filled list and the list accepts it.
    if (initial >= 0 && initial < mListBoxRCPtr->GetItemCount() &&
        mListBoxRCPtr->SetSelection(initial, -1, true) >= 0) {
        // The control's own text only: the text box keeps its text until the next selection.
        (void)LControl::SetText(GetItemText(initial));
        // Set directly rather than through SetSelectedIndex, so no "NID_SELECTION_CHANGE" goes out
        // during set-up.
        mSelectedIndex = initial;
    }
    return S_OK;
}

ZQRESULT LComboBox::PostInitialize()
{
    (void)ShowDropDown(false);
    // Closed again after set-up, then the list's size limits are derived from the combo box.
    return InitListSizeLimits();
}

ZQRESULT LComboBox::InitListSizeLimits()
{
    if (!mListBoxRCPtr)
        return E_FAIL;
    const RCPtr<LControlDescriptor>& descriptor = mListBoxRCPtr->GetDescriptor();
    const RCPtr<LLayoutDescriptor> skinLayout = descriptor ? descriptor->GetLayout() : nullptr;
    // Without a skin layout the list keeps its limits as they are.
    if (!skinLayout)
        return S_OK;
    const LayoutSizeSpec skinMinWidth = skinLayout->GetMinSize(LLayoutDescriptor::kX);
    const LayoutSizeSpec skinMaxWidth = skinLayout->GetMaxSize(LLayoutDescriptor::kX);
    // A missing minimum or maximum width in the skin makes the current limits be read and
    // rewritten. Only a missing minimum is replaced, by the combo box's width truncated toward
    // zero.
    if (skinMinWidth.absolute == 0.0 || skinMaxWidth.absolute == 0.0) {
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        (void)mListBoxRCPtr->GetSizeLimits(0, minimum, maximum);
        if (skinMinWidth.absolute == 0.0)
            minimum.absolute = std::trunc(mRect.width);
        (void)mListBoxRCPtr->SetSizeLimits(0, minimum, maximum);
    }
    const LayoutSizeSpec skinMinHeight = skinLayout->GetMinSize(LLayoutDescriptor::kY);
    const LayoutSizeSpec skinMaxHeight = skinLayout->GetMaxSize(LLayoutDescriptor::kY);
    if (skinMinHeight.absolute == 0.0 || skinMaxHeight.absolute == 0.0) {
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        (void)mListBoxRCPtr->GetSizeLimits(1, minimum, maximum);
        // A missing minimum height becomes one row's height, with no relative part.
        if (skinMinHeight.absolute == 0.0) {
            minimum.relative = 0.0f;
            minimum.absolute = mListBoxRCPtr->GetRowHeight();
        }
        (void)mListBoxRCPtr->SetSizeLimits(1, minimum, maximum);
    }
    LayoutSizeSpec minimum;
    LayoutSizeSpec maximum;
    (void)mListBoxRCPtr->GetSizeLimits(1, minimum, maximum);
    // With a positive maximum height the list's height is snapped to whole rows.
    if (maximum.absolute > 0.0)
        mListBoxRCPtr->SnapHeightToRows();
    return S_OK;
}

// --- Opening and closing ------------------------------------------------------------------------------------

bool LComboBox::IsDroppedDown()
{
    return IsShown(mListBoxRCPtr.Get());
}

ZQRESULT LComboBox::ShowDropDown(bool show)
{
    if (!mListBoxRCPtr)
        return E_FAIL;
    const ControlRCPtr self(this);
    const RCPtr<LListBox> list = mListBoxRCPtr;
    if (!show) {
        (void)list->SetVisible(false);
        return S_OK;
    }
    // Without a parent the list is only shown, with no placement or selection step.
    if (mParent) {
        (void)PostNotification(u"NID_DROPDOWN_OPENING", ConstRCPtr<LRefCountedObject>());
        // The combo box's top in the top control's coordinates.
        double y = mRect.y;
        // Climbs every ancestor, subtracting its scroll offset and adding its current look's
        // client top and its own y. The result is the combo box's top in the topmost control's
        // coordinates.
        for (LControl* ancestor = mParent.Get(); ancestor; ancestor = ancestor->GetParent()) {
            const int32_t look = ancestor->GetCurrentLookIndex();
            const double clientTop = look >= 0 && ancestor->GetLook(look)
                                         ? ancestor->GetLookClientRect(look).y
                                         : 0.0;
            y = y - ancestor->GetScrollOffset().y + clientTop + ancestor->GetRect().y;
        }
        double windowHeight = 0.0;
        if (const RCPtr<LRootWindow>& root = GetRootWindowPtr())
            windowHeight = root->GetClientRect().height;
        // A margin of 5 is kept at both window edges. Example: top 300, height 20, window 600, and
        // the room above is 295 while the room below is 275.
        const double roomAbove = y - 5.0;
        const double roomBelow = windowHeight - (y + mRect.height) - 5.0;
        // The full content height, as row height times entry count. Example: 20 x 7 gives 140.
        const uint32_t contentProduct = static_cast<uint32_t>(list->GetRowHeight()) *
                                        static_cast<uint32_t>(list->GetItemCount());
        const double content = contentProduct;

        const RCPtr<LControlDescriptor>& descriptor = list->GetDescriptor();
        const double skinMaximum = descriptor && descriptor->GetLayout()
                                       ? descriptor->GetLayout()->GetMaxSize(LLayoutDescriptor::kY).absolute
                                       : 0.0;
        LayoutSizeSpec minimum;
        LayoutSizeSpec maximum;
        (void)list->GetSizeLimits(1, minimum, maximum);
        const double currentMaximum = maximum.absolute;

        int side = 0;  // 1 below, -1 above, 0 undecided
        // With a maximum set on the list and a positive skin maximum, the list goes below when
        // that maximum fits there, else above when it fits there.
        if (currentMaximum != 0.0 && skinMaximum > 0.0) {
            if (roomBelow >= skinMaximum)
                side = 1;
            else if (roomAbove >= skinMaximum)
                side = -1;
        }
        // Otherwise the list goes below when the room there holds all rows or is at least the room
        // above. Example: below 100, above 300, content 140, and the list opens above.
        if (side == 0)
            side = (roomBelow >= content || roomBelow >= roomAbove) ? 1 : -1;
        const bool below = side > 0;
        const double room = below ? roomBelow : roomAbove;

        double maximumHeight = 0.0;
        // A skin maximum is capped by the room on the chosen side. Without one the limit is the
        // room only when the content would overflow it, and 0 otherwise.
        if (skinMaximum > 0.0)
            maximumHeight = std::min(room, skinMaximum);
        else
            maximumHeight = content > room ? room : 0.0;
        maximum.absolute = maximumHeight;
        (void)list->SetSizeLimits(1, minimum, maximum);

        LayoutPositionSpec position;
        LayoutSizeSpec size;
        (void)list->GetLayout(1, position, size);
        position.reference = LLayoutDescriptor::kPositionParent;
        position.controlName = WString();
        position.absolute = 0.0;
        position.docked = false;
        // Below: anchor 0 at relative 1 of the parent. Above: anchor 1 at relative 0.
        position.anchor = below ? 0.0f : 1.0f;
        position.relative = below ? 1.0f : 0.0f;
        // The height is the content height, cut down to the room when it does not fit.
        size.absolute = content <= room ? content : room;
        (void)list->SetLayout(1, position, size);
        list->SnapHeightToRows();

        // Of several entries with the combo box's text the first ends selected.
        bool matched = false;
        const WString& text = GetText();
        // Walks from the last entry to the first and selects each match, so the lowest matching
        // index ends up selected.
        for (int32_t i = list->GetItemCount(); i-- > 0;) {
            const RCPtr<LTaggableObject>& data = list->GetItemData(i);
            if ((data ? data->ToString() : WString()) == text) {
                (void)list->SetSelection(i, -1, true);
                (void)list->EnsureItemVisible(i);
                matched = true;
            }
        }
        // With no match the first entry is selected and scrolled into view.
        if (!matched) {
            (void)list->SetSelection(0, -1, true);
            (void)list->EnsureItemVisible(0);
        }
        (void)list->SetVisible(true);
    } else {
        (void)list->SetVisible(true);
    }
    // A left press that opened the list is handed over as a drag at the press point, which is
    // already in the list's coordinates.
    if (list->IsDropDownMode() && mLeftPressed)
        (void)list->BeginMouseDrag(1, ToCoordinate(mPressPoint.x), ToCoordinate(mPressPoint.y));
    (void)list->SetFocus(true);
    return S_OK;
}

// --- Input and looks ------------------------------------------------------------------------------------------

void LComboBox::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    if (!param)
        return;
    const ControlRCPtr self(this);
    // Only a newly started left press is handled, not a press that is still held.
    const bool leftPressed = (param->conditions & kConditionLeftPressed) != 0 &&
                             (param->previousConditions & kConditionLeftPressed) == 0;
    if (leftPressed) {
        // The condition's point is in the parent's coordinates; the hand-over wants the list's.
        const PointD listOrigin = mListBoxRCPtr
                                      ? PointD{mListBoxRCPtr->GetRect().x, mListBoxRCPtr->GetRect().y}
                                      : PointD{};
        // Takes away the combo box's origin and then the list's origin, giving the point in the
        // list's coordinates.
        mPressPoint = {param->point.x - mRect.x - listOrigin.x, param->point.y - mRect.y - listOrigin.y};
    }
    LDropDownControl::ProcessConditionsChange(param);
    (void)UpdateLook();
}

int32_t LComboBox::GetStateLook()
{
    // Disabled wins over every other state.
    if (!IsEnabled(true))
        return kLookDisabled;
    const bool hover = (GetConditions() & kConditionHover) != 0;
    // While open the focus is not checked; only hover picks between the two open looks.
    if (IsShown(mListBoxRCPtr.Get()))
        return hover ? kLookOpenHoverFocused : kLookOpenFocused;
    // Adding 1 picks the look that follows, which in kLookNames is the focused variant. Example:
    // closed, hovered and focused gives the look after kLookClosedHover.
    return (hover ? kLookClosedHover : kLookClosed) + ((HasFocus() || ContainsFocus()) ? 1 : 0);
}

ZQRESULT LComboBox::UpdateLook()
{
    (void)SelectLook(GetStateLook());
    return S_OK;
}

void LComboBox::GetLookIndexName(WString& name, uint32_t index)
{
    // Indices 0 to 6 name this control's looks; higher ones go to the base.
    if (index < sizeof(kLookNames) / sizeof(kLookNames[0])) {
        name = WString(kLookNames[index]);
        return;
    }
    LDropDownControl::GetLookIndexName(name, index);
}

ZQRESULT LComboBox::ProcessKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    const uint32_t code = param->key.code;
    const ControlRCPtr self(this);
    const bool open = IsDroppedDown();
    // Returning S_OK marks the key as used, and S_FALSE passes it on.
    if (!open && (code == kDownKeyCode || code == kEnterKeyCode)) {
        (void)ShowDropDown(true);
        return S_OK;
    }
    if (open && code == kEscapeKeyCode) {
        (void)ShowDropDown(false);
        return S_OK;
    }
    return S_FALSE;
}

ZQRESULT LComboBox::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    // Escape closes the list whether or not it is open.
    if (param && param->key.code == kEscapeKeyCode) {
        const ControlRCPtr self(this);
        return ShowDropDown(false);
    }
    // Keys a child left alone go no further: neither to sibling-key listeners nor to the hot keys.
    return S_FALSE;
}

WString LComboBox::GetToolTipText()
{
    return GetTextBearingToolTipText(*this);
}

// --- Handlers -------------------------------------------------------------------------------------------------

NHRESULT LComboBox::OnListItemActivated(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (!mListBoxRCPtr)
        return NH_HANDLED;
    // A focus index past the entries clears the selection. A negative one clears it through
    // SetSelectedIndex.
    const int32_t focus = mListBoxRCPtr->GetFocusIndex();
    (void)SetSelectedIndex(focus < mListBoxRCPtr->GetItemCount() ? focus : -1);
    return NH_HANDLED;
}

NHRESULT LComboBox::OnListVisibilityChange(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    (void)UpdateLook();
    return NH_FORWARD_TO_BASE;
}

NHRESULT LComboBox::OnTextBoxFocusChange(const NotificationDistributorRCPtr&,
                                         const ConstNotificationRCPtr& notification)
{
    const auto* param = notification
                            ? dynamic_cast<const LConditionsParam*>(notification->GetAttachedObject().Get())
                            : nullptr;
    // Only the moment the text box gains focus closes the list.
    if (param && (param->conditions & kConditionHasFocus) != 0 &&
        (param->previousConditions & kConditionHasFocus) == 0)
        (void)ShowDropDown(false);
    return NH_FORWARD_TO_BASE;
}

NHRESULT LComboBox::OnTextBoxTextChange(const NotificationDistributorRCPtr&,
                                        const ConstNotificationRCPtr& notification)
{
    (void)PostNotification(u"NID_TEXTBOX_TEXT_CHANGE",
                           notification ? notification->GetAttachedObject() : nullptr);
    // The text box's notification is posted again from the combo box with the same attachment, so
    // listeners of the combo box receive it.
    return NH_FORWARD_TO_BASE;
}

NHRESULT LComboBox::OnTextBoxValidating(const NotificationDistributorRCPtr&,
                                        const ConstNotificationRCPtr& notification)
{
    (void)PostNotification(u"NID_TEXTBOX_VALIDATING",
                           notification ? notification->GetAttachedObject() : nullptr);
    return NH_FORWARD_TO_BASE;
}

NHRESULT LComboBox::OnTextBoxValidated(const NotificationDistributorRCPtr&,
                                       const ConstNotificationRCPtr& notification)
{
    const ConstRCPtr<LRefCountedObject> attached = notification ? notification->GetAttachedObject() : nullptr;
    // The validated text is matched against the entries, or added when auto-add is on, before the
    // notification is posted again.
    if (const auto* params = dynamic_cast<const LTextValidationParams*>(attached.Get())) {
        const ControlRCPtr self(this);
        SelectMatchingOrAdd(params->text);
    }
    (void)PostNotification(u"NID_TEXTBOX_VALIDATED", attached);
    return NH_FORWARD_TO_BASE;
}

}  // namespace ZQ
