// ZQ::LCheckedListBoxItem: the check box beside the row text: hover hand-over, picture, value and visibility.
#include "ZQFramework/Controls/CheckedListBoxItem.h"

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/Renderer/ResizeType.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

namespace {

// Skin name of the row's check-box child.
constexpr const char16_t* kCheckBoxName = u"checkBox";

// A null record, or one whose data, value, alternate, disabled and hidden fields are all default,
// counts as empty. A default ItemRecord such as the list's kEmpty is therefore empty.
bool IsEmptyRecord(const ListBoxItemRecord* record)
{
    return !record || (!record->data && record->value == 0.0 && !record->alternate && !record->disabled &&
                       !record->hidden);
}

}  // namespace

LCheckedListBoxItem::LCheckedListBoxItem(const ControlRCPtr& parent, const WString& name)
    : LListBoxItem(parent, name)
{
}

LCheckedListBoxItem::~LCheckedListBoxItem() = default;

RCPtr<LButton> LCheckedListBoxItem::GetCheckBox() const
{
    return GetChildAs<LButton>(kCheckBoxName);
}

bool LCheckedListBoxItem::SetRowLook(int32_t lookIndex, bool)
{
    // Weight 1.0 with the flag set, and any non-negative result counts as success.
    return SetLookWeight(lookIndex, 1.0f, true) >= 0;
}

ZQRESULT LCheckedListBoxItem::Initialize()
{
    const ZQRESULT result = LListBoxItem::Initialize();
    // The handler table must exist before the hover handler is registered below.
    MakeHandlerTable();
    // The pointer reaches a control's children only through a selected look: a new row has none yet.
    (void)SelectLook(GetLookIndex());
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return result;
    (void)RegisterClassHandler(&LCheckedListBoxItem::OnCheckBoxHoverConditionChange,
                               NotificationDistributorRCPtr(checkBox.Get()), u"NID_HOVER_CONDITION_CHANGE");
    // The keyboard focus stays on the row and its list; the box shows the row's tool tip.
    checkBox->SetNotFocusable(true);
    checkBox->SetUseParentToolTip(true);
    return result;
}

NHRESULT LCheckedListBoxItem::OnCheckBoxHoverConditionChange(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr& notificationRCPtr)
{
    // Only the first entry of the pointer sets the override. Every other hover change, leaving
    // included, clears it.
    const auto* param = dynamic_cast<const LConditionsParam*>(notificationRCPtr->GetAttachedObject().Get());
    const bool entered = param && (param->conditions & kConditionPointerInside) != 0 &&
                         (param->previousConditions & kConditionPointerInside) == 0;
    SetHoverOverride(entered);
    // The notification still reaches the base handlers.
    return NH_FORWARD_TO_BASE;
}

ZQRESULT LCheckedListBoxItem::SetItem(const ItemRecord* record, bool redraw)
{
    // The box is hidden before the base SetItem runs, so a row showing nothing keeps no stale
    // check box.
    if (IsEmptyRecord(record)) {
        if (const RCPtr<LButton> checkBox = GetCheckBox()) {
            SetCheckBoxImage(nullptr);
            (void)checkBox->SetVisible(false);
        }
    }
    return LListBoxItem::SetItem(record, redraw);
}

ZQRESULT LCheckedListBoxItem::SelectCheckBoxLook(int32_t lookIndex, bool flag)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    // Before creation, or without a box, nothing is selected and S_FALSE comes back.
    if (!IsCreated() || !checkBox)
        return S_FALSE;
    return checkBox->SelectLook(lookIndex, flag);
}

bool LCheckedListBoxItem::ShowCheckBox(bool show)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    return checkBox ? checkBox->SetVisible(show) : false;
}

void LCheckedListBoxItem::SetCheckBoxImage(const RCPtr<LBitmap>& image)
{
    const RCPtr<LButton> checkBox = GetCheckBox();
    if (!checkBox)
        return;
    // Walks the looks from last to first and skips indices where the box has no look.
    for (uint32_t look = checkBox->GetLookCount(); look-- > 0;) {
        if (checkBox->GetLook(static_cast<int32_t>(look)))
            (void)checkBox->SetLookImage(image, static_cast<int32_t>(ResizeType::Fit),
                                         static_cast<int32_t>(look), true);
    }
}

void LCheckedListBoxItem::SetCheckBoxValue(bool on)
{
    // Writing the value may send the box's "NID_VALUE_CHANGE", which is why the list mutes it
    // during refreshes.
    if (const RCPtr<LButton> checkBox = GetCheckBox())
        (void)checkBox->SetValue(on ? 1.0 : 0.0);
}

}  // namespace ZQ
