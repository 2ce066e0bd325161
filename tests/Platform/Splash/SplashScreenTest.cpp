// The splash thread: its window on its own thread, messages in posting order, ticks, the final position and the end.
#include <gtest/gtest.h>

#include <thread>

#include "Platform/Splash/SplashScreen.h"
#include "RecordingSplashView.h"
#include "WaitUntil.h"

using Platform::Splash::SplashScreen;
using Platform::Splash::SplashStart;
using ZQTest::RecordingSplashView;
using ZQTest::SplashViewLog;
using ZQTest::WaitUntil;

// StartProgress(0, 100, 8) draws 0 and then 32 ticks of 3, 33 bars in all; the 8 extra ticks draw
// nothing once the advance stops. SetProgress(100) adds a 34th bar, and leaving the block destroys
// the splash, closing its one view.
TEST(SplashScreenTest, WindowIsMadeOnTheSplashThreadAndTheBarFollowsTheAdvanceTickByTick)
{
    const auto log = std::make_shared<SplashViewLog>();
    {
        SplashScreen splash(ZQTest::SmallSplashImage(), RecordingSplashView::Options(log));
        ASSERT_EQ(splash.Start(), SplashStart::Shown);
        EXPECT_NE(log->thread, std::this_thread::get_id());
        EXPECT_EQ(log->imageWidth, 40);
        splash.StartProgress(0, 100, 8);
        for (int tick = 0; tick < 40; ++tick)
            splash.PostTick();
        // The wait is needed because ticks are handled on the splash thread after PostTick
        // returns.
        ASSERT_TRUE(WaitUntil([&] { return log->BarCount() == 33; }));
        splash.SetProgress(100);
        ASSERT_TRUE(WaitUntil([&] { return log->BarCount() == 34; }));
    }
    std::vector<int32_t> expected;
    for (int32_t tick = 0; tick <= 32; ++tick)
        expected.push_back(3 * tick);
    expected.push_back(100);
    EXPECT_EQ(log->Bars(), expected);
    EXPECT_EQ(log->Closed(), 1);
}

// After one tick the bars are 0 and 3; the 100 set just before destruction must still be drawn
// before the window closes.
TEST(SplashScreenTest, ThePositionPostedLastIsDrawnBeforeTheWindowGoes)
{
    const auto log = std::make_shared<SplashViewLog>();
    {
        SplashScreen splash(ZQTest::SmallSplashImage(), RecordingSplashView::Options(log));
        ASSERT_EQ(splash.Start(), SplashStart::Shown);
        splash.StartProgress(0, 100, 8);
        splash.PostTick();
        EXPECT_TRUE(splash.SetProgress(100));
        // The destructor's end request queues behind the position.
    }
    EXPECT_EQ(log->Bars(), (std::vector<int32_t>{0, 3, 100}));
    EXPECT_EQ(log->Closed(), 1);
}

// With a 1 ms clock, one second from 0 to 100 gives a step of 25 over 4 ticks, so 5 bars: 0, 25,
// 50, 75, 100.
TEST(SplashScreenTest, TheClockAdvancesTheBarWhenTicksAreNotDriven)
{
    const auto log = std::make_shared<SplashViewLog>();
    auto options = RecordingSplashView::Options(log);
    options.manualTicks = false;
    options.tickPeriod = std::chrono::milliseconds(1);
    SplashScreen splash(ZQTest::SmallSplashImage(), options);
    ASSERT_EQ(splash.Start(), SplashStart::Shown);
    splash.StartProgress(0, 100, 1);
    ASSERT_TRUE(WaitUntil([&] { return log->BarCount() == 5; }));
    EXPECT_EQ(log->Bars(), (std::vector<int32_t>{0, 25, 50, 75, 100}));
}

// A colour set before any position draws the bar once, at 0; the log's lock is held while reading
// both vectors.
TEST(SplashScreenTest, ColourBeforeAnyPositionShowsTheBarAtZeroInThatColour)
{
    const auto log = std::make_shared<SplashViewLog>();
    SplashScreen splash(ZQTest::SmallSplashImage(), RecordingSplashView::Options(log));
    ASSERT_EQ(splash.Start(), SplashStart::Shown);
    splash.SetBarColour(0x0000FF);
    ASSERT_TRUE(WaitUntil([&] { return log->BarCount() == 1; }));
    std::lock_guard<std::mutex> guard(log->lock);
    EXPECT_EQ(log->bars[0], 0);
    EXPECT_EQ(log->colours[0], 0x0000FFu);
}

// The failed Open makes Start return Failed at once rather than after startWait; afterwards the
// splash is not running, SetProgress returns false, a second Start repeats Failed, and no bar is
// drawn.
TEST(SplashScreenTest, AWindowThatCannotBeMadeEndsTheStartAtOnceAndLaterPostsAreDropped)
{
    const auto log = std::make_shared<SplashViewLog>();
    log->failOpen = true;
    auto options = RecordingSplashView::Options(log);
    // Were the failure not answered, the start would wait this long.
    options.startWait = std::chrono::minutes(10);
    SplashScreen splash(ZQTest::SmallSplashImage(), options);
    EXPECT_EQ(splash.Start(), SplashStart::Failed);
    EXPECT_FALSE(splash.IsRunning());
    EXPECT_FALSE(splash.SetProgress(100));
    EXPECT_EQ(splash.Start(), SplashStart::Failed);
    EXPECT_EQ(log->BarCount(), 0u);
}

// An empty image fails Start before any view is opened, so the log's thread stays default.
TEST(SplashScreenTest, AnEmptyImageStartsNoThread)
{
    const auto log = std::make_shared<SplashViewLog>();
    SplashScreen splash(Platform::Splash::SplashImage{}, RecordingSplashView::Options(log));
    EXPECT_EQ(splash.Start(), SplashStart::Failed);
    EXPECT_EQ(log->thread, std::thread::id());
}

// The second Start repeats the first result without opening another window, so opened stays 1.
TEST(SplashScreenTest, ASecondStartAnswersTheFirstAndMakesNoSecondWindow)
{
    const auto log = std::make_shared<SplashViewLog>();
    SplashScreen splash(ZQTest::SmallSplashImage(), RecordingSplashView::Options(log));
    ASSERT_EQ(splash.Start(), SplashStart::Shown);
    EXPECT_EQ(splash.Start(), SplashStart::Shown);
    std::lock_guard<std::mutex> guard(log->lock);
    EXPECT_EQ(log->opened, 1);
}
