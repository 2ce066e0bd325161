// Captured-data delivery of the communication object: order, shared objects, capture filters, the center.
#include <gtest/gtest.h>

#include "MidiCommFixture.h"
#include "ZQFramework/Midi/MidiCommBase.h"
#include "ZQFramework/Notification/NotificationCenter.h"

namespace ZQTest {
namespace {

using ZQ::RCPtr;

// Accepts messages whose first byte is the wanted one.
class LFirstByteFilter : public ZQ::LIMidiFilter {
public:
    explicit LFirstByteFilter(uint8_t wanted) : mWanted(wanted) {}
    // The byte is cast to uint8_t before comparing, so a status byte such as 0xF0, held as a
    // negative signed char, still equals the wanted value 0xF0. An empty message (count 0) is
    // always rejected, without reading bytes[0].
    bool Accept(const signed char* bytes, uint32_t count) override
    {
        return count > 0 && static_cast<uint8_t>(bytes[0]) == mWanted;
    }
    RCPtr<ZQ::LRefCountedObject> CreateCopy() const override
    {
        // Returns a new filter with the same wanted byte. The tests below show that the
        // communication object keeps and hands back such copies, so changing the caller's or the
        // returned object later has no effect on the stored one.
        return RCPtr<ZQ::LRefCountedObject>(new LFirstByteFilter(mWanted));
    }
    void SetWanted(uint8_t wanted) { mWanted = wanted; }
    uint8_t GetWanted() const { return mWanted; }

private:
    uint8_t mWanted;
};

// A filter class that forgot its copy.
class LUncopyableFilter : public ZQ::LIMidiFilter {
public:
    // Rejects everything and does not override CreateCopy. A test below uses it to show that
    // setting such a filter throws std::logic_error and keeps the earlier filter.
    bool Accept(const signed char*, uint32_t) override { return false; }
};

// Each call makes a new capture-data object holding the given bytes. Identity checks can therefore
// compare the delivered data against the exact object that was passed in.
RCPtr<ZQ::LMidiCaptureNotificationData> Data(std::vector<uint8_t> bytes)
{
    auto data = ZQ::LMidiCaptureNotificationData::Create(nullptr, nullptr);
    data->AppendBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
    return data;
}

class MidiCommBaseTest : public MidiCommTest {
protected:
    void SetUp() override
    {
        // The base SetUp installs the device layer, and CreateComm needs it: without an installed
        // layer, Create returns null. ASSERT_TRUE then ends the test at once if creation failed.
        MidiCommTest::SetUp();
        mComm = CreateComm();
        ASSERT_TRUE(mComm);
    }
    void TearDown() override
    {
        // The object is released before the base TearDown uninstalls the device layer it was made
        // on.
        mComm = nullptr;
        MidiCommTest::TearDown();
    }

    // Every helper client writes to the shared mLog, so the order of delivery across clients can
    // be read from it. Registration for kCaptured must answer nonzero.
    CaptureClientRCPtr Client(const char* name)
    {
        CaptureClientRCPtr client(new LCaptureClient(name, &mLog));
        EXPECT_NE(0u, client->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mComm), kCaptured, 0));
        return client;
    }

    // The client names in the order the messages were logged, which is the order of delivery.
    std::vector<std::string> Clients() const
    {
        std::vector<std::string> names;
        for (const auto& m : mLog.Messages())
            names.push_back(m.client);
        return names;
    }

    RCPtr<ZQ::LWinmmMidiComm> mComm;
    CaptureLog mLog;
};

TEST_F(MidiCommBaseTest, NobodyRegisteredAnswersNothingToDo)
{
    // S_FALSE means nothing was done: no client is registered, so nothing is logged.
    EXPECT_EQ(S_FALSE, mComm->DeliverCapturedData(Data({0xF8})));
    EXPECT_TRUE(mLog.Messages().empty());
}

TEST_F(MidiCommBaseTest, ClientsReceiveNewestFirstOneSharedNotificationAndData)
{
    auto a = Client("A");
    auto b = Client("B");
    auto c = Client("C");
    const auto data = Data({0x90, 0x3C, 0x7F});
    EXPECT_EQ(S_OK, mComm->DeliverCapturedData(data));
    // Delivery goes newest registration first: C, then B, then A. Each client sees the same
    // notification pointer, the very data object passed in, and unchanged bytes.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Clients());
    const auto messages = mLog.Messages();
    for (const auto& m : messages) {
        EXPECT_EQ(messages[0].notification, m.notification);
        EXPECT_EQ(static_cast<const ZQ::LRefCountedObject*>(data.Get()), m.data);
        EXPECT_EQ((std::vector<uint8_t>{0x90, 0x3C, 0x7F}), m.bytes);
    }
    a->UnregisterForAllNotifications();
    b->UnregisterForAllNotifications();
    c->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, RejectingFilterHidesMessageFromItsClientOnlyUntilRemoved)
{
    auto a = Client("A");
    auto b = Client("B");
    // B accepts only messages starting with 0xF0. The 0x90 message therefore reaches only A, and
    // the 0xF0 message reaches B and then A, which logs A, B, A.
    EXPECT_EQ(S_OK, mComm->SetCaptureFilter(b, RCPtr<ZQ::LIMidiFilter>(new LFirstByteFilter(0xF0))));
    mComm->DeliverCapturedData(Data({0x90, 1, 2}));
    mComm->DeliverCapturedData(Data({0xF0, 1, 0xF7}));
    EXPECT_EQ((std::vector<std::string>{"A", "B", "A"}), Clients());

    mLog.Clear();
    // Passing nullptr removes B's filter and empties the table, so the next message reaches both
    // clients, newest first.
    EXPECT_EQ(S_OK, mComm->SetCaptureFilter(b, nullptr));
    EXPECT_EQ(0u, mComm->GetCaptureFilterCount());
    mComm->DeliverCapturedData(Data({0x90, 1, 2}));
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), Clients());
    a->UnregisterForAllNotifications();
    b->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, FilterTableKeepsOneCopyPerClient)
{
    auto a = Client("A");
    // A null filter for a client without one changes nothing.
    EXPECT_EQ(S_OK, mComm->SetCaptureFilter(a, nullptr));
    EXPECT_EQ(0u, mComm->GetCaptureFilterCount());

    RCPtr<LFirstByteFilter> first(new LFirstByteFilter(0x90));
    RCPtr<LFirstByteFilter> second(new LFirstByteFilter(0xC0));
    // The second set replaces the first for the same client, so the table holds one entry and it
    // wants 0xC0.
    mComm->SetCaptureFilter(a, first);
    mComm->SetCaptureFilter(a, second);
    EXPECT_EQ(1u, mComm->GetCaptureFilterCount());

    // The caller's object changed afterwards does not change the decision.
    second->SetWanted(0x90);
    // Because the stored copy still wants 0xC0, the 0x90 message is dropped and only the 0xC0
    // message is logged.
    mComm->DeliverCapturedData(Data({0x90, 1, 2}));
    mComm->DeliverCapturedData(Data({0xC0, 5}));
    ASSERT_EQ(1u, mLog.Messages().size());
    EXPECT_EQ(0xC0, mLog.Messages()[0].bytes[0]);

    // A copy comes back, never the stored object or the caller's.
    const auto got = RCPtr<LFirstByteFilter>::Downcast(mComm->GetCaptureFilter(a));
    ASSERT_TRUE(got);
    EXPECT_NE(second.Get(), got.Get());
    EXPECT_EQ(0xC0, got->GetWanted());
    // Changing the returned copy to 0x90 leaves the stored filter at 0xC0, so the 0x90 message is
    // still rejected.
    got->SetWanted(0x90);
    mLog.Clear();
    mComm->DeliverCapturedData(Data({0x90, 1, 2}));
    EXPECT_TRUE(mLog.Messages().empty());
    a->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, FilterWithoutCopyRaisesAndLeavesTableAsItWas)
{
    auto a = Client("A");
    mComm->SetCaptureFilter(a, RCPtr<ZQ::LIMidiFilter>(new LFirstByteFilter(0x90)));
    // The throw leaves the table as it was: one entry, still the copy of the 0x90 filter.
    EXPECT_THROW(mComm->SetCaptureFilter(a, RCPtr<ZQ::LIMidiFilter>(new LUncopyableFilter())),
                 std::logic_error);
    EXPECT_EQ(1u, mComm->GetCaptureFilterCount());
    const auto kept = RCPtr<LFirstByteFilter>::Downcast(mComm->GetCaptureFilter(a));
    ASSERT_TRUE(kept);
    EXPECT_EQ(0x90, kept->GetWanted());
    // A client that was never registered and has no filter gets a null filter back.
    EXPECT_FALSE(mComm->GetCaptureFilter(CaptureClientRCPtr(new LCaptureClient("X", &mLog))));
    a->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, UnregisteringTakesTheClientsFilterAlong)
{
    auto a = Client("A");
    mComm->SetCaptureFilter(a, RCPtr<ZQ::LIMidiFilter>(new LFirstByteFilter(0xF0)));
    ASSERT_EQ(1u, mComm->GetCaptureFilterCount());
    // Unregistering from kCaptured alone removes the client's filter, not only unregistering from
    // everything.
    EXPECT_EQ(S_OK, a->UnregisterForNotification(ZQ::NotificationDistributorRCPtr(mComm), kCaptured));
    EXPECT_EQ(0u, mComm->GetCaptureFilterCount());

    // Registered again, the same object (as a new one at that address would) gets everything.
    a->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mComm), kCaptured, 0);
    // No filter is left after registering again, so the 0x90 message that the old 0xF0 filter
    // would have rejected is delivered.
    mComm->DeliverCapturedData(Data({0x90, 1, 2}));
    EXPECT_EQ(1u, mLog.Messages().size());
    a->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, ReleasedClientLeavesNoFilterBehind)
{
    {
        auto a = Client("A");
        mComm->SetCaptureFilter(a, RCPtr<ZQ::LIMidiFilter>(new LFirstByteFilter(0xF0)));
    }
    EXPECT_EQ(0u, mComm->GetCaptureFilterCount());
    EXPECT_EQ(0, mComm->GetRegistrationCount());
}

TEST_F(MidiCommBaseTest, ChangesDuringDeliveryFollowTheWalk)
{
    auto a = Client("A");
    auto b = Client("B");
    auto c = Client("C");
    CaptureClientRCPtr late(new LCaptureClient("late", &mLog));
    // C leaves and registers a newcomer inside its own handler.
    c->SetAction([this, late](LCaptureClient& self) {
        self.UnregisterForAllNotifications();
        late->RegisterForNotification(ZQ::NotificationDistributorRCPtr(mComm), kCaptured, 0);
    });
    mComm->DeliverCapturedData(Data({0xF8}));
    // The walk already under way still reaches B and A after C leaves, and late, registered during
    // it, is not delivered to.
    EXPECT_EQ((std::vector<std::string>{"C", "B", "A"}), Clients());
    mLog.Clear();
    mComm->DeliverCapturedData(Data({0xF8}));
    // On the next delivery late is the newest registration, so it comes first, and C no longer
    // appears.
    EXPECT_EQ((std::vector<std::string>{"late", "B", "A"}), Clients());
    a->UnregisterForAllNotifications();
    b->UnregisterForAllNotifications();
    late->UnregisterForAllNotifications();
}

TEST_F(MidiCommBaseTest, CenterGetsEveryMessageUnfilteredBeforeClients)
{
    auto center = ZQ::LNotificationCenter::Create(u"midi-test");
    CaptureLog centerLog;
    CaptureClientRCPtr onCenter(new LCaptureClient("center", &centerLog));
    onCenter->RegisterForNotification(ZQ::NotificationDistributorRCPtr(center), kCaptured, 0);
    // Setting a center returns the previous one, which is null here. Clearing it at the end
    // returns this center.
    EXPECT_FALSE(mComm->SetNotificationCenter(center));
    EXPECT_EQ(center.Get(), mComm->GetNotificationCenter().Get());

    auto a = Client("A");
    mComm->SetCaptureFilter(a, RCPtr<ZQ::LIMidiFilter>(new LFirstByteFilter(0xF0)));
    // Queued delivery is asynchronous. A's filter passes only the 0xF0 message, so the wait is for
    // one logged message.
    mComm->QueueCapturedData(Data({0x90, 1, 2}));
    mComm->QueueCapturedData(Data({0xF0, 1, 0xF7}));
    ASSERT_TRUE(mLog.WaitForCount(1));
    // The first message was rejected by A's filter but still reached the center's queue.
    ASSERT_TRUE(WaitUntil([&] { return center->GetCount() == 2; }));
    // The center holds both messages, 0x90 included, until ProcessNotifications dispatches them to
    // onCenter in queue order.
    center->ProcessNotifications(false);
    const auto seen = centerLog.Messages();
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(0x90, seen[0].bytes[0]);
    EXPECT_EQ(0xF0, seen[1].bytes[0]);
    EXPECT_EQ(1u, mLog.Messages().size());

    EXPECT_EQ(center.Get(), mComm->SetNotificationCenter(nullptr).Get());
    EXPECT_FALSE(mComm->GetNotificationCenter());
    a->UnregisterForAllNotifications();
    onCenter->UnregisterForAllNotifications();
    center->Shutdown();
}

TEST_F(MidiCommBaseTest, CurrentTimeIsNotImplemented)
{
    double time = 5.0;
    // GetCurrentTime answers E_NOTIMPL and still sets its output: the 5.0 passed in comes back as
    // 0.0.
    EXPECT_EQ(E_NOTIMPL, mComm->GetCurrentTime(time));
    EXPECT_EQ(0.0, time);
    EXPECT_EQ(ZQ::WString(u"LWinmmMidiComm"), mComm->ToString());
}

}  // namespace
}  // namespace ZQTest
