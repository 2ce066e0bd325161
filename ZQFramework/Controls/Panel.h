// ZQ::LPanel: the general container: a scroll view that takes part in keyboard navigation as a group.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/ScrollView.h"

namespace ZQ {

// Keys its siblings did not use reach its own children; Tab moves among its children before it
// leaves the panel; keys nobody used go up the tree and, at the top, to the global hot keys. The base
// of the slider, the numeric up-down, the tab control, the multi-column list box and the radio
// button panel.
class LPanel : public LScrollView {
    ZQ_CONTROL_CLASS(LPanel, LScrollView)

public:
    LPanel(const ControlRCPtr& parent, const WString& name);
    ~LPanel() override;

    // The base's next child, or null when the base wrapped round to the other end of the panel.
    ControlRCPtr GetNextTabControl(const ControlRCPtr& from, bool backward) override;
    // The panel itself takes no key: 1.
    ZQRESULT ProcessKey(const RCPtr<LKeyParam>& param) override;
    // The children first, then the parent (with the panel on the key's path), at the top the global
    // hot keys.
    ZQRESULT ProcessUnhandledKey(const RCPtr<LKeyParam>& param) override;
    // Tab among the children; Ctrl+Tab, or a Tab that finds no child, goes to the parent.
    ZQRESULT ProcessTabKey(const RCPtr<LKeyParam>& param) override;
    // The scroll view's, then (with a parent) the sibling-key handler on the parent; a failed
    // registration raises "Failed Result".
    ZQRESULT Initialize() override;

protected:
    // A sibling did not use a key: offered to the panel's own children.
    NHRESULT OnSiblingKeyNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                      const ConstNotificationRCPtr& notificationRCPtr);
};

}  // namespace ZQ
