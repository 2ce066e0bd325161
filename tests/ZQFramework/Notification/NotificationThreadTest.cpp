// The notification bus across threads: posting workers, a pumping thread, changes racing deliveries.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <latch>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "CountedProbe.h"
#include "NotificationRecorder.h"
#include "WaitUntil.h"
#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationQueue.h"
#include "ZQFramework/System/Event.h"

using namespace ZQ;
using ZQTest::LCountedProbe;
using ZQTest::LRecordingClient;
using ZQTest::NotificationLog;
using ZQTest::RecordingClientRCPtr;

namespace {

// Pumps the manager on this thread until the condition holds or the limit runs out.
template <class Condition>
bool PumpUntil(Condition condition)
{
    // The deadline comes from WAIT_LIMIT_MS, so a delivery that never arrives fails the test
    // instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
    const auto manager = LNotificationCenterManager::GetInstance();
    while (!condition()) {
        // The condition is checked once more at the deadline, so a delivery made in the last pass
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return condition();
        // When this pass reports false, the thread yields instead of spinning straight into the
        // next call.
        if (!manager->ProcessNotifications(true))
            std::this_thread::yield();
    }
    return true;
}

int ValueOf(const ZQTest::ReceivedNotification& entry)
{
    // The tests compare this recorded value with the number they attached to each notification.
    return entry.value;
}

class ThreadedBusTest : public ::testing::Test {
protected:
    // Pooling stays on for every test in this fixture, so the cross-thread tests also run through
    // pool reuse.
    void SetUp() override { LNotification::EnablePooling(true); }
    void TearDown() override
    {
        // The manager singleton is released before pooling is switched off, which in turn empties
        // the pool.
        LNotificationCenterManager::ReleaseInstance();
        LNotification::EnablePooling(false);
    }
};

}  // namespace

TEST_F(ThreadedBusTest, PostsFromSeveralWorkersAreDeliveredOnceInPerThreadOrderOnTheProcessingThread)
{
    constexpr int kWorkers = 4;
    constexpr int kPerWorker = 500;
    const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
    NotificationLog log;
    RecordingClientRCPtr receiver(new LRecordingClient("ui", &log));
    // Counts callbacks that run on any thread other than this one; it must end at zero.
    std::atomic<int> foreignThreadCalls{0};
    // The test body's own thread is the one that pumps, so every delivery is expected here.
    const auto processingThread = std::this_thread::get_id();
    receiver->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) {
            if (std::this_thread::get_id() != processingThread)
                ++foreignThreadCalls;
        });
    // A zero return means the registration failed.
    ASSERT_NE(
        receiver->RegisterForNotification(NotificationDistributorRCPtr(center.Get()), u"NID_WORKER_STEP", 0),
        0u);

    // The latch holds every worker back until all four are ready, so they start posting together
    // and their posts interleave.
    std::latch start(kWorkers);
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&, w] {
            // Each worker fetches the default center itself, from its own thread.
            const auto target = LNotificationCenterManager::GetDefaultNotificationCenter();
            start.arrive_and_wait();
            for (int i = 0; i < kPerWorker; ++i) {
                const auto notification = LNotification::Create(
                    u"NID_WORKER_STEP", RCPtr<LCountedProbe>(new LCountedProbe(nullptr, w * 100000 + i)));
                EXPECT_EQ(target->Post(notification), S_OK);
            }
        });
    }
    // This thread pumps while the workers post and joins them only after all 2000 deliveries have
    // arrived.
    EXPECT_TRUE(PumpUntil([&] { return log.Count() == static_cast<size_t>(kWorkers * kPerWorker); }));
    for (auto& worker : workers)
        worker.join();
    // Once everything has been delivered, one more non-blocking pass must report false.
    EXPECT_FALSE(LNotificationCenterManager::GetInstance()->ProcessNotifications(false));

    // A map entry starts at 0 the first time it is used, so each worker's first delivered value
    // must be step 0.
    std::map<int, int> nextOfWorker;
    std::set<int> seen;
    for (const auto& entry : log.Entries()) {
        const int value = ValueOf(entry);
        // insert(...).second is false when the value is already in the set, which marks a repeated
        // delivery.
        EXPECT_TRUE(seen.insert(value).second) << "delivered twice: " << value;
        const int worker = value / 100000;
        // value / 100000 gives the worker and value % 100000 the step, which must be the next one
        // expected for that worker.
        EXPECT_EQ(value % 100000, nextOfWorker[worker]++) << "out of order for worker " << worker;
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kWorkers * kPerWorker));
    EXPECT_EQ(foreignThreadCalls.load(), 0);
    // Clearing the action drops the lambda, which refers to this test's local variables.
    receiver->SetAction(nullptr);
}

TEST_F(ThreadedBusTest, AWorkerReportsProgressAndCompletionThroughTheDefaultCenterInOrder)
{
    const auto center = LNotificationCenterManager::GetDefaultNotificationCenter();
    // The default center is also used as the distributor that the screen registers with.
    const NotificationDistributorRCPtr asDistributor(center.Get());
    NotificationLog log;
    RecordingClientRCPtr screen(new LRecordingClient("screen", &log));
    screen->RegisterForNotification(asDistributor, u"NID_FIRMWARE_UPDATE_PROGRESS", 0);
    screen->RegisterForNotification(asDistributor, u"NID_FIRMWARE_UPDATE_COMPLETED", 0);

    // The engine thread posts 101 progress notifications for 0 to 100 percent, then one
    // completion.
    std::thread engine([] {
        const auto target = LNotificationCenterManager::GetDefaultNotificationCenter();
        for (int percent = 0; percent <= 100; ++percent)
            (void)target->Post(LNotification::Create(
                u"NID_FIRMWARE_UPDATE_PROGRESS", RCPtr<LCountedProbe>(new LCountedProbe(nullptr, percent))));
        (void)target->Post(LNotification::Create(u"NID_FIRMWARE_UPDATE_COMPLETED"));
    });
    // Pumping stops when the last entry is the completion; a single thread posted everything in
    // order, so all earlier entries have already arrived.
    const bool completed = PumpUntil([&] {
        const auto entries = log.Entries();
        return !entries.empty() && entries.back().name == "NID_FIRMWARE_UPDATE_COMPLETED";
    });
    // The thread is joined before the ASSERT, because a failed assertion returns early and a
    // std::thread destroyed while still joinable ends the program.
    engine.join();
    ASSERT_TRUE(completed);
    const auto entries = log.Entries();
    // 101 progress entries plus 1 completion.
    ASSERT_EQ(entries.size(), 102u);
    for (int percent = 0; percent <= 100; ++percent) {
        EXPECT_EQ(entries[static_cast<size_t>(percent)].name, "NID_FIRMWARE_UPDATE_PROGRESS");
        EXPECT_EQ(ValueOf(entries[static_cast<size_t>(percent)]), percent);
    }
}

TEST(NotificationThreads, ReceiversRemovedByAnotherThreadDuringDeliveriesNeverDisturbTheOthers)
{
    constexpr int kStable = 4;
    constexpr int kDeliveries = 400;
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    NotificationLog log;
    std::vector<RecordingClientRCPtr> stable;
    // One counter per stable receiver. The vector is built with its size because std::atomic
    // cannot be copied or moved.
    std::vector<std::atomic<int>> calls(kStable);
    for (int i = 0; i < kStable; ++i) {
        stable.emplace_back(new LRecordingClient("stable", &log));
        stable.back()->SetAction(
            [&calls, i](LRecordingClient&, const NotificationDistributorRCPtr&,
                        const ConstNotificationRCPtr&) { ++calls[static_cast<size_t>(i)]; });
    }
    // Churning receivers sit between the stable ones and come and go all the time.
    std::vector<RecordingClientRCPtr> churn;
    // Registration alternates stable, churn, stable, churn, so every stable receiver has a
    // churning neighbour in the receiver list.
    for (int i = 0; i < kStable; ++i) {
        ASSERT_NE(stable[static_cast<size_t>(i)]->RegisterForNotification(distributor, u"NID_RACE", 0), 0u);
        churn.emplace_back(new LRecordingClient("churn", &log));
        churn.back()->RegisterForNotification(distributor, u"NID_RACE", 0);
    }
    std::atomic<bool> stop{false};
    // The changer thread keeps unregistering and re-registering every churning receiver while this
    // thread distributes.
    std::thread changer([&] {
        while (!stop.load()) {
            for (auto& client : churn) {
                (void)client->UnregisterForNotification(distributor, u"NID_RACE");
                (void)client->RegisterForNotification(distributor, u"NID_RACE", 0);
            }
        }
    });
    // One notification is distributed 400 times, each time synchronously on this thread.
    const auto notification = LNotification::Create(u"NID_RACE");
    for (int d = 0; d < kDeliveries; ++d)
        EXPECT_EQ(distributor->Distribute(notification), S_OK);
    stop.store(true);
    changer.join();
    for (int i = 0; i < kStable; ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)].load(), kDeliveries) << "stable receiver " << i;
    for (auto& client : stable)
        client->SetAction(nullptr);
    // The churning clients' registrations are removed at the end; the stable ones had their
    // actions cleared first.
    for (auto& client : churn)
        (void)client->UnregisterForAllNotifications();
}

TEST(NotificationThreads, TwoThreadsPostingOneNotificationQueueItOnce)
{
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    NotificationQueueRCPtr queue(new LNotificationQueue);
    ASSERT_EQ(queue->SetDistributor(distributor), S_OK);
    for (int round = 0; round < 200; ++round) {
        // Each round uses a fresh notification, which two threads try to post at the same moment.
        const auto notification = LNotification::Create(u"NID_POST_RACE");
        std::atomic<int> accepted{0};
        std::atomic<int> refused{0};
        std::latch start(2);
        auto post = [&] {
            start.arrive_and_wait();
            const ZQRESULT result = queue->Post(notification);
            // The result decides which counter goes up.
            ++(result == S_OK ? accepted : refused);
            EXPECT_TRUE(result == S_OK || result == E_INVALIDARG);
        };
        std::thread first(post);
        std::thread second(post);
        first.join();
        second.join();
        // Exactly one of the two posts of the same notification is accepted; the other is refused.
        ASSERT_EQ(accepted.load(), 1);
        ASSERT_EQ(refused.load(), 1);
        ASSERT_EQ(queue->GetCount(), 1u);
        // The distributor has no receivers. This call empties the queue so the next round again
        // starts with a count of 1, and it must report false.
        EXPECT_FALSE(queue->ProcessNotifications(false));
    }
    queue->Shutdown();
}

TEST(NotificationThreads, LatestOnlySlotsStayConsistentUnderConcurrentPostsAndDeliveries)
{
    constexpr int kPosters = 3;
    constexpr int kPerPoster = 300;
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    NotificationQueueRCPtr queue(new LNotificationQueue);
    ASSERT_EQ(queue->SetDistributor(distributor), S_OK);
    NotificationLog log;
    RecordingClientRCPtr latest(new LRecordingClient("latest", &log));
    RecordingClientRCPtr ordinary(new LRecordingClient("ordinary", &log));
    // One receiver is registered latest-only and the other normally, for the same name.
    latest->RegisterForNotification(distributor, u"NID_STATUS_RACE", NR_LATEST_ONLY);
    ordinary->RegisterForNotification(distributor, u"NID_STATUS_RACE", 0);

    // Each poster keeps its notifications in its own vector, touched by that thread alone, so
    // their reference counts can be checked at the end.
    std::vector<std::vector<NotificationRCPtr>> posted(kPosters);
    std::atomic<int> finished{0};
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            for (int i = 0; i < kPerPoster; ++i) {
                posted[static_cast<size_t>(p)].push_back(LNotification::Create(u"NID_STATUS_RACE"));
                EXPECT_EQ(queue->Post(posted[static_cast<size_t>(p)].back()), S_OK);
            }
            ++finished;
        });
    }
    // This thread processes while the posters post.
    while (finished.load() < kPosters)
        (void)queue->ProcessNotifications(false);
    for (auto& poster : posters)
        poster.join();
    (void)queue->ProcessNotifications(false);

    size_t toOrdinary = 0;
    std::set<const LNotification*> toLatest;
    for (const auto& entry : log.Entries()) {
        if (entry.receiver == "ordinary")
            ++toOrdinary;
        else
            EXPECT_TRUE(toLatest.insert(entry.notification).second)
                << "a latest-only client received one twice";
    }
    // The ordinary client receives all 3 × 300 = 900.
    EXPECT_EQ(toOrdinary, static_cast<size_t>(kPosters * kPerPoster));
    EXPECT_GE(toLatest.size(), 1u);
    // Every slot emptied and nothing left queued: only the posters' vectors hold the notifications.
    for (const auto& list : posted)
        for (const auto& notification : list)
            ASSERT_EQ(notification->GetReferenceCount(), 1);
    queue->Shutdown();
}

TEST(NotificationThreads, AClientReleasedWhileAnotherThreadDeliversToItIsFreedAfterTheCall)
{
    NotificationDistributorRCPtr distributor(new LNotificationDistributor);
    NotificationLog log;
    std::atomic<int> destroyed{0};
    // The two events make a handshake: the callback sets `inside` and then blocks until the test
    // sets `goOn`.
    Event inside(false);
    Event goOn(false);
    RecordingClientRCPtr client(new LRecordingClient("held", &log, &destroyed));
    client->SetAction(
        [&](LRecordingClient&, const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&) {
            inside.Set();
            // The callback blocks here, which keeps the delivery in progress while the test drops
            // its pointer.
            EXPECT_EQ(goOn.Wait(ZQTest::WAIT_LIMIT_MS), WAIT_OBJECT_0);
        });
    client->RegisterForNotification(distributor, u"NID_HELD", 0);
    std::thread deliverer(
        [&] { EXPECT_EQ(distributor->Distribute(LNotification::Create(u"NID_HELD")), S_OK); });
    ASSERT_EQ(inside.Wait(ZQTest::WAIT_LIMIT_MS), WAIT_OBJECT_0);
    client = nullptr;  // the delivery's reference keeps it alive
    // The client is not destroyed while the callback is still running.
    EXPECT_EQ(destroyed.load(), 0);
    goOn.Set();
    deliverer.join();
    // The client is destroyed only after the callback has returned.
    EXPECT_EQ(destroyed.load(), 1);
    // S_FALSE here: with the client gone, the name has no receiver left.
    EXPECT_EQ(distributor->Distribute(LNotification::Create(u"NID_HELD")), S_FALSE);
    // Only the test's own pointer still holds the distributor once the client has been freed.
    EXPECT_EQ(distributor->GetReferenceCount(), 1);
}
