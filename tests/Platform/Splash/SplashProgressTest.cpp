// The splash's progress bar: the timed advance's step and ticks, stops, the range and short durations.
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Splash/SplashProgress.h"

using Platform::Splash::SplashProgress;

namespace {

// The positions after each tick until the advance stops.
std::vector<int32_t> PositionsOfRun(uint16_t start, uint16_t end, int32_t seconds)
{
    SplashProgress progress;
    progress.StartAdvance(start, end, seconds);
    std::vector<int32_t> positions{progress.GetPosition()};
    while (progress.Tick())
        positions.push_back(progress.GetPosition());
    return positions;
}

}  // namespace

TEST(SplashProgressTest, EightSecondsFromZeroToHundredRiseByThreeForThirtyTwoTicksAndStopAtNinetySix)
{
    const std::vector<int32_t> positions = PositionsOfRun(0, 100, 8);
    ASSERT_EQ(positions.size(), 33u);
    for (size_t tick = 0; tick < positions.size(); ++tick)
        EXPECT_EQ(positions[tick], static_cast<int32_t>(3 * tick)) << "tick " << tick;
    SplashProgress progress;
    progress.StartAdvance(0, 100, 8);
    EXPECT_EQ(progress.GetStep(), 3);
    EXPECT_EQ(progress.GetRemainingTicks(), 32);
}

TEST(SplashProgressTest, RunsOfOtherLengthsTruncateTheStepAndKeepToTheRange)
{
    struct Case {
        uint16_t start, end;
        int32_t seconds;
        int32_t step, ticks, last;
    };
    const Case cases[] = {
        {0, 100, 1, 25, 4, 100},    // exact
        {50, 100, 1, 12, 4, 98},    // 50 / 4 truncated
        {0, 100, 0, 25, 4, 100},    // no duration: one second
        {0, 100, -3, 25, 4, 100},   // a negative one too
        {100, 0, 2, -12, 8, 4},     // downwards, truncated toward zero
        {0, 10, 8, 0, 32, 0},       // a step of 0 keeps the bar still
        {90, 500, 1, 102, 4, 100},  // an end beyond the range stops at its edge
    };
    for (const Case& c : cases) {
        SplashProgress progress;
        progress.StartAdvance(c.start, c.end, c.seconds);
        EXPECT_EQ(progress.GetStep(), c.step) << c.start << ".." << c.end << " in " << c.seconds;
        EXPECT_EQ(progress.GetRemainingTicks(), c.ticks) << c.start << ".." << c.end << " in " << c.seconds;
        const std::vector<int32_t> positions = PositionsOfRun(c.start, c.end, c.seconds);
        EXPECT_EQ(positions.size(), static_cast<size_t>(c.ticks) + 1);
        EXPECT_EQ(positions.back(), c.last) << c.start << ".." << c.end << " in " << c.seconds;
    }
}

TEST(SplashProgressTest, SettingAPositionStopsTheAdvanceAndShowsTheBar)
{
    SplashProgress progress;
    EXPECT_FALSE(progress.IsShown());
    EXPECT_FALSE(progress.Tick());
    progress.StartAdvance(0, 100, 8);
    EXPECT_TRUE(progress.IsShown());
    ASSERT_TRUE(progress.Tick());
    ASSERT_TRUE(progress.Tick());
    EXPECT_EQ(progress.GetPosition(), 6);
    progress.Set(100);
    EXPECT_FALSE(progress.IsAdvancing());
    EXPECT_FALSE(progress.Tick());
    EXPECT_EQ(progress.GetPosition(), 100);
    progress.Set(250);
    EXPECT_EQ(progress.GetPosition(), 100);
    progress.Set(-4);
    EXPECT_EQ(progress.GetPosition(), 0);
}
