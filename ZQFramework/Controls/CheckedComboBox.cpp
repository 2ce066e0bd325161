// ZQ::LCheckedComboBox: binding the checked list, mirroring the selected entry in the check box, and the checked looks.
#include "ZQFramework/Controls/CheckedComboBox.h"

#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/IndexedDataParam.h"

namespace ZQ {

namespace {

// The child button that both GetCheckBox overloads look up; code that uses it skips the check box
// when no such child exists.
const char16_t kCheckBoxName[] = u"checkBox";

}  // namespace

LCheckedComboBox::LCheckedComboBox(const ControlRCPtr& parent, const WString& name) : LComboBox(parent, name)
{
}

LCheckedComboBox::~LCheckedComboBox()
{
    // Releases the held handler in the destructor body, before the members themselves are
    // destroyed.
    mNotificationHandlerRCPtr = nullptr;
}

RCPtr<LButton>& LCheckedComboBox::GetCheckBox(RCPtr<LButton>& out) const
{
    out = GetChildAs<LButton>(kCheckBoxName);
    return out;
}

RCPtr<LButton> LCheckedComboBox::GetCheckBox() const
{
    RCPtr<LButton> box;
    return GetCheckBox(box);
}

ZQRESULT LCheckedComboBox::GetCheckBoxSize(int32_t& width, int32_t& height)
{
    // E_FAIL until Initialize has found a checked list box; otherwise the list box's own answer.
    if (!mCheckedListBoxRCPtr)
        return E_FAIL;
    return mCheckedListBoxRCPtr->GetCheckBoxSize(width, height);
}

ZQRESULT LCheckedComboBox::Initialize()
{
    // The list box must be an LCheckedListBox; it is looked up before the base initialisation
    // runs, and a null result makes Initialize return E_FAIL once the base has run.
    mCheckedListBoxRCPtr = RCPtr<LCheckedListBox>(dynamic_cast<LCheckedListBox*>(GetListBox().Get()));
    if (LComboBox::Initialize() < 0 || !mCheckedListBoxRCPtr)
        return E_FAIL;
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (checkBox)
        checkBox->SetUseParentToolTip(true);
    (void)mCheckedListBoxRCPtr->SetDropDownMode(true);
    // A list with icons puts the combo box in icon mode, where the check box becomes display-only:
    // it shows the selected entry's icon and takes no pointer input.
    if (!mCheckedListBoxRCPtr->GetIcons().empty()) {
        mIconMode = true;
        if (checkBox)
            checkBox->SetDisplayOnly(true);
    }
    // Listens to the list's check changes so that the combo box's look and check box follow them.
    MakeHandlerTable();
    (void)RegisterClassHandler(&LCheckedComboBox::OnListItemCheckChange,
                               NotificationDistributorRCPtr(mCheckedListBoxRCPtr.Get()),
                               u"NID_ITEM_CHECK_CHANGE");
    return S_OK;
}

void LCheckedComboBox::ShowIconInCheckBox(const RCPtr<LButton>& checkBox, const RCPtr<LBitmap>& icon)
{
    // Sets the image on every look the button has, from the last index down, skipping indices
    // without a look; a null icon is applied the same way.
    for (int32_t look = static_cast<int32_t>(checkBox->GetLookCount()); look-- > 0;) {
        if (checkBox->GetLook(look))
            (void)checkBox->SetLookImage(icon, 0, look, true);
    }
}

ZQRESULT LCheckedComboBox::PostInitialize()
{
    RCPtr<LBitmap> icon;
    // The selected entry's icon, or null when nothing is selected; it is applied before the base
    // post-initialisation.
    if (GetSelectedIndex() >= 0 && mCheckedListBoxRCPtr)
        icon = mCheckedListBoxRCPtr->GetItemIcon(GetSelectedIndex());
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        ShowIconInCheckBox(checkBox, icon);
    return LComboBox::PostInitialize();
}

int32_t LCheckedComboBox::SetSelectedIndex(int32_t index)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (checkBox) {
        RCPtr<LBitmap> icon;
        // Only an index inside the list sets the box's value; for -1 or an index past the end, the
        // value is left unchanged and the icon is cleared with null.
        if (mCheckedListBoxRCPtr && index >= 0 && index < mCheckedListBoxRCPtr->GetItemCount()) {
            (void)checkBox->SetValue(mCheckedListBoxRCPtr->IsItemChecked(index) ? 1.0 : 0.0);
            icon = mCheckedListBoxRCPtr->GetItemIcon(index);
        }
        ShowIconInCheckBox(checkBox, icon);
    }
    // The check box is updated before the base changes the selection.
    return LComboBox::SetSelectedIndex(index);
}

ZQRESULT LCheckedComboBox::SetItemCount(int32_t count)
{
    // Without a list box the base is not called and E_FAIL is returned, but the look is still
    // updated.
    const ZQRESULT result = mListBoxRCPtr ? LComboBox::SetItemCount(count) : E_FAIL;
    (void)UpdateLook();
    return result;
}

ZQRESULT LCheckedComboBox::UpdateLook()
{
    const int32_t base = GetStateLook();
    // The checked looks lie kCheckedLookOffset past the state look, so any checked entry shifts
    // the state look by that offset.
    const bool anyChecked = mCheckedListBoxRCPtr && mCheckedListBoxRCPtr->GetCheckedItemCount() >= 1;
    (void)SelectLook(anyChecked ? base + kCheckedLookOffset : base);
    return S_OK;
}

NHRESULT LCheckedComboBox::OnListItemCheckChange(const NotificationDistributorRCPtr&,
                                                 const ConstNotificationRCPtr& notification)
{
    // The look only changes between no checked entries and one, so it is updated only when at most
    // one is checked after the change; going from 2 to 3 checked skips it.
    if (mCheckedListBoxRCPtr && mCheckedListBoxRCPtr->GetCheckedItemCount() <= 1)
        (void)UpdateLook();
    // The box beside the text mirrors the selected entry, also when that entry is checked in the list.
    const auto* changed = notification ? dynamic_cast<const LIndexedDataParam*>(
                                             notification->GetAttachedObject().Get())
                                       : nullptr;
    const RCPtr<LButton> checkBox = GetCheckBox();
    // Only a change to the selected entry is copied into the box.
    if (changed && checkBox && mCheckedListBoxRCPtr && changed->index == GetSelectedIndex())
        (void)checkBox->SetValue(mCheckedListBoxRCPtr->IsItemChecked(changed->index) ? 1.0 : 0.0);
    (void)PostNotification(u"NID_ITEM_CHECK_CHANGE",
                           notification ? notification->GetAttachedObject() : nullptr);
    // Reports the notification as handled after posting the change again from the combo box
    // itself, with the list's attached object, so that listeners of the combo box see it.
    return NH_HANDLED;
}

}  // namespace ZQ
