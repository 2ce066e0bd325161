// The application base over a headless window system: cursor keys, window frames and placement, the main
// window, modal runs, the clock across the counter's wrap, the message loop and its end by the exit request.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <optional>
#include <string>

#include "ApplicationTestSupport.h"
#include "Platform/Window/WindowPlacement.h"
#include "ZQFramework/Application/Version.h"
#include "ZQFramework/Application/WindowFrame.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/Controls/StatusBar.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// The close box of the first window.
Platform::WindowInput CloseBox()
{
    // Window id 1 is the id the tests pass to CreateMainWindow.
    Platform::WindowInput input;
    input.kind = Platform::WindowInputKind::CloseRequested;
    input.windowId = 1;
    return input;
}

// rfind with position 0 matches only at the start. So "DestroyWindow 1" matches "DestroyWindow 1
// …" but also "DestroyWindow 12".
bool HasCall(const std::vector<std::string>& calls, const std::string& prefix)
{
    return std::any_of(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
}

// Matching is exact and case sensitive. The lowercase key, the empty key and the keys with no
// cursor of their own all give the arrow.
TEST(ApplicationCursors, SkinCursorKeysMapToTheirCursorsExactlyAndEverythingElseToTheArrow)
{
    struct Case {
        const char16_t* key;
        int32_t id;
    };
    const Case cases[] = {
        {u"UI_CURSOR_ARROW", OSWindow::kCursorArrow},
        {u"UI_CURSOR_IBEAM", OSWindow::kCursorIBeam},
        {u"UI_CURSOR_WAIT", OSWindow::kCursorWait},
        {u"UI_CURSOR_CROSS", OSWindow::kCursorCross},
        {u"UI_CURSOR_UP_ARROW", OSWindow::kCursorArrow},
        {u"UI_CURSOR_SIZE_ALL", OSWindow::kCursorSizeAll},
        {u"UI_CURSOR_SIZE_NWSE", OSWindow::kCursorSizeNWSE},
        {u"UI_CURSOR_SIZE_NESW", OSWindow::kCursorSizeNESW},
        {u"UI_CURSOR_SIZE_WE", OSWindow::kCursorSizeWE},
        {u"UI_CURSOR_SIZE_NS", OSWindow::kCursorSizeNS},
        {u"UI_CURSOR_NO_DROP", OSWindow::kCursorNo},
        {u"UI_CURSOR_HAND", OSWindow::kCursorHand},
        {u"UI_CURSOR_APP_STARTING", OSWindow::kCursorAppStarting},
        {u"UI_CURSOR_HELP", OSWindow::kCursorArrow},
        {u"UI_CURSOR_SPLIT_H", OSWindow::kCursorArrow},
        {u"UI_CURSOR_DROP_COPY", OSWindow::kCursorArrow},
        {u"ui_cursor_wait", OSWindow::kCursorArrow},
        {u"", OSWindow::kCursorArrow},
    };
    // Each failing row is labelled with its key.
    for (const Case& c : cases)
        EXPECT_EQ(c.id, LApplicationBaseWin::GetCursorIdOfKey(WString(c.key))) << Narrow(WString(c.key));
}

TEST(WindowFrames, FrameFollowsTheMainControlsLimits)
{
    struct Case {
        const char* name;
        SizeL minimum;
        SizeL maximum;
        WindowFrame expected;
    };
    // Equal minimum and maximum give both flags false. No limits or only a minimum give both true.
    // Different minimum and maximum give only the first flag true.
    const Case cases[] = {
        {"minimum equals maximum", {800, 630}, {800, 630}, {false, false}},
        {"no limits", {0, 0}, {0, 0}, {true, true}},
        {"only a minimum", {400, 300}, {0, 0}, {true, true}},
        {"minimum and maximum", {400, 300}, {1000, 800}, {true, false}},
    };
    for (const Case& c : cases) {
        const RCPtr<LControlDescriptor> descriptor = SizedDescriptor(u"mainControl", 800, 630, c.minimum,
                                                                     c.maximum);
        EXPECT_EQ(c.expected, ChooseWindowFrame(descriptor->GetLayout().Get())) << c.name;
    }
    // Every limit referring to another control fixes the frame.
    RCPtr<LLayoutDescriptor> referenced(new LLayoutDescriptor());
    // Both axes get a minimum and a maximum of reference 1 naming another control. These carry no
    // sizes of their own, yet the frame must still come out fixed.
    for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
        LLayoutDescriptor::SizeSpec limit;
        limit.reference = 1;
        limit.controlName = WString(u"Children");
        referenced->SetMinSize(axis, limit);
        referenced->SetMaxSize(axis, limit);
    }
    // The extra parentheses keep the brace list's comma from splitting the macro's arguments.
    EXPECT_EQ((WindowFrame{false, false}), ChooseWindowFrame(referenced.Get()));
}

TEST(WindowPlacementRule, WindowIsMovedIntoTheAreaAndCutWhenTooLarge)
{
    struct Case {
        const char* name;
        RectL window;
        RectL area;
        int32_t maxWidth;  // the root control's limit, 0 for none
        RectL expected;
    };
    // Worked rows: partly below moves y from 900 to 1080 − 630 = 450. Beyond the right moves x to
    // 1920 − 800 = 1120. Too wide at x 100 is cut to 1920 − 100 = 1820. With maxWidth 1000 the
    // width becomes 1000, which fits as it stands. On the two-screen area starting at −1280, x
    // −1000 is already inside.
    const Case cases[] = {
        {"inside", {100, 100, 800, 630}, {0, 0, 1920, 1080}, 0, {100, 100, 800, 630}},
        {"partly left", {-300, 50, 800, 630}, {0, 0, 1920, 1080}, 0, {0, 50, 800, 630}},
        {"partly below", {100, 900, 800, 630}, {0, 0, 1920, 1080}, 0, {100, 450, 800, 630}},
        {"beyond the right", {1500, 0, 800, 630}, {0, 0, 1920, 1080}, 0, {1120, 0, 800, 630}},
        {"too wide: cut, then clamped", {100, 0, 2500, 630}, {0, 0, 1920, 1080}, 1000, {100, 0, 1000, 630}},
        {"too wide: cut at the right edge", {100, 0, 2500, 630}, {0, 0, 1920, 1080}, 0, {100, 0, 1820, 630}},
        {"second screen on the left",
         {-1000, 10, 800, 630},
         {-1280, 0, 3200, 1080},
         0,
         {-1000, 10, 800, 630}},
    };
    for (const Case& c : cases) {
        // Given to PlaceWindowRect to adjust a size in place: it caps the width at maxWidth only
        // when maxWidth is positive.
        const auto limit = [&](SizeL& size) {
            if (c.maxWidth > 0)
                size.width = std::min(size.width, c.maxWidth);
        };
        const RectL placed = PlaceWindowRect(c.window, c.area, limit);
        // The fields are compared one by one, so a failure shows which one differs.
        EXPECT_EQ(c.expected.x, placed.x) << c.name;
        EXPECT_EQ(c.expected.y, placed.y) << c.name;
        EXPECT_EQ(c.expected.width, placed.width) << c.name;
        EXPECT_EQ(c.expected.height, placed.height) << c.name;
    }
}

class ApplicationBase : public ApplicationFixture {
protected:
    // The main window's client rectangle as the window system has it.
    Platform::WindowRect MainClient()
    {
        Platform::WindowRect client;
        // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(mSystem.GetClientRect(mApp->GetMainWindow()->GetHandle(), client));
        return client;
    }
};

TEST_F(ApplicationBase, TimeAddsEachGapAcrossTheCountersWrap)
{
    // The clock is set before MakeApp, so the application starts counting at 0xFFFFFF00.
    mClock = 0xFFFFFF00u;
    MakeApp();
    // 0xFFFFFF00 + 1500 wraps to 1244. The unsigned gap is still 1500 ms, so the time reads 1.5 s.
    mClock = 0xFFFFFF00u + 1500u;  // wraps past zero
    EXPECT_DOUBLE_EQ(1.5, mApp->GetTime());
    // GetTimeMs gives the raw counter value (1244 here), not the time since the start.
    EXPECT_EQ(mClock, mApp->GetTimeMs());
    mClock += 250;
    EXPECT_DOUBLE_EQ(1.75, mApp->GetTime());
    // Reading twice without a clock change must not add the last gap again.
    EXPECT_DOUBLE_EQ(1.75, mApp->GetTime());
}

TEST_F(ApplicationBase, StartupErrorTextsComeFromTheApplicationsTableWhileItExists)
{
    WString text;
    MakeApp();
    GetStartupErrorText(text, 902);
    EXPECT_EQ("The application has encountered Error ID 902.  Please contact Valdra Technical Support.",
              Narrow(text));
    // Once the application is gone, the generic text with the code takes over.
    mApp.reset();
    GetStartupErrorText(text, 902);
    EXPECT_EQ("The application encountered problems during startup and will now close.  (Error code = 902)",
              Narrow(text));
}

TEST_F(ApplicationBase, StatusTextsNeedARootWindowAndAStatusBar)
{
    // GetStatusBar hands out whatever bar holds, which is null until the test sets it.
    class StatusApplication : public LApplicationBase<StatusApplication> {
    public:
        using LApplicationBase::LApplicationBase;
        RCPtr<LStatusBar> bar;
        bool CanClose() override { return true; }
        void GetStatusBar(RCPtr<LStatusBar>& out) override { out = bar; }
    };
    RegisterGDIRenderer();
    ApplicationPlatform platform;
    platform.windowSystem = &mSystem;
    StatusApplication app(MakeFactory(), FrameworkStrings(), WString(), std::move(platform));
    // Fails with no root window.
    EXPECT_EQ(E_FAIL, app.SetStatusText(WString(u"Busy"), true));
    mServices.push_back(std::make_unique<LoggingWindowServices>("main", &mLog));
    const RCPtr<LRootWindow> window = LRootWindow::Create(nullptr, mServices.back().get());
    (void)app.AddRootWindow(window);
    // A root window alone is not enough; without a bar both calls still fail.
    EXPECT_EQ(E_FAIL, app.SetStatusText(WString(u"Busy"), true));
    EXPECT_EQ(E_FAIL, app.ResetStatusText(false));
    // A bare bar (never created, so its queue is not linked yet): immediate texts are shown, a posted
    // one is refused by the bar, and the application passes both answers on.
    app.bar = new LStatusBar(nullptr, WString(u"statusBar"));
    EXPECT_EQ(S_OK, app.SetStatusText(WString(u"Busy"), true));
    EXPECT_EQ(S_OK, app.ResetStatusText(true));
    // Makes sure the posted call really fails, so the two comparisons below check that a failure
    // is passed on, not merely that two S_OK values are equal.
    ASSERT_NE(S_OK, app.bar->PostStatusText(WString()));
    EXPECT_EQ(app.bar->PostStatusText(WString()), app.ResetStatusText(false));
    EXPECT_EQ(app.bar->PostStatusText(WString(u"Busy")), app.SetStatusText(WString(u"Busy"), false));
    (void)app.RemoveRootWindow(window.Get());
    (void)window->ReleaseInternalReferences();
    (void)app.bar->ReleaseInternalReferences();
    // The bar is dropped after its internal references are released and before Shutdown.
    app.bar = nullptr;
    (void)app.Shutdown();
}

TEST_F(ApplicationBase, DefaultFontIsNinePointsPlainAndNeverFails)
{
    MakeApp();
    WString face;
    float size = 0.0f;
    // Starting values the call must overwrite; a style left at 7 or a size left at 0 would show
    // that it did not.
    uint32_t style = 7;
    EXPECT_EQ(S_OK, mApp->GetDefaultFont(face, size, style));
    EXPECT_FALSE(face.IsEmpty());
    EXPECT_EQ(9.0f, size);
    EXPECT_EQ(0u, style);
}

TEST_F(ApplicationBase, DoModalWithoutRootWindowFailsAndMakesNothing)
{
    // Drains earlier calls, so only what DoModal does is checked.
    MakeApp();
    (void)mSystem.TakeCalls();
    const ControlRCPtr dialog = Build(MakeDescriptor(u"dialog"));
    EXPECT_EQ(E_FAIL, mApp->DoModal(dialog, true));
    EXPECT_TRUE(mSystem.TakeCalls().empty());
    EXPECT_EQ(0u, mApp->GetRootWindowCount());
}

TEST_F(ApplicationBase, MainWindowWithoutItsDescriptorRaisesInvalidControlName)
{
    // The skins hold only a descriptor named otherControl.
    MakeApp(MakeFactory(SkinsOf({{MakeDescriptor(u"otherControl")}})));
    try {
        (void)mApp->CreateMainWindow(1);
        // Reached only when CreateMainWindow returned instead of throwing.
        FAIL() << "no error";
    } catch (const std::exception& error) {
        const std::string text = error.what();
        EXPECT_NE(std::string::npos, text.find("Invalid Control Name")) << text;
        EXPECT_NE(std::string::npos, text.find("Null Pointer")) << text;
    }
    EXPECT_EQ(nullptr, mApp->GetMainWindow());
    // The failure must come before any window is made.
    EXPECT_FALSE(HasCall(mSystem.TakeCalls(), "CreateWindow"));
}

TEST_F(ApplicationBase, MainWindowOpensAtTheMainControlsSizeTitledWithTheCompanyInsideTheWorkArea)
{
    // A single 1280x720 monitor, large enough for the framed 800x630 window.
    mSystem.SetMonitors({{0, 0, 1280, 720}});
    MakeApp(MakeFactory(SkinsOf({{SizedDescriptor(u"mainControl", 800, 630, {800, 630}, {800, 630})}})));
    ASSERT_EQ(S_OK, mApp->CreateMainWindow(1));
    ASSERT_NE(nullptr, mApp->GetMainWindow());
    const std::vector<std::string> calls = mSystem.TakeCalls();
    // On failure the first call is printed. The call must carry window id 1, the title and the
    // 800x630 client size at 0,0.
    EXPECT_TRUE(HasCall(calls, "CreateWindow 1 \"VONEK\" 0,0 800x630")) << calls.front();
    EXPECT_EQ(1u, mApp->GetRootWindowCount());
    // The main window's root window is also the application's first root window.
    EXPECT_EQ(mApp->GetMainWindow()->GetRootWindow().Get(), mApp->GetRootWindow(0).Get());
    const Platform::WindowRect client = MainClient();
    EXPECT_EQ(800, client.width);
    EXPECT_EQ(630, client.height);
    // The frame's top edge is inside the work area.
    Platform::WindowRect window;
    ASSERT_TRUE(mSystem.GetWindowRect(mApp->GetMainWindow()->GetHandle(), window));
    EXPECT_GE(window.x, 0);
    EXPECT_GE(window.y, 0);
}

TEST_F(ApplicationBase, StoredPlacementIsUsedOnlyWhenItIsARecordOfAUsableWindow)
{
    struct Case {
        const char* name;
        std::optional<std::vector<uint8_t>> record;
        Platform::WindowPoint expectedFrameOrigin;
    };
    RegisterGDIRenderer();
    Platform::WindowPlacement stored;
    stored.normalRect = {-200, 50, 804, 656};
    const auto good = stored.ToBytes();
    Platform::WindowPlacement huge;
    huge.normalRect = {0, 0, 20000, 656};
    const auto tooLarge = huge.ToBytes();
    // Two screens side by side: the work area is the first one, the virtual screen both. The window is
    // made at x = 1000, beyond the first screen's right edge.
    mSystem.SetMonitors({{0, 0, 1280, 720}, {1280, 0, 1280, 720}});
    // The frame's right edge is moved to the first screen's right edge at 1280; the window was
    // made at x 1000, so without the move it would pass that edge.
    const int32_t insideWorkArea = 1280 - (800 + 2 * Platform::HeadlessWindowSystem::kFrameSide);
    // Only the valid record is used, and it is moved from x −200 to 0 with y 50 kept. Garbage, a
    // width of 20000 and no record all fall back to the descriptor's position moved into the work
    // area.
    const Case cases[] = {
        {"partly left: to the left edge, width kept",
         std::vector<uint8_t>(good.begin(), good.end()),
         {0, 50}},
        {"garbage: inside the work area", std::vector<uint8_t>{1, 2, 3}, {insideWorkArea, 0}},
        {"beyond 16384 px: inside the work area",
         std::vector<uint8_t>(tooLarge.begin(), tooLarge.end()),
         {insideWorkArea, 0}},
        {"none: inside the work area", std::nullopt, {insideWorkArea, 0}},
    };
    for (const Case& c : cases) {
        // Names the case in every failure inside the loop.
        SCOPED_TRACE(c.name);
        class PlacedApplication : public TestApplication {
        public:
            using TestApplication::TestApplication;
            std::optional<std::vector<uint8_t>> record;
            std::optional<std::vector<uint8_t>> ReadMainWindowPlacement() override { return record; }
        };
        ApplicationPlatform platform;
        platform.windowSystem = &mSystem;
        const RCPtr<LControlDescriptor> main = SizedDescriptor(u"mainControl", 800, 630, {800, 630},
                                                               {800, 630});
        LLayoutDescriptor::PositionSpec x = main->GetLayout()->GetPosition(LLayoutDescriptor::kX);
        // Puts the window beyond the first screen, so the fallback has to move it.
        x.absolute = 1000;
        main->GetLayout()->SetPosition(LLayoutDescriptor::kX, x);
        PlacedApplication app(MakeFactory(SkinsOf({{main}})), std::move(platform));
        app.record = c.record;
        ASSERT_EQ(S_OK, app.CreateMainWindow(1));
        Platform::WindowRect window;
        ASSERT_TRUE(mSystem.GetWindowRect(app.GetMainWindow()->GetHandle(), window));
        EXPECT_EQ(c.expectedFrameOrigin.x, window.x);
        EXPECT_EQ(c.expectedFrameOrigin.y, window.y);
        // In every case the frame keeps the width of an 800-wide client, including after the
        // stored record is applied.
        EXPECT_EQ(800 + 2 * Platform::HeadlessWindowSystem::kFrameSide, window.width);
        (void)app.Shutdown();
    }
}

// The idle hook drives the test. At step 1 a close is refused, at step 3 a close is allowed, and
// past 5000 steps a quit is posted, so a loop that never ends fails instead of hanging.
TEST_F(ApplicationBase, ExitRequestEndsTheMessageLoopAndDestroysTheMainWindowUnlessRefused)
{
    MakeApp(MakeFactory(SkinsOf({{SizedDescriptor(u"mainControl", 800, 630, {800, 630}, {800, 630})}})));
    ASSERT_EQ(S_OK, mApp->RunApplicationStartup());
    ASSERT_EQ(S_OK, mApp->CreateMainWindow(1));
    (void)mApp->GetMainWindow()->Show(true);
    int idleSteps = 0;
    mApp->SetIdleHook([&](int32_t idleCount) {
        ++idleSteps;
        if (idleSteps == 1) {
            // The close box while the application may not close: dropped.
            mApp->canClose = false;
            // canClose is false here, so this close request must be dropped without an exit
            // request.
            mSystem.Inject(CloseBox());
        } else if (idleSteps > 5000) {
            ADD_FAILURE() << "the loop did not end";
            mSystem.PostQuit();
        } else if (idleSteps == 3) {
            // Checks that the dropped close at step 1 left no exit request behind.
            EXPECT_FALSE(mApp->IsExitRequested());
            mApp->canClose = true;
            mSystem.Inject(CloseBox());
        }
        // Returns false once idleCount reaches 2, so each idle period asks for at most three idle
        // steps.
        return mApp->Idle(idleCount == 0) && idleCount < 2;
    });
    mApp->RunMessageLoop();
    EXPECT_TRUE(mApp->IsExitRequested());
    EXPECT_EQ(nullptr, mApp->GetMainWindow());
    EXPECT_EQ(0u, mApp->GetRootWindowCount());
    // Window 1, the main window, was destroyed during the exit.
    EXPECT_TRUE(HasCall(mSystem.TakeCalls(), "DestroyWindow 1"));
}

}  // namespace

namespace {

TEST_F(ApplicationBase, TerminationSignalWhileTheLoopRunsAsksForTheExit)
{
    MakeApp(MakeFactory(SkinsOf({{SizedDescriptor(u"mainControl", 800, 630, {800, 630}, {800, 630})}})));
    ASSERT_EQ(S_OK, mApp->RunApplicationStartup());
    ASSERT_EQ(S_OK, mApp->CreateMainWindow(1));
    (void)mApp->GetMainWindow()->Show(true);
    int idleSteps = 0;
    mApp->SetIdleHook([&](int32_t idleCount) {
        if (++idleSteps == 1) {
            // The signal is raised inside the running loop; raise returns 0 when it succeeded.
            EXPECT_EQ(0, raise(SIGTERM));
        } else if (idleSteps > 5000) {
            ADD_FAILURE() << "the loop did not end";
            mSystem.PostQuit();
        }
        return mApp->Idle(idleCount == 0) && idleCount < 2;
    });
    mApp->RunMessageLoop();
    // The signal alone must lead to the exit request and to the main window's removal.
    EXPECT_TRUE(mApp->IsExitRequested());
    EXPECT_EQ(nullptr, mApp->GetMainWindow());
}

}  // namespace
