// ZQ::LRadioButtonPanel: the group made from the button children and the report of the button switched on.
#include "ZQFramework/Controls/RadioButtonPanel.h"

#include "ZQFramework/Utilities/Storage/Holder.h"

namespace ZQ {

LRadioButtonPanel::LRadioButtonPanel(const ControlRCPtr& parent, const WString& name) : LPanel(parent, name)
{
}

LRadioButtonPanel::~LRadioButtonPanel() = default;

ZQRESULT LRadioButtonPanel::Initialize()
{
    // Set first so that value changes raised while the base builds the children and while the
    // first button is switched on below produce no "NID_SELECTION_CHANGE".
    mInitializing = true;
    const ZQRESULT panelResult = LPanel::Initialize();
    MakeHandlerTable();
    // Without a handler table the group is not built and the base result is returned; otherwise
    // the result is S_OK whatever the base returned.
    if (!mNotificationHandlerRCPtr)
        return panelResult;
    mButtons.clear();
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        // Children that are not LButton are skipped, so the indices in mButtons count only
        // buttons, in tab order.
        const RCPtr<LButton> button(dynamic_cast<LButton*>(GetChildAt(i, kTabOrder).Get()));
        if (!button)
            continue;
        (void)button->SetIsRadio(true);
        (void)button->SetAutoValueSet(true);
        mButtons.push_back(button);
        (void)RegisterClassHandler(&LRadioButtonPanel::OnButtonValueChangeNotification,
                                   NotificationDistributorRCPtr(button.Get()), u"NID_VALUE_CHANGE");
    }
    // The first button is switched on while mInitializing is still true, so no report is posted
    // for it.
    if (!mButtons.empty())
        (void)mButtons.front()->SetChecked(true);
    mInitializing = false;
    return S_OK;
}

uint32_t LRadioButtonPanel::GetSelectedIndex() const
{
    for (size_t i = 0; i < mButtons.size(); ++i) {
        // A value of 0.5 or more counts as on; the first such button wins.
        if (mButtons[i]->GetValue() >= 0.5)
            return static_cast<uint32_t>(i);
    }
    return kNoSelection;
}

NHRESULT LRadioButtonPanel::OnButtonValueChangeNotification(
    const NotificationDistributorRCPtr& distributorRCPtr, const ConstNotificationRCPtr&)
{
    if (mInitializing)
        return NH_FORWARD_TO_BASE;
    const auto* sender = dynamic_cast<const LControl*>(distributorRCPtr.Get());
    // A button switching off posts nothing, so one radio change reports once, from the button that
    // came on.
    if (!sender || sender->GetValue() < 0.5)
        return NH_FORWARD_TO_BASE;
    // The index is looked up again rather than taken from the sender, so it is the first button
    // that is on, which may not be the sender.
    const RCPtr<LHolder<unsigned int>> index = LHolder<unsigned int>::Create(GetSelectedIndex());
    (void)PostNotification(u"NID_SELECTION_CHANGE", ConstRCPtr<LRefCountedObject>(index.Get()));
    return NH_FORWARD_TO_BASE;
}

ZQRESULT LRadioButtonPanel::ProcessKey(const RCPtr<LKeyParam>& param)
{
    return LPanel::ProcessKey(param);
}

ZQRESULT LRadioButtonPanel::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    return LPanel::ProcessUnhandledKey(param);
}

ZQRESULT LRadioButtonPanel::ProcessTabKey(const RCPtr<LKeyParam>& param)
{
    return LPanel::ProcessTabKey(param);
}

}  // namespace ZQ
