// Tests of ZQ::LThreadPool, its work items and ZQ::EventPool: order, dropping, closing and self-release.
#include "ZQFramework/System/ThreadPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "CountedProbe.h"
#include "ThreadProblemCapture.h"
#include "WaitUntil.h"
#include "ZQFramework/System/TrafficLight.h"

namespace {

using ZQ::LThreadPool;
using ZQTest::LCountedProbe;
using ZQTest::WAIT_LIMIT_MS;

// Records the value of each parameter probe it runs with, in order; an item
// whose value is negative holds its worker until the gate turns green.
class LRecordingWorker : public ZQ::LThreadWorker {
public:
    // Records the probe value under the lock, signals that an item started, and blocks at the gate
    // on a negative value. Each finished item is counted, and mAllDone is set when the count
    // reaches the expected number. An item without a probe records 0.
    uint32_t DoWork(ZQ::RCPtr<ZQ::LRefCountedObject>& parameters) override
    {
        auto probe = ZQ::RCPtr<LCountedProbe>::Downcast(parameters);
        const int value = probe ? probe->GetValue() : 0;
        {
            std::lock_guard<std::mutex> guard(mLock);
            mRan.push_back(value);
        }
        mStarted.Set();
        if (value < 0)
            mGate.Wait(INFINITE);  // ends early when the pool stops this thread
        // mExpected starts at -1, which the count (1, 2, …) never equals. So mAllDone stays unset
        // until Expect gives a count, and Expect must come before the last item finishes. Tests
        // ensure this by calling it while the gated item holds the worker.
        if (++mFinished == mExpected.load())
            mAllDone.Set();
        return 0;
    }

    ZQ::WString ToString() const override { return ZQ::WString(u"recording worker"); }

    // Returns a copy taken under the lock, so the caller can compare it while pool threads may
    // still append.
    std::vector<int> Ran()
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mRan;
    }
    void Expect(int count) { mExpected.store(count); }
    bool WaitAllDone() { return mAllDone.Wait(WAIT_LIMIT_MS) == WAIT_OBJECT_0; }
    bool WaitStarted() { return mStarted.Wait(WAIT_LIMIT_MS) == 0; }
    void OpenGate() { mGate.Set(); }

private:
    std::mutex mLock;
    std::vector<int> mRan;
    std::atomic<int> mFinished{0};
    std::atomic<int> mExpected{-1};
    ZQ::Event mStarted{true};
    ZQ::Event mAllDone{false};
    ZQ::TrafficLight mGate;
};

// The optional log counts probe destruction, which shows whether dropped items were released.
ZQ::RCPtr<ZQ::LRefCountedObject> Probe(int value, ZQTest::ProbeLog* log = nullptr)
{
    return ZQ::RCPtr<ZQ::LRefCountedObject>(new LCountedProbe(log, value));
}

TEST(ThreadPool, BusySingleWorkerRunsQueuedItemsByPriorityThenBySubmission)
{
    ZQ::RCPtr<LRecordingWorker> worker(new LRecordingWorker);
    // One worker, held by the gated item, forces every later item into the queue.
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(1, ZQ::Thread::PRIORITY_HIGHEST));
    pool->QueueWork(worker, Probe(-1), 0);
    ASSERT_TRUE(worker->WaitStarted());
    struct Item {
        int value;
        int priority;
    };
    // Higher priority runs first and ties keep submission order. Priority 2 gives 11, 13; priority
    // 1 gives 12, 15; priority 0 gives 10, 14; then 16 at -1. Hence the order checked below, after
    // the gated -1.
    const Item items[] = {{10, 0}, {11, 2}, {12, 1}, {13, 2}, {14, 0}, {15, 1}, {16, -1}};
    // Eight items in all: the gated one plus the seven queued.
    worker->Expect(1 + static_cast<int>(std::size(items)));
    for (const Item& item : items)
        pool->QueueWork(worker, Probe(item.value), item.priority);
    EXPECT_EQ(pool->GetQueuedCount(), std::size(items));
    // One dispatcher run for the whole queue: its two references are internal.
    EXPECT_TRUE(pool->IsDispatcherRunning());
    EXPECT_EQ(pool->GetInternalReferenceCount(), 2);
    worker->OpenGate();
    ASSERT_TRUE(worker->WaitAllDone());
    EXPECT_EQ(worker->Ran(), (std::vector<int>{-1, 11, 13, 12, 15, 10, 14, 16}));
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return !pool->IsDispatcherRunning(); }));
    // Once the dispatcher has finished, the pool holds no internal references to itself.
    EXPECT_EQ(pool->GetInternalReferenceCount(), 0);
    EXPECT_EQ(pool->GetQueuedCount(), 0u);
}

TEST(ThreadPool, WorkItemsComeFromTheirThreadSafePoolAndGoBackAfterUse)
{
    auto& items = LThreadPool::LWorkerParams::GetPool();
    EXPECT_TRUE(items.IsThreadSafe());
    ZQ::RCPtr<LRecordingWorker> worker(new LRecordingWorker);
    {
        // Create takes a reference on the worker, raising its count to 2. Leaving the scope
        // returns the item to its pool and drops that reference.
        auto item = LThreadPool::LWorkerParams::Create(worker, Probe(3), 2);
        EXPECT_TRUE(items.Owns(item.Get()));
        EXPECT_EQ(item->GetPriority(), 2);
        EXPECT_EQ(item->GetWorker().Get(), worker.Get());
        EXPECT_EQ(worker->GetReferenceCount(), 2);
    }
    EXPECT_EQ(worker->GetReferenceCount(), 1);
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(1, ZQ::Thread::PRIORITY_NORMAL));
    pool->QueueWork(worker, Probe(-1), 0);
    ASSERT_TRUE(worker->WaitStarted());
    worker->Expect(6);
    for (int i = 0; i < 5; ++i)
        pool->QueueWork(worker, Probe(i), 0);
    worker->OpenGate();
    ASSERT_TRUE(worker->WaitAllDone());
    // Blocks go back to the pool after DoWork returns, possibly after mAllDone is set, so this is
    // polled.
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return items.GetFreeCount() == items.GetBlockCount(); }));
    // The five items waited in the queue at the same time behind the gated one, so the pool needed
    // at least five blocks.
    EXPECT_GE(items.GetBlockCount(), 5u);
}

TEST(ThreadPool, SeveralWorkersRunItemsAtTheSameTime)
{
    ZQ::RCPtr<LRecordingWorker> first(new LRecordingWorker);
    ZQ::RCPtr<LRecordingWorker> second(new LRecordingWorker);
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(2, ZQ::Thread::PRIORITY_NORMAL));
    pool->QueueWork(first, Probe(-1), 0);
    pool->QueueWork(second, Probe(-1), 0);
    // Both start while the first still holds its worker: nothing was queued.
    EXPECT_TRUE(first->WaitStarted());
    EXPECT_TRUE(second->WaitStarted());
    EXPECT_EQ(pool->GetQueuedCount(), 0u);
    // Each item went straight to an idle worker, so no dispatcher was needed.
    EXPECT_FALSE(pool->IsDispatcherRunning());
    first->Expect(1);
    second->Expect(1);
    first->OpenGate();
    second->OpenGate();
    EXPECT_TRUE(first->WaitAllDone());
    EXPECT_TRUE(second->WaitAllDone());
}

TEST(ThreadPool, PoolWithoutWorkersDropsEveryItem)
{
    ZQTest::ProbeLog log;
    ZQ::RCPtr<LRecordingWorker> worker(new LRecordingWorker);
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(0, ZQ::Thread::PRIORITY_NORMAL));
    // With no workers, StartOnIdleWorker answers -1 and QueueWork drops the item. The log counts 4
    // destroyed: this probe plus the three queued.
    EXPECT_EQ(pool->StartOnIdleWorker(worker, Probe(1, &log), 0), -1);
    for (int i = 0; i < 3; ++i)
        pool->QueueWork(worker, Probe(i, &log), 0);
    EXPECT_EQ(log.destroyed.load(), 4);
    EXPECT_EQ(pool->GetQueuedCount(), 0u);
    EXPECT_TRUE(worker->Ran().empty());
    EXPECT_EQ(worker->GetReferenceCount(), 1);
}

TEST(ThreadPool, WorkerCountOutsideOneWaitsReachIsRefused)
{
    // -1 is below the zero-worker pool built above. 65 lies beyond what the name ties to one
    // wait's reach.
    EXPECT_THROW(LThreadPool(-1, 0), std::invalid_argument);
    EXPECT_THROW(LThreadPool(65, 0), std::invalid_argument);
}

TEST(ThreadPool, ReleasingThePoolDropsQueuedItemsUnrunAndStopsItsThreads)
{
    ZQTest::ProbeLog log;
    ZQ::RCPtr<LRecordingWorker> worker(new LRecordingWorker);
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(1, ZQ::Thread::PRIORITY_NORMAL, 2000));
    pool->QueueWork(worker, Probe(-1, &log), 0);
    ASSERT_TRUE(worker->WaitStarted());
    for (int i = 0; i < 3; ++i)
        pool->QueueWork(worker, Probe(i, &log), 0);
    EXPECT_EQ(pool->GetQueuedCount(), 3u);
    EXPECT_EQ(log.destroyed.load(), 0);
    // The dispatcher's references do not keep the pool open: letting go closes it.
    pool = nullptr;
    // The running item was asked to stop; the queued ones were released unrun.
    EXPECT_EQ(worker->Ran(), (std::vector<int>{-1}));
    // Four probes destroyed: the gated running one, whose gate wait ended on the stop, and the
    // three released unrun.
    EXPECT_EQ(log.destroyed.load(), 4);
    EXPECT_EQ(worker->GetReferenceCount(), 1);
}

TEST(ThreadPool, NamesItselfAndFallsBackWhenUnnamed)
{
    ZQ::ThreadPoolRCPtr pool(new LThreadPool(1, 0));
    EXPECT_EQ(pool->ToString(), ZQ::WString(u"Unnamed ThreadPool"));
    pool->SetName(ZQ::WString(u"MIDI in"));
    EXPECT_EQ(pool->ToString(), ZQ::WString(u"MIDI in"));
}

// Holds the only reference to its pool and lets it go inside its own item.
class LPoolDropper : public ZQ::LThreadWorker {
public:
    // Takes the pool out under the lock, since Hold ran on the test thread. Releasing it here
    // makes this worker thread destroy its own pool, and mDestroyed is set only after that
    // destruction returns.
    uint32_t DoWork(ZQ::RCPtr<ZQ::LRefCountedObject>&) override
    {
        ZQ::ThreadPoolRCPtr pool;
        {
            std::lock_guard<std::mutex> guard(mLock);
            pool = std::move(mPool);
        }
        pool = nullptr;  // the pool is destroyed here, on its own worker thread
        mDestroyed.Set();
        return 0;
    }
    void Hold(ZQ::ThreadPoolRCPtr pool)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mPool = std::move(pool);
    }
    ZQ::Event& Destroyed() { return mDestroyed; }

private:
    std::mutex mLock;
    ZQ::ThreadPoolRCPtr mPool;
    ZQ::Event mDestroyed{false};
};

TEST(ThreadPool, PoolReleasedOnItsOwnWorkerStopsWithoutJoiningItself)
{
    ZQTest::ThreadProblemCapture problems;
    // Run with one worker and with several, so destruction must cope whether or not other threads
    // share the pool.
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        ZQ::RCPtr<LPoolDropper> dropper(new LPoolDropper);
        {
            // The program's own join limit (60 s): a self-join would wait far beyond the bound below.
            ZQ::ThreadPoolRCPtr pool(new LThreadPool(workers, ZQ::Thread::PRIORITY_NORMAL));
            dropper->Hold(pool);
            pool->QueueWork(dropper, nullptr, 0);
        }
        // Bounded by WAIT_LIMIT_MS: a pool that joined its own thread would not finish in time.
        EXPECT_EQ(dropper->Destroyed().Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    }
    EXPECT_TRUE(problems.Reports().empty());
}

TEST(EventPool, WaitReturnsTheLowestSignalledEventAndConsumesOnlyItsSignal)
{
    ZQ::EventPool events(4);
    EXPECT_EQ(events.GetCount(), 4u);
    EXPECT_NE(events.GetEvent(0)->Get(), events.GetEvent(3)->Get());
    // No event is set, so a zero wait answers -1.
    EXPECT_EQ(events.WaitForAny(0), -1);
    (*events.GetEvent(3))->Set();
    (*events.GetEvent(1))->Set();
    // With 1 and 3 both set, the lowest index wins, and only its signal is consumed: the next call
    // returns 3, and a third finds nothing.
    EXPECT_EQ(events.WaitForAny(0), 1);
    EXPECT_EQ(events.WaitForAny(0), 3);
    EXPECT_EQ(events.WaitForAny(ZQTest::SHORT_WAIT_MS), -1);
    // Like the thread pool, an event pool refuses 65 events.
    EXPECT_THROW(ZQ::EventPool(65), std::invalid_argument);
}

TEST(EventPool, CountsItsWaitersAndWakesThemWithTheSetEvent)
{
    ZQ::EventPool events(3);
    // Starting at -2 keeps it apart from -1, a timeout, and from every event index.
    std::atomic<int32_t> result{-2};
    std::thread waiter([&] { result = events.WaitForAny(WAIT_LIMIT_MS); });
    // The waiter count rising to 1 shows the thread is inside WaitForAny before the event is set.
    EXPECT_TRUE(ZQTest::WaitUntil([&] { return events.GetWaiterCount() == 1; }));
    (*events.GetEvent(2))->Set();
    waiter.join();
    EXPECT_EQ(result.load(), 2);
    EXPECT_EQ(events.GetWaiterCount(), 0);
}

}  // namespace
