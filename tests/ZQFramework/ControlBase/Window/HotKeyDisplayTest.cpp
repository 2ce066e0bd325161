// The application's hot keys on a private Xvfb display without a window manager: xdotool's Alt+F4 reaches our window as a key and the application's hot key posts the exit request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DisplayTestSupport.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

constexpr const char* kTitle = "ZQ hot key test";

// Takes the exit request from the default center and ends the window's loop.
class LExitListener : public LNotificationClient {
public:
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification) override
    {
        const auto* key = dynamic_cast<const LKeyParam*>(notification->GetAttachedObject().Get());
        received.push_back(Narrow(notification->GetNotificationName()) + " " +
                           (key ? Narrow(key->key.ToText()) : std::string("without key")));
        if (rootWindow)
            (void)rootWindow->EndModal(1);
        return NH_HANDLED;
    }
    std::vector<std::string> received;
    RCPtr<LRootWindow> rootWindow;
};

TEST(HotKeyDisplay, AltF4WithoutAWindowManagerPostsTheExitRequestThroughTheApplicationsHotKey)
{
    if (!XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed (scripts/setup.sh installs them)";
    XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    UseDisplay(server);

    DisplayApp app;
    // What the program's start-up does: the descriptor's "GHK" keys (none here), then Alt+F4.
    app.LoadHotKeys(nullptr);
    RegisterGDIRenderer();
    Platform::SdlWindowSystem system;
    const LeakCheckWhileVideoRuns leakCheck;
    auto* window = new OSWindow(system);
    app.window = window;
    Platform::WindowOptions options;
    options.title = kTitle;
    options.clientRect = {40, 30, 200, 100};
    ASSERT_TRUE(window->Create(options));
    ASSERT_EQ(S_OK, window->CreateRenderer(app.GetRendererType()));
    const RCPtr<LRootWindow> rootWindow = window->GetRootWindow();
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    ASSERT_EQ(S_OK, rootWindow->SetRootControl(top));
    rootWindow->SetFocusControl(top);
    // The top control gave the window its own (empty) text: name it for xdotool.
    ASSERT_EQ(S_OK, window->SetTitle(WString(u"ZQ hot key test")));

    const RCPtr<LExitListener> listener(new LExitListener());
    listener->rootWindow = rootWindow;
    const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
    ASSERT_EQ(S_OK, center->RegisterClient(listener, u"NID_APP_EXIT_REQ", 0));

    std::string problem;
    app.onIdle = [&](int32_t cycle) {
        if (cycle != 3)
            return;
        const std::string id = FindWindowId(server, kTitle);
        if (id.empty() || !server.Xdotool({"windowfocus", "--sync", id}) ||
            !server.Xdotool({"key", "alt+F4"})) {
            problem = "xdotool could not reach the window";
            (void)rootWindow->EndModal(-1);
        }
    };
    EXPECT_EQ(1, window->RunModal()) << problem;
    // Posted once, by the hot key (it carries the key), not by a close request.
    EXPECT_EQ(
        listener->received,
        std::vector<std::string>{"NID_APP_EXIT_REQ " + Narrow(KeyCode::FromText(u"Alt+VKEY_F4").ToText())});
    (void)center->UnregisterClient(listener, u"NID_APP_EXIT_REQ");
    listener->rootWindow = nullptr;
    (void)top->ReleaseInternalReferences();
}

}  // namespace
