// Hot keys of the application and of root windows: delivery at the next idle step, and the root control's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace {

using ZQ::ConstNotificationRCPtr;
using ZQ::KeyCode;
using ZQ::LGlobalHotKeyManager;
using ZQ::LKeyParam;
using ZQ::LNotificationCenterManager;
using ZQ::LNotificationReceiver;
using ZQ::LRootWindow;
using ZQ::NotificationDistributorRCPtr;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::Build;
using ZQTest::MakeDescriptor;
using ZQTest::SetLabel;

// Records the names of the notifications it receives and the key codes they carry.
class RecordingReceiver : public LNotificationReceiver {
public:
    // Builds "name code" with " keyboard" appended when the key came from the keyboard. The key
    // part is added only if the attached object is an LKeyParam. Every notification is answered
    // with NH_HANDLED.
    ZQ::NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                     const ConstNotificationRCPtr& notification) override
    {
        std::string text = ZQTest::Narrow(notification->GetNotificationName());
        if (const auto* key = dynamic_cast<const LKeyParam*>(notification->GetAttachedObject().Get()))
            text += " " + std::to_string(key->key.code) + (key->fromKeyboard ? " keyboard" : "");
        received.push_back(text);
        return ZQ::NH_HANDLED;
    }
    // Unregistering does nothing and always succeeds.
    ZQRESULT UnregisterForNotification(const NotificationDistributorRCPtr&, const char16_t*) override
    {
        return S_OK;
    }
    std::vector<std::string> received;
};

KeyCode Parse(const char16_t* text)
{
    return KeyCode::FromText(text);
}

// The decimal text of the parsed code, in the same std::to_string form that ReceiveNotification
// writes.
std::string Code(const char16_t* text)
{
    return std::to_string(Parse(text).code);
}

// The manager hands bound keys to its receiver at once, because received is checked straight after
// ProcessKey with no idle step. An unbound key gives S_FALSE and no notification.
TEST(GlobalHotKeyManager, BoundKeysAreHandedToTheReceiverWithTheirKey)
{
    const RCPtr<RecordingReceiver> receiver(new RecordingReceiver());
    const RCPtr<LGlobalHotKeyManager> manager(new LGlobalHotKeyManager(receiver));
    ASSERT_EQ(manager->GetShortcuts().AddKeyCode(Parse(u"Ctrl+VKEY_F5"), u"NID_HOTKEY_TEST_CMD"), S_OK);

    EXPECT_EQ(manager->ProcessKey(Parse(u"Ctrl+VKEY_F6")), S_FALSE);
    EXPECT_TRUE(receiver->received.empty());
    EXPECT_EQ(manager->ProcessKey(Parse(u"Ctrl+VKEY_F5")), S_OK);
    EXPECT_EQ(receiver->received,
              std::vector<std::string>{"NID_HOTKEY_TEST_CMD " + Code(u"Ctrl+VKEY_F5") + " keyboard"});
}

TEST(GlobalHotKeyManager, WithoutReceiverABoundKeyIsStillConsumed)
{
    // With a null receiver, a bound key still answers S_OK and an unbound one S_FALSE.
    const RCPtr<LGlobalHotKeyManager> manager(new LGlobalHotKeyManager(nullptr));
    ASSERT_EQ(manager->GetShortcuts().AddKeyCode(Parse(u"VKEY_F5"), u"NID_HOTKEY_TEST_CMD"), S_OK);
    EXPECT_EQ(manager->ProcessKey(Parse(u"VKEY_F5")), S_OK);
    EXPECT_EQ(manager->ProcessKey(Parse(u"VKEY_F4")), S_FALSE);
}

// The root window runs over fake OS services. mWindowListener hears the exit request on the root
// window, while mAppListener hears the exit and help requests on the process-wide default center.
class WindowHotKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mServices is declared before mRootWindow, so it is destroyed after it and outlives the
        // pointer handed over here.
        mRootWindow = LRootWindow::Create(nullptr, &mServices);
        ASSERT_EQ(mRootWindow->RegisterClient(mWindowListener, u"NID_APP_EXIT_REQ", 0), S_OK);
        mCenter = LNotificationCenterManager::GetDefaultNotificationCenter();
        ASSERT_TRUE(mCenter);
        ASSERT_EQ(mCenter->RegisterClient(mAppListener, u"NID_APP_EXIT_REQ", 0), S_OK);
        ASSERT_EQ(mCenter->RegisterClient(mAppListener, u"NID_APP_HELP_REQ", 0), S_OK);
    }
    // The default center is shared by all tests, so the app listener is taken off it here;
    // otherwise later tests would deliver to a dead fixture's listener.
    void TearDown() override
    {
        (void)mCenter->UnregisterClient(mAppListener, u"NID_APP_EXIT_REQ");
        (void)mCenter->UnregisterClient(mAppListener, u"NID_APP_HELP_REQ");
        (void)mRootWindow->ReleaseInternalReferences();
    }
    // Labels named "GHK.<command>" bind a key text to a command. The second command has no
    // listener in this fixture.
    ZQ::ControlRCPtr RootWithHotKeys()
    {
        const auto descriptor = MakeDescriptor(u"top");
        SetLabel(descriptor, u"GHK.NID_APP_EXIT_REQ", u"Ctrl+VKEY_F9");
        SetLabel(descriptor, u"GHK.NID_WINDOW_ONLY_REQ", u"Alt+VKEY_F4");
        return Build(descriptor);
    }
    // Runs the application's idle step, then the root window's; the window's posted hot-key
    // notifications arrive in this step.
    void Idle()
    {
        (void)mApp.Idle(true);
        (void)mRootWindow->ProcessIdle(false);
    }

    // Constructed first, so it is the framework instance for the whole life of the root window.
    ZQTest::TestFrameworkApp mApp;
    ZQTest::FakeWindowOSServices mServices;
    RCPtr<LRootWindow> mRootWindow;
    ZQ::NotificationCenterRCPtr mCenter;
    RCPtr<RecordingReceiver> mWindowListener{new RecordingReceiver()};
    RCPtr<RecordingReceiver> mAppListener{new RecordingReceiver()};
};

// The root control's exit key reaches only the root window's listener, not the default center's.
// Installing a control without GHK labels empties that same manager's table, so the key then gives
// S_FALSE.
TEST_F(WindowHotKeys, InstallingTheRootControlLoadsItsKeysAndReplacingItClearsThem)
{
    ASSERT_EQ(mRootWindow->SetRootControl(RootWithHotKeys()), S_OK);
    const auto& manager = mRootWindow->GetHotKeyManager();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->ProcessKey(Parse(u"Ctrl+VKEY_F9")), S_OK);
    // Posted to the window's queue: nothing arrives before its idle step.
    EXPECT_TRUE(mWindowListener->received.empty());
    Idle();
    EXPECT_EQ(mWindowListener->received,
              std::vector<std::string>{"NID_APP_EXIT_REQ " + Code(u"Ctrl+VKEY_F9") + " keyboard"});
    EXPECT_TRUE(mAppListener->received.empty());

    ASSERT_EQ(mRootWindow->SetRootControl(Build(MakeDescriptor(u"plain"))), S_OK);
    EXPECT_TRUE(manager->GetShortcuts().IsEmpty());
    EXPECT_EQ(manager->ProcessKey(Parse(u"Ctrl+VKEY_F9")), S_FALSE);
}

TEST_F(WindowHotKeys, ApplicationBindsAltF4ToExitUnlessItsTableBindsIt)
{
    // The application's table binds F1 to help, and LoadHotKeys adds Alt+F4 for exit. Both
    // notifications wait for Idle and then arrive in the order the keys were pressed.
    const auto descriptor = MakeDescriptor(u"app");
    SetLabel(descriptor, u"GHK.NID_APP_HELP_REQ", u"VKEY_F1");
    mApp.LoadHotKeys(Build(descriptor)->GetStringTable());
    const auto& manager = mApp.GetHotKeyManager();
    EXPECT_EQ(manager->ProcessKey(Parse(u"Alt+VKEY_F4")), S_OK);
    EXPECT_EQ(manager->ProcessKey(Parse(u"VKEY_F1")), S_OK);
    EXPECT_TRUE(mAppListener->received.empty());
    Idle();
    EXPECT_EQ(mAppListener->received,
              (std::vector<std::string>{"NID_APP_EXIT_REQ " + Code(u"Alt+VKEY_F4") + " keyboard",
                                        "NID_APP_HELP_REQ " + Code(u"VKEY_F1") + " keyboard"}));

    // A descriptor that gives Alt+F4 another command keeps it.
    ZQTest::TestFrameworkApp other;
    // A second app, which becomes the current instance, whose table gives Alt+F4 to help; the exit
    // request is then bound to no key.
    const auto own = MakeDescriptor(u"own");
    SetLabel(own, u"GHK.NID_APP_HELP_REQ", u"Alt+VKEY_F4");
    other.LoadHotKeys(Build(own)->GetStringTable());
    EXPECT_EQ(ZQTest::Narrow(other.GetHotKeyManager()->GetShortcuts().FindCommand(Parse(u"Alt+VKEY_F4"))),
              "NID_APP_HELP_REQ");
    EXPECT_FALSE(other.GetHotKeyManager()->GetShortcuts().HasCommand(u"NID_APP_EXIT_REQ"));
}

}  // namespace
