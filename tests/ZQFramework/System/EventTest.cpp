// Events and traffic lights: signalling, reset kinds, timed waits, waiter counts and multi-event waits.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "ZQFramework/System/Event.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/System/TrafficLight.h"

using ZQ::Event;
using ZQ::EventHandle;
using ZQ::TrafficLight;
using ZQTest::SHORT_WAIT_MS;
using ZQTest::WAIT_LIMIT_MS;
using ZQTest::WaitUntil;

namespace {

struct ResetKindCase {
    const char* name;
    bool autoReset;
    // What a second wait of 0 finds after one wait consumed (or passed) the signal.
    uint32_t secondWait;
    // What IsSet answers the second time in a row on a signalled event.
    bool secondIsSet;
};

void PrintTo(const ResetKindCase& c, std::ostream* out)
{
    *out << c.name;
}

class EventResetKind : public testing::TestWithParam<ResetKindCase> {};

TEST_P(EventResetKind, SignalIsConsumedOnlyByAutoReset)
{
    const ResetKindCase& c = GetParam();
    Event event(c.autoReset);
    // A new event starts unsignalled, so a zero-time wait returns WAIT_TIMEOUT at once instead of
    // blocking.
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
    ASSERT_TRUE(event.Set());
    // Both kinds pass the first wait after Set. Only the next wait tells them apart: an auto-reset
    // event has used up its signal and times out, while a manual-reset event still returns
    // WAIT_OBJECT_0.
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event.Wait(0), c.secondWait);
}

TEST_P(EventResetKind, IsSetConsumesOnlyAnAutoResetSignal)
{
    const ResetKindCase& c = GetParam();
    Event event(c.autoReset);
    EXPECT_FALSE(event.IsSet());
    event.Set();
    EXPECT_TRUE(event.IsSet());
    // IsSet is asked twice after one Set. The first true shows the signal is seen. The second
    // answer shows that IsSet uses up an auto-reset signal just as Wait does, while a manual-reset
    // event keeps it.
    EXPECT_EQ(event.IsSet(), c.secondIsSet);
}

TEST_P(EventResetKind, ResetClearsAPendingSignal)
{
    Event event(GetParam().autoReset);
    event.Set();
    // Reset returns true on success and must clear the signal for both kinds, so the zero wait
    // that follows times out.
    ASSERT_TRUE(event.Reset());
    EXPECT_EQ(event.Wait(0), WAIT_TIMEOUT);
}

TEST_P(EventResetKind, SetFromAnotherThreadEndsAnInfiniteWait)
{
    Event event(GetParam().autoReset);
    // The setter holds off until HasWaiters is true, so Set lands while the main thread is already
    // blocked in Wait. Without that, Set could come first and the test would take the
    // already-signalled path instead of waking a sleeper.
    std::thread setter([&] {
        WaitUntil([&] { return event.HasWaiters(); });
        event.Set();
    });
    // With an INFINITE wait, a Set that fails to wake the sleeper hangs the test instead of
    // failing it.
    EXPECT_EQ(event.Wait(INFINITE), WAIT_OBJECT_0);
    setter.join();
}

TEST_P(EventResetKind, TimedWaitRunsOutWithTheTimeoutCode)
{
    Event event(GetParam().autoReset);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(event.Wait(SHORT_WAIT_MS), WAIT_TIMEOUT);
    // The elapsed-time check makes sure WAIT_TIMEOUT comes only after at least SHORT_WAIT_MS, not
    // early.
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(SHORT_WAIT_MS));
}

// The last argument names each generated test after its row, for example
// Kinds/EventResetKind.ResetClearsAPendingSignal/AutoReset.
INSTANTIATE_TEST_SUITE_P(Kinds, EventResetKind,
                         testing::Values(ResetKindCase{"AutoReset", true, WAIT_TIMEOUT, false},
                                         ResetKindCase{"ManualReset", false, WAIT_OBJECT_0, true}),
                         [](const testing::TestParamInfo<ResetKindCase>& info) { return info.param.name; });

TEST(Event, AutoResetSignalReleasesExactlyOneOfSeveralWaiters)
{
    // Three threads each wait up to WAIT_LIMIT_MS on one auto-reset event, so each Set below must
    // free exactly one of them.
    Event event(true);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(WAIT_LIMIT_MS) == WAIT_OBJECT_0)
                ++released;
        });
    // HasWaiters shows only that at least one thread is inside Wait, not that all three have
    // arrived.
    ASSERT_TRUE(WaitUntil([&] { return event.HasWaiters(); }));
    event.Set();
    // released is incremented only after a Wait returns, so it is polled rather than read right
    // after Set.
    ASSERT_TRUE(WaitUntil([&] { return released.load() == 1; }));
    // The others still sleep: one signal released one waiter, and two more release them.
    EXPECT_EQ(event.Wait(SHORT_WAIT_MS), WAIT_TIMEOUT);
    EXPECT_EQ(released.load(), 1);
    // The main thread's own wait has ended, so this Set can only go to one of the two waiter
    // threads still blocked.
    event.Set();
    ASSERT_TRUE(WaitUntil([&] { return released.load() == 2; }));
    // The last Set needs no poll: join blocks until the third waiter has returned and counted
    // itself.
    event.Set();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(released.load(), 3);
}

TEST(Event, HasWaitersOnlyWhileAThreadIsInsideWait)
{
    Event event(true);
    EXPECT_FALSE(event.HasWaiters());
    // result starts at WAIT_FAILED, so a thread that never stored a result cannot pass as
    // WAIT_OBJECT_0.
    std::atomic<uint32_t> result{WAIT_FAILED};
    std::thread waiter([&] { result = event.Wait(INFINITE); });
    ASSERT_TRUE(WaitUntil([&] { return event.HasWaiters(); }));
    event.Set();
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0);
    // HasWaiters is false again once the waiter has left Wait, showing the count drops on the way
    // out.
    EXPECT_FALSE(event.HasWaiters());
}

TEST(Event, CountedEventIsAnAutoResetEventHeldByPointers)
{
    // Both RCPtrs share one LEvent: the count is 2 after the copy. A Set through one pointer is
    // seen and used up through the other, as one auto-reset object.
    ZQ::RCPtr<ZQ::LEvent> event(new ZQ::LEvent(true));
    ZQ::RCPtr<ZQ::LEvent> other = event;
    EXPECT_EQ(event->GetReferenceCount(), 2);
    other->Set();
    EXPECT_EQ(event->Wait(0), WAIT_OBJECT_0);
    EXPECT_EQ(event->Wait(0), WAIT_TIMEOUT);
}

TEST(TrafficLight, IsCreatedRed)
{
    TrafficLight light;
    EXPECT_EQ(light.Wait(0), WAIT_TIMEOUT);
    EXPECT_FALSE(light.IsSet());
}

TEST(TrafficLight, GreenLetsEveryWaiterThroughUntilReset)
{
    TrafficLight light;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            if (light.Wait(WAIT_LIMIT_MS) == WAIT_OBJECT_0)
                ++passed;
        });
    ASSERT_TRUE(WaitUntil([&] { return light.HasWaiters(); }));
    // Set on a traffic light must return nonzero, and every blocked waiter, not just one, then
    // gets WAIT_OBJECT_0.
    EXPECT_NE(light.Set(), 0);
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed.load(), 3);
    // Late arrivals pass too, and IsSet leaves it green.
    EXPECT_EQ(light.Wait(0), WAIT_OBJECT_0);
    EXPECT_TRUE(light.IsSet());
    EXPECT_TRUE(light.IsSet());
    // Only Reset turns the light red again; neither waits nor IsSet do.
    light.Reset();
    EXPECT_EQ(light.Wait(0), WAIT_TIMEOUT);
}

// Multi-event waits.

struct MultiWaitCase {
    const char* name;
    // One flag per event: the vector's size fixes how many events are made, and each flag gives
    // that event's reset kind. stillSignalled must be the same length, since the same loop indexes
    // both.
    std::vector<bool> autoReset;
    // Indices to Set before the wait, applied in this order. The order does not pick the winner:
    // the lowest signalled index does.
    std::vector<int> signalled;
    // Either WAIT_OBJECT_0 plus the winning index, or WAIT_TIMEOUT.
    uint32_t expected;
    // Which events are still signalled afterwards.
    std::vector<bool> stillSignalled;
};

void PrintTo(const MultiWaitCase& c, std::ostream* out)
{
    *out << c.name;
}

class MultiWait : public testing::TestWithParam<MultiWaitCase> {};

TEST_P(MultiWait, LowestSignalledIndexWinsAndOnlyItsSignalIsConsumed)
{
    const MultiWaitCase& c = GetParam();
    // Each Event is held through unique_ptr, so it keeps its address while the vector grows.
    std::vector<std::unique_ptr<Event>> events;
    std::vector<EventHandle> handles;
    for (bool autoReset : c.autoReset) {
        events.push_back(std::make_unique<Event>(autoReset));
        handles.push_back(events.back()->GetHandle());
    }
    for (int index : c.signalled)
        events[index]->Set();
    // A zero timeout makes the call report only the present state, without blocking.
    EXPECT_EQ(Event::WaitForMultiple(handles.data(), static_cast<uint32_t>(handles.size()), 0), c.expected);
    // Each event's state is probed with Wait(0), which itself uses up an auto-reset signal, so
    // this probe must come after the multi-wait and only once per event.
    for (size_t i = 0; i < events.size(); ++i)
        EXPECT_EQ(events[i]->Wait(0) == WAIT_OBJECT_0, c.stillSignalled[i]) << "event " << i;
}

// Worked row: TwoSignalledLowerWins sets events 3 and 1. The wait returns WAIT_OBJECT_0 + 1, event
// 1 loses its signal, and event 3 keeps its own. In ManualResetKeepsItsSignal, index 0 wins but is
// manual-reset, so both events stay signalled.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiWait,
    testing::Values(
        MultiWaitCase{"NoneSignalledTimesOut", {true, true, true}, {}, WAIT_TIMEOUT, {false, false, false}},
        MultiWaitCase{"OneSignalled", {true, true, true}, {2}, WAIT_OBJECT_0 + 2, {false, false, false}},
        MultiWaitCase{"TwoSignalledLowerWins",
                      {true, true, true, true},
                      {3, 1},
                      WAIT_OBJECT_0 + 1,
                      {false, false, false, true}},
        MultiWaitCase{"ManualResetKeepsItsSignal", {false, true}, {0, 1}, WAIT_OBJECT_0, {true, true}},
        MultiWaitCase{"SingleHandle", {true}, {0}, WAIT_OBJECT_0, {false}}),
    [](const testing::TestParamInfo<MultiWaitCase>& info) { return info.param.name; });

TEST(MultiWait, RefusesBadHandleLists)
{
    Event event(true);
    event.Set();
    EventHandle one = event.GetHandle();
    EventHandle withNull[2] = {one, nullptr};
    std::vector<EventHandle> tooMany(Event::MAXIMUM_WAIT_OBJECTS + 1, one);
    // There are four refused lists: a null array, a zero count, a null entry, and one handle more
    // than MAXIMUM_WAIT_OBJECTS. Each must return WAIT_FAILED even though a signalled event is in
    // the list.
    EXPECT_EQ(Event::WaitForMultiple(nullptr, 1, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForMultiple(&one, 0, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForMultiple(withNull, 2, 0), WAIT_FAILED);
    EXPECT_EQ(Event::WaitForMultiple(tooMany.data(), static_cast<uint32_t>(tooMany.size()), 0), WAIT_FAILED);
    // A refused wait consumes nothing.
    EXPECT_EQ(event.Wait(0), WAIT_OBJECT_0);
}

TEST(MultiWait, WakesWhenAnotherThreadSetsOneEvent)
{
    std::vector<std::unique_ptr<Event>> events;
    std::vector<EventHandle> handles;
    for (int i = 0; i < 3; ++i) {
        events.push_back(std::make_unique<Event>(true));
        handles.push_back(events.back()->GetHandle());
    }
    std::atomic<uint32_t> result{WAIT_FAILED};
    // All three handles are watched with no time limit, so only a Set can end this wait.
    std::thread waiter([&] { result = Event::WaitForMultiple(handles.data(), 3, INFINITE); });
    // The waiter counts on every event it watches.
    ASSERT_TRUE(WaitUntil([&] { return events[0]->HasWaiters() && events[2]->HasWaiters(); }));
    events[2]->Set();
    waiter.join();
    EXPECT_EQ(result.load(), WAIT_OBJECT_0 + 2);
    // After the wake-up, the waiter count on the set event has dropped, and the multi-wait has
    // used up its auto-reset signal.
    EXPECT_FALSE(events[2]->HasWaiters());
    EXPECT_EQ(events[2]->Wait(0), WAIT_TIMEOUT);
}

TEST(MultiWait, TimedWaitRunsOut)
{
    // The two events are of different kinds and neither is set, so the multi-wait must run its
    // full time.
    Event first(true), second(false);
    EventHandle handles[2] = {first.GetHandle(), second.GetHandle()};
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Event::WaitForMultiple(handles, 2, SHORT_WAIT_MS), WAIT_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(SHORT_WAIT_MS));
}

// Waits on a thread that has been asked to stop.

struct StopProbe {
    // This event is never set, so a wait on it can end only by a stop or a timeout.
    Event never{true};
    // Set by the test before the thread starts.
    Event signalled{true};
    // Gate that holds the thread back until RequestStop has been issued.
    TrafficLight stopped;
    // The result fields are filled by the thread and read by the test only after Join.
    uint32_t infiniteWait = 0;
    uint32_t multiWait = 0;
    uint32_t signalledWait = 0;
    uint32_t ignoringWait = 0;
    std::chrono::steady_clock::duration ignoringWaited{};
};

uint32_t WaitAfterStop(void* argument)
{
    auto* probe = static_cast<StopProbe*>(argument);
    // The gate is passed with WaitIgnoringStop, so the thread reaches the later waits only once
    // the test has opened it, and that happens after RequestStop. A plain Wait here could end
    // early because of the stop.
    probe->stopped.WaitIgnoringStop(INFINITE);
    probe->infiniteWait = probe->never.Wait(INFINITE);
    // The same never-set handle is listed twice.
    EventHandle handles[2] = {probe->never.GetHandle(), probe->never.GetHandle()};
    probe->multiWait = Event::WaitForMultiple(handles, 2, INFINITE);
    probe->signalledWait = probe->signalled.Wait(INFINITE);
    const auto begin = std::chrono::steady_clock::now();
    probe->ignoringWait = probe->never.WaitIgnoringStop(SHORT_WAIT_MS);
    probe->ignoringWaited = std::chrono::steady_clock::now() - begin;
    return 0;
}

TEST(EventOnStoppingThread, WaitsEndAtOnceButASignalStillWins)
{
    StopProbe probe;
    probe.signalled.Set();
    ZQ::Thread thread(&WaitAfterStop, &probe, WAIT_LIMIT_MS);
    ASSERT_TRUE(thread.Start());
    // RequestStop comes before the gate opens, so every wait after the gate runs on a thread that
    // has already been asked to stop.
    thread.RequestStop();
    probe.stopped.Set();
    ASSERT_TRUE(thread.Join(WAIT_LIMIT_MS));
    // The INFINITE single and multi waits return WAIT_TIMEOUT instead of hanging.
    EXPECT_EQ(probe.infiniteWait, WAIT_TIMEOUT);
    EXPECT_EQ(probe.multiWait, WAIT_TIMEOUT);
    // The already-signalled event still returns WAIT_OBJECT_0, so a pending signal wins over the
    // stop.
    EXPECT_EQ(probe.signalledWait, WAIT_OBJECT_0);
    // A wait deaf to stop requests runs its full time.
    EXPECT_EQ(probe.ignoringWait, WAIT_TIMEOUT);
    EXPECT_GE(probe.ignoringWaited, std::chrono::milliseconds(SHORT_WAIT_MS));
}

}  // namespace
