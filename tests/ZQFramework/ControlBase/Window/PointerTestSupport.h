// Fixtures of the pointer, scrolling and drag tests: a probing control, an event listener and a tree in a root window with fake clocks.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LayoutTestSupport.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/MouseWheelParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/Notification/NotificationClient.h"

namespace ZQTest {

// Hooks and notifications of every control of a test, in order ("name:What").
inline std::vector<std::string>& PointerEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Records the hooks a pointer test looks at and answers as its fields say.
class LPointerProbe : public ZQ::LControl {
public:
    LPointerProbe(const ZQ::ControlRCPtr& parent, const ZQ::WString& name) : LControl(parent, name) {}

    void Record(const std::string& what) { PointerEvents().push_back(Narrow(GetName()) + ":" + what); }

    ZQRESULT wheelResult = S_FALSE;
    bool accepts = false;
    bool transparent = false;

    void ProcessLeftButtonDown(const ZQ::RCPtr<ZQ::LMouseButtonParam>&) override { Record("LeftDown"); }
    const ZQ::ConstRCPtr<ZQ::LMenuDescriptor>& GetContextMenu() override
    {
        Record("GetContextMenu");
        return LControl::GetContextMenu();
    }
    ZQRESULT ProcessMouseWheel(const ZQ::RCPtr<ZQ::LMouseWheelParam>&) override
    {
        Record("Wheel");
        return wheelResult;
    }
    bool AcceptsRequest(const ZQ::ControlRCPtr&) override { return accepts; }
    void Hook33(const ZQ::ControlRCPtr& dragged) override { Record("Enter " + Narrow(dragged->GetName())); }
    void Hook34(const ZQ::ControlRCPtr& dragged) override { Record("Over " + Narrow(dragged->GetName())); }
    void Hook35(const ZQ::ControlRCPtr& dragged) override { Record("Leave " + Narrow(dragged->GetName())); }
    bool IsTransparentAtPoint(const ZQ::PointL& point) override
    {
        return transparent || LControl::IsTransparentAtPoint(point);
    }
};

inline ZQ::ControlRCPtr& CreatePointerProbe(ZQ::ControlRCPtr& out, const ZQ::ConstRCPtr<ZQ::LControl>& parent,
                                            const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor)
{
    return ZQ::LControl::Create<LPointerProbe>(out, parent, descriptor);
}

inline LPointerProbe* PointerProbe(const ZQ::ControlRCPtr& control)
{
    return dynamic_cast<LPointerProbe*>(control.Get());
}

// Writes every notification it is registered for into the pointer events as "name:NID_...".
class LEventListener : public ZQ::LNotificationClient {
public:
    explicit LEventListener(std::string name) : mName(std::move(name)) {}
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        PointerEvents().push_back(mName + ":" + Narrow(notification->GetNotificationName()));
        return ZQ::NH_HANDLED;
    }

private:
    std::string mName;
};

// An application whose drop cursors are distinct handles.
class PointerTestApp : public TestFrameworkApp {
public:
    static constexpr ZQ::CursorHandle kDropMove = 0xD1;
    static constexpr ZQ::CursorHandle kNoDrop = 0xD2;
    ZQ::CursorHandle GetCursor(const ZQ::WString& key) override
    {
        if (key == ZQ::WString(u"UI_CURSOR_DROP_MOVE"))
            return kDropMove;
        if (key == ZQ::WString(u"UI_CURSOR_NO_DROP"))
            return kNoDrop;
        return TestFrameworkApp::GetCursor(key);
    }
};

// A root window over recording services (client 800 x 600, pointer outside) whose top control fills it.
class PointerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PointerEvents().clear();
        mServices.mousePosition = {-100, -100};
        SetMs(1000);
        mRootWindow = ZQ::LRootWindow::Create(nullptr, &mServices);
        mTop = Node(u"Top", nullptr, 0, 0, 800, 600);
        (void)mRootWindow->SetRootControl(mTop);
    }
    void TearDown() override
    {
        for (const ZQ::RCPtr<LEventListener>& listener : mListeners)
            (void)listener->UnregisterForAllNotifications();
        (void)mRootWindow->ReleaseInternalReferences();
        mRootWindow = nullptr;
        if (mTop)
            (void)mTop->ReleaseInternalReferences();
        mTop = nullptr;
    }

    // A probe placed at (x, y) with a fixed size and one look inside the margins (a client area
    // that starts at (margin, margin)).
    static ZQ::ControlRCPtr Node(const char16_t* name, const ZQ::ControlRCPtr& parent, double x, double y,
                                 double width, double height, int32_t margin = 0)
    {
        ZQ::RCPtr<ZQ::LControlDescriptor> descriptor = MakeDescriptor(name);
        (void)descriptor->SetLayoutDescriptor(FixedLayout(x, y, width, height));
        descriptor->SetCreateFunction(&CreatePointerProbe);
        const auto list = ZQ::LSkinDescriptor::LookList::Create();
        (void)list->AddItem(MarginLook(0xFF404040, margin, margin, margin, margin));
        descriptor->GetSkinDescriptor()->SetLookList(list);
        ZQ::ControlRCPtr control;
        (void)ZQ::LControl::Create<LPointerProbe>(control, ZQ::ConstRCPtr<ZQ::LControl>(parent.Get()),
                                                  descriptor);
        return control;
    }

    void Listen(const ZQ::ControlRCPtr& control, std::initializer_list<const char16_t*> names)
    {
        const ZQ::RCPtr<LEventListener> listener(new LEventListener(Narrow(control->GetName())));
        for (const char16_t* name : names)
            ASSERT_NE(0u, listener->RegisterForNotification(ZQ::NotificationDistributorRCPtr(control.Get()),
                                                            name, 0));
        mListeners.push_back(listener);
    }

    // The clocks in milliseconds; a quarter millisecond keeps the conversion from truncating below.
    void SetMs(uint32_t ms) { mApp.time = (static_cast<double>(ms) + 0.25) / 1000.0; }
    void Idle() { (void)mRootWindow->ProcessIdle(true); }

    static ZQ::RCPtr<ZQ::LMouseButtonParam> Button(int32_t button, ZQ::PointL point, uint32_t held)
    {
        ZQ::RCPtr<ZQ::LMouseButtonParam> param;
        ZQ::LMouseButtonParam::Create(param, button, point, 0, false, held, 0);
        return param;
    }
    ZQRESULT Press(const ZQ::ControlRCPtr& control, int32_t x, int32_t y, int32_t button = 1)
    {
        mServices.mouseButtons |= static_cast<uint32_t>(button);
        return control->MouseButtonDown(Button(button, {x, y}, mServices.mouseButtons));
    }
    ZQRESULT Release(const ZQ::ControlRCPtr& control, int32_t x, int32_t y, int32_t button = 1)
    {
        mServices.mouseButtons &= ~static_cast<uint32_t>(button);
        return control->MouseButtonUp(Button(button, {x, y}, mServices.mouseButtons));
    }
    static ZQRESULT Move(const ZQ::ControlRCPtr& control, int32_t x, int32_t y)
    {
        ZQ::RCPtr<ZQ::LPointWithModifiersParam> param;
        ZQ::LPointWithModifiersParam::Create(param, {x, y}, 0, 0);
        return control->MouseMove(param);
    }
    // A move to a point given in the parent's client coordinates, mapped into the control as it is now.
    static ZQRESULT MoveInParent(const ZQ::ControlRCPtr& control, double x, double y)
    {
        const ZQ::RectD& rect = control->GetRect();
        return Move(control, static_cast<int32_t>(x - rect.x), static_cast<int32_t>(y - rect.y));
    }
    ZQ::ControlRCPtr HitAt(int32_t x, int32_t y)
    {
        ZQ::ControlRCPtr hit;
        ZQ::PointL local;
        mRootWindow->FindControlAtPoint(hit, {x, y}, local, false);
        return hit;
    }

    PointerTestApp mApp;
    FakeWindowOSServices mServices;
    ZQ::RCPtr<ZQ::LRootWindow> mRootWindow;
    ZQ::ControlRCPtr mTop;
    std::vector<ZQ::RCPtr<LEventListener>> mListeners;
};

}  // namespace ZQTest
