// ZQ::LTabControl: tab look-up, the cancellable selection that pairs pages by name, and the tab buttons' clicks.
#include "ZQFramework/Controls/TabControl.h"

#include "ZQFramework/ControlBase/Window/ConditionsParam.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/Controls/Button.h"

namespace ZQ {

LTabControl::LTabControl(const ControlRCPtr& parent, const WString& name) : LPanel(parent, name)
{
}

// Drops the selected name and the held references in the body, so the notification handler's
// reference goes before the panel's own destructor runs.
LTabControl::~LTabControl()
{
    mSelectedName = WString();
    mButtonHolderRCPtr = nullptr;
    mPageHolderRCPtr = nullptr;
    mNotificationHandlerRCPtr = nullptr;
}

int32_t LTabControl::GetTabCount()
{
    // Only buttons are counted, so a page holder with more or fewer children does not change the
    // count.
    return mButtonHolderRCPtr ? static_cast<int32_t>(mButtonHolderRCPtr->GetChildCount()) : 0;
}

// Compares the whole name with ==. An empty name matches only a button whose name is empty.
int32_t LTabControl::FindTab(const WString& name)
{
    if (!mButtonHolderRCPtr)
        return -1;
    // From the last to the first: of two equally named buttons the later one wins.
    for (int32_t i = GetTabCount() - 1; i >= 0; --i) {
        const ControlRCPtr& tab = mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(i));
        if (tab && tab->GetName() == name)
            return i;
    }
    return -1;
}

void LTabControl::GetTabName(WString& name, int32_t index)
{
    if (!mButtonHolderRCPtr) {
        name = WString();
        return;
    }
    name = mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(index))->GetName();
}

int32_t LTabControl::GetSelectedIndex()
{
    // The selection is stored as a name and looked up again each time, so adding or removing
    // buttons moves the index without touching mSelectedName.
    return FindTab(mSelectedName);
}

ControlRCPtr LTabControl::GetSelectedPage()
{
    const int32_t index = GetSelectedIndex();
    // Pairs the tab with a page by position: the page holder's child at the tab's index, bounded
    // by the page holder's own count. GetPage pairs by name instead.
    if (!mPageHolderRCPtr || index < 0 || static_cast<uint32_t>(index) >= mPageHolderRCPtr->GetChildCount())
        return nullptr;
    return mPageHolderRCPtr->GetChildAt(static_cast<uint32_t>(index));
}

WString LTabControl::GetSelectedName()
{
    return mSelectedName;
}

ControlRCPtr LTabControl::GetPage(const WString& name)
{
    if (FindTab(name) < 0 || !mPageHolderRCPtr)
        return nullptr;
    // Reached only when a button carries this name, so page names with no button never resolve
    // here.
    return mPageHolderRCPtr->GetOrCreateChild(name);
}

ControlRCPtr LTabControl::GetPageAt(int32_t index)
{
    WString name;
    // Index to page goes through the name. For example, index 2 gives button "x", which gives the
    // page holder's child "x". An empty name from a missing holder fails FindTab, which gives
    // null.
    GetTabName(name, index);
    return GetPage(name);
}

ControlRCPtr LTabControl::GetTabButton(const WString& name)
{
    const int32_t index = FindTab(name);
    if (index < 0)
        return nullptr;
    // FindTab returns -1 when there is no holder, so a non-negative index means mButtonHolderRCPtr
    // is set.
    return mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(index));
}

ControlRCPtr LTabControl::GetTabButtonAt(int32_t index)
{
    if (!mButtonHolderRCPtr || index < 0 || index >= GetTabCount())
        return nullptr;
    return mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(index));
}

ZQRESULT LTabControl::SelectTab(const WString& name)
{
    if (!mButtonHolderRCPtr || !mPageHolderRCPtr)
        return E_FAIL;
    // Read before anything changes, so receivers of the unselect notification get the index of the
    // tab still shown.
    const int32_t oldIndex = GetSelectedIndex();
    const int32_t newIndex = FindTab(name);
    // A name no tab has would leave every page hidden: refused before anyone hears of it.
    if (newIndex < 0)
        return E_INVALIDARG;
    // Re-selecting the current tab, or selecting with nothing selected yet, skips the cancellable
    // notification but still runs the hide/show and NID_TAB_SELECTED below.
    if (oldIndex >= 0 && oldIndex != newIndex) {
        const RCPtr<LTabBecomingUnselectedParams> params(
            new LTabBecomingUnselectedParams(oldIndex, newIndex));
        (void)PostNotification(u"NID_TAB_BECOMING_UNSELECTED", ConstRCPtr<LRefCountedObject>(params.Get()));
        // A receiver changed newIndex. For example, with old 0 and requested 2, a receiver writing
        // 1 leads to SelectTab of button 1's name, which announces the change again with indexes 0
        // and 1.
        if (params->newIndex != newIndex) {
            // The receiver's index counts among the tabs as the indexes it was given do.
            const int32_t redirected = params->newIndex;
            if (redirected < 0 || redirected >= GetTabCount())
                return E_INVALIDARG;
            if (!dynamic_cast<LButton*>(
                    mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(redirected)).Get()))
                return E_FAIL;
            WString redirectedName;
            GetTabName(redirectedName, redirected);
            return SelectTab(redirectedName);
        }
    }
    // Pages are reached through the buttons' names, so a page holder child named after no button
    // keeps its visibility.
    for (int32_t i = GetTabCount() - 1; i >= 0; --i) {
        if (i == newIndex)
            continue;
        const ControlRCPtr page = GetPageAt(i);
        if (page)
            (void)page->SetVisible(false);
    }
    // Stored before ProcessTabChange, so an override that asks for GetSelectedIndex already sees
    // the new tab.
    mSelectedName = name;
    ProcessTabChange(newIndex);
    if (const ControlRCPtr page = GetPageAt(newIndex))
        (void)page->SetVisible(true);
    // May be null when the page holder has no child at that position; the notification is posted
    // anyway.
    const ControlRCPtr selected = GetSelectedPage();
    (void)PostNotification(u"NID_TAB_SELECTED", ConstRCPtr<LRefCountedObject>(selected.Get()));
    return S_OK;
}

ZQRESULT LTabControl::SelectTabAt(int32_t index)
{
    if (!mButtonHolderRCPtr || index < 0 || index >= GetTabCount())
        return E_FAIL;
    // Bounds are checked against the child count, but the child is taken in tab order, so the name
    // that is selected can belong to a different insertion index.
    const ControlRCPtr& tab = mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(index), kTabOrder);
    if (!dynamic_cast<LButton*>(tab.Get()))
        return E_FAIL;
    return SelectTab(tab->GetName());
}

void LTabControl::ProcessTabChange(int32_t)
{
}

void LTabControl::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    // Acts only on the change from hidden to visible, and only with a root window, giving the
    // selected page focus before the panel handles the same change.
    if (param && (param->conditions & kConditionVisible) &&
        !(param->previousConditions & kConditionVisible) && GetRootWindow() && GetSelectedIndex() >= 0) {
        if (const ControlRCPtr page = GetPageAt(GetSelectedIndex()))
            (void)page->SetFocus(true);
    }
    LPanel::ProcessConditionsChange(param);
}

ZQRESULT LTabControl::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const ZQRESULT result = LPanel::ApplyDescriptor(descriptor);
    // The SelectTab result is discarded, so the descriptor's result is what callers see.
    if (IsCreated())
        (void)SelectTab(mSelectedName);
    return result;
}

ZQRESULT LTabControl::Initialize()
{
    if (LPanel::Initialize() < 0)
        return E_FAIL;
    // SelectTabAt(0) fails when either holder is missing or the first tab is not a button, and
    // Initialize then returns before any handler table or click registration exists.
    mButtonHolderRCPtr = FindChild(WString(u"buttonHolder"));
    mPageHolderRCPtr = FindChild(WString(u"pageHolder"));
    const ZQRESULT result = SelectTabAt(0);
    if (result < 0)
        return result;
    MakeHandlerTable();
    // After a successful SelectTabAt, mButtonHolderRCPtr is non-null. Children that are not
    // buttons get no click handler.
    for (uint32_t i = 0; i < mButtonHolderRCPtr->GetChildCount(); ++i) {
        const ControlRCPtr& tab = mButtonHolderRCPtr->GetChildAt(i);
        if (dynamic_cast<LButton*>(tab.Get()))
            VERIFY_SUCCEEDED(RegisterClassHandler(&LTabControl::OnTabButtonClickNotification,
                                                  NotificationDistributorRCPtr(tab.Get()),
                                                  u"NID_LEFT_CLICK"));
    }
    return result;
}

NHRESULT LTabControl::OnTabButtonClickNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                   const ConstNotificationRCPtr&)
{
    const ControlRCPtr button(dynamic_cast<LControl*>(distributorRCPtr.Get()));
    if (!button)
        return 1;
    const WString name = button->GetName();
    const int32_t clicked = FindTab(name);
    // Posted before SelectTab, so receivers still see the previous selection.
    if (clicked >= 0)
        (void)PostNotification(u"NID_TAB_BUTTON_CLICKED", ConstRCPtr<LRefCountedObject>(button.Get()));
    (void)SelectTab(name);
    const int32_t selected = GetSelectedIndex();
    if (selected >= 0) {
        // A refused or redirected click: the selected tab's button is checked again.
        if (selected != clicked)
            (void)mButtonHolderRCPtr->GetChildAt(static_cast<uint32_t>(selected))->SetValue(1.0);
        if (const ControlRCPtr page = GetPageAt(selected))
            (void)page->SetFocus(true);
    }
    // Every path reports the click as handled with 1.
    return 1;
}

}  // namespace ZQ
