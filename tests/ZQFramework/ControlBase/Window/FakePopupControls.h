// Stand-ins for the controls library's popup menu and tool tip, registered as "Framework.PopupMenu" and "Framework.ToolTip", and a current skin that names them.
#pragma once

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Window/IPopupMenu.h"
#include "ZQFramework/ControlBase/Window/IToolTip.h"
#include "ZQFramework/ControlBase/Window/MenuActivationParam.h"
#include "ZQFramework/ControlBase/Window/MenuItemUpdater.h"

namespace ZQTest {

// What the fake popups and tool tips were asked to do, in order ("contextMenu:ShowAtCursor").
inline std::vector<std::string>& PopupEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Does what the real popup menu does towards the control base: asks the control its command
// receiver leads to for the state of each item when it shows, and hands a chosen item's command to
// that receiver; it closes itself after a choice.
class LFakePopupMenu : public ZQ::LControl, public ZQ::IPopupMenu {
public:
    LFakePopupMenu(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    void SetCommandReceiver(const ZQ::NotificationReceiverRCPtr& receiver) override
    {
        Record("SetCommandReceiver");
        mReceiver = receiver;
    }
    ZQRESULT SetMenuDescriptor(const ZQ::ConstRCPtr<ZQ::LMenuDescriptor>& menu) override
    {
        Record("SetMenuDescriptor");
        mMenu = menu;
        return S_OK;
    }
    ZQRESULT ShowAtCursor() override
    {
        Record(std::string("ShowAtCursor") + (IsVisible(false) ? " (already visible)" : ""));
        (void)SetVisible(true);
        items.clear();
        if (mMenu)
            AskItemStates(*mMenu);
        return S_OK;
    }
    bool SetVisible(bool visible) override
    {
        if (IsCreated())
            Record(visible ? "SetVisible:1" : "SetVisible:0");
        return LControl::SetVisible(visible);
    }

    // The receiver set on the popup, else its nearest ancestor that is not a popup menu.
    ZQ::NotificationReceiverRCPtr GetCommandReceiver() const
    {
        if (mReceiver)
            return mReceiver;
        for (ZQ::LControl* parent = GetParent(); parent; parent = parent->GetParent()) {
            if (!dynamic_cast<ZQ::IPopupMenu*>(parent))
                return ZQ::NotificationReceiverRCPtr(parent);
        }
        return nullptr;
    }

    // The user chooses the top-level item at the index.
    void Choose(uint32_t index)
    {
        const ZQ::RCPtr<ZQ::LMenuItemDescriptor> item = mMenu->GetItem(index);
        (void)PostNotification(u"NID_ITEM_ACTIVATED", nullptr);
        const ZQ::RCPtr<ZQ::LMenuDescriptor> menu(const_cast<ZQ::LMenuDescriptor*>(mMenu.Get()));
        const ZQ::ConstRCPtr<ZQ::LRefCountedObject> activation(
            new ZQ::LMenuActivationParam(menu, static_cast<int32_t>(index)));
        if (const ZQ::NotificationReceiverRCPtr receiver = GetCommandReceiver())
            (void)receiver->ReceiveNotification(
                nullptr, ZQ::LNotification::Create(item->GetId().GetString(), activation));
        if (GetParent())
            (void)GetParent()->RemoveChild(ZQ::ControlRCPtr(this));
    }

    // The item states the popup would show: "id enabled checked text" per item without sub-items.
    std::vector<std::string> items;

private:
    void Record(const std::string& event) { PopupEvents().push_back(Narrow(GetName()) + ":" + event); }
    void AskItemStates(const ZQ::LMenuDescriptor& menu)
    {
        auto* control = dynamic_cast<ZQ::LControl*>(GetCommandReceiver().Get());
        for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
            const auto& item = menu.GetItem(i);
            if (item->GetItemCount() > 0) {
                AskItemStates(*item);
                continue;
            }
            ZQ::MenuItemInfo info;
            (void)menu.GetItemInfo(i, info);
            if (control && control->GetMenuItemUpdater()->GetControl())
                (void)control->GetMenuItemUpdater()->GetControl()->UpdateMenuItemState(
                    ZQ::ConstRCPtr<ZQ::LMenuDescriptor>(const_cast<ZQ::LMenuDescriptor*>(&menu)),
                    static_cast<int32_t>(i), item->GetId(), info);
            items.push_back(Narrow(item->GetId()) + (info.enabled ? " enabled" : " disabled") +
                            (info.checked ? " checked " : " unchecked ") + Narrow(info.text));
        }
    }

    ZQ::NotificationReceiverRCPtr mReceiver;
    ZQ::ConstRCPtr<ZQ::LMenuDescriptor> mMenu;
};

// Records Show with its text, and Hide, which removes it as the real tool tip does.
class LFakeToolTip : public ZQ::LControl, public ZQ::IToolTip {
public:
    LFakeToolTip(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    ZQRESULT Show() override
    {
        PopupEvents().push_back(Owner() + ":Show \"" + Narrow(GetText()) + "\"");
        return S_OK;
    }
    ZQRESULT Hide() override
    {
        PopupEvents().push_back(Owner() + ":Hide");
        if (GetParent())
            (void)GetParent()->RemoveChild(ZQ::ControlRCPtr(this));
        return S_OK;
    }

private:
    std::string Owner() const
    {
        return GetParent() ? Narrow(GetParent()->GetName()) + ".toolTip" : "toolTip";
    }
};

inline ZQ::RCPtr<ZQ::LControlDescriptor> ClassDescriptor(const char16_t* className, const char16_t* name)
{
    ZQ::RCPtr<ZQ::LControlDescriptor> descriptor(new ZQ::LControlDescriptor(
        ZQ::WString(className), ZQ::WString(name), ZQ::WString(u"Tests"), ZQ::WString(u"Skin1")));
    ZQ::RCPtr<ZQ::LSkinDescriptor> skin;
    ZQ::LSkinDescriptor::Create(skin, ZQ::WString(u"Skin1"), ZQ::WString(className), ZQ::WString(u"Tests"),
                                ZQ::WString(u"Skin1"), ZQ::WString(name));
    (void)descriptor->SetSkinDescriptor(skin);
    (void)descriptor->SetLayoutDescriptor(ZQ::RCPtr<ZQ::LLayoutDescriptor>(new ZQ::LLayoutDescriptor()));
    return descriptor;
}

// Registers the fake classes with the application's factory and makes a current skin whose
// "contextMenu" and "toolTip" descriptors are of the classes given (the fake ones by default);
// a null class leaves the descriptor out. The skin is dropped with the scope.
class PopupSkinScope {
public:
    PopupSkinScope(TestFrameworkApp& app, const char16_t* contextMenuClass = u"Framework.PopupMenu",
                   const char16_t* toolTipClass = u"Framework.ToolTip")
        : mApp(app)
    {
        (void)app.mFactory->RegisterControlClass(ZQ::WString(u"Framework.PopupMenu"),
                                                 &ZQ::LControl::Create<LFakePopupMenu>);
        (void)app.mFactory->RegisterControlClass(ZQ::WString(u"Framework.ToolTip"),
                                                 &ZQ::LControl::Create<LFakeToolTip>);
        ZQ::RCPtrArray<ZQ::LControlDescriptor, 1, 0> controls;
        if (contextMenuClass)
            (void)controls.AddItem(ClassDescriptor(contextMenuClass, u"contextMenu"));
        if (toolTipClass)
            (void)controls.AddItem(ClassDescriptor(toolTipClass, u"toolTip"));
        ZQ::RCPtr<ZQ::LAppSkin> skin;
        ZQ::LAppSkin::Create(skin, ZQ::AppSkinName(ZQ::WString(u"Skin1")), {}, {}, controls);
        ZQ::RCPtrArray<ZQ::LAppSkin, 1, 0> skins;
        (void)skins.AddItem(skin);
        ZQ::RCPtr<ZQ::LApplicationDescriptor> application;
        ZQ::LApplicationDescriptor::Create(application, ZQ::WString(u"App"), skins);
        ok = app.mFactory->SetApplicationDescriptor(application) == S_OK &&
             app.mFactory->SetCurrentSkinIndex(0) == S_OK;
        PopupEvents().clear();
    }
    ~PopupSkinScope() { (void)mApp.mFactory->SetApplicationDescriptor(nullptr); }

    bool ok = false;

private:
    TestFrameworkApp& mApp;
};

inline LFakePopupMenu* AsPopup(const ZQ::ControlRCPtr& control)
{
    return dynamic_cast<LFakePopupMenu*>(control.Get());
}

}  // namespace ZQTest
