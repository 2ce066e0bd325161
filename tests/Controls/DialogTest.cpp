// The dialog under the modal loop: standard buttons and the close box give their results, a focus that will not move and a veto keep it open, any control named like a standard button closes it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "ModalRun.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/CancelArgs.h"
#include "ZQFramework/Controls/Dialog.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Keeps the keyboard focus once it has it.
class LStubbornControl : public LControl {
public:
    LStubbornControl(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}
    // Returning false refuses every request to give up the focus; the focus test gives this
    // control the focus first, so clicking OK cannot move it away.
    bool CanReleaseFocus() override { return false; }
};

// A dialog subclass whose closed hook writes into the watcher's list.
std::vector<std::string>* gClosedLog = nullptr;

// Registered as Tests.HookedDialog in SetUp, so MakeDialog can build it from a descriptor that
// names that class.
class LHookedDialog : public LDialog {
public:
    LHookedDialog(const ControlRCPtr& parent, const WString& name) : LDialog(parent, name) {}
    // Writes only while gClosedLog is set; the hook test points it at the watcher's events so that
    // the hook's entry and the notifications share one ordered list.
    void OnDialogClosed() override
    {
        if (gClosedLog)
            gClosedLog->push_back("OnDialogClosed");
    }
};

// Writes down what the dialog sends and vetoes the first closes it is told to.
class LDialogWatcher : public LNotificationClient {
public:
    // Records every notification name in arrival order and always reports it handled; only
    // notifications carrying LCancelArgs can be vetoed, and then only while vetoes is above zero.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification) override
    {
        const std::string name = Narrow(notification->GetNotificationName());
        events.push_back(name);
        // The cast yields null for any other attached object, so those notifications are only
        // recorded and never cancelled.
        if (const auto* args = dynamic_cast<const LCancelArgs*>(notification->GetAttachedObject().Get())) {
            if (vetoes > 0) {
                --vetoes;
                args->SetCancel(true);
                // The suffix lets the expected lists tell a vetoed close from an accepted one,
                // e.g. "NID_DIALOG_CLOSING (vetoed)" followed by a plain "NID_DIALOG_CLOSING".
                events.back() += " (vetoed)";
            }
        }
        return NH_HANDLED;
    }
    std::vector<std::string> events;
    // Number of cancellable notifications still to veto; each veto takes one, so 1 vetoes only the
    // first close and 0 accepts all of them.
    int vetoes = 0;
};

class DialogTest : public ::testing::Test {
protected:
    // Both classes must be registered before MakeDialog runs, because descriptors find their
    // create functions by these class names.
    void SetUp() override
    {
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.Stubborn"),
                                                  &LControl::Create<LStubbornControl>);
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.HookedDialog"),
                                                  &LControl::Create<LHookedDialog>);
    }
    // Either member stays null when MakeDialog was never called or built no LDialog, hence the
    // checks; the watcher is unregistered before the dialog drops its references.
    void TearDown() override
    {
        if (mWatcher)
            (void)mWatcher->UnregisterForAllNotifications();
        if (mDialog)
            (void)mDialog->ReleaseInternalReferences();
    }

    // A 320 x 120 dialog with the named buttons in a row, and a watcher of its two notifications.
    RCPtr<LDialog> MakeDialog(const std::vector<const char16_t*>& buttons,
                              const char16_t* extraClass = nullptr, const char16_t* extraName = nullptr,
                              const char16_t* dialogClass = u"Framework.Dialog")
    {
        const RCPtr<LControlDescriptor> descriptor = Describe(dialogClass, u"dialog", {Palette::kPanel});
        Place(descriptor, 0, 0, 320, 120);
        // The buttons form a row 80 down, 70 wide with a 6-pixel gap: four buttons sit at x 8, 84,
        // 160 and 236, and the last ends at 306, inside the 320-wide dialog.
        double x = 8;
        for (const char16_t* name : buttons) {
            AddChild(descriptor, CaptionButton(name, name, x, 80, 70, 28));
            x += 76;
        }
        // The optional extra control sits above the button row at (8, 8), so clicks on buttons and
        // on it never overlap.
        if (extraClass) {
            const RCPtr<LControlDescriptor> extra = Describe(extraClass, extraName, {0xFFFDE68Au});
            Place(extra, 8, 8, 120, 40);
            AddChild(descriptor, extra);
        }
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, nullptr, descriptor);
        // The cast yields null when dialogClass makes no LDialog; returning null then makes the
        // caller's ASSERT_TRUE fail before the watcher or Child is used.
        mDialog = RCPtr<LDialog>(dynamic_cast<LDialog*>(control.Get()));
        if (!mDialog)
            return mDialog;
        mWatcher = new LDialogWatcher();
        // Only the closing and closed notifications are watched, so events holds nothing but the
        // dialog's close sequence.
        for (const char16_t* name : {u"NID_DIALOG_CLOSING", u"NID_DIALOG_CLOSED"})
            (void)mWatcher->RegisterForNotification(NotificationDistributorRCPtr(mDialog.Get()), name, 0);
        return mDialog;
    }
    // Needs mDialog to be set, so it may only be called after a successful MakeDialog.
    ControlRCPtr Child(const char16_t* name) const { return mDialog->FindChild(WString(name)); }

    // Runs the modal loop and calls the script set with SetScript once per idle pass, with the
    // pass number.
    ModalTestApp mApp;
    RCPtr<LDialog> mDialog;
    RCPtr<LDialogWatcher> mWatcher;
};

// A standard button name and the result the modal run must end with when that button is clicked.
struct ButtonCase {
    const char16_t* name;
    int32_t result;
};

class DialogButtonTest : public DialogTest, public ::testing::WithParamInterface<ButtonCase> {};

}  // namespace

// For buttonOK, buttonClose and buttonCancel the parameter repeats a name already in the row, so
// the dialog then holds two buttons of that name.
TEST_P(DialogButtonTest, ClickingAStandardButtonEndsTheModalRunWithItsResult)
{
    const ButtonCase& c = GetParam();
    ASSERT_TRUE(MakeDialog({u"buttonOK", u"buttonClose", u"buttonCancel", c.name}));
    // The click comes on pass 2, after the loop has started, so DoModal itself must return the
    // button's result.
    mApp.SetScript([&](int32_t pass) {
        if (pass == 2)
            mApp.Click(Child(c.name));
    });
    EXPECT_EQ(c.result, mDialog->DoModal());
    EXPECT_EQ(c.result, mDialog->GetResult());
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING", "NID_DIALOG_CLOSED"}));
    // Staying below the harness's pass limit shows that the click ended the loop rather than the
    // limit.
    EXPECT_LT(mApp.GetIdlePasses(), ModalTestApp::kMaxPasses);
}

// OK and Close share result 1; the others run from Cancel 2 up to No 7.
INSTANTIATE_TEST_SUITE_P(StandardButtons, DialogButtonTest,
                         ::testing::Values(ButtonCase{u"buttonOK", 1}, ButtonCase{u"buttonClose", 1},
                                           ButtonCase{u"buttonCancel", 2}, ButtonCase{u"buttonAbort", 3},
                                           ButtonCase{u"buttonRetry", 4}, ButtonCase{u"buttonIgnore", 5},
                                           ButtonCase{u"buttonYes", 6}, ButtonCase{u"buttonNo", 7}));

// The close box ends the run with kDialogCancel and still sends both close notifications once.
TEST_F(DialogTest, ClosingTheWindowClosesTheDialogWithTheCancelResult)
{
    ASSERT_TRUE(MakeDialog({u"buttonOK"}));
    mApp.SetScript([&](int32_t pass) {
        if (pass == 2)
            mApp.CloseWindow();
    });
    EXPECT_EQ(kDialogCancel, mDialog->DoModal());
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING", "NID_DIALOG_CLOSED"}));
}

// Pass 1 gives the focus to the stubborn editor, pass 3 clicks OK, and pass 12 takes a copy of the
// events before clicking Cancel; the empty copy shows that OK sent not even a closing
// notification.
TEST_F(DialogTest, AFocusThatWillNotMoveKeepsTheDialogOpenOnOK)
{
    ASSERT_TRUE(MakeDialog({u"buttonOK", u"buttonCancel"}, u"Tests.Stubborn", u"editor"));
    std::vector<std::string> seenWhileOpen;
    mApp.SetScript([&](int32_t pass) {
        if (pass == 1) {
            ASSERT_GE(Child(u"editor")->SetFocus(true), 0);
        }
        if (pass == 3)
            mApp.Click(Child(u"buttonOK"));
        if (pass == 12) {
            seenWhileOpen = mWatcher->events;
            mApp.Click(Child(u"buttonCancel"));
        }
    });
    EXPECT_EQ(kDialogCancel, mDialog->DoModal());
    EXPECT_TRUE(seenWhileOpen.empty());
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING", "NID_DIALOG_CLOSED"}));
}

// The first closing is vetoed; on pass 12 the loop still runs and the result still reads
// kDialogOK, showing a veto keeps the result but not the close, and No then ends the run.
TEST_F(DialogTest, AVetoKeepsTheLoopRunningWithoutAClosedNotification)
{
    ASSERT_TRUE(MakeDialog({u"buttonOK", u"buttonNo"}));
    mWatcher->vetoes = 1;
    bool stillRunning = false;
    mApp.SetScript([&](int32_t pass) {
        if (pass == 2)
            mApp.Click(Child(u"buttonOK"));
        if (pass == 12) {
            stillRunning = mApp.IsModalRunning();
            EXPECT_EQ(kDialogOK, mDialog->GetResult());
            mApp.Click(Child(u"buttonNo"));
        }
    });
    EXPECT_EQ(kDialogNo, mDialog->DoModal());
    EXPECT_TRUE(stillRunning);
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING (vetoed)", "NID_DIALOG_CLOSING",
                                                          "NID_DIALOG_CLOSED"}));
}

// A plain panel named buttonYes has no button behaviour, yet clicking it ends the run with
// kDialogYes, so the dialog goes by the clicked control's name.
TEST_F(DialogTest, AControlNamedLikeAStandardButtonThatIsNoButtonClosesTheDialogToo)
{
    ASSERT_TRUE(MakeDialog({}, u"Framework.Panel", u"buttonYes"));
    mApp.SetScript([&](int32_t pass) {
        if (pass == 2)
            mApp.Click(Child(u"buttonYes"));
    });
    EXPECT_EQ(kDialogYes, mDialog->DoModal());
}

// Without a root window Close works directly: it returns true and sends both notifications, and
// with a veto it returns false.
TEST_F(DialogTest, OutsideAnyRootWindowCloseStillAnnouncesTheClose)
{
    ASSERT_TRUE(MakeDialog({u"buttonOK"}));
    EXPECT_FALSE(mDialog->GetRootWindowPtr());
    EXPECT_TRUE(mDialog->Close(kDialogRetry));
    EXPECT_EQ(kDialogRetry, mDialog->GetResult());
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING", "NID_DIALOG_CLOSED"}));
    mWatcher->vetoes = 1;
    EXPECT_FALSE(mDialog->Close(kDialogIgnore));
    // The result is kept even when the close is vetoed.
    EXPECT_EQ(kDialogIgnore, mDialog->GetResult());
}

// The vetoed first Close runs no hook; the second one adds OnDialogClosed after NID_DIALOG_CLOSED,
// as the final list shows.
TEST_F(DialogTest, TheClosedHookRunsLastAndOnlyForAClosingNobodyVetoed)
{
    ASSERT_TRUE(MakeDialog({u"buttonOK"}, nullptr, nullptr, u"Tests.HookedDialog"));
    gClosedLog = &mWatcher->events;
    mWatcher->vetoes = 1;
    EXPECT_FALSE(mDialog->Close(kDialogOK));
    EXPECT_TRUE(mDialog->Close(kDialogOK));
    gClosedLog = nullptr;
    EXPECT_EQ(mWatcher->events, (std::vector<std::string>{"NID_DIALOG_CLOSING (vetoed)", "NID_DIALOG_CLOSING",
                                                          "NID_DIALOG_CLOSED", "OnDialogClosed"}));
}

// DoModal returns the application's modalResult of 4 and records one modal run under the dialog's
// name; Close(kDialogAbort) then ends that run with 3, the value buttonAbort gives in the table
// above, after one idle pass.
TEST_F(NoChildrenTest, ABareDialogRunsThroughTheApplicationAndEndsItsWindowsLoopOnClose)
{
    RunNoChildrenCase({u"Framework.Dialog", [](NoChildrenTest& test, const ControlRCPtr& control) {
                           auto* dialog = dynamic_cast<LDialog*>(control.Get());
                           ASSERT_TRUE(dialog);
                           test.mApp.modalResult = 4;
                           EXPECT_EQ(4, dialog->DoModal());
                           EXPECT_EQ(test.mApp.modalRuns,
                                     (std::vector<std::string>{Narrow(control->GetName())}));
                           EXPECT_TRUE(dialog->Close(kDialogAbort));
                           test.Idle(1);
                           EXPECT_EQ(1u, test.CountCalls("EndModal:3"));
                       }});
}
