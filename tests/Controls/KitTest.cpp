// The controls test kit itself: the fake clock behind the application, the key table, the recorders, the English strings and the idle passes.
#include <gtest/gtest.h>

#include "ControlsTestKit.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Adds nothing to ControlsTest; the tests below use its application object mApp and its helpers
// Idle, Add, Listen, Click and CountCalls directly.
class ControlsKit : public ControlsTest {};

}  // namespace

TEST_F(ControlsKit, TheApplicationClockIsTheFakeOneAndEachIdlePassStepsIt)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    ASSERT_EQ(&mApp, app);
    const uint32_t start = mApp.NowMs();
    EXPECT_EQ(start, app->GetTimeMs());
    EXPECT_EQ(start / 1000.0, app->GetTime());
    // Three passes at the default step: the clock moves 3 × 33 = 99 ms. Idle(2, 10) then adds two
    // passes of 10 ms, 20 ms more.
    Idle(3);
    EXPECT_EQ(start + 3 * 33, app->GetTimeMs());
    Idle(2, 10);
    EXPECT_EQ(start + 3 * 33 + 20, app->GetTimeMs());
    // GetTime is the same clock in seconds: 99 + 20 = 119 ms past the start.
    EXPECT_DOUBLE_EQ((start + 119) / 1000.0, app->GetTime());
}

TEST_F(ControlsKit, TheKeyTableAndTheRecordersAnswerThroughTheApplication)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    mApp.SetKeyState(0x10, true);
    mApp.SetKeyState(0x14, false, true);
    bool down = false;
    // Starts true so that reading false for the first key shows GetKeyState wrote the value.
    bool toggled = true;
    app->GetKeyState(0x10, down, toggled);
    EXPECT_TRUE(down);
    EXPECT_FALSE(toggled);
    app->GetKeyState(0x14, down, toggled);
    EXPECT_FALSE(down);
    EXPECT_TRUE(toggled);
    // A key never put in the table reads neither down nor toggled.
    app->GetKeyState(0x41, down, toggled);
    EXPECT_FALSE(down || toggled);

    // The configured failure is passed back to the caller, yet the warp is still recorded.
    mApp.cursorWarpResult = E_FAIL;
    EXPECT_EQ(E_FAIL, app->SetCursorPos({12, 34}));
    ASSERT_EQ(1u, mApp.cursorWarps.size());
    EXPECT_EQ((PointL{12, 34}), mApp.cursorWarps[0]);
    EXPECT_EQ(S_OK, app->SetStatusText(WString(u"Scanning..."), false));
    EXPECT_EQ(S_OK, app->ResetStatusText(true));
    ASSERT_EQ(1u, mApp.statusTexts.size());
    EXPECT_EQ("Scanning...", mApp.statusTexts[0].text);
    EXPECT_FALSE(mApp.statusTexts[0].immediate);
    EXPECT_EQ(std::vector<bool>{true}, mApp.statusResets);
    mApp.modalResult = 6;
    // DoModal answers with modalResult and records the name of the control it ran, here the root
    // "scene".
    EXPECT_EQ(6, app->DoModal(Root(), true));
    EXPECT_EQ(std::vector<std::string>{"scene"}, mApp.modalRuns);
}

TEST_F(ControlsKit, TheEnglishFrameworkStringsAreAtHand)
{
    EXPECT_EQ("Cut", Narrow(ControlsTestApp::FrameworkString(u"EDIT_CUT")));
    EXPECT_EQ("Seconds", Narrow(ControlsTestApp::FrameworkString(u"SECONDS_PLURAL")));
    EXPECT_TRUE(ControlsTestApp::FrameworkString(u"NO_SUCH_STRING").IsEmpty());
}

TEST_F(ControlsKit, InputHelpersReachTheControlsAndTheWindowCallsAreCounted)
{
    const ControlRCPtr button = Add(u"button", 10, 10, 96, 28);
    ASSERT_TRUE(button);
    // Centre of a 96 by 28 box at (10, 10): 10 + 48 and 10 + 14.
    EXPECT_EQ((PointL{58, 24}), CentreOf(button));
    Listen(button, {u"NID_LEFT_CLICK"});
    Click(button);
    EXPECT_EQ(std::vector<std::string>{"button:NID_LEFT_CLICK"}, Events());
    // Click leaves the pointer at the control's centre, so the window reports that position
    // afterwards.
    EXPECT_EQ((PointL{58, 24}), mRootWindow->GetMousePosition());
    // Taken as a baseline so that only the single RedrawAllNow call below is measured.
    const size_t redraws = CountCalls("RedrawNow");
    (void)mRootWindow->RedrawAllNow();
    EXPECT_EQ(redraws + 1, CountCalls("RedrawNow"));
}
