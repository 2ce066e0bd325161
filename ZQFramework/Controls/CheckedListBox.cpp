// ZQ::LCheckedListBox: checked records, the rows' check boxes and their reports, icons from the skin.
#include "ZQFramework/Controls/CheckedListBox.h"

#include <cmath>
#include <limits>
#include <typeinfo>

#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/ControlBase/Window/IndexedDataWithValueParam.h"
#include "ZQFramework/Notification/AutoNotificationDisabler.h"

namespace ZQ {

namespace {

// Fallback side for both width and height when the list has no row whose check box could be
// measured.
constexpr int32_t kDefaultCheckBoxSide = 16;

// Rounded half away from zero and clamped to the 32-bit range.
int32_t ToSide(double value)
{
    // std::round rounds halves away from zero, so 15.5 gives 16 and -2.5 gives -3.
    const double rounded = std::round(value);
    // Written as a negated comparison so that NaN, which fails every comparison, also takes this
    // branch and is then told apart from large negative values.
    if (!(rounded >= static_cast<double>(std::numeric_limits<int32_t>::min())))
        return std::isnan(rounded) ? 0 : std::numeric_limits<int32_t>::min();
    if (rounded > static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

}  // namespace

LCheckedListBox::LCheckedListBox(const ControlRCPtr& parent, const WString& name) : LListBox(parent, name)
{
}

LCheckedListBox::~LCheckedListBox() = default;

// --- Records -----------------------------------------------------------------------------------------------

int32_t LCheckedListBox::GetItemCount() const
{
    // The count is the number of records, hidden items included, not the number of rows.
    return static_cast<int32_t>(mCheckedItems.size());
}

LCheckedListBox::CheckedItemRecord* LCheckedListBox::GetCheckedItemRecord(int32_t index)
{
    // Any index outside 0..size-1 gives null, so every caller of this helper gets its range check
    // from here.
    if (index < 0 || index >= static_cast<int32_t>(mCheckedItems.size()))
        return nullptr;
    return &mCheckedItems[static_cast<size_t>(index)];
}

LListBox::ItemRecord* LCheckedListBox::GetItemRecord(int32_t index)
{
    // Routes the list box's generic record access to the checked records, so base operations read
    // and write the same vector that holds the check flags.
    return GetCheckedItemRecord(index);
}

ZQRESULT LCheckedListBox::InsertItemRecord(int32_t index)
{
    // An index equal to the size is allowed and appends. The new record is unchecked, so the
    // checked count needs no change.
    if (index < 0 || index > static_cast<int32_t>(mCheckedItems.size()))
        return E_INVALIDARG;
    mCheckedItems.insert(mCheckedItems.begin() + index, CheckedItemRecord());
    return S_OK;
}

ZQRESULT LCheckedListBox::EraseItemRecord(int32_t index)
{
    const CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (!record)
        return E_INVALIDARG;
    // The count is lowered before the erase, because the record pointer no longer refers to this
    // item once the vector has shifted.
    if (record->checked)
        --mCheckedCount;
    mCheckedItems.erase(mCheckedItems.begin() + index);
    return S_OK;
}

ZQRESULT LCheckedListBox::SwapItems(int32_t a, int32_t b)
{
    CheckedItemRecord* first = GetCheckedItemRecord(a);
    CheckedItemRecord* second = GetCheckedItemRecord(b);
    if (!first || !second)
        return E_INVALIDARG;
    // Both records move whole, check flags included, so the checked count stays correct without a
    // recount.
    std::swap(*first, *second);
    return S_OK;
}

int32_t LCheckedListBox::SetItemCount(int32_t count)
{
    // The base may add default records or drop records of any state, so the checked count cannot
    // be adjusted step by step. It is rebuilt from scratch.
    const int32_t result = LListBox::SetItemCount(count);
    RecountCheckedItems();
    return result;
}

void LCheckedListBox::RecountCheckedItems()
{
    int32_t checked = 0;
    // Walks every record once, so the cost grows with the item count.
    for (int32_t i = 0, count = GetItemCount(); i < count; ++i) {
        if (GetCheckedItemRecord(i)->checked)
            ++checked;
    }
    mCheckedCount = checked;
}

bool LCheckedListBox::StoreChecked(CheckedItemRecord& record, bool checked)
{
    // An unchanged flag leaves the count alone. This stops a repeated report from counting the
    // same item twice.
    if (record.checked == checked)
        return false;
    record.checked = checked;
    // Example: three items checked, one more set to true, and the count becomes 4.
    mCheckedCount += checked ? 1 : -1;
    return true;
}

// --- Set-up ------------------------------------------------------------------------------------------------

ZQRESULT LCheckedListBox::Initialize()
{
    const ZQRESULT result = LListBox::Initialize();
    // The handler table only exists from here on, so rows the base built during its own Initialize
    // are registered in the loop below.
    MakeHandlerTable();
    // Rows made while the list box set itself up had no table to register with.
    for (uint32_t position = GetRowCount(); position-- > 0;) {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(position);
        // A row that is not a checked row, or one without a "checkBox" child, is skipped.
        if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr)
            RegisterCheckBoxHandler(*checkBox);
    }
    // Subclasses (tree view, popup menu) may use look 3 for anything: only a plain checked list takes
    // its icons from there.
    if (typeid(*this) != typeid(LCheckedListBox))
        return result;
    if (GetLookCount() <= 3)
        return result;
    // Look 3 must exist and carry a descriptor; otherwise the list keeps no shared icons.
    const RCPtr<LLook>& look = GetLook(3);
    if (!look || !look->GetDescriptor())
        return result;
    // The look's parts in order, each made into its runtime part (which loads its image) on first use.
    const ConstRCPtr<LLookDescriptor>& descriptor = look->GetDescriptor();
    const ConstRCPtr<LLookDescriptorBase>& base = descriptor->GetBase();
    // The look's own override wins; the base descriptor's non-client list and client part only
    // fill in when there is no override.
    ConstRCPtr<LNonClientList> nonClient = descriptor->GetNonClientListOverride();
    if (!nonClient && base)
        nonClient = base->GetNonClientList();
    ConstRCPtr<LDockedPart> client = descriptor->GetClientPartOverride();
    if (!client && base)
        client = base->GetClientPart();
    std::vector<ConstRCPtr<LDockedPart>> parts;
    if (nonClient)
        parts = nonClient->GetDockedParts();
    // The client part goes last, so its image becomes the last shared icon. It may be null and is
    // then skipped by the loop.
    parts.push_back(client);
    for (const ConstRCPtr<LDockedPart>& docked : parts) {
        if (!docked || !docked->GetPart())
            continue;
        const RCPtr<LVisualPart> part =
            const_cast<LVisualPartDescriptor*>(docked->GetPart().Get())->GetRuntimePart();
        if (part && part->GetBitmap())
            mIcons.push_back(part->GetBitmap());
    }
    // A list with icons shows them as pictures: its boxes only show their off and on looks.
    SetCheckBoxesPlainLook(true);
    return result;
}

ZQRESULT LCheckedListBox::CreateItemControl()
{
    const ZQRESULT result = LListBox::CreateItemControl();
    // Only a successfully created row is set up. The helper assumes that row is the last one.
    if (result >= 0)
        SetUpNewestRow();
    return result;
}

void LCheckedListBox::SetUpNewestRow()
{
    if (GetRowCount() == 0)
        return;
    // The newest row is the one at the highest position.
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(GetRowCount() - 1);
    const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr;
    if (!checkBox)
        return;
    // The new row follows the list's current plain-look and auto-value-set settings, so rows made
    // after a mode change match the older rows.
    checkBox->SetDisplayOnly(mPlainCheckBoxes);
    (void)checkBox->SetAutoValueSet(mAutoValueSet);
    RegisterCheckBoxHandler(*checkBox);
}

void LCheckedListBox::RegisterCheckBoxHandler(LButton& checkBox)
{
    // Only one of the two notifications is registered for each box, matching the mode that is
    // current at the time of the call.
    const NotificationDistributorRCPtr distributor(&checkBox);
    if (mAutoValueSet)
        (void)RegisterClassHandler(&LCheckedListBox::OnCheckBoxValueChange, distributor, u"NID_VALUE_CHANGE");
    else
        (void)RegisterClassHandler(&LCheckedListBox::OnCheckBoxLeftClick, distributor, u"NID_LEFT_CLICK");
}

void LCheckedListBox::SetCheckBoxesAutoValueSet(bool autoValueSet)
{
    // No change means no re-registration, so switching to the current mode costs nothing.
    if (mAutoValueSet == autoValueSet)
        return;
    mAutoValueSet = autoValueSet;
    // The notification the boxes were registered for under the previous mode, which is the
    // opposite of the new one.
    const char16_t* oldName = autoValueSet ? u"NID_LEFT_CLICK" : u"NID_VALUE_CHANGE";
    for (uint32_t position = GetRowCount(); position-- > 0;) {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(position);
        const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr;
        if (!checkBox)
            continue;
        (void)checkBox->SetAutoValueSet(autoValueSet);
        // Every table of the class chain and the registration with the box itself.
        (void)UnregisterForNotification(NotificationDistributorRCPtr(checkBox.Get()), oldName);
        // Rows created later get the new mode through SetUpNewestRow.
        RegisterCheckBoxHandler(*checkBox);
    }
}

void LCheckedListBox::SetCheckBoxesPlainLook(bool plain)
{
    // Stored first so rows created later take the same flag.
    mPlainCheckBoxes = plain;
    for (uint32_t position = GetRowCount(); position-- > 0;) {
        const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(position);
        if (const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr)
            checkBox->SetDisplayOnly(plain);
    }
}

// --- Rows ----------------------------------------------------------------------------------------------------

RCPtr<LCheckedListBoxItem> LCheckedListBox::GetCheckedItemControl(uint32_t position)
{
    RCPtr<LListBoxItem> row;
    GetItemControl(row, position);
    // Null when there is no row at that position or the row is not an LCheckedListBoxItem.
    return RCPtr<LCheckedListBoxItem>(LCheckedListBoxItem::Downcast(row.Get()));
}

ZQRESULT LCheckedListBox::UpdateItemControl(int32_t index, int32_t& position)
{
    const ZQRESULT result = LListBox::UpdateItemControl(index, position);
    // A failed base update, or a negative position, leaves no row to touch.
    if (result < 0 || position < 0)
        return result;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(static_cast<uint32_t>(position));
    const CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (row && !record) {
        // Hidden items leave rows past the last shown item that the list box's refresh counts as used:
        // such a row must not keep the text of the item it showed before.
        static const ItemRecord kEmpty;
        (void)row->SetItem(&kEmpty, true);
    }
    const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr;
    if (!checkBox)
        return result;
    // The box serves both as the key for the notification check and as the source whose value
    // change is muted.
    const NotificationDistributorRCPtr distributor(checkBox.Get());
    {
        // A refresh is not a user's change: this list does not hear the box's value change.
        const bool quiet = mAutoValueSet && mNotificationHandlerRCPtr &&
                           mNotificationHandlerRCPtr->IsRegisteredForNotification(distributor,
                                                                                  u"NID_VALUE_CHANGE");
        // The disabler mutes "NID_VALUE_CHANGE" from this box while the value is written, so
        // ReportCheckBox does not treat a refresh as a user's click. In click mode nothing is
        // registered for value changes, so the plain write in the else branch is enough.
        if (quiet) {
            const CAutoNotificationDisabler<LCheckedListBox> disabler(mNotificationHandlerRCPtr, distributor,
                                                                      u"NID_VALUE_CHANGE");
            row->SetCheckBoxValue(record && record->checked);
        } else {
            row->SetCheckBoxValue(record && record->checked);
        }
    }
    // Shared icons are chosen by index modulo their count. With 3 icons, item 7 gets icon 1.
    if (record) {
        row->SetCheckBoxImage(mIcons.empty() ? record->icon
                                             : mIcons[static_cast<size_t>(index) % mIcons.size()]);
        (void)row->ShowCheckBox(true);
    } else {
        // A row with no record behind it loses its picture and hides its box.
        row->SetCheckBoxImage(nullptr);
        (void)row->ShowCheckBox(false);
    }
    return result;
}

// --- Check states and icons ---------------------------------------------------------------------------------

void LCheckedListBox::SetItemChecked(int32_t index, bool checked)
{
    CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (!record || !StoreChecked(*record, checked))
        return;
    // Passed as -1 and filled by the update. The result is not used.
    int32_t position = -1;
    (void)UpdateItemControl(index, position);
}

bool LCheckedListBox::IsItemChecked(int32_t index)
{
    const CheckedItemRecord* record = GetCheckedItemRecord(index);
    return record && record->checked;
}

ZQRESULT LCheckedListBox::SetItemIcon(int32_t index, const RCPtr<LBitmap>& icon)
{
    CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (!record)
        return E_FAIL;
    if (GetRowCount() == 0)
        return S_OK;
    record->icon = icon;
    int32_t position = -1;
    (void)UpdateItemControl(index, position);
    return S_OK;
}

RCPtr<LBitmap> LCheckedListBox::GetItemIcon(int32_t index)
{
    const CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (!record)
        return nullptr;
    // Same choice as UpdateItemControl, so the returned icon is the one the row shows.
    if (!mIcons.empty())
        return mIcons[static_cast<size_t>(index) % mIcons.size()];
    return record->icon;
}

ZQRESULT LCheckedListBox::GetCheckBoxSize(int32_t& width, int32_t& height)
{
    width = kDefaultCheckBoxSide;
    height = kDefaultCheckBoxSide;
    // Without rows the 16 x 16 fallback goes out with E_FAIL. With rows but no box the same
    // fallback comes with S_OK.
    if (GetRowCount() == 0)
        return E_FAIL;
    const RCPtr<LCheckedListBoxItem> row = GetCheckedItemControl(0);
    const RCPtr<LButton> checkBox = row ? row->GetCheckBox() : nullptr;
    if (checkBox) {
        // Fractional layout sizes are rounded and clamped by ToSide.
        width = ToSide(checkBox->GetRect().width);
        height = ToSide(checkBox->GetRect().height);
    }
    return S_OK;
}

// --- Check-box reports ---------------------------------------------------------------------------------------

NHRESULT LCheckedListBox::OnCheckBoxValueChange(const NotificationDistributorRCPtr& distributorRCPtr,
                                                const ConstNotificationRCPtr&)
{
    // Auto value set mode: the box has already toggled itself.
    return ReportCheckBox(distributorRCPtr, true);
}

NHRESULT LCheckedListBox::OnCheckBoxLeftClick(const NotificationDistributorRCPtr& distributorRCPtr,
                                              const ConstNotificationRCPtr&)
{
    // Click mode: the box reports a click.
    return ReportCheckBox(distributorRCPtr, false);
}

// An empty hook that subclasses fill in; it runs after the record changed.
void LCheckedListBox::ProcessCheckBoxReport(int32_t)
{
}

NHRESULT LCheckedListBox::ReportCheckBox(const NotificationDistributorRCPtr& distributorRCPtr,
                                         bool valueChange)
{
    // A distributor that is not a control cannot be traced to a row, so the report is dropped but
    // still counted as handled.
    const ControlRCPtr checkBox(dynamic_cast<LControl*>(distributorRCPtr.Get()));
    if (!checkBox)
        return NH_HANDLED;
    // Keeps this list referenced while handlers triggered by selection or the posted notification
    // run.
    const ControlRCPtr self(this);
    // The box's parent is the row, and the row gives the item index. Boxes of rows past the items
    // are ignored.
    const int32_t index = FindItemControl(checkBox->GetParent());
    if (index < 0 || index >= GetItemCount())
        return NH_HANDLED;
    // The box's value is read before the record changes, and the notification carries that value
    // unchanged.
    const double value = checkBox->GetValue();
    const RCPtr<LIndexedDataWithValueParam> param = LIndexedDataWithValueParam::Create(
        RCPtr<LTaggableObject>(), index, value);
    CheckedItemRecord* record = GetCheckedItemRecord(index);
    if (valueChange) {
        (void)StoreChecked(*record, value >= 0.5);
    } else {
        // Without auto value set the box keeps its value: the record keeps its state.
        record->checked = value >= 0.5;
        // The direct assignment skips StoreChecked's bookkeeping, so the checked count is rebuilt.
        RecountCheckedItems();
    }
    // The hook runs before the selection and the notification, so both see the subclass's changes.
    ProcessCheckBoxReport(index);
    (void)SetSelection(index, index, true);
    (void)PostNotification(valueChange ? u"NID_ITEM_CHECK_CHANGE" : u"NID_ITEM_CHECKBOX_CLICKED",
                           ConstRCPtr<LRefCountedObject>(param.Get()));
    return NH_HANDLED;
}

}  // namespace ZQ
