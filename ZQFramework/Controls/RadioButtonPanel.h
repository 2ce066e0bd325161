// ZQ::LRadioButtonPanel: a panel whose button children form one radio group, reporting which button is on.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Panel.h"

namespace ZQ {

// Every button among the direct children (in the tab order) becomes a radio button of the group; the
// first is switched on at start. "NID_SELECTION_CHANGE" carries an LHolder<unsigned int> with the index
// of the first button that is on (4294967295 when none). A multi-state button joins the group but
// refuses the radio role: it counts when the first button that is on is looked for.
class LRadioButtonPanel : public LPanel {
    ZQ_CONTROL_CLASS(LRadioButtonPanel, LPanel)

public:
    static constexpr uint32_t kNoSelection = 0xFFFFFFFFu;

    LRadioButtonPanel(const ControlRCPtr& parent, const WString& name);
    ~LRadioButtonPanel() override;

    // The buttons join the group in the panel's tab order; the first is switched on without a report.
    // Returns 0 (the panel's failure only when no table could be made).
    ZQRESULT Initialize() override;
    // Keys behave as in a panel.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    ZQRESULT ProcessTabKey(const RCPtr<LKeyParam>& param) override;

    // The index of the first button of the group that is on; kNoSelection when none.
    uint32_t GetSelectedIndex() const;
    uint32_t GetButtonCount() const { return static_cast<uint32_t>(mButtons.size()); }
    const RCPtr<LButton>& GetButton(uint32_t index) const { return mButtons.at(index); }

protected:
    NHRESULT OnButtonValueChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                             const ConstNotificationRCPtr& notificationRCPtr);

    std::vector<RCPtr<LButton>> mButtons;
    bool mInitializing = true;
};

}  // namespace ZQ
