// The menu suites' shared pieces: a stand-in root control that takes menu commands and refreshes item states, and menus built in code.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MenuActivationParam.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/MainMenu.h"
#include "ZQFramework/Controls/PopupMenu.h"

namespace ZQTest {

// Stands in for an application's root control: direct handlers for the commands it is told to take
// (each run recorded as "NID_...(index)" with the menu it came with), every notification handed to it
// without a distributor counted, and item states answered from its tables.
class StandInRootControl : public ZQ::LControl {
public:
    StandInRootControl(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    void TakeCommand(const char16_t* command)
    {
        (void)RegisterDirectHandler(static_cast<HandlerMethod>(&StandInRootControl::OnCommand), command);
    }

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr& distributor,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        if (!distributor && notification)
            directNotifications.push_back(Narrow(notification->GetNotificationName()));
        return LControl::ReceiveNotification(distributor, notification);
    }

    ZQRESULT UpdateMenuItemState(const ZQ::ConstRCPtr<ZQ::LMenuDescriptor>&, int32_t,
                                 const ZQ::WString& command, ZQ::MenuItemInfo& info) override
    {
        const std::string name = Narrow(command);
        stateQueries.push_back(name);
        bool changed = false;
        if (checked.count(name)) {
            info.checked = true;
            changed = true;
        }
        if (disabled.count(name)) {
            info.enabled = false;
            changed = true;
        }
        if (renamed.count(name)) {
            info.text = ZQ::WString(renamed[name].c_str());
            changed = true;
        }
        return changed ? S_OK : S_FALSE;
    }

    std::vector<std::string> commands;
    std::vector<ZQ::RCPtr<ZQ::LMenuDescriptor>> commandMenus;
    std::vector<std::string> directNotifications;
    std::vector<std::string> stateQueries;
    std::set<std::string> checked;
    std::set<std::string> disabled;
    std::map<std::string, std::string> renamed;

private:
    ZQ::NHRESULT OnCommand(const ZQ::NotificationDistributorRCPtr&,
                           const ZQ::ConstNotificationRCPtr& notification)
    {
        const auto* param = dynamic_cast<const ZQ::LMenuActivationParam*>(
            notification->GetAttachedObject().Get());
        commands.push_back(Narrow(notification->GetNotificationName()) + "(" +
                           (param ? std::to_string(param->index) : std::string("none")) + ")");
        commandMenus.push_back(param ? param->item : nullptr);
        return ZQ::NH_HANDLED;
    }
};

// Menus built in code: entries "Text|NID_ID" (an empty id for "Text|"), "-" for a separator, "Text>"
// opening the submenu built from the following entries up to "<".
inline ZQ::RCPtr<ZQ::LMenuDescriptor> BuildMenu(const std::vector<std::string>& entries)
{
    std::vector<ZQ::RCPtr<ZQ::LMenuDescriptor>> stack{
        ZQ::RCPtr<ZQ::LMenuDescriptor>(new ZQ::LMenuDescriptor)};
    for (const std::string& entry : entries) {
        ZQ::LMenuDescriptor& menu = *stack.back();
        const int32_t at = static_cast<int32_t>(menu.GetItemCount());
        if (entry == "<") {
            stack.pop_back();
        } else if (entry == "-") {
            (void)menu.InsertItem(at, ZQ::RCPtr<ZQ::LMenuItemDescriptor>(new ZQ::LMenuItemDescriptor(
                                          ZQ::WString(), ZQ::WString(), true, false, true)));
        } else {
            const size_t bar = entry.find('|');
            const bool opens = entry.back() == '>';
            const std::string text = entry.substr(
                0, bar == std::string::npos ? entry.size() - (opens ? 1 : 0) : bar);
            std::string id = bar == std::string::npos ? std::string() : entry.substr(bar + 1);
            if (opens && !id.empty())
                id.pop_back();
            ZQ::RCPtr<ZQ::LMenuItemDescriptor> item(new ZQ::LMenuItemDescriptor(
                ZQ::WString(text.c_str()), ZQ::WString(id.c_str()), true, false, false));
            (void)menu.InsertItem(at, item);
            if (opens)
                stack.push_back(ZQ::RCPtr<ZQ::LMenuDescriptor>(item.Get()));
        }
    }
    return stack.front();
}

// A controls test whose root control is the stand-in.
class MenuTest : public ControlsTest {
public:
    void SetUp() override
    {
        ControlsTest::SetUp();
        (void)mApp.mFactory->RegisterControlClass(ZQ::WString(u"Tests.MenuRoot"),
                                                  &ZQ::LControl::Create<StandInRootControl>);
        ZQ::RCPtr<ZQ::LControlDescriptor> descriptor = DeriveFrom(SkinDescriptor(u"scene"), u"scene");
        (void)descriptor->SetClassName(ZQ::WString(u"Tests.MenuRoot"));
        descriptor->SetCreateFunction(&ZQ::LControl::Create<StandInRootControl>);
        ZQ::ControlRCPtr root;
        mApp.mFactory->CreateControl(root, descriptor, ZQ::ConstRCPtr<ZQ::LControl>());
        ASSERT_TRUE(root);
        ASSERT_GE(mRootWindow->SetRootControl(root), 0);
        mStandIn = ZQ::RCPtr<StandInRootControl>(dynamic_cast<StandInRootControl*>(Root().Get()));
        ASSERT_TRUE(mStandIn);
        (void)Root()->UpdateLayout();
    }
    void TearDown() override
    {
        mStandIn = nullptr;
        ControlsTest::TearDown();
    }

    // A popup made from the skin's "popupMenu" under the parent (the root control when null).
    ZQ::RCPtr<ZQ::LPopupMenu> MakePopup(const ZQ::RCPtr<ZQ::LMenuDescriptor>& menu,
                                        const ZQ::ControlRCPtr& parent = nullptr)
    {
        ZQ::ControlRCPtr created;
        mApp.mFactory->CreateControl(created, SkinDescriptor(u"popupMenu"),
                                     ZQ::ConstRCPtr<ZQ::LControl>(parent ? parent.Get() : Root().Get()));
        ZQ::RCPtr<ZQ::LPopupMenu> popup(ZQ::LPopupMenu::Downcast(created.Get()));
        EXPECT_TRUE(popup);
        if (popup && menu) {
            EXPECT_GE(popup->SetMenuDescriptor(ZQ::ConstRCPtr<ZQ::LMenuDescriptor>(menu.Get())), 0);
        }
        return popup;
    }

    // The centre of the popup's row that shows the item, in root-window client coordinates.
    ZQ::PointL RowCentre(const ZQ::RCPtr<ZQ::LPopupMenu>& popup, int32_t index)
    {
        const ZQ::RectD row = popup->GetItemRect(index);
        const ZQ::PointD origin = popup->GetRootPosition();
        const ZQ::RectD client = popup->GetLookClientRect(-1);
        return {static_cast<int32_t>(origin.x + client.x + row.x + row.width / 2),
                static_cast<int32_t>(origin.y + client.y + row.y + row.height / 2)};
    }

    ZQ::RCPtr<StandInRootControl> mStandIn;
    SkinImageLoading mImages;  // the submenu arrows
};

}  // namespace ZQTest
