// ZQ::LControl: context menus and tool tips, menus from the string table, forwarding of menu commands that are hot keys, shortcut queries.
#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/IPopupMenu.h"
#include "ZQFramework/ControlBase/Window/IToolTip.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Prefix of string-table ids that define context menus; the two names after it are the skin
// descriptors looked up for popups and tips.
const char16_t kContextMenuPrefix[] = u"CONTEXT_MENU";
const char16_t kContextMenuDescriptor[] = u"contextMenu";
const char16_t kToolTipName[] = u"toolTip";

// Narrow UTF-8 text for the debug log.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// A child of the parent made from the current skin's top-level descriptor of that name; null (and
// a line in the debug log) when the skin has none.
ControlRCPtr CreateFromCurrentSkin(LControl& parent, const char16_t* descriptorName)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    LControlFactory* factory = app ? app->GetControlFactory() : nullptr;
    const RCPtr<LControlDescriptor> descriptor =
        factory ? factory->FindControlDescriptorInCurrentSkin(WString(descriptorName)) : nullptr;
    if (!descriptor) {
        gDebugLog.WriteNarrow("LControl: the current skin has no \"" + Utf8(WString(descriptorName)) +
                              "\" control descriptor; control \"" + Utf8(parent.GetName()) +
                              "\" shows nothing\n");
        return nullptr;
    }
    // Child names are unique: a tip or popup closed during this event stays listed until the next idle
    // step, and one still open gives way to the new one.
    const WString name = DescriptorControlName(descriptor);
    (void)parent.ProcessPendingRemovals();
    // Hiding an old tip may queue its removal; the second ProcessPendingRemovals applies that
    // removal. Detach is used only when the same child is still listed afterwards.
    if (const ControlRCPtr previous = parent.FindChild(name)) {
        if (auto* toolTip = dynamic_cast<IToolTip*>(previous.Get()))
            (void)toolTip->Hide();
        (void)parent.ProcessPendingRemovals();
        if (parent.FindChild(name).Get() == previous.Get())
            (void)previous->Detach();
    }
    ControlRCPtr control;
    // The factory is given the parent. A control it makes that ends up under another parent is
    // logged and refused, while a null control is returned without a log line.
    factory->CreateControl(control, descriptor, ConstRCPtr<LControl>(&parent));
    if (control && control->GetParent() != &parent) {
        gDebugLog.WriteNarrow("LControl: \"" + Utf8(name) + "\" could not become a child of control \"" +
                              Utf8(parent.GetName()) + "\"\n");
        return nullptr;
    }
    return control;
}

// A control made from the skin that is not of the kind asked for leaves the tree again.
void DiscardStrayChild(const ControlRCPtr& control, const char* kind)
{
    gDebugLog.WriteNarrow(std::string("LControl: the skin's control \"") + Utf8(control->GetName()) +
                          "\" is not a " + kind + "\n");
    (void)control->Detach();
}

// The hot-key manager whose table binds the command: the window's first, then the application's.
RCPtr<LGlobalHotKeyManager> FindCommandManager(const RCPtr<LRootWindow>& root, const WString& command)
{
    // The window's manager is checked first. When both tables bind the command, the window's
    // manager wins.
    if (root && root->GetHotKeyManager() && root->GetHotKeyManager()->GetShortcuts().HasCommand(command))
        return root->GetHotKeyManager();
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    if (app && app->GetHotKeyManager()->GetShortcuts().HasCommand(command))
        return app->GetHotKeyManager();
    return nullptr;
}

// The pairs with the prefix removed from their ids, made into one menu.
RCPtr<LMenuDescriptor> MenuFromPairs(const LStringTable::StringPairArray& pairs, uint32_t prefixLength)
{
    // For example, the pair "CONTEXT_MENU.Copy" with a prefix length of 13 becomes "Copy"; the
    // pair's value is kept unchanged.
    LStringTable::StringPairArray stripped;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const auto& pair = pairs.GetAt(i);
        (void)stripped.AddItem({pair.first.Mid(static_cast<int32_t>(prefixLength)), pair.second});
    }
    return LMenuDescriptor::CreateFromStrings(stripped);
}

}  // namespace

ZQRESULT LControl::SetContextMenu(const ConstRCPtr<LMenuDescriptor>& menu)
{
    // The old menu's handlers are removed before the new menu's are added. Passing null only
    // clears the menu.
    if (mContextMenu)
        (void)RegisterCommandHandlers(mContextMenu, false);
    mContextMenu = menu;
    if (mContextMenu)
        (void)RegisterCommandHandlers(mContextMenu, true);
    return S_OK;
}

ZQRESULT LControl::RegisterCommandHandlers(const ConstRCPtr<LMenuDescriptor>& menu, bool doRegister)
{
    if (!menu)
        return E_INVALIDARG;
    for (uint32_t i = 0; i < menu->GetItemCount(); ++i) {
        const RCPtr<LMenuItemDescriptor>& item = menu->GetItem(i);
        if (!item)
            continue;
        // An item with sub-items is treated as a submenu and walked recursively; only leaf items
        // register handlers.
        if (item->GetItemCount() > 0) {
            (void)RegisterCommandHandlers(ConstRCPtr<LMenuDescriptor>(item.Get()), doRegister);
            continue;
        }
        const WString& command = item->GetId();
        // A leaf is registered only when some hot-key table binds its id. Unregistering needs a
        // handler table to exist.
        if (!FindCommandManager(GetRootWindowPtr(), command))
            continue;
        if (doRegister)
            (void)RegisterDirectHandler(&LControl::ForwardCommand, command.GetString());
        else if (mHandlerTable)
            (void)mHandlerTable->UnregisterForNotification(nullptr, command.GetString());
    }
    return S_OK;
}

// Sends a new notification named after the command to the receiver of the manager that binds it,
// falling back to the application's manager. It reports NH_HANDLED in every case, including an
// empty command.
NHRESULT LControl::ForwardCommand(const NotificationDistributorRCPtr&,
                                  const ConstNotificationRCPtr& notification)
{
    const WString command = notification ? notification->GetNotificationName() : WString();
    RCPtr<LGlobalHotKeyManager> manager = FindCommandManager(GetRootWindowPtr(), command);
    if (!manager) {
        if (LFrameworkApp* app = LFrameworkApp::GetInstance())
            manager = app->GetHotKeyManager();
    }
    if (manager && manager->GetReceiver() && !command.IsEmpty())
        (void)manager->GetReceiver()->ReceiveNotification(nullptr,
                                                          LNotification::Create(command.GetString()));
    return NH_HANDLED;
}

KeyCode& LControl::GetShortcutKey(KeyCode& out, const WString& command) const
{
    const ShortcutTable::KeyCodeArray keys = mShortcutTable.GetKeyCodes(command);
    // The first bound key code is returned, or a default KeyCode when the command has none.
    out = keys.GetCount() > 0 ? keys.GetAt(0) : KeyCode();
    return out;
}

bool LControl::HasShortcut(const WString& command) const
{
    return mShortcutTable.HasCommand(command);
}

ZQRESULT LControl::SetNotificationReceiver(const NotificationReceiverRCPtr& receiver)
{
    mNotificationReceiver = receiver;
    return S_OK;
}

ZQRESULT LControl::ShowContextMenu(const ConstRCPtr<LMenuDescriptor>& menu)
{
    // The popup is created hidden; it gets its receiver and menu, then the PrepareContextMenu
    // step, before it is shown at the cursor. The call returns S_FALSE when the skin has no popup
    // or the control made is not a popup menu.
    const ControlRCPtr popup = CreateFromCurrentSkin(*this, kContextMenuDescriptor);
    if (!popup)
        return S_FALSE;
    auto* popupMenu = dynamic_cast<IPopupMenu*>(popup.Get());
    if (!popupMenu) {
        DiscardStrayChild(popup, "popup menu");
        return S_FALSE;
    }
    (void)popup->SetVisible(false);
    if (mNotificationReceiver)
        popupMenu->SetCommandReceiver(mNotificationReceiver);
    (void)popupMenu->SetMenuDescriptor(menu);
    PrepareContextMenu(popup);
    (void)popupMenu->ShowAtCursor();
    return S_OK;
}

ZQRESULT LControl::ShowToolTip(bool show)
{
    // Hiding affects only an existing child named toolTip that really is a tool tip. Every path
    // returns S_OK.
    if (!show) {
        if (auto* toolTip = dynamic_cast<IToolTip*>(FindChild(WString(kToolTipName)).Get()))
            (void)toolTip->Hide();
        return S_OK;
    }
    // Empty tip text shows nothing, and no control is created.
    const WString text = GetToolTipText();
    if (text.IsEmpty())
        return S_OK;
    const ControlRCPtr control = CreateFromCurrentSkin(*this, kToolTipName);
    if (!control)
        return S_OK;
    auto* toolTip = dynamic_cast<IToolTip*>(control.Get());
    if (!toolTip) {
        DiscardStrayChild(control, "tool tip");
        return S_OK;
    }
    (void)control->SetText(text);
    (void)toolTip->Show();
    return S_OK;
}

// Supports two id forms: "CONTEXT_MENU.<id>" gives one menu, while "CONTEXT_MENU<n>.<id>" gives
// one menu per group. It returns S_FALSE whenever a table exists, and nothing when the table has
// neither form.
ZQRESULT LControl::LoadContextMenuStrings(std::vector<RCPtr<LMenuDescriptor>>& out, ContextMenuOrder order)
{
    const ConstRCPtr<LStringTable>& table = GetStringTable();
    if (!table)
        return S_FALSE;
    const WString prefix(kContextMenuPrefix);
    LStringTable::StringPairArray pairs;
    (void)table->GetStringPairsWithPrefix(prefix + WString(u"."), pairs);
    // The single-menu form wins: when such ids exist, any grouped ids are ignored.
    if (pairs.GetCount() > 0) {
        out.push_back(MenuFromPairs(pairs, prefix.GetLength() + 1));
        return S_FALSE;
    }
    (void)table->GetStringPairsWithPrefix(prefix, pairs);
    // Group names compare by code units: CONTEXT_MENU10 sorts before CONTEXT_MENU2.
    std::vector<std::u16string> groups;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i) {
        const WString& id = pairs.GetAt(i).first;
        // The group is the text before the first dot; ids with no dot are skipped.
        const int32_t dot = id.Find(WString(u"."));
        if (dot >= 0)
            groups.emplace_back(id.Mid(0, dot).GetString());
    }
    std::sort(groups.begin(), groups.end());
    groups.erase(std::unique(groups.begin(), groups.end()), groups.end());
    if (order == ContextMenuOrder::kNumeric) {
        // By the group number; equal numbers ("CONTEXT_MENU2", "CONTEXT_MENU02") keep their text order.
        const auto number = [&prefix](const std::u16string& group) {
            // Reads the number after the prefix; for example, "CONTEXT_MENU10" gives 10.
            return WToI(group.c_str() + prefix.GetLength());
        };
        std::stable_sort(
            groups.begin(), groups.end(),
            [&number](const std::u16string& a, const std::u16string& b) { return number(a) < number(b); });
    }
    // Each group adds its own menu to out, with its full "group." prefix stripped from the ids.
    for (const std::u16string& group : groups) {
        const WString groupPrefix = WString(group.c_str()) + WString(u".");
        LStringTable::StringPairArray groupPairs;
        (void)table->GetStringPairsWithPrefix(groupPrefix, groupPairs);
        out.push_back(MenuFromPairs(groupPairs, groupPrefix.GetLength()));
    }
    return S_FALSE;
}

}  // namespace ZQ
