// The progress bar: the time-remaining texts, the overlay and percentage of a value, and its own estimate on the fake clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/Controls/ProgressBar.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

class ProgressBarTest : public ControlsTest {
protected:
    // Builds a bar of the given width at 20, 20 under the root and lays it out. Returns null if
    // creation failed or the control is not an LProgressBar.
    RCPtr<LProgressBar> MakeBar(double width = 300.0)
    {
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(),
                                             ProgressBarDescriptor(u"progress", 20, 20, width, 28));
        if (control)
            (void)control->UpdateLayout();
        return RCPtr<LProgressBar>(dynamic_cast<LProgressBar*>(control.Get()));
    }
    // Returns the label's text when visible, else "(hidden)", so tests can tell an estimate that
    // was never shown from an empty text.
    static std::string Remaining(const RCPtr<LProgressBar>& bar)
    {
        const RCPtr<LLabel>& label = bar->GetTimeRemainingLabel();
        return label->IsVisible(false) ? Narrow(label->GetText()) : std::string("(hidden)");
    }
    static std::string Percent(const RCPtr<LProgressBar>& bar)
    {
        return Narrow(bar->GetPercentCompleteLabel()->GetText());
    }
    // Returns the active overlay's width, or 0 while the overlay is hidden.
    static double OverlayWidth(const RCPtr<LProgressBar>& bar)
    {
        const RCPtr<LPanel>& overlay = bar->GetActiveOverlay();
        return overlay->IsVisible(false) ? overlay->GetRect().width : 0.0;
    }
    // The application's clock moved on by whole seconds.
    void Wait(uint32_t seconds) { mApp.StepMs(seconds * 1000u); }
};

struct TextCase {
    int32_t seconds;
    const char* text;
};

// Runs the text test once for each TextCase listed below.
class ProgressBarTextTest : public ProgressBarTest, public ::testing::WithParamInterface<TextCase> {};

}  // namespace

TEST_P(ProgressBarTextTest, TheTimeRemainingTextNamesHoursMinutesAndSecondsWithTheFrameworkWords)
{
    const RCPtr<LProgressBar> bar = MakeBar();
    ASSERT_TRUE(bar);
    // No time text is shown until one is set.
    EXPECT_EQ("(hidden)", Remaining(bar));
    bar->UpdateTimeRemainingText(GetParam().seconds);
    EXPECT_EQ(GetParam().text, Remaining(bar));
}

// Negative seconds show as 0, and a count of one takes the singular word. Anything from 359999 up,
// including the int32 maximum, is capped at 99 hours 59 minutes 59 seconds.
INSTANTIATE_TEST_SUITE_P(Texts, ProgressBarTextTest,
                         ::testing::Values(TextCase{0, "0 Seconds Remaining"},
                                           TextCase{-5, "0 Seconds Remaining"},
                                           TextCase{1, "1 Second Remaining"},
                                           TextCase{59, "59 Seconds Remaining"},
                                           TextCase{60, "1 Minute 0 Seconds Remaining"},
                                           TextCase{61, "1 Minute 1 Second Remaining"},
                                           TextCase{3600, "1 Hour 0 Minutes 0 Seconds Remaining"},
                                           TextCase{3661, "1 Hour 1 Minute 1 Second Remaining"},
                                           TextCase{7322, "2 Hours 2 Minutes 2 Seconds Remaining"},
                                           TextCase{359999, "99 Hours 59 Minutes 59 Seconds Remaining"},
                                           TextCase{360000, "99 Hours 59 Minutes 59 Seconds Remaining"},
                                           TextCase{2147483647, "99 Hours 59 Minutes 59 Seconds Remaining"}));

TEST_F(ProgressBarTest, TheOverlayWidthAndThePercentageFollowTheValue)
{
    const RCPtr<LProgressBar> bar = MakeBar(300);
    ASSERT_TRUE(bar);
    struct Case {
        double value;
        double width;
        const char* percent;
    };
    // The overlay is value × 300 wide: 0.5 gives 150 and 0.37 gives 111. 0.001 would be 0.3 px,
    // yet like 0 it gives no overlay width and a percentage of 0.
    for (const Case& c : {Case{0.0, 0, "0"}, Case{0.5, 150, "50"}, Case{0.001, 0, "0"}, Case{0.37, 111, "37"},
                          Case{1.0, 300, "100"}}) {
        (void)bar->SetValue(c.value);
        EXPECT_DOUBLE_EQ(c.width, OverlayWidth(bar)) << c.value;
        EXPECT_EQ(c.percent, Percent(bar)) << c.value;
    }
    // The range is 0..100: the scaled value is the percentage.
    EXPECT_DOUBLE_EQ(37.0, bar->NormalizedToValue(0.37));
}

TEST_F(ProgressBarTest, TheEstimateExtrapolatesTheProgressSinceTimingBegan)
{
    const RCPtr<LProgressBar> bar = MakeBar();
    ASSERT_TRUE(bar);
    (void)bar->SetValue(0.2);
    bar->SetTimingActive(true);
    Wait(10);
    (void)bar->SetValue(0.4);
    EXPECT_EQ("30 Seconds Remaining", Remaining(bar));
    // Timing ends at 1.0; later values leave the text alone.
    Wait(10);
    (void)bar->SetValue(1.0);
    // Reaching 1.0 stops timing and shows 0 seconds.
    EXPECT_FALSE(bar->IsTimingActive());
    EXPECT_EQ("0 Seconds Remaining", Remaining(bar));
    (void)bar->SetValue(0.1);
    Wait(5);
    (void)bar->SetValue(0.6);
    // With timing off, values of 0.1 and then 0.6 five seconds apart leave the text at 0 seconds.
    EXPECT_EQ("0 Seconds Remaining", Remaining(bar));
}

TEST_F(ProgressBarTest, NoEstimateWhileTheValueHasNotPassedTheLastSample)
{
    const RCPtr<LProgressBar> bar = MakeBar();
    ASSERT_TRUE(bar);
    (void)bar->SetValue(0.5);
    bar->SetTimingActive(true);
    Wait(2);
    (void)bar->SetValue(0.3);
    Wait(2);
    (void)bar->SetValue(0.45);
    // 0.3 and 0.45 are below the 0.5 sampled when timing began, so no estimate is shown.
    EXPECT_EQ("(hidden)", Remaining(bar));
    Wait(2);
    // Past 0.5 at last: 0.1 in 6 s leaves 0.4, 24 s.
    (void)bar->SetValue(0.6);
    EXPECT_EQ("24 Seconds Remaining", Remaining(bar));
}

TEST_F(ProgressBarTest, ATinyRateShowsTheLongestTime)
{
    const RCPtr<LProgressBar> bar = MakeBar();
    ASSERT_TRUE(bar);
    bar->SetTimingActive(true);
    Wait(1000);
    (void)bar->SetValue(1e-9);
    EXPECT_EQ("99 Hours 59 Minutes 59 Seconds Remaining", Remaining(bar));
}

TEST_F(ProgressBarTest, TheMainScreensFeedShowsTheBarsOwnEstimate)
{
    const RCPtr<LProgressBar> bar = MakeBar();
    ASSERT_TRUE(bar);
    // As the updater's screen feeds it: the progress, then timing on, and never a seconds value of its own.
    struct Step {
        uint32_t atSecond;
        double progress;
        const char* shown;
    };
    // Tracks the clock so each step waits only the seconds since the previous step.
    uint32_t now = 0;
    for (const Step& step : {Step{0, 0.1, "(hidden)"}, Step{5, 0.2, "40 Seconds Remaining"},
                             Step{10, 0.3, "35 Seconds Remaining"}, Step{70, 0.85, "14 Seconds Remaining"}}) {
        Wait(step.atSecond - now);
        now = step.atSecond;
        (void)bar->SetValue(step.progress);
        // Turning timing on again at each step keeps the first sample, 0.1 at 0 s. At 5 s, 0.1
        // gained in 5 s leaves 0.8, so 40 s. At 10 s, 0.2 in 10 s leaves 0.7, so 35 s. At 70 s,
        // 0.75 in 70 s leaves 0.15, so 14 s.
        bar->SetTimingActive(true);
        EXPECT_EQ(step.shown, Remaining(bar)) << "at " << step.atSecond << " s";
    }
}

TEST_F(NoChildrenTest, ABareProgressBarKeepsItsValueAndSkipsWhatNeedsItsChildren)
{
    // A bar built without its child controls still stores its value and formats texts, though it
    // has no overlay and cannot take focus.
    RunNoChildrenCase({u"Framework.ProgressBar", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* bar = dynamic_cast<LProgressBar*>(control.Get());
                           ASSERT_TRUE(bar);
                           EXPECT_FALSE(bar->GetActiveOverlay());
                           EXPECT_TRUE(control->IsNotFocusable());
                           bar->SetTimingActive(true);
                           // Turning timing on and letting 4 s pass must work even without the
                           // label or the overlay.
                           test.mApp.StepMs(4000);
                           EXPECT_DOUBLE_EQ(0.5, control->SetValue(0.5));
                           bar->UpdateTimeRemainingText(12);
                           EXPECT_EQ("12 Seconds Remaining", Narrow(bar->FormatTimeRemaining(12)));
                           // On the 0 to 100 range, 0.5 scales to 50.
                           EXPECT_DOUBLE_EQ(50.0, control->NormalizedToValue(control->GetValue()));
                       }});
}
