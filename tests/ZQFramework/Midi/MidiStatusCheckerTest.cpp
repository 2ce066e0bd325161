// The device status checker: presence by opening, and exactly one notification per change it sees.
#include <gtest/gtest.h>

#include "MidiCommFixture.h"
#include "ZQFramework/Midi/MidiDeviceConnectionStatusChangedNotification.h"
#include "ZQFramework/Midi/MidiDeviceStatusChecker.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"

namespace ZQTest {
namespace {

using ZQ::RCPtr;

// Both names are registered. The input one is also compared with the received ID to choose the
// "in:" prefix; any other ID is labelled "out:".
const char16_t* const kInputChanged = u"NID_MIDI_INPUT_DEVICE_CONNECTION_STATUS_CHANGED";
const char16_t* const kOutputChanged = u"NID_MIDI_OUTPUT_DEVICE_CONNECTION_STATUS_CHANGED";

// "in:Name:1" for an input that went, "out:Name:0" for an output that came.
class LStatusClient : public ZQ::LNotificationClient {
public:
    // Notifications without a status-change object attached are not recorded but are still
    // answered NH_HANDLED. The status number is appended exactly as the notification carries it.
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        const auto* data = dynamic_cast<const ZQ::LMidiDeviceConnectionStatusChangedNotification*>(
            notification->GetAttachedObject().Get());
        const bool input = notification->GetID() == ZQ::LNotification::GetNotificationID(kInputChanged);
        if (data)
            lines.push_back(std::string(input ? "in:" : "out:") + data->GetDeviceName().ToUtf8().GetString() +
                            ":" + std::to_string(data->GetStatus()));
        return ZQ::NH_HANDLED;
    }
    // Lines are kept in delivery order until Posted moves them out.
    std::vector<std::string> lines;
};

// The default notification center is cleared in both SetUp and TearDown so that nothing queued by
// another test reaches this client. The client is registered for both names before the devices
// exist. An input and an output named "Orbel" are present when the checker is created over a real
// communication object.
class MidiStatusCheckerTest : public MidiCommTest {
protected:
    void SetUp() override
    {
        MidiCommTest::SetUp();
        mCenter = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
        ASSERT_TRUE(mCenter);
        mCenter->Clear();
        mClient = RCPtr<LStatusClient>(new LStatusClient());
        mClient->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mCenter), kInputChanged, 0);
        mClient->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mCenter), kOutputChanged, 0);
        mInput = mHub->AddInput("Orbel");
        mOutput = mHub->AddOutput("Orbel");
        mComm = ZQ::LWinmmMidiComm::Create();
        mChecker = ZQ::LMidiDeviceStatusChecker::Create(mComm);
    }

    void TearDown() override
    {
        mChecker = nullptr;
        mComm = nullptr;
        // The client unregisters before the center is cleared and released.
        mClient->UnregisterForAllNotifications();
        mClient = nullptr;
        mCenter->Clear();
        mCenter = nullptr;
        MidiCommTest::TearDown();
    }

    // The notifications posted since the last call.
    std::vector<std::string> Posted()
    {
        // This delivers whatever the checks posted to the center, which fills mClient->lines.
        mCenter->ProcessNotifications(false);
        auto lines = std::move(mClient->lines);
        // A moved-from vector is in an unspecified state; clearing it leaves it empty for the next
        // call.
        mClient->lines.clear();
        return lines;
    }

    void WatchBoth()
    {
        mChecker->SetInputDeviceName(W("Orbel"));
        mChecker->SetOutputDeviceName(W("Orbel"));
    }

    ZQ::NotificationCenterRCPtr mCenter;
    RCPtr<LStatusClient> mClient;
    Platform::Midi::DeviceId mInput = 0;
    Platform::Midi::DeviceId mOutput = 0;
    ZQ::MidiCommInterfaceRCPtr mComm;
    ZQ::MidiDeviceStatusCheckerRCPtr mChecker;
};

TEST_F(MidiStatusCheckerTest, NothingWatchedIsAllPresent)
{
    // With no names watched there is nothing to find missing: the check is true and posts nothing.
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_TRUE(Posted().empty());
}

// The second check after each change gives the same result but posts nothing more, so each change
// is reported once.
TEST_F(MidiStatusCheckerTest, RemovedAndAddedAgainPostsOneChangeEach)
{
    WatchBoth();
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_TRUE(Posted().empty());

    mHub->Remove(mInput);
    EXPECT_FALSE(mChecker->CheckDevices());
    EXPECT_FALSE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Orbel:1"}), Posted());

    mInput = mHub->AddInput("Orbel");
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Orbel:0"}), Posted());
    // The checks left nothing open.
    EXPECT_EQ(0u, mHub->OpenCount(mInput));
    EXPECT_EQ(0u, mHub->OpenCount(mOutput));
}

// Only the state seen at the previous check is compared, so a device that disappears and comes
// back between two checks looks unchanged.
TEST_F(MidiStatusCheckerTest, RemoveAndAddBetweenTwoChecksIsNotSeen)
{
    WatchBoth();
    EXPECT_TRUE(mChecker->CheckDevices());
    mHub->Remove(mInput);
    mHub->Remove(mOutput);
    mInput = mHub->AddInput("Orbel");
    mOutput = mHub->AddOutput("Orbel");
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_TRUE(Posted().empty());
}

// While an input is missing, the outputs are not checked: the output entry still reads connected
// and no "out:" line is posted. Once the input is back, the same check finds the output missing
// and posts that change after the input's arrival.
TEST_F(MidiStatusCheckerTest, OutputsAreCheckedOnlyOnceEveryInputIsPresent)
{
    WatchBoth();
    mHub->Remove(mInput);
    mHub->Remove(mOutput);
    EXPECT_FALSE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Orbel:1"}), Posted());
    EXPECT_TRUE(mChecker->GetOutputDevices()[0].connected);

    mInput = mHub->AddInput("Orbel");
    EXPECT_FALSE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Orbel:0", "out:Orbel:1"}), Posted());
}

// Setting a name that is already watched keeps the single entry and does not check it again: it
// still reads connected although the device is gone, and nothing is posted.
TEST_F(MidiStatusCheckerTest, WatchingANameAgainChangesNothing)
{
    mChecker->SetInputDeviceName(W("Orbel"));
    mHub->Remove(mInput);
    mChecker->SetInputDeviceName(W("Orbel"));
    ASSERT_EQ(1u, mChecker->GetInputDevices().size());
    EXPECT_TRUE(mChecker->GetInputDevices()[0].connected);
    EXPECT_TRUE(Posted().empty());
}

// A name watched while absent starts out disconnected without a notification; its arrival then
// posts status 0.
TEST_F(MidiStatusCheckerTest, NameAddedWhileAbsentReportsItsArrival)
{
    mChecker->SetInputDeviceName(W("Later"));
    EXPECT_FALSE(mChecker->GetInputDevices()[0].connected);
    EXPECT_TRUE(Posted().empty());
    mHub->AddInput("Later");
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Later:0"}), Posted());
}

// The repeated "Orbel" is dropped but "ORBEL" stays as its own entry, with entries in order of
// first appearance. The test expects the "ORBEL" entry to be present against the device added as
// "Orbel", and the removal posts one line per entry in that order.
TEST_F(MidiStatusCheckerTest, NamesDifferingInCaseAreSeparateEntries)
{
    ZQ::Array<ZQ::WString> names;
    names.AddItem(W("Orbel"));
    names.AddItem(W("ORBEL"));
    names.AddItem(W("Orbel"));
    mChecker->SetInputDeviceNames(names);
    ASSERT_EQ(2u, mChecker->GetInputDevices().size());
    EXPECT_TRUE(mChecker->GetInputDevices()[1].connected);
    mHub->Remove(mInput);
    EXPECT_FALSE(mChecker->CheckDevices());
    EXPECT_EQ((std::vector<std::string>{"in:Orbel:1", "in:ORBEL:1"}), Posted());
}

// Without a communication object, every watched name reads absent, both on the checker and through
// the static IsInputDevicePresent.
TEST_F(MidiStatusCheckerTest, WithoutCommunicationObjectNothingIsPresent)
{
    auto checker = ZQ::LMidiDeviceStatusChecker::Create(nullptr);
    checker->SetOutputDeviceName(W("Orbel"));
    EXPECT_FALSE(checker->GetOutputDevices()[0].connected);
    EXPECT_FALSE(checker->CheckDevices());
    EXPECT_FALSE(ZQ::LMidiDeviceStatusChecker::IsInputDevicePresent(nullptr, W("Orbel")));
}

// A capture port opened elsewhere must stay open through the check, which still counts the device
// as present.
TEST_F(MidiStatusCheckerTest, PortHeldElsewhereStaysOpenThroughChecks)
{
    RCPtr<ZQ::LRefCountedObject> held;
    ASSERT_EQ(S_OK, mComm->OpenCapturePort(W("Orbel"), held));
    WatchBoth();
    EXPECT_TRUE(mChecker->CheckDevices());
    EXPECT_EQ(1u, mHub->OpenCount(mInput));
}

}  // namespace
}  // namespace ZQTest
