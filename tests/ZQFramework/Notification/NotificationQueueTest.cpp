// Queues, centers and the center manager: posting, passes, latest-only delivery, idle, cycles.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "CountedProbe.h"
#include "NotificationRecorder.h"
#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationQueue.h"
#include "ZQFramework/System/DebugOutputSink.h"

using namespace ZQ;
using ZQTest::LRecordingClient;
using ZQTest::NotificationLog;
using ZQTest::RecordingClientRCPtr;
using Lines = std::vector<std::string>;

namespace {

// A queue delivering through a distributor of its own, as a root window does.
class QueueTest : public ::testing::Test {
protected:
    // Each test's queue delivers through the fixture's distributor; SetDistributor succeeds only
    // once per queue.
    QueueTest() { EXPECT_EQ(mQueue->SetDistributor(mDistributor), S_OK); }
    // Shutdown empties the queue and leaves it refusing new posts.
    ~QueueTest() override { mQueue->Shutdown(); }

    // Makes a recording client named name and registers it for id on the fixture's distributor; a
    // zero result from RegisterForNotification fails the test.
    RecordingClientRCPtr Client(const std::string& name, const char16_t* id, uint32_t flags = 0)
    {
        RecordingClientRCPtr client(new LRecordingClient(name, &mLog));
        EXPECT_NE(client->RegisterForNotification(mDistributor, id, flags), 0u);
        return client;
    }
    // Returns the posted notification so tests can check its queued state or compare its address
    // with the log entries.
    NotificationRCPtr PostNew(const char16_t* name, const ConstRCPtr<LRefCountedObject>& attached = nullptr)
    {
        NotificationRCPtr notification = LNotification::Create(name, attached);
        EXPECT_EQ(mQueue->Post(notification), S_OK);
        return notification;
    }

    NotificationLog mLog;
    NotificationDistributorRCPtr mDistributor{new LNotificationDistributor};
    NotificationQueueRCPtr mQueue{new LNotificationQueue};
};

class CapturedDebugText : public IDebugOutputSink {
public:
    // Both Output and Text take mLock, so text written from a pass and text read by the test never
    // touch mText at the same time.
    void Output(std::string_view text) override
    {
        std::lock_guard<std::mutex> guard(mLock);
        mText += text;
    }
    void Output(std::u16string_view) override {}
    std::string Text()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mText;
    }

private:
    std::mutex mLock;
    std::string mText;
};

}  // namespace

// A null notification gives E_INVALIDARG. Without a distributor, Post gives E_FAIL and the
// notification is not marked queued. After Shutdown, the pending notification is unmarked and
// dropped, and Post, SetDistributor and GetPostingReceiver all refuse.
TEST(NotificationQueue, PostRefusesNullNotificationsAndFailsWithoutADistributor)
{
    NotificationQueueRCPtr queue(new LNotificationQueue);
    const auto notification = LNotification::Create(u"NID_NO_DISTRIBUTOR");
    EXPECT_EQ(queue->Post(nullptr), E_INVALIDARG);
    EXPECT_EQ(queue->Post(notification), E_FAIL);
    EXPECT_FALSE(notification->IsQueued());
    EXPECT_EQ(queue->GetCount(), 0u);
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    EXPECT_EQ(queue->SetDistributor(distributor), S_OK);
    EXPECT_EQ(queue->Post(notification), S_OK);
    queue->Shutdown();
    EXPECT_FALSE(notification->IsQueued());
    EXPECT_EQ(queue->GetCount(), 0u);
    EXPECT_EQ(queue->Post(notification), E_FAIL);
    EXPECT_EQ(queue->SetDistributor(distributor), E_FAIL);
    EXPECT_FALSE(queue->GetPostingReceiver());
}

// A null distributor is accepted but sets nothing. The first real one sticks, and a later
// different one gets E_FAIL while the first stays in place.
TEST(NotificationQueue, TheDistributorIsSetOnceAndANullOneChangesNothing)
{
    NotificationQueueRCPtr queue(new LNotificationQueue);
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    EXPECT_EQ(queue->SetDistributor(nullptr), S_OK);
    EXPECT_FALSE(queue->GetDistributor());
    EXPECT_EQ(queue->SetDistributor(distributor), S_OK);
    EXPECT_EQ(queue->SetDistributor(NotificationDistributorRCPtr(new LNotificationDistributor)), E_FAIL);
    EXPECT_EQ(queue->GetDistributor().Get(), distributor.Get());
    queue->Shutdown();
}

// While queued, reposting the same object gives E_INVALIDARG, so it is delivered once. After the
// pass it is unmarked and can be posted again.
TEST_F(QueueTest, ANotificationPostedTwiceBeforeAPassIsDeliveredOnce)
{
    auto a = Client("a", u"NID_TWICE_POSTED");
    const auto notification = PostNew(u"NID_TWICE_POSTED");
    EXPECT_TRUE(notification->IsQueued());
    EXPECT_EQ(mQueue->Post(notification), E_INVALIDARG);
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(mLog.Lines(), Lines({"a:NID_TWICE_POSTED"}));
    EXPECT_FALSE(notification->IsQueued());
    EXPECT_EQ(mQueue->Post(notification), S_OK);
}

// Posting 300 notifications outgrows INITIAL_RING_SLOTS, so the ring is enlarged. One pass still
// delivers every entry in posting order and unmarks each one.
TEST_F(QueueTest, OnePassDeliversThreeHundredNotificationsInPostingOrderAndTheRingGrows)
{
    auto a = Client("a", u"NID_MANY");
    std::vector<NotificationRCPtr> posted;
    for (int i = 0; i < 300; ++i)
        posted.push_back(PostNew(u"NID_MANY"));
    EXPECT_EQ(mQueue->GetCount(), 300u);
    EXPECT_GT(mQueue->GetRingSize(), LNotificationQueue::INITIAL_RING_SLOTS);
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    const auto entries = mLog.Entries();
    ASSERT_EQ(entries.size(), 300u);
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].notification, posted[i].Get());
        EXPECT_FALSE(posted[i]->IsQueued());
    }
}

// ProcessNotifications answers true when a handler posted during the pass, so NID_SECOND_PASS
// waits for the second call, which then answers false.
TEST_F(QueueTest, AHandlerThatPostsDuringAPassIsDeliveredInTheNextPass)
{
    auto a = Client("a", u"NID_FIRST_PASS");
    auto b = Client("b", u"NID_SECOND_PASS");
    a->SetAction([&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) {
        EXPECT_EQ(mQueue->Post(LNotification::Create(u"NID_SECOND_PASS")), S_OK);
    });
    (void)PostNew(u"NID_FIRST_PASS");
    EXPECT_TRUE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(mLog.Lines(), Lines({"a:NID_FIRST_PASS"}));
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(mLog.Lines(), Lines({"a:NID_FIRST_PASS", "b:NID_SECOND_PASS"}));
}

// The notification still counts as queued while its handler runs, so reposting it there gives
// E_INVALIDARG. Once the pass is over, the same object posts normally, giving two deliveries in
// all.
TEST_F(QueueTest, AHandlerCannotRepostTheNotificationItIsReceiving)
{
    auto a = Client("a", u"NID_REPOST");
    ZQRESULT repost = S_OK;
    a->SetAction([&](LRecordingClient&, const NotificationDistributorRCPtr&,
                     const ConstNotificationRCPtr& n) { repost = mQueue->Post(n); });
    const auto notification = PostNew(u"NID_REPOST");
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(repost, E_INVALIDARG);
    a->SetAction(nullptr);
    EXPECT_EQ(mQueue->Post(notification), S_OK);
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(mLog.Count(), 2u);
}

// With false, an empty queue delivers nothing. With true, it distributes NID_IDLE each time, using
// the same notification object on both calls.
TEST_F(QueueTest, AnEmptyQueueDistributesOnlyTheIdleNotificationWhenAsked)
{
    auto idle = Client("idle", u"NID_IDLE");
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(mLog.Count(), 0u);
    EXPECT_FALSE(mQueue->ProcessNotifications(true));
    EXPECT_FALSE(mQueue->ProcessNotifications(true));
    const auto entries = mLog.Entries();
    EXPECT_EQ(mLog.Lines(), Lines({"idle:NID_IDLE", "idle:NID_IDLE"}));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].notification, entries[1].notification);  // made once, reused
}

// Each of the two NID_OUTER notifications runs a nested ProcessNotifications(true). The nested
// call delivers no queued entry but sends idle. The first nested call answers true because the
// second NID_OUTER is still waiting; the second answers false. The outer pass ends with its own
// idle, giving the five log lines.
TEST_F(QueueTest, ProcessingFromAHandlerTakesNothingOutButStillSendsIdle)
{
    auto idle = Client("idle", u"NID_IDLE");
    auto a = Client("a", u"NID_OUTER");
    std::vector<bool> nestedResults;
    a->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr& n) {
            if (n->GetID() != LNotification::GetNotificationID(u"NID_OUTER"))
                return;
            EXPECT_TRUE(mQueue->IsProcessing());
            nestedResults.push_back(mQueue->ProcessNotifications(true));
        });
    (void)PostNew(u"NID_OUTER");
    (void)PostNew(u"NID_OUTER");
    EXPECT_FALSE(mQueue->ProcessNotifications(true));
    // The nested calls took nothing out: the second notification was still waiting at the first.
    EXPECT_EQ(nestedResults, std::vector<bool>({true, false}));
    EXPECT_EQ(mLog.Lines(),
              Lines({"a:NID_OUTER", "idle:NID_IDLE", "a:NID_OUTER", "idle:NID_IDLE", "idle:NID_IDLE"}));
    EXPECT_FALSE(mQueue->IsProcessing());
}

// Of five posts, the ordinary client gets all five in order, while the latest-only client gets
// just posted[4], once.
TEST_F(QueueTest, ALatestOnlyClientReceivesOnlyTheNewestOfABurstOnce)
{
    auto ordinary = Client("ordinary", u"NID_STATUS");
    auto latest = Client("latest", u"NID_STATUS", NR_LATEST_ONLY);
    std::vector<NotificationRCPtr> posted;
    for (int i = 0; i < 5; ++i)
        posted.push_back(PostNew(u"NID_STATUS"));
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    std::vector<const LNotification*> toOrdinary;
    std::vector<const LNotification*> toLatest;
    for (const auto& entry : mLog.Entries())
        (entry.receiver == "latest" ? toLatest : toOrdinary).push_back(entry.notification);
    ASSERT_EQ(toOrdinary.size(), 5u);
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(toOrdinary[i], posted[i].Get());
    EXPECT_EQ(toLatest, std::vector<const LNotification*>({posted.back().Get()}));
    // The slot is empty again: only the queue held the last notification besides us.
    EXPECT_EQ(posted.back()->GetReferenceCount(), 1);
}

// Distribute called directly never reaches a client registered with NR_LATEST_ONLY; only the
// ordinary client logs.
TEST_F(QueueTest, ANotificationDistributedWithoutPostingNeverReachesALatestOnlyClient)
{
    auto ordinary = Client("ordinary", u"NID_DIRECT_STATUS");
    auto latest = Client("latest", u"NID_DIRECT_STATUS", NR_LATEST_ONLY);
    EXPECT_EQ(mDistributor->Distribute(LNotification::Create(u"NID_DIRECT_STATUS")), S_OK);
    EXPECT_EQ(mLog.Lines(), Lines({"ordinary:NID_DIRECT_STATUS"}));
}

// The posting receiver queues a new notification instead of the one handed over. The original is
// not marked queued, and the delivered copy has another address but the same name and attached
// object. Unregistering through the receiver gives E_FAIL.
TEST_F(QueueTest, ThePostingReceiverQueuesACopyWithTheSameIdAndObject)
{
    auto a = Client("a", u"NID_FORWARDED");
    ZQTest::ProbeLog probeLog;
    RCPtr<ZQTest::LCountedProbe> data(new ZQTest::LCountedProbe(&probeLog, 7));
    const auto original = LNotification::Create(u"NID_FORWARDED", data);
    const auto receiver = mQueue->GetPostingReceiver();
    ASSERT_TRUE(receiver);
    (void)receiver->ReceiveNotification(nullptr, original);
    EXPECT_FALSE(original->IsQueued());
    EXPECT_EQ(mQueue->GetCount(), 1u);
    EXPECT_EQ(receiver->UnregisterForNotification(mDistributor, u"NID_FORWARDED"), E_FAIL);
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    const auto entries = mLog.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].notification, original.Get());
    EXPECT_EQ(entries[0].attached, data.Get());
    EXPECT_EQ(entries[0].name, "NID_FORWARDED");
}

// Only the first call throws. The exception is written to the debug sink with the handler's
// message and the notification name, the other two notifications are still delivered, and the
// queue accepts and delivers a repost (calls reaches 4).
TEST_F(QueueTest, AThrowingHandlerIsReportedAndTheRemainingNotificationsAreDelivered)
{
    auto sink = std::make_shared<CapturedDebugText>();
    const auto previous = SetDebugOutputSink(sink);
    auto a = Client("a", u"NID_MAY_THROW");
    int calls = 0;
    a->SetAction([&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) {
        if (++calls == 1)
            throw std::runtime_error("handler broke");
    });
    const auto first = PostNew(u"NID_MAY_THROW");
    (void)PostNew(u"NID_MAY_THROW");
    (void)PostNew(u"NID_MAY_THROW");
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(first->IsQueued());
    EXPECT_FALSE(mQueue->IsProcessing());
    EXPECT_NE(sink->Text().find("handler broke"), std::string::npos);
    EXPECT_NE(sink->Text().find("NID_MAY_THROW"), std::string::npos);
    // The queue still works.
    EXPECT_EQ(mQueue->Post(first), S_OK);
    EXPECT_FALSE(mQueue->ProcessNotifications(false));
    EXPECT_EQ(calls, 4);
    SetDebugOutputSink(previous);
}

// In a pass, a receiver that raises is reported and the older receivers still get the notification;
// every latest-only slot that held it is emptied, so nothing keeps it once the pass is over.
TEST_F(QueueTest, AThrowingReceiverKeepsNoOlderReceiverFromTheNotification)
{
    // Indexes into clients below: 0 is the older ordinary client, 1 the latest-only client, 2 the
    // newest ordinary client.
    struct ThrowCase {
        const char* what;
        std::vector<int> throwing;  // 0 older, 1 latest-only, 2 newest
    };
    const ThrowCase cases[] = {
        {"the newest raises", {2}},
        {"the latest-only one raises", {1}},
        {"all raise", {0, 1, 2}},
        {"none raises", {}},
    };
    auto sink = std::make_shared<CapturedDebugText>();
    const auto previous = SetDebugOutputSink(sink);
    for (size_t c = 0; c < std::size(cases); ++c) {
        SCOPED_TRACE(cases[c].what);
        // Each case uses its own id, so registrations from earlier cases cannot receive this
        // case's notification.
        const std::string narrowName = "NID_THROW_CASE_" + std::to_string(c);
        const std::u16string name(narrowName.begin(), narrowName.end());
        const RecordingClientRCPtr clients[] = {Client("older", name.c_str()),
                                                Client("latest", name.c_str(), NR_LATEST_ONLY),
                                                Client("newest", name.c_str())};
        for (int index : cases[c].throwing) {
            clients[index]->SetAction(
                [](LRecordingClient& self, const NotificationDistributorRCPtr&,
                   const ConstNotificationRCPtr&) { throw std::runtime_error(self.GetName() + " broke"); });
        }
        mLog.Clear();
        const NotificationRCPtr notification = PostNew(name.c_str());
        EXPECT_FALSE(mQueue->ProcessNotifications(false));
        // In every case all three log, newest first and older last, whichever of them throws.
        EXPECT_EQ(mLog.Lines(),
                  (Lines{"newest:" + narrowName, "latest:" + narrowName, "older:" + narrowName}));
        EXPECT_EQ(notification->GetReferenceCount(), 1);  // no latest slot keeps it
        EXPECT_FALSE(notification->IsQueued());
        for (int index : cases[c].throwing) {
            EXPECT_NE(sink->Text().find(clients[index]->GetName() + " broke"), std::string::npos)
                << clients[index]->GetName();
        }
        // Clearing all registrations keeps these clients out of the following cases.
        for (const auto& client : clients)
            (void)client->UnregisterForAllNotifications();
    }
    SetDebugOutputSink(previous);
}

// The queue is dropped with a notification still pending and no Shutdown. It is still destroyed
// once, and the distributor's count returns to 1, so neither keeps the other alive.
TEST(NotificationQueue, AQueueDroppedWithoutShutdownBreaksItsCycleAndIsFreed)
{
    struct LCountedQueue : LNotificationQueue {
        std::atomic<int>* destroyed;
        explicit LCountedQueue(std::atomic<int>* d) : destroyed(d) {}
        ~LCountedQueue() override { ++*destroyed; }
    };
    std::atomic<int> destroyed{0};
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    {
        NotificationQueueRCPtr queue(new LCountedQueue(&destroyed));
        EXPECT_EQ(queue->SetDistributor(distributor), S_OK);
        EXPECT_EQ(queue->Post(LNotification::Create(u"NID_LEFT_BEHIND")), S_OK);
    }
    EXPECT_EQ(destroyed.load(), 1);
    EXPECT_EQ(distributor->GetReferenceCount(), 1);
}

// ---- centers and the manager ------------------------------------------------------

namespace {

class ManagerTest : public ::testing::Test {
protected:
    // Releasing the singleton after each test gives the next one a fresh manager with no centers.
    void TearDown() override { LNotificationCenterManager::ReleaseInstance(); }
};

}  // namespace

// Names match exactly: "Application" makes a second center beside "application". An empty name
// makes none, and FindNotificationCenter does not create a missing center, so two centers exist.
TEST_F(ManagerTest, CentersAreFoundByExactNameAndAnEmptyNameMakesNone)
{
    auto manager = LNotificationCenterManager::GetInstance();
    EXPECT_EQ(LNotificationCenterManager::GetInstance().Get(), manager.Get());
    const auto application = LNotificationCenterManager::GetDefaultNotificationCenter();
    ASSERT_TRUE(application);
    EXPECT_TRUE(application->GetName() == u"application");
    EXPECT_EQ(manager->GetNotificationCenter(WString(u"application")).Get(), application.Get());
    const auto other = manager->GetNotificationCenter(WString(u"Application"));
    EXPECT_NE(other.Get(), application.Get());
    EXPECT_FALSE(manager->GetNotificationCenter(WString()));
    EXPECT_FALSE(manager->FindNotificationCenter(WString(u"missing")));
    EXPECT_EQ(manager->GetCenterCount(), 2u);
}

// The center created last is processed first, and each center's idle follows its own work:
// second's two NID_WORK and its NID_IDLE, then first's.
TEST_F(ManagerTest, CentersAreProcessedFromTheLastCreatedEachFollowedByItsIdle)
{
    auto manager = LNotificationCenterManager::GetInstance();
    const auto first = manager->GetNotificationCenter(WString(u"first"));
    const auto second = manager->GetNotificationCenter(WString(u"second"));
    NotificationLog log;
    RecordingClientRCPtr listener(new LRecordingClient("x", &log));
    for (const auto& center : {first, second}) {
        NotificationDistributorRCPtr asDistributor(center.Get());
        listener->RegisterForNotification(asDistributor, u"NID_WORK", 0);
        listener->RegisterForNotification(asDistributor, u"NID_IDLE", 0);
    }
    EXPECT_EQ(first->Post(LNotification::Create(u"NID_WORK")), S_OK);
    EXPECT_EQ(second->Post(LNotification::Create(u"NID_WORK")), S_OK);
    EXPECT_EQ(second->Post(LNotification::Create(u"NID_WORK")), S_OK);
    EXPECT_FALSE(manager->ProcessNotifications(true));
    std::vector<std::string> seen;
    for (const auto& entry : log.Entries())
        seen.push_back((entry.distributor == static_cast<LNotificationDistributor*>(first.Get())
                            ? "first:"
                            : "second:") +
                       entry.name);
    EXPECT_EQ(seen, Lines({"second:NID_WORK", "second:NID_WORK", "second:NID_IDLE", "first:NID_WORK",
                           "first:NID_IDLE"}));
    // Two ids on each of two centers give four registrations to remove.
    EXPECT_EQ(listener->UnregisterForAllNotifications(), 4);
}

// Each delivery reposts while fewer than three are logged. Pass one logs 1 and reposts (true,
// passes 2); pass two logs 2 and reposts (true, passes 3); pass three logs 3 and posts nothing
// (false).
TEST_F(ManagerTest, ProcessingReportsNotificationsPostedDuringThePass)
{
    const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
    NotificationLog log;
    RecordingClientRCPtr listener(new LRecordingClient("x", &log));
    listener->RegisterForNotification(NotificationDistributorRCPtr(center.Get()), u"NID_AGAIN", 0);
    listener->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) {
            if (log.Count() < 3)
                (void)center->Post(LNotification::Create(u"NID_AGAIN"));
        });
    (void)center->Post(LNotification::Create(u"NID_AGAIN"));
    auto manager = LNotificationCenterManager::GetInstance();
    int passes = 1;
    while (manager->ProcessNotifications(false))
        ++passes;
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(log.Count(), 3u);
    listener->SetAction(nullptr);
}

// Releasing the manager deactivates the default center. The listener loses its registration and
// its distributors and holds only the test's reference, and the pending NID_BYE is never
// delivered.
TEST_F(ManagerTest, ReleasingTheManagerFreesItsCentersAndUnregistersTheirClients)
{
    NotificationLog log;
    RecordingClientRCPtr listener(new LRecordingClient("x", &log));
    const LNotificationCenter* address = nullptr;
    {
        const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
        address = center.Get();
        listener->RegisterForNotification(NotificationDistributorRCPtr(center.Get()), u"NID_BYE", 0);
        (void)center->Post(LNotification::Create(u"NID_BYE"));
    }
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(LNotificationDistributor::IsActive(address));
    LNotificationCenterManager::ReleaseInstance();
    EXPECT_FALSE(LNotificationDistributor::IsActive(address));
    EXPECT_EQ(listener->GetRegistrationCount(), 0);
    EXPECT_EQ(listener->GetDistributorCount(), 0u);
    EXPECT_EQ(listener->GetReferenceCount(), 1);
    EXPECT_EQ(log.Count(), 0u);
    // A new request makes a new manager with a new default center.
    EXPECT_EQ(LNotificationCenterManager::GetInstance()->GetCenterCount(), 0u);
}

namespace {

// A global counter, since the hook is a plain function that takes no arguments.
std::atomic<int> gPostHookCalls{0};

void CountPostHook()
{
    ++gPostHookCalls;
}

TEST_F(QueueTest, PostHookRunsForEverySuccessfulPostOnly)
{
    gPostHookCalls = 0;
    // The hook is set through a static call and removed again below, so later posts are not
    // counted.
    LNotificationQueue::SetPostHook(CountPostHook);
    const NotificationRCPtr queued = PostNew(u"NID_HOOKED");
    // Neither refused post calls the hook; only the two successful posts made while it is set do,
    // giving 2.
    EXPECT_EQ(mQueue->Post(queued), E_INVALIDARG);  // already queued: refused, no wake-up
    EXPECT_EQ(mQueue->Post(nullptr), E_INVALIDARG);
    PostNew(u"NID_HOOKED_TOO");
    LNotificationQueue::SetPostHook(nullptr);
    PostNew(u"NID_UNHOOKED");
    EXPECT_EQ(gPostHookCalls.load(), 2);
}

}  // namespace
