// ZQ::LControl: the way a key travels from the focus owner: own shortcuts, the control, siblings' shortcuts, Tab, hot keys.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SiblingKeyParam.h"

namespace ZQ {

namespace {

constexpr uint32_t kVirtualKeyTab = 9;

// Only the press of the Tab key: its release and the character 9 are ordinary keys.
bool IsTabPress(const KeyCode& key)
{
    return !key.IsNoKey() && key.GetVirtualKey() == kVirtualKeyTab && key.IsPressed();
}

}  // namespace

// Looks the key up in this control's own shortcut table. On a hit, the command is sent to this
// control as a notification with no sender, and its result is ignored. S_OK is reported even if no
// notification could be created. Returns S_FALSE when there is no param, the control is hidden or
// disabled, or the key maps to no command.
ZQRESULT LControl::HandleShortcutKey(const RCPtr<LKeyParam>& param)
{
    if (!param || !IsShownAndEnabled())
        return S_FALSE;
    const WString command = mShortcutTable.FindCommand(param->key);
    if (command.IsEmpty())
        return S_FALSE;
    if (const ConstNotificationRCPtr notification = LNotification::Create(command.GetString(), param))
        (void)ReceiveNotification(nullptr, notification);
    return S_OK;
}

// The root window's hot key manager is asked first, and only its S_OK ends the search. Otherwise
// the application-wide manager decides, and its result is returned as it is. Without an
// application instance the result is S_FALSE.
ZQRESULT LControl::ProcessHotKeys(const RCPtr<LKeyParam>& param)
{
    if (const RCPtr<LRootWindow> root = GetRootWindowPtr()) {
        if (root->GetHotKeyManager() && root->GetHotKeyManager()->ProcessKey(param->key) == S_OK)
            return S_OK;
    }
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetHotKeyManager()->ProcessKey(param->key) : S_FALSE;
}

// The order is: own shortcuts, then ProcessKey, then Tab handling or passing the key up. Any
// ProcessKey result other than S_FALSE, failures included, counts as handled and becomes S_OK. At
// the top of the tree, unhandled non-Tab keys end in the hot key managers.
ZQRESULT LControl::KeyInput(const RCPtr<LKeyParam>& param)
{
    if (!param || !IsShownAndEnabled())
        return S_FALSE;
    if (HandleShortcutKey(param) == S_OK)
        return S_OK;
    if (ProcessKey(param) != S_FALSE)
        return S_OK;
    // ProcessTabKey and DispatchSiblingKey read path.back() as the control the key left, so this
    // entry must be added before the key goes to the parent.
    param->path.push_back(ControlRCPtr(this));
    if (IsTabPress(param->key)) {
        // A control that wants Tab swallows the press here, with no focus move.
        if (mWantsTab)
            return S_OK;
        if (mParent)
            return mParent->ProcessTabKey(param);
        // A top-level control leaves focus movement to its root window.
        if (const RCPtr<LRootWindow> root = GetRootWindowPtr())
            return root->FocusNextWindow(param);
        return S_FALSE;
    }
    if (mParent)
        return mParent->ProcessUnhandledKey(param);
    return ProcessHotKeys(param);
}

// The base control handles no key. Overrides return anything but S_FALSE to stop the key here.
ZQRESULT LControl::ProcessKey(const RCPtr<LKeyParam>&)
{
    return S_FALSE;
}

// Siblings get the key first, then the hot key managers. The key does not go on to this control's
// own parent.
ZQRESULT LControl::ProcessUnhandledKey(const RCPtr<LKeyParam>& param)
{
    if (DispatchSiblingKey(param) == S_OK)
        return S_OK;
    return ProcessHotKeys(param);
}

// Reorders receivers in place for DispatchSiblingKey, which walks the list from its end. Receivers
// that are not in the tab order get rising positions starting at INT_MIN. After the stable sort
// they come before every tab-ordered child and keep their given order. From the first focusable
// record on, the list is rotated so that positions after the sender come first. Example: tab
// positions 0, 2, 3 with the sender at 2 become 3, 0, 2.
void LControl::OrderSiblingKeyReceivers(std::vector<ControlRCPtr>& receivers)
{
    // The sender is the control the key came from (the last of the controls set aside for it).
    const ControlRCPtr sender = mSiblingKeySender;
    struct Record {
        ControlRCPtr control;
        int32_t position;
        bool focusable;
    };
    std::vector<Record> records;
    int32_t outside = INT_MIN;
    for (const ControlRCPtr& receiver : receivers) {
        const int32_t index = receiver ? IndexOfChild(receiver.Get(), kTabOrder) : -1;
        const bool focusable = receiver && !receiver->mNotFocusable;
        records.push_back({receiver, index >= 0 ? index : outside++, focusable});
    }
    // Stable: equal positions keep the order of registration.
    std::stable_sort(records.begin(), records.end(),
                     [](const Record& a, const Record& b) { return a.position < b.position; });
    const auto firstFocusable = std::find_if(records.begin(), records.end(),
                                             [](const Record& r) { return r.focusable; });
    // With no sender, or one outside the tab order, senderIndex is -1. Every tab-ordered receiver
    // then lands in the first loop, and the INT_MIN-based ones in the second.
    const int32_t senderIndex = sender ? IndexOfChild(sender.Get(), kTabOrder) : -1;
    receivers.clear();
    for (auto it = records.begin(); it != firstFocusable; ++it)
        receivers.push_back(it->control);
    for (auto it = firstFocusable; it != records.end(); ++it) {
        if (it->position > senderIndex)
            receivers.push_back(it->control);
    }
    for (auto it = firstFocusable; it != records.end(); ++it) {
        if (it->position <= senderIndex)
            receivers.push_back(it->control);
    }
}

// Offers a key nobody else took to this control's children. The candidates are children with
// shortcut tables and NID_SIBLING_KEY listeners. They are visited in the reverse of the order that
// OrderSiblingKeyReceivers produces, skipping the control the key came from. The first shortcut
// hit, or the first listener leaving result at 0, ends the walk with S_OK.
ZQRESULT LControl::DispatchSiblingKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    // The receivers are the children with shortcuts of their own, in insertion order, then the
    // controls registered with this control for "NID_SIBLING_KEY" (scroll bars, panels), in
    // registration order.
    std::vector<ControlRCPtr> receivers;
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
        const ControlRCPtr& child = GetChildAt(i);
        if (child && !child->mShortcutTable.IsEmpty())
            receivers.push_back(child);
    }
    std::vector<const LControl*> listeners;
    const NotificationID siblingKeyId = LNotification::GetNotificationID(u"NID_SIBLING_KEY");
    if (const NotificationClientPoolRCPtr pool = FindClientPool(siblingKeyId)) {
        for (uint32_t i = 0; i < pool->GetCount(); ++i) {
            const NotificationReceiverRCPtr receiver = pool->GetReceiverAt(i);
            auto* control = dynamic_cast<LControl*>(receiver.Get());
            if (!control)
                continue;
            listeners.push_back(control);
            // A child that has shortcuts and also listens is kept once, in its place among the
            // children.
            if (std::none_of(receivers.begin(), receivers.end(),
                             [control](const ControlRCPtr& r) { return r.Get() == control; }))
                receivers.push_back(ControlRCPtr(control));
        }
    }
    if (receivers.empty())
        return S_FALSE;
    // OrderSiblingKeyReceivers reads the sender from this member, so it has to be set before that
    // call.
    mSiblingKeySender = param->path.empty() ? nullptr : param->path.back();
    OrderSiblingKeyReceivers(receivers);
    // The sender is taken out of the member for the rest of the call.
    const ControlRCPtr sender = std::move(mSiblingKeySender);
    RCPtr<LSiblingKeyParam> siblingParam;
    LSiblingKeyParam::Create(siblingParam, param->key, sender);
    const ConstNotificationRCPtr notification = LNotification::Create(
        u"NID_SIBLING_KEY", ConstRCPtr<LRefCountedObject>(siblingParam.Get()));
    const NotificationDistributorRCPtr self(this);
    for (auto it = receivers.rbegin(); it != receivers.rend(); ++it) {
        if (it->Get() == sender.Get())
            continue;
        // Only receivers with a shortcut table are offered the key as a shortcut.
        if (!(*it)->mShortcutTable.IsEmpty() && (*it)->HandleShortcutKey(param) == S_OK)
            return S_OK;
        if (std::find(listeners.begin(), listeners.end(), it->Get()) != listeners.end()) {
            (void)(*it)->ReceiveNotification(self, notification);
            // The same LSiblingKeyParam goes to every listener. A listener leaving result at 0 has
            // consumed the key.
            if (siblingParam->result == 0)
                return S_OK;
        }
    }
    return S_FALSE;
}

ZQRESULT LControl::ProcessTabKey(const RCPtr<LKeyParam>& param)
{
    if (!param)
        return S_FALSE;
    // Shift held means the focus moves backward in tab order.
    const bool backward = (param->key.code & KeyCode::kShiftBit) != 0;
    auto passUp = [&](const RCPtr<LKeyParam>& key) -> ZQRESULT {
        if (mParent)
            return mParent->ProcessTabKey(key);
        if (const RCPtr<LRootWindow> root = GetRootWindowPtr())
            return root->FocusNextWindow(key);
        return S_FALSE;
    };
    // Ctrl+Tab leaves this control's group. A plain Tab, keeping Shift, is built with this control
    // as the only path entry and handed up as though this control had been left.
    if ((param->key.code & KeyCode::kCtrlBit) != 0) {
        KeyCode tab;
        tab.code = kVirtualKeyTab | (backward ? KeyCode::kShiftBit : 0);
        RCPtr<LKeyParam> synthetic;
        LKeyParam::Create(synthetic, tab, false);
        synthetic->path.push_back(ControlRCPtr(this));
        return passUp(synthetic);
    }
    if (param->path.empty())
        return S_FALSE;
    ControlRCPtr from = param->path.back();
    ControlRCPtr next = GetNextTabControl(from, backward);
    // The walk stops when no candidate is left or it comes back around to the starting child.
    while (next && next.Get() != from.Get()) {
        // For keys not from the keyboard, a step that wraps around is passed up instead of cycling
        // inside this control. Example: going forward from tab index 3, a next index of 0
        // satisfies 0 <= 3, so the key goes to the parent.
        if (!param->fromKeyboard) {
            const int32_t fromIndex = IndexOfChild(from.Get(), kTabOrder);
            const int32_t nextIndex = IndexOfChild(next.Get(), kTabOrder);
            if (backward ? nextIndex >= fromIndex : nextIndex <= fromIndex) {
                param->path.push_back(ControlRCPtr(this));
                return passUp(param);
            }
        }
        if (next->CanTakeFocus() || next->HasFocusableDescendant())
            return next->SetFocus(!backward);
        // When the starting child is hidden or disabled, later wrap checks measure from the last
        // candidate instead.
        if (!from->IsShownAndEnabled())
            from = next;
        next = GetNextTabControl(next, backward);
    }
    // With no candidate found, a non-keyboard key is passed up, while a keyboard Tab is consumed.
    if (!param->fromKeyboard) {
        param->path.push_back(ControlRCPtr(this));
        return passUp(param);
    }
    return S_OK;
}

}  // namespace ZQ
