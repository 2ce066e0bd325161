// Registrations and synchronous delivery: newest first, changes made during a delivery, the client's bookkeeping.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "NotificationRecorder.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/Notification/NotificationDistributor.h"

using namespace ZQ;
using ZQTest::LRecordingClient;
using ZQTest::NotificationLog;
using ZQTest::RecordingClientRCPtr;
using Lines = std::vector<std::string>;

namespace {

// Increments the given counter in its destructor so that tests can see when the last reference is
// gone; a null pointer disables the count.
class LCountedDistributor : public LNotificationDistributor {
public:
    explicit LCountedDistributor(std::atomic<int>* destroyed = nullptr) : mDestroyed(destroyed) {}
    ~LCountedDistributor() override
    {
        if (mDestroyed)
            ++*mDestroyed;
    }

private:
    std::atomic<int>* mDestroyed;
};

NotificationDistributorRCPtr MakeDistributor(std::atomic<int>* destroyed = nullptr)
{
    return NotificationDistributorRCPtr(new LCountedDistributor(destroyed));
}

// Client makes recording clients that log into the shared mLog under their name. Send distributes
// a fresh notification with the given name and returns the result code.
class DistributorTest : public ::testing::Test {
protected:
    RecordingClientRCPtr Client(const std::string& name)
    {
        return RecordingClientRCPtr(new LRecordingClient(name, &mLog));
    }
    ZQRESULT Send(const char16_t* name) { return mDistributor->Distribute(LNotification::Create(name)); }

    NotificationLog mLog;
    NotificationDistributorRCPtr mDistributor = MakeDistributor();
};

}  // namespace

// Expected answers: E_INVALIDARG for a null notification, S_FALSE when no one receives it, and
// S_OK once a receiver is called. Unregistering leaves an empty pool, so the result goes back to
// S_FALSE and the log holds a single line.
TEST_F(DistributorTest, DistributeWithNobodyRegisteredAnswersSFalseAndANullNotificationIsRefused)
{
    EXPECT_EQ(mDistributor->Distribute(nullptr), E_INVALIDARG);
    EXPECT_EQ(Send(u"NID_NOBODY"), S_FALSE);
    auto a = Client("a");
    // RegisterForNotification returns the notification ID, and 0 when the registration fails.
    ASSERT_NE(a->RegisterForNotification(mDistributor, u"NID_NOBODY", 0), 0u);
    EXPECT_EQ(Send(u"NID_NOBODY"), S_OK);
    EXPECT_EQ(a->UnregisterForNotification(mDistributor, u"NID_NOBODY"), S_OK);
    // The pool stays, empty.
    EXPECT_TRUE(mDistributor->FindClientPool(LNotification::GetNotificationID(u"NID_NOBODY")));
    EXPECT_EQ(Send(u"NID_NOBODY"), S_FALSE);
    EXPECT_EQ(mLog.Lines(), Lines({"a:NID_NOBODY"}));
}

// Delivery runs in reverse order of registration, so c, b, a. b's registration for another ID does
// not change this, and every log entry records mDistributor as the sender.
TEST_F(DistributorTest, ClientsAreCalledFromTheMostRecentlyRegistered)
{
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    for (auto* client : {&a, &b, &c})
        (*client)->RegisterForNotification(mDistributor, u"NID_ORDER", 0);
    (void)b->RegisterForNotification(mDistributor, u"NID_OTHER", 0);
    EXPECT_EQ(Send(u"NID_ORDER"), S_OK);
    EXPECT_EQ(mLog.Lines(), Lines({"c:NID_ORDER", "b:NID_ORDER", "a:NID_ORDER"}));
    for (const auto& entry : mLog.Entries())
        EXPECT_EQ(entry.distributor, mDistributor.Get());
}

// The second RegisterClient answers S_FALSE and keeps one registration, with its flags replaced (0
// becomes 6). The pool of one member reports the same 6.
TEST_F(DistributorTest, RegisteringTwiceKeepsOneRegistrationAndReplacesItsFlags)
{
    auto a = Client("a");
    NotificationReceiverRCPtr receiver(a.Get());
    EXPECT_EQ(mDistributor->RegisterClient(receiver, u"NID_TWICE", 0), S_OK);
    EXPECT_EQ(mDistributor->RegisterClient(receiver, u"NID_TWICE", 6), S_FALSE);
    uint32_t flags = 0;
    EXPECT_EQ(mDistributor->GetClientRegistration(receiver, u"NID_TWICE", &flags), S_OK);
    EXPECT_EQ(flags, 6u);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 1);
    const auto pool = mDistributor->FindClientPool(LNotification::GetNotificationID(u"NID_TWICE"));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetCount(), 1u);
    EXPECT_EQ(pool->GetFlags(), 6u);
    EXPECT_EQ(mDistributor->UnregisterClient(receiver, u"NID_TWICE"), S_OK);
}

// An empty name answers S_FALSE rather than an error. A missing registration gives E_FAIL from
// GetClientRegistration and leaves flags at 99. The reference count of 2 shows that no failed call
// kept a reference to a.
TEST_F(DistributorTest, BadArgumentsAndMissingRegistrationsAnswerAsSpecifiedAndChangeNothing)
{
    auto a = Client("a");
    NotificationReceiverRCPtr receiver(a.Get());
    uint32_t flags = 99;
    EXPECT_EQ(mDistributor->RegisterClient(nullptr, u"NID_ARGS", 0), E_INVALIDARG);
    EXPECT_EQ(mDistributor->RegisterClient(receiver, u"", 0), S_FALSE);
    EXPECT_EQ(mDistributor->UnregisterClient(nullptr, u"NID_ARGS"), E_INVALIDARG);
    EXPECT_EQ(mDistributor->UnregisterClient(receiver, nullptr), E_INVALIDARG);
    EXPECT_EQ(mDistributor->UnregisterClient(receiver, u"NID_ARGS"), S_FALSE);
    EXPECT_EQ(mDistributor->UnregisterClientFromAll(nullptr), E_INVALIDARG);
    EXPECT_EQ(mDistributor->GetClientRegistration(receiver, u"NID_ARGS", &flags), E_FAIL);
    EXPECT_EQ(mDistributor->GetClientRegistration(receiver, nullptr, &flags), E_FAIL);
    EXPECT_EQ(flags, 99u);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 0);
    EXPECT_EQ(a->GetReferenceCount(), 2);  // a and receiver only
}

// The receivers registered as a, b, actor, d are called as d, actor, b, a. The actor changes the
// pool during its own call. Removing itself or d, both already called, changes nothing; removing
// a, not yet reached, drops it from this delivery. A receiver registered mid-delivery is not
// called, which is why "late" never appears.
TEST_F(DistributorTest, ChangesMadeByAHandlerDuringADeliveryNeitherSkipNorRepeatAReceiver)
{
    struct Case {
        const char* scenario;
        // Index of the receiver to act on (0 a, 1 b, 2 actor, 3 d), or -1 to register a new one.
        int target;
        Lines expected;
    };
    const Case table[] = {
        {"the actor unregisters itself", 2, {"d", "actor", "b", "a"}},
        {"the actor unregisters an earlier receiver", 0, {"d", "actor", "b"}},
        {"the actor unregisters a receiver it follows", 3, {"d", "actor", "b", "a"}},
        {"the actor registers a new receiver", -1, {"d", "actor", "b", "a"}},
    };
    for (const Case& test : table) {
        SCOPED_TRACE(test.scenario);
        // Each case builds its own log, distributor and clients, so no registration carries over
        // from one case to the next.
        NotificationLog log;
        auto distributor = MakeDistributor();
        std::vector<RecordingClientRCPtr> clients;
        for (const char* name : {"a", "b", "actor", "d"})
            clients.emplace_back(new LRecordingClient(name, &log));
        RecordingClientRCPtr late(new LRecordingClient("late", &log));
        for (auto& client : clients)
            ASSERT_NE(client->RegisterForNotification(distributor, u"NID_CHANGE", 0), 0u);
        const int target = test.target;
        clients[2]->SetAction([&, target](LRecordingClient&, const NotificationDistributorRCPtr& sender,
                                          const ConstNotificationRCPtr&) {
            if (target < 0)
                EXPECT_NE(late->RegisterForNotification(sender, u"NID_CHANGE", 0), 0u);
            else
                EXPECT_EQ(
                    clients[static_cast<size_t>(target)]->UnregisterForNotification(sender, u"NID_CHANGE"),
                    S_OK);
        });
        // The log holds receiver names only, so the expected lists omit the notification name.
        EXPECT_EQ(distributor->Distribute(LNotification::Create(u"NID_CHANGE")), S_OK);
        Lines receivers;
        for (const auto& entry : log.Entries())
            receivers.push_back(entry.receiver);
        EXPECT_EQ(receivers, test.expected);
        clients[2]->SetAction(nullptr);
    }
}

// Trace: the outer walk calls c, then b. b starts an inner delivery, which calls c (c now
// unregisters itself), then b (which returns at once because nested is set), then a. The outer
// walk then resumes after b and calls a. Because b is logged before its inner delivery, recording
// must happen before the action runs.
TEST_F(DistributorTest, ANestedDeliveryOfTheSameIdKeepsACursorOfItsOwn)
{
    auto a = Client("a");
    auto b = Client("b");
    auto c = Client("c");
    for (auto* client : {&a, &b, &c})
        (*client)->RegisterForNotification(mDistributor, u"NID_NESTED", 0);
    bool nested = false;
    b->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr& sender, const ConstNotificationRCPtr& n) {
            if (nested)
                return;
            nested = true;
            // The inner delivery unregisters c before the outer one goes on.
            c->SetAction([&](LRecordingClient& self, const NotificationDistributorRCPtr& s,
                             const ConstNotificationRCPtr&) {
                EXPECT_EQ(self.UnregisterForNotification(s, u"NID_NESTED"), S_OK);
            });
            EXPECT_EQ(sender->Distribute(n), S_OK);
        });
    EXPECT_EQ(Send(u"NID_NESTED"), S_OK);
    EXPECT_EQ(mLog.Lines(), Lines({"c:NID_NESTED", "b:NID_NESTED", "c:NID_NESTED", "b:NID_NESTED",
                                   "a:NID_NESTED", "a:NID_NESTED"}));
}

TEST_F(DistributorTest, SendToClientDeliversToOneIndexAndAnIndexPastTheEndCallsNobody)
{
    auto a = Client("a");
    auto b = Client("b");
    a->RegisterForNotification(mDistributor, u"NID_SEND", 0);
    b->RegisterForNotification(mDistributor, u"NID_SEND", 0);
    const auto pool = mDistributor->FindClientPool(LNotification::GetNotificationID(u"NID_SEND"));
    ASSERT_TRUE(pool);
    const auto notification = LNotification::Create(u"NID_SEND");
    // With two members, index 2 is past the end: nobody is called and the result is that index, 2.
    EXPECT_EQ(pool->SendToClient(mDistributor.Get(), 2, notification), 2);
    EXPECT_EQ(mLog.Count(), 0u);
    // b unregisters a (below it) during its call: the walk continues from 0, so 0 - 1 ends it.
    b->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr& s, const ConstNotificationRCPtr&) {
            EXPECT_EQ(a->UnregisterForNotification(s, u"NID_SEND"), S_OK);
        });
    EXPECT_EQ(pool->SendToClient(mDistributor.Get(), 1, notification), 0);
    // Only b is logged, because a was removed before the walk reached it.
    EXPECT_EQ(mLog.Lines(), Lines({"b:NID_SEND"}));
}

// The distributor is active only while it has registrations, and it holds a reference to itself
// only for that time.
TEST_F(DistributorTest, TheDistributorIsActiveAndHeldWhileItHasRegistrations)
{
    auto a = Client("a");
    EXPECT_FALSE(LNotificationDistributor::IsActive(mDistributor.Get()));
    EXPECT_EQ(mDistributor->GetReferenceCount(), 1);
    a->RegisterForNotification(mDistributor, u"NID_ACTIVE_1", 0);
    a->RegisterForNotification(mDistributor, u"NID_ACTIVE_2", 0);
    EXPECT_TRUE(LNotificationDistributor::IsActive(mDistributor.Get()));
    // One reference per registration and one for the list, all internal.
    EXPECT_EQ(mDistributor->GetReferenceCount(), 4);
    EXPECT_EQ(mDistributor->GetInternalReferenceCount(), 3);
    // The client holds one internal reference per registration, so two here.
    EXPECT_EQ(a->GetInternalReferenceCount(), 2);
    // The return value is the number of registrations removed; afterwards every count goes back to
    // the test's own single reference.
    EXPECT_EQ(a->UnregisterForAllNotifications(), 2);
    EXPECT_FALSE(LNotificationDistributor::IsActive(mDistributor.Get()));
    EXPECT_EQ(mDistributor->GetReferenceCount(), 1);
    EXPECT_EQ(mDistributor->GetInternalReferenceCount(), 0);
    EXPECT_EQ(a->GetReferenceCount(), 1);
    EXPECT_EQ(a->GetInternalReferenceCount(), 0);
}

TEST_F(DistributorTest, RemoveAllClientsHasEveryClientUnregisterItself)
{
    auto a = Client("a");
    auto b = Client("b");
    a->RegisterForNotification(mDistributor, u"NID_REMOVE_1", 0);
    b->RegisterForNotification(mDistributor, u"NID_REMOVE_1", 0);
    b->RegisterForNotification(mDistributor, u"NID_REMOVE_2", 0);
    // Afterwards both sides are empty: no registrations on either client, b's distributor list no
    // longer holds it, and the distributor is back to the test's one reference.
    EXPECT_EQ(mDistributor->RemoveAllClients(), S_OK);
    EXPECT_EQ(mDistributor->GetRegistrationCount(), 0);
    EXPECT_EQ(a->GetRegistrationCount(), 0);
    EXPECT_EQ(b->GetRegistrationCount(), 0);
    EXPECT_EQ(b->FindDistributor(mDistributor), -1);
    EXPECT_EQ(Send(u"NID_REMOVE_1"), S_FALSE);
    EXPECT_EQ(mDistributor->GetReferenceCount(), 1);
}

// The client checks its own registrations first, so with none even null arguments answer S_FALSE.
// Once it is registered, a null distributor or name is E_INVALIDARG and an unknown name is
// S_FALSE, with the count still 1. Registering with a null distributor or an empty name returns 0.
TEST(NotificationClient, UnregisteringWithoutRegistrationsIsSFalseBeforeTheArgumentsAreLookedAt)
{
    NotificationLog log;
    RecordingClientRCPtr client(new LRecordingClient("a", &log));
    auto distributor = MakeDistributor();
    EXPECT_EQ(client->UnregisterForNotification(nullptr, nullptr), S_FALSE);
    ASSERT_NE(client->RegisterForNotification(distributor, u"NID_CLIENT_ARGS", 0), 0u);
    EXPECT_EQ(client->UnregisterForNotification(nullptr, u"NID_CLIENT_ARGS"), E_INVALIDARG);
    EXPECT_EQ(client->UnregisterForNotification(distributor, nullptr), E_INVALIDARG);
    EXPECT_EQ(client->UnregisterForNotification(distributor, u"NID_CLIENT_OTHER"), S_FALSE);
    EXPECT_EQ(client->GetRegistrationCount(), 1);
    EXPECT_EQ(client->RegisterForNotification(nullptr, u"NID_CLIENT_ARGS", 0), 0u);
    EXPECT_EQ(client->RegisterForNotification(distributor, u"", 0), 0u);
    EXPECT_EQ(client->UnregisterForAllNotifications(), 1);
}

TEST(NotificationClient, RegisteringTwiceReturnsTheSameIdAndCountsOnce)
{
    NotificationLog log;
    RecordingClientRCPtr client(new LRecordingClient("a", &log));
    auto distributor = MakeDistributor();
    const NotificationID id = client->RegisterForNotification(distributor, u"NID_CLIENT_TWICE", 0);
    // Registering again returns the same ID, counts once and replaces the flags with
    // NR_LATEST_ONLY; the registration is then looked up by that ID through IdAsName.
    EXPECT_EQ(client->RegisterForNotification(distributor, u"NID_CLIENT_TWICE", NR_LATEST_ONLY), id);
    EXPECT_EQ(client->GetRegistrationCount(), 1);
    EXPECT_EQ(client->GetDistributorCount(), 1u);
    uint32_t flags = 0;
    EXPECT_EQ(
        distributor->GetClientRegistration(NotificationReceiverRCPtr(client.Get()), IdAsName(id), &flags),
        S_OK);
    EXPECT_EQ(flags, NR_LATEST_ONLY);
    EXPECT_EQ(client->UnregisterForAllNotifications(), 1);
}

// FindDistributor gives the position in the client's list in order of first registration. A
// distributor stays in that list until its last registration from this client is removed, so
// second stays at 1 throughout.
TEST(NotificationClient, ADistributorLeavesTheClientsListWithItsLastRegistration)
{
    NotificationLog log;
    RecordingClientRCPtr client(new LRecordingClient("a", &log));
    auto first = MakeDistributor();
    auto second = MakeDistributor();
    client->RegisterForNotification(first, u"NID_LIST_1", 0);
    client->RegisterForNotification(first, u"NID_LIST_2", 0);
    client->RegisterForNotification(second, u"NID_LIST_1", 0);
    EXPECT_EQ(client->FindDistributor(first), 0);
    EXPECT_EQ(client->FindDistributor(second), 1);
    EXPECT_EQ(client->UnregisterForNotification(first, u"NID_LIST_1"), S_OK);
    EXPECT_EQ(client->FindDistributor(first), 0);  // NID_LIST_2 is still registered there
    EXPECT_EQ(client->UnregisterForNotification(first, u"NID_LIST_2"), S_OK);
    EXPECT_EQ(client->FindDistributor(first), -1);
    EXPECT_EQ(client->GetRegistrationCount(), 1);
    EXPECT_EQ(client->UnregisterForAllNotifications(), 1);
}

TEST(NotificationClient, UnregisterForAllNotificationsRemovesEveryRegistrationOnEveryDistributor)
{
    NotificationLog log;
    RecordingClientRCPtr client(new LRecordingClient("a", &log));
    auto first = MakeDistributor();
    auto second = MakeDistributor();
    client->RegisterForNotification(first, u"NID_ALL_1", 0);
    client->RegisterForNotification(first, u"NID_ALL_2", 0);
    client->RegisterForNotification(second, u"NID_ALL_1", 0);
    // There is one internal reference per registration across both distributors, so three.
    EXPECT_EQ(client->GetInternalReferenceCount(), 3);
    EXPECT_EQ(client->UnregisterForAllNotifications(), 3);
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetDistributorCount(), 0u);
    EXPECT_EQ(client->GetInternalReferenceCount(), 0);
    EXPECT_EQ(client->GetReferenceCount(), 1);
    // With nothing left to remove, a second call returns 0.
    EXPECT_EQ(client->UnregisterForAllNotifications(), 0);
    EXPECT_EQ(first->Distribute(LNotification::Create(u"NID_ALL_1")), S_FALSE);
}

// Dropping the only outside reference to a registered client destroys it once, even though its
// registrations held references. Both distributors then deliver to nobody and are back to the
// test's single reference each.
TEST(NotificationClient, ReleasingARegisteredClientUnregistersAndFreesIt)
{
    NotificationLog log;
    std::atomic<int> destroyed{0};
    auto first = MakeDistributor();
    auto second = MakeDistributor();
    {
        RecordingClientRCPtr client(new LRecordingClient("a", &log, &destroyed));
        client->RegisterForNotification(first, u"NID_FREED", 0);
        client->RegisterForNotification(second, u"NID_FREED", 0);
        client->RegisterForNotification(second, u"NID_FREED_2", 0);
    }
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(first->Distribute(LNotification::Create(u"NID_FREED")), S_FALSE);
    EXPECT_EQ(second->Distribute(LNotification::Create(u"NID_FREED_2")), S_FALSE);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(first->GetReferenceCount(), 1);
    EXPECT_EQ(second->GetReferenceCount(), 1);
}

// The distributor is destroyed when the test's pointer goes out of scope, despite its two
// registrations. The client then forgets it completely and is back to one reference, so clearing
// that reference destroys the client as well.
TEST(NotificationClient, ReleasingADistributorHavingClientsRemovesThemAndFreesIt)
{
    NotificationLog log;
    std::atomic<int> distributorDestroyed{0};
    std::atomic<int> clientDestroyed{0};
    RecordingClientRCPtr client(new LRecordingClient("a", &log, &clientDestroyed));
    {
        auto distributor = MakeDistributor(&distributorDestroyed);
        client->RegisterForNotification(distributor, u"NID_GONE", 0);
        client->RegisterForNotification(distributor, u"NID_GONE_2", 0);
    }
    EXPECT_EQ(distributorDestroyed.load(), 1);
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->GetDistributorCount(), 0u);
    EXPECT_EQ(client->GetReferenceCount(), 1);
    client = nullptr;
    EXPECT_EQ(clientDestroyed.load(), 1);
}

namespace {

// Refuses every registration with E_FAIL.
class LRefusingDistributor : public LNotificationDistributor {
public:
    ZQRESULT RegisterClient(const NotificationReceiverRCPtr&, const char16_t*, uint32_t) override
    {
        return E_FAIL;
    }
};

}  // namespace

// After a refusal the client reports ID 0 and keeps no trace: no registration, no list entry and
// no internal reference.
TEST(NotificationClient, ARefusedRegistrationGivesNoIdAndCountsNothing)
{
    NotificationLog log;
    RecordingClientRCPtr client(new LRecordingClient("a", &log));
    NotificationDistributorRCPtr refusing(new LRefusingDistributor);
    EXPECT_EQ(client->RegisterForNotification(refusing, u"NID_REFUSED", 0), 0u);
    EXPECT_EQ(client->GetRegistrationCount(), 0);
    EXPECT_EQ(client->FindDistributor(refusing), -1);
    EXPECT_EQ(client->GetInternalReferenceCount(), 0);
}
