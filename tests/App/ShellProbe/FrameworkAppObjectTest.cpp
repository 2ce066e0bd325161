// The program's application object in process: the idle step's count, and the splash from the probe's resources.
#include <gtest/gtest.h>

#include <memory>

#include "EnvironmentGuard.h"
#include "ShellProbeApp.h"
#include "WaitUntil.h"
#include "ZQFramework/Application/MFCFrameworkApp.h"
#include "ZQFramework/Application/SplashScreen.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"
#include "tests/Platform/Splash/RecordingSplashView.h"

using ZQ::MFCFrameworkApp;
using ZQTest::RecordingSplashView;
using ZQTest::SplashViewLog;

namespace {

// Counts its idle calls and answers as told.
class IdleApp : public ZQ::LFrameworkApp {
public:
    // Records whether each call was flagged as the first of a burst and answers moreWork. The
    // cases below read the call count and the first flag to see what IdleStep did.
    bool Idle(bool first) override
    {
        calls.push_back(first);
        return moreWork;
    }
    // IdleStep asks this first: the case with exitRequested set expects no Idle call at all.
    bool IsExitRequested() override { return exitRequested; }

    bool moreWork = true;
    bool exitRequested = false;
    std::vector<bool> calls;
};

// The probe's application object with its splash on a recording window.
class ProbeAppObject : public MFCFrameworkApp<ShellProbeApp> {
public:
    // Swaps the splash options for the recording view's, so every bar, open and close lands in the
    // shared log that the test inspects.
    explicit ProbeAppObject(const std::shared_ptr<SplashViewLog>& log)
    {
        Options().splash = RecordingSplashView::Options(log);
        // Any name: the recording window needs no display.
        Options().splash.display = "recording";
    }
};

}  // namespace

TEST(FrameworkAppObjectTest, IdleStepCallsIdleAtMostThreeTimesABurstAndNeverAfterTheExitRequest)
{
    // count is the idle count handed to IdleStep, expected its answer, calls how often Idle must
    // have run.
    struct Case {
        int32_t count;
        bool moreWork;
        bool exitRequested;
        bool expected;
        int calls;
    };
    // Traced: counts 0 and 1 with more work answer true, but count 2 or 3 answers false after one
    // Idle call, so a burst ends after counts 0, 1 and 2. Without more work the answer is false.
    // With the exit requested it is false and Idle is never reached.
    const Case cases[] = {
        {0, true, false, true, 1},   {1, true, false, true, 1},   {2, true, false, false, 1},
        {0, false, false, false, 1}, {1, false, false, false, 1}, {0, true, true, false, 0},
        {3, true, false, false, 1},
    };
    for (const Case& c : cases) {
        IdleApp app;
        app.moreWork = c.moreWork;
        app.exitRequested = c.exitRequested;
        EXPECT_EQ(ZQ::MFCFrameworkAppBase::IdleStep(&app, c.count), c.expected) << "count " << c.count;
        ASSERT_EQ(app.calls.size(), static_cast<size_t>(c.calls)) << "count " << c.count;
        if (c.calls > 0) {
            // The first flag passed to Idle is true only for count 0.
            EXPECT_EQ(app.calls[0], c.count == 0) << "count " << c.count;
        }
    }
    // A null application answers false.
    EXPECT_FALSE(ZQ::MFCFrameworkAppBase::IdleStep(nullptr, 0));
}

TEST(FrameworkAppObjectTest, SplashFromTheResourcesAdvancesByThreeATickToNinetySixAndClosesAtHundred)
{
    const auto log = std::make_shared<SplashViewLog>();
    ProbeAppObject app(log);
    // The probe's image resolves to Splash.png under the "::" base.
    EXPECT_EQ(ZQ::PathBytes::Encode(app.ResolveImageLocation()), "::Splash.png");
    app.ShowSplash();
    ZQ::LSplashScreen* splash = app.GetSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_NE(splash->GetThread(), nullptr);
    // The first bar (value 0) shows that the splash thread opened the view.
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return log->BarCount() == 1; }));
    {
        // The log is shared with the splash thread, so its fields are read under its lock.
        std::lock_guard<std::mutex> guard(log->lock);
        EXPECT_EQ(log->imageWidth, 400);
        EXPECT_EQ(log->opened, 1);
    }
    // Forty ticks are more than needed: at three a tick the bar stops at 96 after 32 ticks, so
    // exactly 33 bars (0, 3, …, 96) are logged and the extra ticks add none.
    for (int tick = 0; tick < 40; ++tick)
        splash->GetThread()->PostTick();
    ASSERT_TRUE(ZQTest::WaitUntil([&] { return log->BarCount() == 33; }));
    // A second splash changes nothing.
    app.ShowSplash();
    EXPECT_EQ(app.GetSplash(), splash);
    // Closing adds the final bar at 100, making 34, and closes the view once.
    app.CloseSplash();
    EXPECT_EQ(app.GetSplash(), nullptr);
    const std::vector<int32_t> bars = log->Bars();
    ASSERT_EQ(bars.size(), 34u);
    for (size_t tick = 0; tick <= 32; ++tick)
        EXPECT_EQ(bars[tick], static_cast<int32_t>(3 * tick));
    EXPECT_EQ(bars.back(), 100);
    EXPECT_EQ(log->Closed(), 1);
    std::lock_guard<std::mutex> guard(log->lock);
    EXPECT_EQ(log->opened, 1);
    // Closing again is harmless.
    app.CloseSplash();
}

TEST(FrameworkAppObjectTest, UndecodableOrMissingImageStartsNoSplash)
{
    // Broken.png stands for an image that cannot be decoded, Missing.png for one that is absent.
    for (const char16_t* name : {u"Broken.png", u"Missing.png"}) {
        const auto log = std::make_shared<SplashViewLog>();
        ProbeAppObject app(log);
        app.SetSplashImageName(name);
        app.ShowSplash();
        EXPECT_EQ(app.GetSplash(), nullptr);
        std::lock_guard<std::mutex> guard(log->lock);
        // A default thread id means no splash thread ever recorded itself in the log.
        EXPECT_EQ(log->thread, std::thread::id())
            << "a thread ran for " << ZQ::PathBytes::Encode(ZQ::WString(name));
    }
}

TEST(FrameworkAppObjectTest, WithoutADisplayShowSplashDoesNothing)
{
    ZQTest::EnvironmentGuard environment;
    // With DISPLAY unset and the default splash options, ShowSplash leaves no splash.
    environment.Clear("DISPLAY");
    MFCFrameworkApp<ShellProbeApp> app;
    app.ShowSplash();
    EXPECT_EQ(app.GetSplash(), nullptr);
}
