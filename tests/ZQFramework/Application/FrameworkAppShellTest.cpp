// The framework application's shell operations: root-window list, active window, idle order, exit and editor
// requests, wait cursors, skin switching and the stored skin index, the guarded main loop.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ApplicationTestSupport.h"
#include "MessageBoxRecorder.h"
#include "NotificationRecorder.h"
#include "ScratchFolder.h"
#include "ZQFramework/ControlBase/Window/WaitCursor.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Wraps a newly created notification of the given ID in the const pointer type that
// ReceiveNotification takes.
ConstNotificationRCPtr Notification(const char16_t* name)
{
    return ConstNotificationRCPtr(LNotification::Create(name).Get());
}

class FrameworkAppShell : public ApplicationFixture {};

// Adding a window that is already listed answers its existing index instead of appending (second
// gives 1, first gives 0) and the count stays 2; nullptr gives -1.
TEST_F(FrameworkAppShell, RootWindowListKeepsOneEntryPerWindowAndAnswersIndexesAndCounts)
{
    MakeApp();
    const RCPtr<LRootWindow> first = AddWindow("first");
    const RCPtr<LRootWindow> second = AddWindow("second");
    EXPECT_EQ(1, mApp->AddRootWindow(second));
    EXPECT_EQ(0, mApp->AddRootWindow(first));
    EXPECT_EQ(2u, mApp->GetRootWindowCount());
    EXPECT_EQ(-1, mApp->AddRootWindow(nullptr));

    // The stranger has its own logging services but is never added to the application, so removing
    // it answers -1 and changes nothing.
    mServices.push_back(std::make_unique<LoggingWindowServices>("stranger", &mLog));
    const RCPtr<LRootWindow> stranger = LRootWindow::Create(nullptr, mServices.back().get());
    EXPECT_EQ(-1, mApp->RemoveRootWindow(stranger.Get()));
    EXPECT_EQ(2u, mApp->GetRootWindowCount());
    // Removing first answers 1, and second then moves to index 0.
    EXPECT_EQ(1, mApp->RemoveRootWindow(first.Get()));
    EXPECT_EQ(second.Get(), mApp->GetRootWindow(0).Get());
    (void)stranger->ReleaseInternalReferences();
}

// The active root window is the last listed window whose active flag is set, so {true, false,
// true} gives 2, not 0.
TEST_F(FrameworkAppShell, ActiveRootWindowIsTheLastListedActiveOne)
{
    struct Case {
        std::vector<bool> active;
        int expected;  // index, -1 for none
    };
    const Case cases[] = {{{false, false, false}, -1},
                          {{true, false, false}, 0},
                          {{true, true, false}, 1},
                          {{true, false, true}, 2},
                          {{false, true, true}, 2}};
    // Each case builds a fresh application and tears it down itself, so the windows of one case
    // never show up in the next.
    for (const Case& c : cases) {
        MakeApp();
        for (size_t i = 0; i < c.active.size(); ++i)
            (void)AddWindow("w" + std::to_string(i), c.active[i]);
        const RCPtr<LRootWindow>& active = mApp->GetActiveRootWindow();
        if (c.expected < 0)
            EXPECT_FALSE(active);
        else
            EXPECT_EQ(mWindows[static_cast<size_t>(c.expected)].Get(), active.Get());
        TearDown();
    }
}

// With no active window, the pointer position comes straight from the fake system's mouse.
TEST_F(FrameworkAppShell, PointerWithoutActiveWindowComesFromTheSystemAndTheKeyStates)
{
    MakeApp();
    (void)AddWindow("main", false);
    mSystem.SetMouse({310, 220}, 0);
    EXPECT_EQ(310, mApp->GetCursorPosition().x);
    EXPECT_EQ(220, mApp->GetCursorPosition().y);
    // Left 1, middle 2, right 4, from the virtual keys 1, 4 and 2.
    mSystem.SetKey(1, true, false);
    mSystem.SetKey(2, true, false);
    // Keys 1 and 2 down: 1 | 4 = 5.
    EXPECT_EQ(5u, mApp->GetMouseButtons());
    mSystem.SetKey(4, true, false);
    mSystem.SetKey(1, false, false);
    // Key 4 down and key 1 released leave keys 2 and 4: 4 | 2 = 6.
    EXPECT_EQ(6u, mApp->GetMouseButtons());
}

// Every window has asked to close, and one Idle pass ends them from the last listed to the first,
// as the log order shows.
TEST_F(FrameworkAppShell, IdleVisitsEveryRootWindowFromTheLastToTheFirst)
{
    MakeApp();
    for (const char* name : {"first", "second", "third"})
        (void)AddWindow(name)->RequestClose();
    (void)mApp->Idle(true);
    EXPECT_EQ((std::vector<std::string>{"third:EndModal:0", "second:EndModal:0", "first:EndModal:0"}), mLog);
}

// The exit notification sets the exit flag at once but does not mark the main window; the
// following Idle ends third, then second, and leaves index 0 alone.
TEST_F(FrameworkAppShell, ExitRequestClosesTheThirdThenTheSecondWindowAndLeavesTheMainOne)
{
    MakeApp();
    for (const char* name : {"main", "second", "third"})
        (void)AddWindow(name);
    EXPECT_FALSE(mApp->IsExitRequested());
    (void)mApp->ReceiveNotification(nullptr, Notification(u"NID_APP_EXIT_REQ"));
    EXPECT_TRUE(mApp->IsExitRequested());
    EXPECT_FALSE(mWindows[0]->IsEndModalRequested());
    (void)mApp->Idle(false);
    EXPECT_EQ((std::vector<std::string>{"third:EndModal:0", "second:EndModal:0"}), mLog);
}

// Either an editor that refuses or an application that cannot close leaves the exit unrequested
// and the editor window open; in both cases the editor is asked exactly once.
TEST_F(FrameworkAppShell, RefusedExitChangesNothing)
{
    struct Case {
        const char* name;
        bool editorAllows;
        bool canClose;
    };
    for (const Case& c : {Case{"editor refuses", false, true}, Case{"cannot close", true, false}}) {
        SCOPED_TRACE(c.name);
        MakeApp();
        (void)AddWindow("main");
        const RCPtr<LRootWindow> editorWindow = AddWindow("editor");
        RCPtr<LTestEditorControl> editor(new LTestEditorControl(nullptr, WString(u"editor")));
        editor->allowClose = c.editorAllows;
        (void)editorWindow->SetRootControl(ControlRCPtr(editor.Get()));
        mApp->canClose = c.canClose;
        (void)mApp->ReceiveNotification(nullptr, Notification(u"NID_APP_EXIT_REQ"));
        EXPECT_FALSE(mApp->IsExitRequested());
        EXPECT_FALSE(editorWindow->IsEndModalRequested());
        EXPECT_EQ(1, editor->closeRequests);
        TearDown();
    }
}

// CloseAppEditor succeeds because the only refusing editors sit on the main window or are not
// application editors, and neither of them is asked to close.
TEST_F(FrameworkAppShell, CloseAppEditorAsksOnlyTheApplicationEditorAndNeverTheMainWindow)
{
    MakeApp();
    const RCPtr<LRootWindow> main = AddWindow("main");
    RCPtr<LTestEditorControl> mainEditor(new LTestEditorControl(nullptr, WString(u"main")));
    mainEditor->allowClose = false;
    (void)main->SetRootControl(ControlRCPtr(mainEditor.Get()));
    const RCPtr<LRootWindow> controlEditor = AddWindow("control editor");
    RCPtr<LTestEditorControl> notAppEditor(new LTestEditorControl(nullptr, WString(u"controls")));
    notAppEditor->appEditor = false;
    notAppEditor->allowClose = false;
    (void)controlEditor->SetRootControl(ControlRCPtr(notAppEditor.Get()));
    EXPECT_TRUE(mApp->CloseAppEditor());
    EXPECT_EQ(0, mainEditor->closeRequests);
    EXPECT_EQ(0, notAppEditor->closeRequests);
}

// With no active window, the wait cursor goes to the main window (services 0); the inner cursor
// keeps it, and only the end of the outer one restores the earlier cursor.
TEST_F(FrameworkAppShell, NestedWaitCursorsUnwindInReverseOrderOnTheMainWindowWhenNoneIsActive)
{
    MakeApp();
    (void)AddWindow("main", false);
    (void)AddWindow("other", false);
    FakeWindowOSServices& main = *mServices[0];
    // The cursor that the main window had beforehand, compared again once the outer wait cursor
    // ends.
    main.cursor = 0x55;
    const CursorHandle wait = mApp->GetCursor(WString(u"UI_CURSOR_WAIT"));
    const CursorHandle arrow = mApp->GetCursor(WString(u"UI_CURSOR_ARROW"));
    ASSERT_NE(0u, wait);
    {
        LWaitCursor outer(u"Outer");
        EXPECT_EQ(wait, main.cursor);
        {
            LWaitCursor inner(u"Inner");
            EXPECT_EQ(wait, main.cursor);
        }
        EXPECT_EQ(wait, main.cursor);
    }
    EXPECT_EQ(0x55u, main.cursor);
    // The second window is never touched, and each wait cursor adds one "set" status text when it
    // begins and one "post:default" when it ends.
    EXPECT_TRUE(mServices[1]->CallsStartingWith("SetCursor").empty());
    EXPECT_EQ((std::vector<std::string>{"set:Outer", "set:Inner", "post:default", "post:default"}),
              mApp->statusTexts);

    // A window without a cursor before gets the arrow back.
    main.cursor = 0;
    {
        LWaitCursor again(u"Again");
    }
    // With a previous cursor of 0, the end restores the arrow cursor rather than 0.
    EXPECT_EQ(arrow, main.cursor);
}

// The active dialog receives both SetCursor calls, set and restore, while the inactive main window
// receives none.
TEST_F(FrameworkAppShell, WaitCursorPrefersTheActiveWindow)
{
    MakeApp();
    (void)AddWindow("main", false);
    (void)AddWindow("dialog", true);
    {
        LWaitCursor waiting(u"Busy");
    }
    EXPECT_TRUE(mServices[0]->CallsStartingWith("SetCursor").empty());
    EXPECT_EQ(2u, mServices[1]->CallsStartingWith("SetCursor").size());
}

// SetUp only fixes the settings path inside a scratch folder; each test makes its own application,
// and OpenSettings needs that application to exist first.
class SkinSwitching : public ApplicationFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        mSettingsPath = (mScratch / "UserSettings.ini").string();
    }
    void OpenSettings()
    {
        // OpenFile answers 0 on success and binds the application's userSettings to the file at
        // this path.
        ASSERT_EQ(0, mApp->GetIniFileManager()->OpenFile(WString(Utf8ToUtf16Text(mSettingsPath).c_str()),
                                                         WString(u"Settings"), WString(u"Tests"),
                                                         mApp->userSettings));
    }
    ScratchFolder mScratch;
    std::string mSettingsPath;
};

// Two skins, each with a "main" descriptor, so switching to index 1 can reapply the ordinary main
// control.
TEST_F(SkinSwitching, SetSkinReskinsOrdinaryWindowsSkipsEditorsAndStoresTheIndexUnwritten)
{
    MakeApp(MakeFactory(SkinsOf({{MakeDescriptor(u"main")}, {MakeDescriptor(u"main")}})));
    OpenSettings();
    const RCPtr<LRootWindow> mainWindow = AddWindow("main");
    ControlRCPtr mainControl = Build(MakeDescriptor(u"main"));
    (void)mainWindow->SetRootControl(mainControl);
    const RCPtr<LRootWindow> editorWindow = AddWindow("editor");
    RCPtr<LTestEditorControl> editor(new LTestEditorControl(nullptr, WString(u"main")));
    (void)editorWindow->SetRootControl(ControlRCPtr(editor.Get()));
    // The event log and invalidation count are cleared so that only SetSkin's effects are counted.
    ControlEvents().clear();
    editor->invalidations = 0;

    EXPECT_EQ(S_OK, mApp->SetSkin(1));
    EXPECT_EQ(1, mApp->GetControlFactory()->GetCurrentSkinIndex());
    // The ordinary control is reapplied exactly once, while the editor window's control is not
    // invalidated.
    EXPECT_EQ(1u, std::count(ControlEvents().begin(), ControlEvents().end(), "main:Reapply"));
    EXPECT_EQ(0, editor->invalidations);
    EXPECT_TRUE(mApp->GetDefaultFont());
    EXPECT_EQ(1, mApp->GetCurrentSkinIndex());
    // Marked changed, not written.
    EXPECT_FALSE(std::filesystem::exists(mSettingsPath));
    // One status text is set while the skin loads and the default is posted afterwards.
    EXPECT_EQ((std::vector<std::string>{"set:Loading Skin...", "post:default"}), mApp->statusTexts);
}

// Without settings, the factory's index is returned as is, even -1; with settings but no key, a
// negative factory index becomes 0; a stored key beats the factory's value.
TEST_F(SkinSwitching, CurrentSkinIndexComesFromTheSettingsElseFromTheFactory)
{
    struct Case {
        const char* name;
        bool settings;
        const char* stored;  // null: no key
        int32_t factoryIndex;
        int32_t expected;
    };
    const Case cases[] = {
        {"no settings, negative index", false, nullptr, -1, -1},
        {"no settings", false, nullptr, 1, 1},
        {"settings without key, negative index", true, nullptr, -1, 0},
        {"settings without key", true, nullptr, 1, 1},
        {"stored value", true, "2", 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings file is removed so that a value stored by an earlier case cannot leak into
        // this one.
        std::filesystem::remove(mSettingsPath);
        MakeApp(MakeFactory(SkinsOf({{}, {}, {}})));
        if (c.settings)
            OpenSettings();
        if (c.stored) {
            ASSERT_EQ(0, mApp->GetIniFileManager()->SetInteger(
                             mApp->userSettings, WString(u"CurrentSkinIndex"), std::stoi(c.stored)));
        }
        (void)mApp->GetControlFactory()->SetCurrentSkinIndex(c.factoryIndex);
        EXPECT_EQ(c.expected, mApp->GetCurrentSkinIndex());
        TearDown();
    }
}

// RunMainLoop catches what RunMessageLoop throws, shows one startup-error box and sends
// NID_APP_EXIT_REQ to the default notification center.
TEST_F(FrameworkAppShell, ExceptionOutOfTheMessageLoopShowsTheStartupErrorAndAsksForTheExit)
{
    class ThrowingApplication : public TestApplication {
    public:
        using TestApplication::TestApplication;
        void RunMessageLoop() override { throw std::runtime_error("broken loop"); }
    };
    // The application is built directly on a platform that holds only the fake window system, not
    // through MakeApp.
    ApplicationPlatform platform;
    platform.windowSystem = &mSystem;
    ThrowingApplication app(MakeFactory(), std::move(platform));
    NotificationLog log;
    RCPtr<LRecordingClient> client(new LRecordingClient("client", &log));
    (void)client->RegisterForNotification(
        NotificationDistributorRCPtr(LNotificationCenterManager::GetDefaultNotificationCenter()),
        u"NID_APP_EXIT_REQ", 0);
    MessageBoxRecorder boxes;

    app.RunMainLoop();

    const auto shown = boxes.Shown();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("The application encountered problems during startup and will now close.", shown[0].text);
    EXPECT_EQ("Error", shown[0].caption);
    EXPECT_EQ(0x10u, shown[0].style);
    EXPECT_EQ((std::vector<std::string>{"client:NID_APP_EXIT_REQ"}), log.Lines());
    (void)client->UnregisterForAllNotifications();
}

}  // namespace
