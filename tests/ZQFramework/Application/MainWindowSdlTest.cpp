// The main window on SDL's dummy video driver: its size, frame and title, and the close box that asks for the
// exit, dropped while the application cannot close.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ApplicationTestSupport.h"
#include "NotificationRecorder.h"
#include "Platform/Window/SdlWindowSystem.h"
#include "ZQFramework/ControlBase/Window/OSWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// SetUp makes a real SDL window system whose main control descriptor has the same size, minimum
// and maximum, 800 x 630, and requires startup to succeed.
class MainWindowSdl : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The dummy driver has to be set before SDL is started by the window system, so that tests
        // run without a display; 1 overwrites any value already set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        RegisterGDIRenderer();
        mSystem = std::make_unique<Platform::SdlWindowSystem>();
        ApplicationPlatform platform;
        platform.windowSystem = mSystem.get();
        mApp = std::make_unique<TestApplication>(
            MakeFactory(SkinsOf({{SizedDescriptor(u"mainControl", 800, 630, {800, 630}, {800, 630})}})),
            std::move(platform));
        ASSERT_EQ(S_OK, mApp->RunApplicationStartup());
    }
    void TearDown() override
    {
        // mApp is checked because a failed ASSERT in SetUp can leave it unset; the application is
        // reset before the window system it points to.
        if (mApp)
            (void)mApp->Shutdown();
        mApp.reset();
        mSystem.reset();
    }
    // Pushes the window manager's close request for the window, as a click on the close box does.
    static void PushCloseBox(SDL_Window* window)
    {
        // The event is zero-filled so fields that are not set carry no stray values; the window ID
        // routes it to this window.
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = SDL_GetWindowID(window);
        // SDL_PushEvent answers 1 when the event is queued.
        ASSERT_EQ(1, SDL_PushEvent(&event)) << SDL_GetError();
    }

    std::unique_ptr<Platform::SdlWindowSystem> mSystem;
    std::unique_ptr<TestApplication> mApp;
};

TEST_F(MainWindowSdl, MainControlOpensAFixedWindowTitledWithTheCompany)
{
    // Afterwards the main window's handle serves as the SDL window ID for the look-ups.
    ASSERT_EQ(S_OK, mApp->CreateMainWindow(1));
    ASSERT_NE(nullptr, mApp->GetMainWindow());
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(mApp->GetMainWindow()->GetHandle()));
    ASSERT_NE(nullptr, window);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(800, width);
    EXPECT_EQ(630, height);
    // The title is the company name.
    EXPECT_STREQ("VONEK", SDL_GetWindowTitle(window));
    (void)mApp->GetMainWindow()->Show(true);
    // The window is not resizable, and equal minimum and maximum sizes pin it to one size.
    EXPECT_EQ(0u, SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE);
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
    SDL_GetWindowMinimumSize(window, &minWidth, &minHeight);
    SDL_GetWindowMaximumSize(window, &maxWidth, &maxHeight);
    EXPECT_EQ(minWidth, maxWidth);
    EXPECT_EQ(minHeight, maxHeight);
}

// The idle hook drives the test: step 1 pushes a close while canClose is false; once the log shows
// that request delivered, it checks that nothing closed, allows closing and pushes again.
TEST_F(MainWindowSdl, CloseBoxAsksForTheExitAndIsDroppedWhileTheApplicationCannotClose)
{
    ASSERT_EQ(S_OK, mApp->CreateMainWindow(1));
    (void)mApp->GetMainWindow()->Show(true);
    SDL_Window* window = SDL_GetWindowFromID(static_cast<Uint32>(mApp->GetMainWindow()->GetHandle()));
    ASSERT_NE(nullptr, window);
    NotificationLog log;
    RCPtr<LRecordingClient> client(new LRecordingClient("client", &log));
    (void)client->RegisterForNotification(
        NotificationDistributorRCPtr(LNotificationCenterManager::GetDefaultNotificationCenter()),
        u"NID_APP_EXIT_REQ", 0);

    int steps = 0;
    bool refusedSeen = false;
    mApp->canClose = false;
    mApp->SetIdleHook([&](int32_t idleCount) {
        ++steps;
        // The hook keeps idling only while Idle reports more work and the idle count is below 2.
        const bool more = mApp->Idle(idleCount == 0) && idleCount < 2;
        if (steps == 1) {
            PushCloseBox(window);
        } else if (!refusedSeen && log.Count() == 1) {
            // Delivered and dropped: the window is still there and no exit is flagged.
            refusedSeen = true;
            EXPECT_FALSE(mApp->IsExitRequested());
            EXPECT_NE(nullptr, mApp->GetMainWindow());
            mApp->canClose = true;
            PushCloseBox(window);
        } else if (steps > 20000) {
            ADD_FAILURE() << "the loop did not end";
            mSystem->PostQuit();
        }
        return more;
    });
    mApp->RunMessageLoop();
    EXPECT_TRUE(refusedSeen);
    // Two exit requests were delivered, the dropped one and the accepted one, and only the second
    // removed the main window.
    EXPECT_EQ(2u, log.Count());
    EXPECT_TRUE(mApp->IsExitRequested());
    EXPECT_EQ(nullptr, mApp->GetMainWindow());
    (void)client->UnregisterForAllNotifications();
}

}  // namespace
