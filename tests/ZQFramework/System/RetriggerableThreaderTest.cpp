// ZQ::RetriggerableThreader: one item per trigger, refusal while busy, completion signals and stopping.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "ThreadProblemCapture.h"
#include "WaitUntil.h"
#include "ZQFramework/System/RetriggerableThreader.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/System/TrafficLight.h"

using ZQ::LEvent;
using ZQ::LRefCountedObject;
using ZQ::LThreadWorker;
using ZQ::RCPtr;
using ZQ::RetriggerableThreader;
using ZQ::Thread;
using ZQ::TrafficLight;
using ZQTest::SHORT_WAIT_MS;
using ZQTest::WAIT_LIMIT_MS;
using ZQTest::WaitUntil;

namespace {

// Parameter object for an item. The worker returns its value, so GetResult can be matched to the
// item that produced it.
class LNumber : public virtual LRefCountedObject {
public:
    explicit LNumber(uint32_t value) : mValue(value) {}
    uint32_t GetValue() const { return mValue; }

private:
    uint32_t mValue;
};

// Records its runs; optionally waits for the test's go before returning.
class LRecordingWorker : public LThreadWorker {
public:
    explicit LRecordingWorker(bool waitForGo = false) : mWaitForGo(waitForGo) {}

    // Counts the run and signals entry, then, if asked, blocks on go. goWait records how that wait
    // ended: WAIT_OBJECT_0 when the test set go, WAIT_TIMEOUT when a stop request cut it short, as
    // the stop tests expect. The result is the LNumber's value, or 0 when the parameters hold no
    // LNumber, as with the nullptr items below.
    uint32_t DoWork(RCPtr<LRefCountedObject>& parameters) override
    {
        ++runs;
        entered.Set();
        if (mWaitForGo)
            goWait = go.Wait(INFINITE);
        auto number = RCPtr<LNumber>::Downcast(parameters);
        return number ? number->GetValue() : 0;
    }

    // Set on entry, so a test can be sure the item is inside DoWork before it checks busy-ness or
    // asks for a stop.
    TrafficLight entered;
    TrafficLight go;
    std::atomic<int> runs{0};
    std::atomic<uint32_t> goWait{0};

private:
    bool mWaitForGo;
};

// Wraps the value in the base pointer type that Trigger takes.
RCPtr<LRefCountedObject> Number(uint32_t value)
{
    return RCPtr<LRefCountedObject>(new LNumber(value));
}

// Two items run one after the other on the same threader with the same completion event. The
// second Trigger is accepted only because the first has completed, and each result matches the
// value its LNumber carried.
TEST(RetriggerableThreader, RunsEachTriggeredItemAndSignalsItsCompletion)
{
    RetriggerableThreader threader(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> worker(new LRecordingWorker());
    RCPtr<LEvent> done(new LEvent(true));
    for (uint32_t value : {7u, 11u}) {
        ASSERT_EQ(threader.Trigger(worker, Number(value), done, Thread::PRIORITY_NORMAL), S_OK);
        ASSERT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
        EXPECT_EQ(threader.GetResult(), value);
        EXPECT_FALSE(threader.IsBusy());
    }
    EXPECT_EQ(worker->runs.load(), 2);
    // The threader let go of the worker once each item was done.
    EXPECT_EQ(worker->GetReferenceCount(), 1);
}

TEST(RetriggerableThreader, RefusesATriggerWhileBusyAndAcceptsOnceCompleted)
{
    RetriggerableThreader threader(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> slow(new LRecordingWorker(true));
    RCPtr<LRecordingWorker> next(new LRecordingWorker());
    RCPtr<LEvent> slowDone(new LEvent(true));
    RCPtr<LEvent> nextDone(new LEvent(true));
    ASSERT_EQ(threader.Trigger(slow, Number(1), slowDone, Thread::PRIORITY_NORMAL), S_OK);
    // Waiting for entry guarantees the slow item is running, not just accepted, when the refusal
    // is checked.
    ASSERT_EQ(slow->entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_TRUE(threader.IsBusy());
    // The second Trigger is refused with E_FAIL because the slow item still holds the threader.
    EXPECT_EQ(threader.Trigger(next, Number(2), nextDone, Thread::PRIORITY_NORMAL), E_FAIL);
    slow->go.Set();
    ASSERT_EQ(slowDone->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_EQ(threader.GetResult(), 1u);
    // The refused item was never run and the caller still holds it alone.
    EXPECT_EQ(next->runs.load(), 0);
    // A count of 1 shows the refused Trigger kept no reference to the worker.
    EXPECT_EQ(next->GetReferenceCount(), 1);
    ASSERT_EQ(threader.Trigger(next, Number(2), nextDone, Thread::PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(nextDone->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_EQ(next->runs.load(), 1);
    EXPECT_EQ(threader.GetResult(), 2u);
}

// The completion event is set beforehand. While the item is held, it reads unsignalled, so Trigger
// must have reset it. The item's priority reaches the threader's thread.
TEST(RetriggerableThreader, TriggerResetsAStaleCompletionSignalAndAppliesThePriority)
{
    RetriggerableThreader threader(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> worker(new LRecordingWorker(true));
    RCPtr<LEvent> done(new LEvent(true));
    done->Set();
    ASSERT_EQ(threader.Trigger(worker, nullptr, done, Thread::PRIORITY_BELOW_NORMAL), S_OK);
    ASSERT_EQ(worker->entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    // Wait(0) only polls, so this reads the event's current state without blocking.
    EXPECT_EQ(done->Wait(0), WAIT_TIMEOUT);
    EXPECT_EQ(threader.GetThread().GetPriority(), Thread::PRIORITY_BELOW_NORMAL);
    // A freshly built Thread has boost enabled (see the Thread priority test), so Trigger switched
    // it off.
    EXPECT_FALSE(threader.GetThread().IsPriorityBoostEnabled());
    worker->go.Set();
    EXPECT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
}

TEST(RetriggerableThreader, ToStringGivesTheName)
{
    RetriggerableThreader threader(u"LThreadPool::mQueueThreader", WAIT_LIMIT_MS);
    EXPECT_EQ(std::u16string(threader.ToString().GetString()), u"LThreadPool::mQueueThreader");
    threader.SetName(u"renamed");
    EXPECT_EQ(std::u16string(threader.ToString().GetString()), u"renamed");
    // A default-built threader has an empty name rather than a fallback text.
    RetriggerableThreader unnamed;
    EXPECT_EQ(unnamed.ToString().GetLength(), 0u);
}

// With no item running, destruction ends the loop within its limit, so nothing is reported.
TEST(RetriggerableThreader, DestroyingAnIdleThreaderEndsItsLoopWithoutAReport)
{
    ZQTest::ThreadProblemCapture capture;
    auto threader = std::make_unique<RetriggerableThreader>(u"idle", WAIT_LIMIT_MS);
    threader.reset();
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(RetriggerableThreader, StopRequestEndsAWaitingItemAndRefusesLaterTriggers)
{
    RetriggerableThreader threader(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> worker(new LRecordingWorker(true));
    RCPtr<LEvent> done(new LEvent(true));
    ASSERT_EQ(threader.Trigger(worker, Number(5), done, Thread::PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(worker->entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    // StopIfBusy returns only after the held item has finished and the loop has ended, as the
    // immediate checks below show.
    threader.StopIfBusy(WAIT_LIMIT_MS);
    // The item's wait ended without its signal, and the item completed.
    EXPECT_EQ(worker->goWait.load(), WAIT_TIMEOUT);
    EXPECT_EQ(done->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(threader.GetResult(), 5u);
    EXPECT_TRUE(threader.IsStopping());
    EXPECT_TRUE(threader.GetThread().IsIdle());
    // Once stopping, the threader refuses every later Trigger, even with an idle thread.
    EXPECT_EQ(threader.Trigger(worker, nullptr, done, Thread::PRIORITY_NORMAL), E_FAIL);
}

// With nothing running, StopIfBusy neither stops the threader nor blocks later items.
TEST(RetriggerableThreader, StopIfBusyLeavesAnIdleThreaderWorking)
{
    RetriggerableThreader threader(u"worker", WAIT_LIMIT_MS);
    threader.StopIfBusy(WAIT_LIMIT_MS);
    EXPECT_FALSE(threader.IsStopping());
    RCPtr<LRecordingWorker> worker(new LRecordingWorker());
    RCPtr<LEvent> done(new LEvent(true));
    ASSERT_EQ(threader.Trigger(worker, nullptr, done, Thread::PRIORITY_NORMAL), S_OK);
    EXPECT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
}

TEST(RetriggerableThreader, DestructionStopsARunningItemAndSignalsIt)
{
    ZQTest::ThreadProblemCapture capture;
    auto threader = std::make_unique<RetriggerableThreader>(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> worker(new LRecordingWorker(true));
    RCPtr<LEvent> done(new LEvent(true));
    ASSERT_EQ(threader->Trigger(worker, nullptr, done, Thread::PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(worker->entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    // Destruction requests a stop. This ends the item's wait on go, lets it complete and signal,
    // and releases the threader's reference to the worker, all without a report.
    threader.reset();
    EXPECT_EQ(worker->goWait.load(), WAIT_TIMEOUT);
    EXPECT_EQ(done->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(worker->GetReferenceCount(), 1);
    EXPECT_TRUE(capture.Reports().empty());
}

// A completion event whose release holds the loop (busy already clear) until the thread is asked to stop.
class LHoldingEvent : public LEvent {
public:
    // Both pointers are borrowed, not owned. They point at test locals that outlive the threader.
    LHoldingEvent(TrafficLight* reached, std::atomic<uint32_t>* holdWait)
        : mReached(reached), mHoldWait(holdWait)
    {
    }
    // Runs on the threader's thread when the loop drops its last reference. mHold is never set, so
    // only a stop request on that thread ends the wait, and holdWait then reads WAIT_TIMEOUT.
    ~LHoldingEvent() override
    {
        mReached->Set();
        *mHoldWait = mHold.Wait(INFINITE);
    }

private:
    TrafficLight* mReached;
    std::atomic<uint32_t>* mHoldWait;
    TrafficLight mHold;
};

TEST(RetriggerableThreader, DestructionWithAnItemPendingSignalsItWithoutRunningIt)
{
    TrafficLight reached;
    std::atomic<uint32_t> holdWait{0};
    auto threader = std::make_unique<RetriggerableThreader>(u"worker", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> first(new LRecordingWorker(true));
    ASSERT_EQ(threader->Trigger(first, nullptr, RCPtr<LEvent>(new LHoldingEvent(&reached, &holdWait)),
                                Thread::PRIORITY_NORMAL),
              S_OK);
    // The threader holds the only reference to the holding event, so the loop releases it.
    first->go.Set();
    // The loop is now stuck inside the event's release, with busy already clear.
    ASSERT_EQ(reached.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);

    RCPtr<LRecordingWorker> pending(new LRecordingWorker());
    RCPtr<LEvent> pendingDone(new LEvent(true));
    // Accepted because busy is clear, but the held loop cannot pick the item up.
    ASSERT_EQ(threader->Trigger(pending, Number(9), pendingDone, Thread::PRIORITY_NORMAL), S_OK);
    // Destruction's stop request frees the held release. The pending item is then signalled and
    // let go without ever being run.
    threader.reset();

    EXPECT_EQ(holdWait.load(), WAIT_TIMEOUT);
    EXPECT_EQ(pendingDone->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(pending->runs.load(), 0);
    EXPECT_EQ(pending->GetReferenceCount(), 1);
    EXPECT_EQ(first->runs.load(), 1);
}

// Destroys its own threader from inside the item.
class LSelfDestroyingWorker : public LThreadWorker {
public:
    // Destroys the threader on the threader's own thread. stopSeen shows that destruction
    // requested a stop on the current thread, and the item still returns normally.
    uint32_t DoWork(RCPtr<LRefCountedObject>&) override
    {
        threader.reset();
        stopSeen = Thread::IsCurrentThreadStopRequested();
        return 3;
    }

    std::unique_ptr<RetriggerableThreader> threader;
    std::atomic<bool> stopSeen{false};
};

TEST(RetriggerableThreader, DestroyedByItsOwnItemDetachesAndStillSignals)
{
    ZQTest::ThreadProblemCapture capture;
    RCPtr<LSelfDestroyingWorker> worker(new LSelfDestroyingWorker());
    worker->threader = std::make_unique<RetriggerableThreader>(u"self", WAIT_LIMIT_MS);
    RCPtr<LEvent> done(new LEvent(true));
    // A raw copy is kept because DoWork resets worker->threader. It is used only for the Trigger,
    // before that happens.
    RetriggerableThreader* threader = worker->threader.get();
    ASSERT_EQ(threader->Trigger(worker, nullptr, done, Thread::PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_TRUE(worker->stopSeen.load());
    // The detached thread drops its worker reference after signalling completion, so the count is
    // polled rather than checked once.
    ASSERT_TRUE(WaitUntil([&] { return worker->GetReferenceCount() == 1; }));
    EXPECT_TRUE(capture.Reports().empty());
}

// Ignores stop requests until the test lets it go.
class LStubbornWorker : public LThreadWorker {
public:
    // Polls its own flag in 1 ms sleeps and never checks for a stop request, so no stop can end
    // it.
    uint32_t DoWork(RCPtr<LRefCountedObject>&) override
    {
        entered = true;
        while (!release.load())
            Thread::Sleep(1);
        return 0;
    }

    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

TEST(RetriggerableThreader, ItemThatWillNotStopIsReportedAndFinishesDetached)
{
    ZQTest::ThreadProblemCapture capture;
    RCPtr<LStubbornWorker> worker(new LStubbornWorker());
    RCPtr<LEvent> done(new LEvent(true));
    {
        // The short limit makes destruction give up on the stubborn item quickly.
        RetriggerableThreader threader(u"stubborn", SHORT_WAIT_MS);
        ASSERT_EQ(threader.Trigger(worker, nullptr, done, Thread::PRIORITY_NORMAL), S_OK);
        ASSERT_TRUE(WaitUntil([&] { return worker->entered.load(); }));
    }
    const auto reports = capture.Reports();
    // Two reports are expected: the first names the threader in quotes, the second says the thread
    // was detached.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find("\"stubborn\""), std::string::npos) << reports[0];
    EXPECT_NE(reports[1].find("detached"), std::string::npos) << reports[1];
    // The detached item is still spinning, so completion has not been signalled yet.
    EXPECT_EQ(done->Wait(0), WAIT_TIMEOUT);
    worker->release = true;
    EXPECT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    ASSERT_TRUE(WaitUntil([&] { return worker->GetReferenceCount() == 1; }));
}

// Exactly one creation failure is simulated, so only this constructor call throws.
TEST(RetriggerableThreader, RefusedThreadCreationRaises)
{
    Thread::SimulateCreationFailures(1);
    EXPECT_THROW(RetriggerableThreader(u"refused", WAIT_LIMIT_MS), std::runtime_error);
}

}  // namespace

// A stop request made to the threader's thread alone (not through the threader) ends the loop:
// every wait on that thread would end at once from then on, so waiting again would spin.
TEST(RetriggerableThreader, LoopEndsWhenOnlyItsThreadIsAskedToStop)
{
    // RequestStop goes to the thread directly, bypassing the threader, yet the loop still ends and
    // leaves the thread idle.
    RetriggerableThreader idle(u"idle", WAIT_LIMIT_MS);
    idle.GetThread().RequestStop();
    EXPECT_TRUE(WaitUntil([&] { return idle.GetThread().IsIdle(); }));
    RCPtr<LRecordingWorker> late(new LRecordingWorker());
    // A null completion event is an accepted argument. The refusal comes from the ended loop.
    EXPECT_EQ(idle.Trigger(late, Number(1), nullptr, Thread::PRIORITY_NORMAL), E_FAIL);
    EXPECT_EQ(late->runs.load(), 0);

    // With an item running: the item sees the stop, finishes and signals; then the loop ends.
    RetriggerableThreader busy(u"busy", WAIT_LIMIT_MS);
    RCPtr<LRecordingWorker> worker(new LRecordingWorker(true));
    RCPtr<LEvent> done(new LEvent(true));
    ASSERT_EQ(busy.Trigger(worker, Number(5), done, Thread::PRIORITY_NORMAL), S_OK);
    ASSERT_EQ(worker->entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    busy.GetThread().RequestStop();
    EXPECT_EQ(done->Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_TRUE(WaitUntil([&] { return busy.GetThread().IsIdle(); }));
    EXPECT_EQ(worker->goWait.load(), WAIT_TIMEOUT);  // its own wait ended on the stop request
    EXPECT_EQ(busy.GetResult(), 5u);
    EXPECT_FALSE(busy.IsBusy());
}
