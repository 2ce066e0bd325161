// The main screen's commands: the update start and its waits, the completion wait, the state-7 follow, menus, exit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeFileChooser.h"
#include "ScreenTestSupport.h"
#include "ZQFramework/Application/FileChooser.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/Notification.h"

namespace {

using Engine = LUpdateEngineInterface;
using ZQTest::ScreenTest;
using namespace std::chrono_literals;

// Adds helpers for sending menu commands, reaching the update processor and counting engine polls.
class MainControlCommandTest : public ScreenTest {
protected:
    // A menu bar's drop-down hands its command to the root control itself, with no distributor.
    void MenuCommand(const char16_t* id)
    {
        (void)Screen().ReceiveNotification(nullptr, ZQ::LNotification::Create(id));
    }
    // Fetched through an out-parameter; the result is null if the application has no processor.
    ZQ::RCPtr<LUpdateProcessor> Processor() const
    {
        ZQ::RCPtr<LUpdateProcessor> processor;
        mApplication->GetUpdateProcessor(processor);
        return processor;
    }
    // Each RefreshCurrentDevice recorded by the fake engine is one poll of a wait loop, so this
    // counts polls.
    size_t Refreshes() const { return mEngine->Count("RefreshCurrentDevice"); }
};

TEST_F(MainControlCommandTest, UpdateWithoutAKnownFileDoesNothingAtAll)
{
    // File states 0, 1 and 2 all count as no known file. The screen opens once, and the call log
    // is cleared so only StartUpdateProcess's calls are checked.
    for (const int32_t file : {0, 1, 2}) {
        mEngine->deviceState = Engine::DeviceNotInUpdateMode;
        mEngine->fileState = file;
        if (!mScreen) {
            ASSERT_TRUE(Open());
        }
        mEngine->calls.clear();
        Screen().StartUpdateProcess();
        EXPECT_TRUE(mEngine->calls.empty()) << "file state " << file;
        EXPECT_TRUE(mClock.sleeps.empty()) << "file state " << file;
        EXPECT_FALSE(Screen().IsUpdateStarted());
    }
}

TEST_F(MainControlCommandTest, DeviceInUpdateModeStartsTheTransferAtOnce)
{
    // With the device already in update mode, no enter-update-mode request or sleep is expected.
    mEngine->deviceState = Engine::DeviceInUpdateMode;
    ASSERT_TRUE(Open());
    Screen().StartUpdateProcess();
    EXPECT_EQ(mEngine->Count("StartEnterUpdateMode"), 0u);
    EXPECT_EQ(mEngine->Count("StartFirmwareUpdate"), 1u);
    EXPECT_TRUE(mClock.sleeps.empty());
    EXPECT_TRUE(Screen().IsUpdateStarted());
    EXPECT_TRUE(Shown(u"progressBar"));
    EXPECT_FALSE(Shown(u"buttonExit"));
    // Closing is refused while the transfer runs.
    EXPECT_FALSE(mApplication->CanClose());
}

// One scenario of the wait for update mode, and the outcome expected from it.
struct WaitCase {
    const char* what;
    int answerAtPoll;                      // the poll at which the bootloader answers; 0 never
    std::chrono::milliseconds pollBlocks;  // how long each poll takes
    // The expected number of RefreshCurrentDevice calls.
    size_t polls;
    bool transferStarts;
};

TEST_F(MainControlCommandTest, WaitForUpdateModeStepsToItsDeadlineAndStartsTheTransferWhenTheDeviceAnswers)
{
    // A silent bootloader takes 20 polls, whose 500 ms steps fill the ten seconds. With polls
    // blocking 3 s each, three polls plus their steps already reach 10.5 s. An answer at poll 20
    // is the last one still in time.
    const WaitCase cases[] = {
        {"silent bootloader", 0, 0ms, 20, false},
        {"answer at the third poll", 3, 0ms, 3, true},
        {"polls blocking three seconds", 0, 3000ms, 3, false},
        {"answer at the last poll before the deadline", 20, 0ms, 20, true},
    };
    for (const WaitCase& c : cases) {
        // SetUp runs again for each case, and TearDown plus a new HandClock at the end of the loop
        // reset state for the next case.
        SetUp();
        mEngine->deviceState = Engine::DeviceNotInUpdateMode;
        ASSERT_TRUE(Open()) << c.what;
        const auto started = mClock.now;
        size_t polls = 0;
        // Simulates one poll: it counts the poll, moves the hand clock by the poll's blocking time
        // and switches the device into update mode at the chosen poll.
        mEngine->onRefresh = [&] {
            ++polls;
            mClock.now += c.pollBlocks;
            if (c.answerAtPoll != 0 && static_cast<int>(polls) == c.answerAtPoll)
                mEngine->deviceState = Engine::DeviceInUpdateMode;
            return S_OK;
        };
        Screen().StartUpdateProcess();
        EXPECT_EQ(mEngine->Count("StartEnterUpdateMode"), 1u) << c.what;
        EXPECT_EQ(Refreshes(), c.polls) << c.what;
        // Every sleep between polls is one 500 ms step.
        for (const auto step : mClock.sleeps)
            EXPECT_EQ(step, 500ms) << c.what;
        EXPECT_EQ(mEngine->Count("StartFirmwareUpdate"), c.transferStarts ? 1u : 0u) << c.what;
        // Device state 2 is set only when the wait gives up without the device answering.
        EXPECT_EQ(mEngine->Count("SetDeviceState 2"), c.transferStarts ? 0u : 1u) << c.what;
        EXPECT_EQ(Screen().IsUpdateStarted(), c.transferStarts) << c.what;
        // Every step began before the ten-second deadline.
        EXPECT_LT(mClock.now - started - (c.pollBlocks * polls), 10000ms + 1ms) << c.what;
        TearDown();
        // A fresh clock, so the next case's now and sleeps start empty.
        mClock = ZQTest::HandClock();
    }
}

TEST_F(MainControlCommandTest, RefreshFailuresDoNotEndTheWaitButAnotherStateDoes)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    size_t polls = 0;
    // The first three polls fail with E_FAIL, yet the wait goes on. The fourth succeeds with
    // NoDeviceFound, which ends the wait with a negative result.
    mEngine->onRefresh = [&] {
        ++polls;
        if (polls == 4)
            mEngine->deviceState = Engine::NoDeviceFound;
        return polls < 4 ? E_FAIL : S_OK;
    };
    EXPECT_LT(Screen().WaitForDeviceToEnterUpdateMode(), 0);
    mEngine->deviceState = Engine::TransitioningToUpdateMode;
    // Exactly four polls: the wait stopped at the poll that reported another state.
    EXPECT_EQ(polls, 4u);
}

TEST_F(MainControlCommandTest, SuccessfulTransferWaitsForTheDeviceToRunItsFirmwareAgain)
{
    mEngine->deviceState = Engine::DeviceInUpdateMode;
    ASSERT_TRUE(Open());
    Screen().StartUpdateProcess();
    // Idle lets the work posted by the start run before the completion is simulated.
    Idle();
    // The engine reports success and no further update needed before the completion arrives.
    mEngine->updateState = Engine::Succeeded;
    mEngine->updateNeeded = false;
    size_t polls = 0;
    std::string labelDuringWait;
    mEngine->onRefresh = [&] {
        ++polls;
        // The label is captured on the first poll, to see what the screen shows while it waits.
        if (polls == 1)
            labelDuringWait = ZQTest::Narrow(Screen().GetProcessLabelStringId());
        // The fourth poll reports the device running its own firmware again, which ends the
        // completion wait.
        if (polls == 4)
            mEngine->deviceState = Engine::DeviceNotInUpdateMode;
        return S_OK;
    };
    // Posts a successful transfer completion; the next Idle processes it and runs the wait.
    PostCompletion(true);
    Idle();
    EXPECT_EQ(polls, 4u);
    EXPECT_EQ(labelDuringWait, "LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE");
    EXPECT_FALSE(Screen().IsUpdateStarted());
    EXPECT_EQ(TextOf(u"labelUpdateProcessInformation"),
              SkinText(u"labelUpdateProcessInformation", u"LABEL_UPDATE_SUCCEEDED"));
    EXPECT_TRUE(Shown(u"buttonExit"));
    EXPECT_FALSE(Shown(u"buttonReinitialize"));
}

TEST_F(MainControlCommandTest, DeviceThatDoesNotComeBackEndsTheWaitAtFifteenSeconds)
{
    mEngine->deviceState = Engine::DeviceInUpdateMode;
    ASSERT_TRUE(Open());
    Screen().StartUpdateProcess();
    Idle();
    mEngine->updateState = Engine::Succeeded;
    // Every poll reports a device that cannot be updated, with an access failure, so the wait
    // never ends early.
    mEngine->onRefresh = [&] {
        mEngine->deviceState = Engine::DeviceCannotBeUpdated;
        mEngine->errorCode = Engine::DeviceAccessFailure;
        return S_OK;
    };
    // Earlier sleeps are cleared so only the completion wait's steps are counted.
    mClock.sleeps.clear();
    PostCompletion(true);
    Idle();
    // 30 polls at 500 ms steps make the fifteen-second limit.
    EXPECT_EQ(Refreshes(), 30u);
    EXPECT_EQ(mClock.sleeps.size(), 30u);
    EXPECT_EQ(TextOf(u"labelUpdateProcessInformation"),
              SkinText(u"labelUpdateProcessInformation", u"LABEL_UPDATE_SUCESS_UNKNOWN"));
    EXPECT_TRUE(Shown(u"buttonReinitialize"));
}

TEST_F(MainControlCommandTest, FailedTransferDoesNotWait)
{
    mEngine->deviceState = Engine::DeviceInUpdateMode;
    ASSERT_TRUE(Open());
    Screen().StartUpdateProcess();
    Idle();
    mEngine->updateState = Engine::Failed;
    // For a failed transfer, neither refreshes nor sleeps are expected after the completion.
    mEngine->deviceState = Engine::DeviceInUpdateMode;
    mClock.sleeps.clear();
    PostCompletion(false);
    Idle();
    EXPECT_EQ(Refreshes(), 0u);
    EXPECT_TRUE(mClock.sleeps.empty());
    EXPECT_FALSE(Screen().IsUpdateStarted());
    EXPECT_TRUE(Shown(u"buttonReinitialize"));
    EXPECT_TRUE(Shown(u"labelDeviceCannotUpdateError"));
}

TEST_F(MainControlCommandTest, SeveralDevicesSelectTheFirstAndTellTheUser)
{
    mEngine->deviceState = Engine::NoDeviceFound;
    ASSERT_TRUE(Open());
    // Several devices, none selected: the screen selects index 0 and puts kMultipleDevicesText in
    // the status bar's "label1".
    PostDeviceState(Engine::DevicesAvailableNoneSelected);
    Idle();
    EXPECT_EQ(mEngine->Count("SelectDevice 0"), 1u);
    const ZQ::RCPtr<ZQ::LControl> bar = Child(u"statusBar");
    ASSERT_TRUE(bar);
    const ZQ::RCPtr<ZQ::LControl> text = bar->FindChild(ZQ::WString(u"label1"));
    ASSERT_TRUE(text);
    EXPECT_EQ(ZQTest::Narrow(text->GetText()),
              ZQTest::Narrow(ZQ::WString(ZQ::LMainControl::kMultipleDevicesText)));
}

// With "-START_UPDATE_AUTOMATICALLY" the window opens while the device restarts into update mode.
TEST_F(MainControlCommandTest, ScreenFollowsADeviceMovingIntoUpdateModeAtItsFirstIdle)
{
    // The device either answers at the second poll or never; never means the full 20 polls of the
    // update-mode wait.
    for (const bool answers : {true, false}) {
        SetUp();
        mEngine->deviceState = Engine::TransitioningToUpdateMode;
        ASSERT_TRUE(Open());
        // While the device is moving into update mode, neither exit nor retry is offered.
        EXPECT_FALSE(Shown(u"buttonExit"));
        EXPECT_FALSE(Shown(u"buttonReinitialize"));
        size_t polls = 0;
        mEngine->onRefresh = [&] {
            if (++polls == 2 && answers)
                mEngine->deviceState = Engine::DeviceInUpdateMode;
            return S_OK;
        };
        // Opening polls nothing; the follow starts at the first Idle.
        EXPECT_EQ(Refreshes(), 0u);
        Idle();
        EXPECT_EQ(polls, answers ? 2u : 20u);
        EXPECT_EQ(mEngine->Count("StartFirmwareUpdate"), answers ? 1u : 0u);
        EXPECT_EQ(mEngine->Count("SetDeviceState 2"), answers ? 0u : 1u);
        EXPECT_EQ(Screen().IsUpdateStarted(), answers);
        // Once only.
        Idle();
        // A second Idle adds no polls.
        EXPECT_EQ(polls, answers ? 2u : 20u);
        TearDown();
        mClock = ZQTest::HandClock();
    }
}

TEST_F(MainControlCommandTest, ScreenOpenedDuringATransferCountsItAsStartedByItself)
{
    // The engine already reports a running transfer when the screen opens.
    mEngine->deviceState = Engine::UpdateInProgress;
    mEngine->updateState = Engine::Running;
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Screen().IsUpdateStarted());
    EXPECT_TRUE(Shown(u"progressBar"));
}

TEST_F(MainControlCommandTest, AllowDowngradeFlipsTheFlagAndTheCheckMark)
{
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    mEngine->updateNeeded = false;
    ASSERT_TRUE(Open());
    // The start-up switched always-update on, whatever the command line said.
    ASSERT_TRUE(Processor()->GetAlwaysUpdate());
    // Asks the screen for the allow-downgrade item's state; the call must return 0, and the check
    // mark is returned.
    const auto checkMark = [&] {
        ZQ::MenuItemInfo info;
        EXPECT_EQ(
            Screen().UpdateMenuItemState(nullptr, 0, ZQ::WString(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"), info),
            0);
        return info.checked;
    };
    EXPECT_TRUE(checkMark());
    EXPECT_TRUE(Shown(u"buttonUpdateFirmware"));
    // Each command toggles always-update. With updateNeeded false, switching it off hides the
    // update button and shows the error label.
    MenuCommand(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
    EXPECT_FALSE(Processor()->GetAlwaysUpdate());
    EXPECT_FALSE(checkMark());
    EXPECT_FALSE(Shown(u"buttonUpdateFirmware"));
    EXPECT_TRUE(Shown(u"labelDeviceCannotUpdateError"));
    MenuCommand(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
    EXPECT_TRUE(Processor()->GetAlwaysUpdate());
    EXPECT_TRUE(checkMark());
    EXPECT_TRUE(Shown(u"buttonUpdateFirmware"));
    // Another command's item is left as it was.
    ZQ::MenuItemInfo other;
    // Preset to checked so any change by the screen would show.
    other.checked = true;
    (void)Screen().UpdateMenuItemState(nullptr, 0, ZQ::WString(u"NID_MENU_FILE_SELECT"), other);
    EXPECT_TRUE(other.checked);
}

TEST_F(MainControlCommandTest, FileMenuCommandHandsTheChosenFileToTheEngine)
{
    // A fake chooser replaces the installed one, and the previous one is put back at the end for
    // other tests.
    const auto chooser = std::make_shared<ZQTest::FakeFileChooser>();
    const auto previous = ZQ::FileChooser::Install(chooser);
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    // Each answer serves one request. The third request gets none, and neither path is set twice.
    chooser->AnswerChosen({"/images/first.vbin"});
    MenuCommand(u"NID_MENU_FILE_SELECT");
    // Through the root window's distributor as well.
    chooser->AnswerChosen({"/images/second.vbin"});
    (void)mApplication->GetRootWindow(0)->Distribute(ZQ::LNotification::Create(u"NID_MENU_FILE_SELECT"));
    // A cancelled chooser changes nothing.
    MenuCommand(u"NID_MENU_FILE_SELECT");
    EXPECT_EQ(mEngine->Count("SetFirmwareFilePath /images/first.vbin"), 1u);
    EXPECT_EQ(mEngine->Count("SetFirmwareFilePath /images/second.vbin"), 1u);
    // All three commands reached the chooser, the first with the file-selection title.
    ASSERT_EQ(chooser->Requests().size(), 3u);
    EXPECT_EQ(chooser->Requests()[0].title, "Select Firmware File");
    (void)ZQ::FileChooser::Install(previous);
}

// The menu bar as a user works it: a click on a title, then on a row of its drop-down.
TEST_F(MainControlCommandTest, MenuBarRowsRunTheScreensCommands)
{
    const auto chooser = std::make_shared<ZQTest::FakeFileChooser>();
    const auto previous = ZQ::FileChooser::Install(chooser);
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    ASSERT_TRUE(Open());
    const ZQ::RCPtr<ZQ::LRootWindow> root = mApplication->GetRootWindow(0);
    // Move, idle, press and release, then idle, with mSystem's mouse state kept in step with each
    // event sent to the root.
    const auto click = [&](int32_t x, int32_t y) {
        mSystem.SetMouse({x, y}, 0);
        (void)root->ProcessMouseMove({x, y}, 0, 0);
        Idle();
        mSystem.SetMouse({x, y}, 1);
        (void)root->ProcessMouseButton(0, 1, 0, {x, y}, 0);
        mSystem.SetMouse({x, y}, 0);
        (void)root->ProcessMouseButton(1, 1, 0, {x, y}, 0);
        Idle();
    };
    // Finds the title in "mainMenu" by its text and returns its centre in root coordinates. A
    // missing title fails the test and yields the origin.
    const auto centre = [&](const char16_t* title) {
        const ZQ::RCPtr<ZQ::LControl> bar = Child(u"mainMenu");
        for (uint32_t i = 0; i < bar->GetChildCount(); ++i) {
            const ZQ::RCPtr<ZQ::LControl> item = bar->GetChildAt(i);
            if (item && ZQTest::Narrow(item->GetText()) == ZQTest::Narrow(ZQ::WString(title))) {
                const ZQ::PointD origin = item->GetRootPosition();
                return ZQ::PointL{static_cast<int32_t>(origin.x + item->GetRect().width / 2),
                                  static_cast<int32_t>(origin.y + item->GetRect().height / 2)};
            }
        }
        ADD_FAILURE() << "no menu title " << ZQTest::Narrow(ZQ::WString(title));
        return ZQ::PointL{};
    };
    // The drop-down opens below its title; its first row is 28 pixels high.
    const ZQ::PointL file = centre(u"File");
    click(file.x, file.y);
    // 40 px right of the title's centre, and 14 px, half the 28-pixel row, below 24, so the click
    // lands mid-row on the first row.
    click(file.x + 40, 24 + 14);
    EXPECT_EQ(chooser->Requests().size(), 1u);
    const ZQ::PointL options = centre(u"Options");
    ASSERT_TRUE(Processor()->GetAlwaysUpdate());
    click(options.x, options.y);
    // The first Options row flips always-update off, as the allow-downgrade command does.
    click(options.x + 40, 24 + 14);
    EXPECT_FALSE(Processor()->GetAlwaysUpdate());
    (void)ZQ::FileChooser::Install(previous);
}

TEST_F(MainControlCommandTest, CloseIsRefusedOnlyDuringAnUpdate)
{
    mEngine->deviceState = Engine::NoDeviceFound;
    ASSERT_TRUE(Open());
    // Only UpdateInProgress, among states 0..9, refuses the close.
    for (int32_t state = 0; state <= 9; ++state) {
        mEngine->deviceState = state;
        EXPECT_EQ(mApplication->CanClose(), state != Engine::UpdateInProgress) << "state " << state;
    }
    // The exit button and the menu's exit during a transfer leave the program running.
    mEngine->deviceState = Engine::UpdateInProgress;
    // An exit command during a transfer leaves IsExitRequested false; the same command in another
    // state sets it.
    MenuCommand(u"NID_MENU_FILE_EXIT_REQ");
    Idle();
    EXPECT_FALSE(mApplication->IsExitRequested());
    mEngine->deviceState = Engine::DeviceNotInUpdateMode;
    MenuCommand(u"NID_MENU_FILE_EXIT_REQ");
    Idle();
    EXPECT_TRUE(mApplication->IsExitRequested());
}

TEST_F(MainControlCommandTest, RetryReinitialisesThenRescans)
{
    mEngine->deviceState = Engine::DeviceCannotBeUpdated;
    ASSERT_TRUE(Open());
    // Changed after opening, so the reinitialisation sees state 2 and runs discovery.
    mEngine->deviceState = Engine::NoDeviceFound;
    const ZQ::RCPtr<ZQ::LControl> retry = Child(u"buttonReinitialize");
    ASSERT_TRUE(retry);
    (void)Screen().ReceiveNotification(ZQ::NotificationDistributorRCPtr(retry.Get()),
                                       ZQ::LNotification::Create(u"NID_LEFT_CLICK"));
    // The processor's start-up runs again (its discovery for state 2), then the screen's own scan.
    ASSERT_GE(mEngine->calls.size(), 2u);
    // The screen's own scan comes last, and its cached state then matches what the engine reports.
    EXPECT_EQ(mEngine->calls.back(), "FindDevices");
    EXPECT_EQ(Screen().GetCachedDeviceState(), Engine::NoDeviceFound);
}

}  // namespace
