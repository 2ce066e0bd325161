// Tests of conditions and their notifications, handler routes, the normalised value and idle registration.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NotificationRecorder.h"
#include "WindowTestSupport.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/ValueParam.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Every condition notification a control can post; Listen registers for each of these names on the
// control.
const char16_t* const kConditionNames[] = {
    u"NID_CONDITION_CHANGE",
    u"NID_HAS_FOCUS_CONDITION_CHANGE",
    u"NID_CONTAINS_FOCUS_CONDITION_CHANGE",
    u"NID_HOVER_CONDITION_CHANGE",
    u"NID_CAPTURE_CONDITION_CHANGE",
    u"NID_LEFT_DRAG_CONDITION_CHANGE",
    u"NID_MIDDLE_DRAG_CONDITION_CHANGE",
    u"NID_RIGHT_DRAG_CONDITION_CHANGE",
    u"NID_ENABLED_CONDITION_CHANGE",
    u"NID_VISIBLITY_CONDITION_CHANGE",
};

class ControlConditions : public ::testing::Test {
protected:
    void SetUp() override { ControlEvents().clear(); }
    // Recorders are unregistered so that none stays subscribed to a control after the test.
    void TearDown() override
    {
        for (const RecordingClientRCPtr& recorder : mRecorders)
            (void)recorder->UnregisterForAllNotifications();
    }

    // Listens to every condition notification (and the value change) of the control.
    void Listen(const ControlRCPtr& control, const std::string& name)
    {
        // Each recorder writes "name:notification" lines into the shared log, so the order across
        // controls can be checked.
        RecordingClientRCPtr recorder(new LRecordingClient(name, &mLog));
        for (const char16_t* id : kConditionNames)
            ASSERT_NE(0u,
                      recorder->RegisterForNotification(NotificationDistributorRCPtr(control.Get()), id, 0));
        ASSERT_NE(0u, recorder->RegisterForNotification(NotificationDistributorRCPtr(control.Get()),
                                                        u"NID_VALUE_CHANGE", 0));
        // Kept so that TearDown can unregister it.
        mRecorders.push_back(recorder);
    }

    TestFrameworkApp mApp;
    NotificationLog mLog;
    std::vector<RecordingClientRCPtr> mRecorders;
};

}  // namespace

TEST_F(ControlConditions, CaptureAndLeftPressedTogetherGiveOneChangeWithBothBits)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"button"));
    AsRecording(control)->SetRectForTest({0, 0, 20, 10});
    // Conditions are updated before listening so that the rect change is not logged; only the
    // press below is.
    control->UpdateConditions();
    Listen(control, "button");

    AsRecording(control)->SetPressedForTest(true, true);
    // One update posts the general change first and then one specific notification for each bit
    // that changed, here capture and left drag.
    control->UpdateConditions();

    EXPECT_EQ((std::vector<std::string>{"button:NID_CONDITION_CHANGE", "button:NID_CAPTURE_CONDITION_CHANGE",
                                        "button:NID_LEFT_DRAG_CONDITION_CHANGE"}),
              mLog.Lines());
    const RCPtr<LConditionsParam>& param = control->GetConditionsParam();
    // XOR of the current and previous masks gives exactly the changed bits, so any other bit that
    // changed would show up here.
    EXPECT_EQ(uint32_t{kConditionCapture | kConditionLeftPressed},
              param->conditions ^ param->previousConditions);
    // Every listener got the control's one parameter object.
    for (const ReceivedNotification& entry : mLog.Entries())
        EXPECT_EQ(param.Get(), entry.attached);

    mLog.Clear();
    control->UpdateConditions();
    // A second update with nothing changed posts nothing at all.
    EXPECT_EQ(0u, mLog.Count());
}

TEST_F(ControlConditions, HoverOverrideGivesTheHoverBitWithoutThePointerBit)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"row"));
    Listen(control, "row");
    // The override posts right away, with no UpdateConditions call.
    control->SetHoverOverride(true);
    EXPECT_EQ((std::vector<std::string>{"row:NID_CONDITION_CHANGE", "row:NID_HOVER_CONDITION_CHANGE"}),
              mLog.Lines());
    const uint32_t conditions = control->GetConditionsParam()->conditions;
    EXPECT_NE(0u, conditions & kConditionHover);
    // The hover bit is set while the pointer-inside bit stays clear, since the pointer never
    // entered.
    EXPECT_EQ(0u, conditions & kConditionPointerInside);
}

TEST_F(ControlConditions, DisablingAParentNotifiesItThenItsEnabledChildrenLastToFirst)
{
    const RCPtr<LControlDescriptor> parentDescriptor = MakeDescriptor(u"parent");
    const RCPtr<LControlDescriptor> disabled = MakeDescriptor(u"c");
    // This child starts disabled, so disabling the parent changes nothing for it and it posts
    // nothing.
    disabled->GetLayout()->SetEnabled(false);
    disabled->GetLayout()->SetZOrder(3);
    (void)parentDescriptor->AddSubControl(MakeDescriptor(u"a"));
    (void)parentDescriptor->AddSubControl(MakeDescriptor(u"b"));
    (void)parentDescriptor->AddSubControl(disabled);
    const ControlRCPtr parent = Build(parentDescriptor);
    ASSERT_EQ(3u, parent->GetChildCount());
    for (const char* name : {"parent", "a", "b", "c"}) {
        // Widens the ASCII name to UTF-16 one char at a time so FindChild can take it.
        const std::u16string wide(name, name + std::char_traits<char>::length(name));
        const ControlRCPtr control = std::string(name) == "parent" ? parent
                                                                   : parent->FindChild(WString(wide.c_str()));
        RecordingClientRCPtr recorder(new LRecordingClient(name, &mLog));
        ASSERT_NE(0u, recorder->RegisterForNotification(NotificationDistributorRCPtr(control.Get()),
                                                        u"NID_ENABLED_CONDITION_CHANGE", 0));
        mRecorders.push_back(recorder);
    }

    parent->SetEnabled(false);
    // The parent is notified first, then its still-enabled children from last to first: b before
    // a, and c not at all.
    EXPECT_EQ((std::vector<std::string>{"parent:NID_ENABLED_CONDITION_CHANGE",
                                        "b:NID_ENABLED_CONDITION_CHANGE", "a:NID_ENABLED_CONDITION_CHANGE"}),
              mLog.Lines());
    EXPECT_FALSE(parent->FindChild(WString(u"a"))->IsEnabled(true));
    // The child's own flag stays set: IsEnabled(false) is true while IsEnabled(true) reports false
    // under the disabled parent.
    EXPECT_TRUE(parent->FindChild(WString(u"a"))->IsEnabled(false));
    mLog.Clear();
    parent->SetEnabled(false);
    // Disabling an already disabled parent posts nothing.
    EXPECT_EQ(0u, mLog.Count());
}

TEST_F(ControlConditions, SetValueClampsAndNotANumberGivesZero)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"slider"));
    Listen(control, "slider");
    // Values are clamped to 0..1 and the stored value is returned: 1.5 is stored as 1.0 and posts
    // one change.
    EXPECT_EQ(1.0, control->SetValue(1.5));
    EXPECT_EQ(1u, mLog.Count());
    EXPECT_EQ(1.0, control->SetValue(1.0));
    // Setting the value it already has posts nothing.
    EXPECT_EQ(1u, mLog.Count());
    EXPECT_EQ(0.0, control->SetValue(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(0.0, control->SetValue(-3.0));
    // NaN becomes 0.0 and posts; -3 clamps to the 0.0 already stored and posts nothing, so there
    // are two notifications in all.
    EXPECT_EQ((std::vector<std::string>{"slider:NID_VALUE_CHANGE", "slider:NID_VALUE_CHANGE"}), mLog.Lines());
}

TEST_F(ControlConditions, LogarithmicRangeMapsTheMidpointToTheGeometricMean)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"frequency"));
    ASSERT_EQ(S_OK, control->SetValueRange(20.0, 20000.0, LControl::kLogScale));
    double posted = 0.0;
    double normalized = 0.0;
    RecordingClientRCPtr recorder(new LRecordingClient("frequency", &mLog));
    // Captures by reference, so the values read from the attached LValueParam are visible after
    // Distribute returns.
    recorder->SetAction([&](LRecordingClient&, const NotificationDistributorRCPtr&,
                            const ConstNotificationRCPtr& notification) {
        const auto* value = dynamic_cast<const LValueParam*>(notification->GetAttachedObject().Get());
        ASSERT_NE(nullptr, value);
        posted = value->value;
        normalized = value->normalizedValue;
    });
    ASSERT_NE(0u, recorder->RegisterForNotification(NotificationDistributorRCPtr(control.Get()),
                                                    u"NID_VALUE_CHANGE", 0));
    mRecorders.push_back(recorder);

    (void)control->SetValue(0.5);
    // On a log scale, 0.5 maps to the geometric mean: sqrt(20 * 20000) = sqrt(400000) ≈ 632.4555,
    // while the normalised value posted stays 0.5.
    EXPECT_NEAR(632.4555, posted, 1e-3);
    EXPECT_EQ(0.5, normalized);
    EXPECT_DOUBLE_EQ(1.0, control->ValueToNormalized(20000.0));
    // 5 lies below the minimum of 20 and is clamped to 0.
    EXPECT_DOUBLE_EQ(0.0, control->ValueToNormalized(5.0));
    ASSERT_EQ(S_OK, control->SetValueRange(3.0, 3.0, LControl::kLinearScale));
    // A range with equal ends maps to 0.0 rather than dividing by zero.
    EXPECT_EQ(0.0, control->ValueToNormalized(3.0));
}

TEST_F(ControlConditions, TheFirstHandlerRegisteredForARouteWins)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"handler"));
    const NotificationDistributorRCPtr distributor(new LNotificationDistributor());
    LRecordingControl* recording = AsRecording(control);
    ASSERT_EQ(S_OK, control->RegisterForNotification(
                        static_cast<LControl::HandlerMethod>(&LRecordingControl::RecordFirst), distributor,
                        u"NID_TEST_ROUTE"));
    ASSERT_EQ(S_OK, control->RegisterForNotification(
                        static_cast<LControl::HandlerMethod>(&LRecordingControl::RecordSecond), distributor,
                        u"NID_TEST_ROUTE"));
    ControlEvents().clear();
    (void)distributor->Distribute(LNotification::Create(u"NID_TEST_ROUTE"));
    // Only the first registration for a given distributor and ID is called; the second one does
    // not replace it.
    EXPECT_EQ((std::vector<std::string>{"handler:First"}), ControlEvents());
    (void)recording;

    // A null distributor is refused with E_INVALIDARG, and an empty ID for a direct handler with
    // E_FAIL.
    EXPECT_EQ(E_INVALIDARG, control->RegisterForNotification(
                                static_cast<LControl::HandlerMethod>(&LRecordingControl::RecordFirst),
                                nullptr, u"NID_TEST_ROUTE"));
    EXPECT_EQ(E_FAIL, control->RegisterDirectHandler(
                          static_cast<LControl::HandlerMethod>(&LRecordingControl::RecordFirst), u""));
    (void)control->UnregisterForNotification(distributor, u"NID_TEST_ROUTE");
    ControlEvents().clear();
    (void)distributor->Distribute(LNotification::Create(u"NID_TEST_ROUTE"));
    // After unregistering, the route is gone and nothing runs.
    EXPECT_TRUE(ControlEvents().empty());
}

TEST_F(ControlConditions, NoHandlerRunsBeforeTheControlIsCreated)
{
    const ControlRCPtr control(new LRecordingControl(nullptr, WString(u"young")));
    const NotificationDistributorRCPtr distributor(new LNotificationDistributor());
    ASSERT_EQ(S_OK, control->RegisterForNotification(
                        static_cast<LControl::HandlerMethod>(&LRecordingControl::RecordFirst), distributor,
                        u"NID_TEST_EARLY"));
    ControlEvents().clear();
    (void)distributor->Distribute(LNotification::Create(u"NID_TEST_EARLY"));
    // The handler is registered but stays silent until the control is marked created.
    EXPECT_TRUE(ControlEvents().empty());
    AsRecording(control)->MarkCreatedForTest();
    (void)distributor->Distribute(LNotification::Create(u"NID_TEST_EARLY"));
    EXPECT_EQ((std::vector<std::string>{"young:First"}), ControlEvents());
    (void)control->UnregisterForAllNotifications();
}

TEST_F(ControlConditions, IdleIsRegisteredWhileTheCountIsAboveZeroAlsoWhenTheRootWindowComesLater)
{
    FakeWindowOSServices services;
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    const ControlRCPtr worker = Build(MakeDescriptor(u"worker"), top);

    // Idle can be requested before there is a root window; the count is kept and registration
    // happens once one is set.
    EXPECT_EQ(S_OK, worker->StartIdleProcessing());
    EXPECT_EQ(1, worker->GetIdleCount());
    // Attaching the root window to the top control is enough for its child's pending idle request
    // to be registered.
    ASSERT_EQ(S_OK, top->SetRootWindow(rootWindow));
    ControlEvents().clear();
    (void)rootWindow->ProcessIdle(true);
    EXPECT_EQ((std::vector<std::string>{"worker:Idle"}), ControlEvents());

    EXPECT_EQ(S_OK, worker->StartIdleProcessing());
    // Start and stop are counted, so one extra start and one stop leave the count at 1 and idle
    // calls continue.
    EXPECT_EQ(S_OK, worker->StopIdleProcessing());
    ControlEvents().clear();
    (void)rootWindow->ProcessIdle(true);
    EXPECT_EQ((std::vector<std::string>{"worker:Idle"}), ControlEvents());

    EXPECT_EQ(S_OK, worker->StopIdleProcessing());
    // Only when the count drops to zero do idle calls stop.
    EXPECT_EQ(0, worker->GetIdleCount());
    ControlEvents().clear();
    (void)rootWindow->ProcessIdle(true);
    EXPECT_TRUE(ControlEvents().empty());
    // Without idle steps the notification's first flag is what sends "NID_IDLE".
    EXPECT_EQ(S_OK, worker->StartIdleProcessing());
    (void)rootWindow->ProcessIdle(false);
    EXPECT_TRUE(ControlEvents().empty());
    // Detaching stops every reason for idle calls at once.
    EXPECT_EQ(S_OK, worker->StartIdleProcessing());
    EXPECT_EQ(2, worker->GetIdleCount());
    EXPECT_EQ(S_OK, worker->Detach());
    // Detaching resets the count to zero in one step, however many starts were made.
    EXPECT_EQ(0, worker->GetIdleCount());
    ControlEvents().clear();
    (void)rootWindow->ProcessIdle(true);
    EXPECT_TRUE(ControlEvents().empty());
    (void)top->Detach();
}

TEST_F(ControlConditions, HidingAndShowingAControlPostsTheVisibilityChange)
{
    const ControlRCPtr control = Build(MakeDescriptor(u"panel"));
    AsRecording(control)->SetRectForTest({0, 0, 30, 30});
    control->UpdateConditions();
    Listen(control, "panel");
    // In both calls the return value matches the visibility just set, and each change posts the
    // general notification and then the visibility one.
    EXPECT_FALSE(control->SetVisible(false));
    EXPECT_TRUE(control->SetVisible(true));
    EXPECT_EQ(
        (std::vector<std::string>{"panel:NID_CONDITION_CHANGE", "panel:NID_VISIBLITY_CONDITION_CHANGE",
                                  "panel:NID_CONDITION_CHANGE", "panel:NID_VISIBLITY_CONDITION_CHANGE"}),
        mLog.Lines());
}

TEST_F(ControlConditions, AControlsOwnCursorIsShownWhileThePointerIsInsideAndTheOldOneComesBack)
{
    FakeWindowOSServices services;
    // Two distinct handle values, so it is visible whether the control's cursor was set and
    // whether the old one came back.
    services.cursor = 0x11;
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, &services);
    const ControlRCPtr top = Build(MakeDescriptor(u"top"));
    ASSERT_EQ(S_OK, top->SetRootWindow(rootWindow));
    const ControlRCPtr link = Build(MakeDescriptor(u"link"), top);
    link->SetCursorHandle(0x77);

    EXPECT_EQ(S_OK, link->MouseEnter());
    // Entering shows the control's own cursor, and leaving restores the cursor that was there
    // before.
    EXPECT_EQ(0x77u, services.cursor);
    EXPECT_EQ(S_OK, link->MouseLeave());
    EXPECT_EQ(0x11u, services.cursor);
    // A control without a cursor of its own leaves the window's cursor alone.
    const ControlRCPtr plain = Build(MakeDescriptor(u"plain"), top);
    // Counts the SetCursor calls so far, so the check can show that entering made no new call.
    const size_t calls = services.CallsStartingWith("SetCursor").size();
    EXPECT_EQ(S_OK, plain->MouseEnter());
    EXPECT_EQ(calls, services.CallsStartingWith("SetCursor").size());
    (void)top->Detach();
}
