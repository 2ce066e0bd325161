// ZQ::LTabControl: one page shown at a time out of a set of pages, with one tab button per page paired by name.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Panel.h"

namespace ZQ {

// The attached object of "NID_TAB_BECOMING_UNSELECTED": a receiver may write another index into
// newIndex to redirect the change (the old index keeps the current tab). Made anew for every change.
class LTabBecomingUnselectedParams : public virtual LRefCountedObject {
public:
    LTabBecomingUnselectedParams(int32_t oldIndexValue, int32_t newIndexValue)
        : oldIndex(oldIndexValue), newIndex(newIndexValue)
    {
    }
    int32_t oldIndex;
    int32_t newIndex;
};

// A panel with two holder children: "buttonHolder", whose children are the tabs, and "pageHolder",
// whose children are the pages. The tab button named "x" selects the page named "x"; selecting hides
// every other page known to a tab and shows its own. Indexes are positions among the button holder's
// children in insertion order (SelectTabAt excepted: it counts in the holder's tab order).
class LTabControl : public LPanel {
    ZQ_CONTROL_CLASS(LTabControl, LPanel)

public:
    LTabControl(const ControlRCPtr& parent, const WString& name);
    ~LTabControl() override;

    // The button holder's child count; 0 without a button holder.
    virtual int32_t GetTabCount();
    // The index of the last tab with that name (case-sensitive); -1 when none or without a holder.
    virtual int32_t FindTab(const WString& name);
    // The tab's name; empty without a button holder. An index outside the children raises.
    virtual void GetTabName(WString& name, int32_t index);
    virtual int32_t GetSelectedIndex();
    // The page holder's child at the selected index (paired by position); null when there is none.
    virtual ControlRCPtr GetSelectedPage();
    virtual WString GetSelectedName();
    // The page holder's child named after the tab (created when deferred); null for an unknown tab.
    virtual ControlRCPtr GetPage(const WString& name);
    virtual ControlRCPtr GetPageAt(int32_t index);
    virtual ControlRCPtr GetTabButton(const WString& name);
    virtual ControlRCPtr GetTabButtonAt(int32_t index);
    // 0; E_FAIL when a holder is missing; E_INVALIDARG, before any notification and with every page
    // as it was, for a name no tab has (also when a receiver redirects to an index without a tab).
    virtual ZQRESULT SelectTab(const WString& name);
    // SelectTab of the button at that position of the holder's tab order; E_FAIL without a holder, for
    // an index beyond the tabs or a child that is no button.
    virtual ZQRESULT SelectTabAt(int32_t index);
    // Called with the new index while the pages change; empty here.
    virtual void ProcessTabChange(int32_t newIndex);

    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    // Re-skinning re-applies the selection once the control is created.
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    // The panel's, then the holders and the first tab: a failure leaves no handler and no click
    // registration (E_FAIL when the panel failed).
    ZQRESULT Initialize() override;

protected:
    NHRESULT OnTabButtonClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                          const ConstNotificationRCPtr& notificationRCPtr);

    ControlRCPtr mButtonHolderRCPtr;
    ControlRCPtr mPageHolderRCPtr;
    WString mSelectedName;
};

}  // namespace ZQ
