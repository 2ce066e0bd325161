// ZQ::Thread: suspended start, join, idle state, stop requests, self-destruction and threads that will not stop.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>

#include "ThreadProblemCapture.h"
#include "WaitUntil.h"
#include "ZQFramework/System/Thread.h"
#include "ZQFramework/System/TrafficLight.h"

using ZQ::Thread;
using ZQ::TrafficLight;
using ZQTest::SHORT_WAIT_MS;
using ZQTest::WAIT_LIMIT_MS;
using ZQTest::WaitUntil;

namespace {

// What a test function does and records.
struct Script {
    // The test sets proceed to let the function return. exitCode is returned and later read back
    // through GetExitCode.
    TrafficLight entered;
    TrafficLight proceed;
    std::atomic<int> runs{0};
    std::atomic<uint32_t> proceedWait{0};
    std::atomic<bool> sawStopRequest{false};
    uint32_t exitCode = 42;
};

// Counts the run, signals entry, then waits for proceed. It records how that wait ended
// (WAIT_OBJECT_0 when proceed was set, WAIT_TIMEOUT when a stop request ended it) and whether a
// stop was requested.
uint32_t RunScript(void* argument)
{
    auto* script = static_cast<Script*>(argument);
    ++script->runs;
    script->entered.Set();
    script->proceedWait = script->proceed.Wait(INFINITE);
    script->sawStopRequest = Thread::IsCurrentThreadStopRequested();
    return script->exitCode;
}

TEST(Thread, IsCreatedSuspendedAndRunsOnlyOnceStarted)
{
    Script script;
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    // The thread is created suspended, so entry is not signalled within the short wait. It does
    // not count as idle either.
    EXPECT_EQ(script.entered.Wait(SHORT_WAIT_MS), WAIT_TIMEOUT);
    EXPECT_FALSE(thread.IsIdle());
    EXPECT_TRUE(thread.Start());
    // A second Start is refused once the thread has started.
    EXPECT_FALSE(thread.Start());
    EXPECT_EQ(script.entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    script.proceed.Set();
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
    EXPECT_EQ(script.runs.load(), 1);
}

TEST(Thread, JoinReportsWhetherTheFunctionHasReturned)
{
    Script script;
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    ASSERT_TRUE(thread.Start());
    ASSERT_EQ(script.entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    // Join(0) answers false at once while the function is still blocked.
    EXPECT_FALSE(thread.Join(0));
    EXPECT_FALSE(thread.IsIdle());
    script.proceed.Set();
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
    EXPECT_TRUE(thread.IsIdle());
    EXPECT_EQ(thread.GetExitCode(), 42u);
    // Finished: a second join answers at once.
    EXPECT_TRUE(thread.Join(0));
    EXPECT_EQ(script.proceedWait.load(), WAIT_OBJECT_0);
    EXPECT_FALSE(script.sawStopRequest.load());
}

// proceed is set first so the function returns as soon as Join starts it. After that, Start is
// refused.
TEST(Thread, JoinStartsAThreadThatWasNeverStarted)
{
    Script script;
    script.proceed.Set();
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
    EXPECT_EQ(script.runs.load(), 1);
    EXPECT_FALSE(thread.Start());
}

TEST(Thread, StopRequestEndsTheFunctionsWaitAndIsVisibleToIt)
{
    Script script;
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    ASSERT_TRUE(thread.Start());
    ASSERT_EQ(script.entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    thread.RequestStop();
    EXPECT_TRUE(thread.IsStopRequested());
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
    // The stop request ended the wait with WAIT_TIMEOUT, and the function saw the request
    // afterwards.
    EXPECT_EQ(script.proceedWait.load(), WAIT_TIMEOUT);
    EXPECT_TRUE(script.sawStopRequest.load());
}

TEST(Thread, DestructionStopsAWaitingFunctionWithoutAReport)
{
    ZQTest::ThreadProblemCapture capture;
    Script script;
    {
        Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
        ASSERT_TRUE(thread.Start());
        ASSERT_EQ(script.entered.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    }
    // Destruction requested a stop, which ended the wait, and the thread finished within its
    // limit, so nothing was reported.
    EXPECT_EQ(script.proceedWait.load(), WAIT_TIMEOUT);
    EXPECT_TRUE(capture.Reports().empty());
}

TEST(Thread, PrioritiesAreRecordedAndUnknownValuesRefused)
{
    Script script;
    script.proceed.Set();
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    const int32_t priorities[] = {Thread::PRIORITY_IDLE,         Thread::PRIORITY_LOWEST,
                                  Thread::PRIORITY_BELOW_NORMAL, Thread::PRIORITY_NORMAL,
                                  Thread::PRIORITY_ABOVE_NORMAL, Thread::PRIORITY_HIGHEST,
                                  Thread::PRIORITY_TIME_CRITICAL};
    for (int32_t priority : priorities) {
        EXPECT_TRUE(thread.SetPriority(priority)) << priority;
        EXPECT_EQ(thread.GetPriority(), priority);
    }
    // 7 is not one of the named priorities, so it is refused and the last accepted value stays.
    EXPECT_FALSE(thread.SetPriority(7));
    EXPECT_EQ(thread.GetPriority(), Thread::PRIORITY_TIME_CRITICAL);
    EXPECT_TRUE(thread.IsPriorityBoostEnabled());
    EXPECT_TRUE(thread.SetPriorityBoost(false));
    EXPECT_FALSE(thread.IsPriorityBoostEnabled());
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
}

TEST(Thread, RefusedCreationRaises)
{
    Script script;
    Thread::SimulateCreationFailures(1);
    try {
        // The simulated failure makes this construction throw before the function can run, so runs
        // stays 0 here.
        Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
        FAIL() << "creation did not raise";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("Thread creation failed"), std::string::npos)
            << error.what();
    }
    // Only the one creation failed.
    script.proceed.Set();
    Thread thread(&RunScript, &script, WAIT_LIMIT_MS);
    EXPECT_TRUE(thread.Join(WAIT_LIMIT_MS));
    EXPECT_EQ(script.runs.load(), 1);
}

// Shared state that tells when the thread's own state record is gone.
struct Released {
    TrafficLight light;
};

// The returned pointer is handed to the Thread as state to keep alive. Its deleter sets the light,
// so the light shows when the thread's state has let go of its last copy. The lambda holds
// released by value, keeping the Released object alive as long as the deleter.
std::shared_ptr<void> KeepAliveSignalling(const std::shared_ptr<Released>& released)
{
    return std::shared_ptr<void>(new int(0), [released](int* value) {
        delete value;
        released->light.Set();
    });
}

struct SelfOwner {
    std::unique_ptr<Thread> thread;
    TrafficLight proceed;
    // Starts true, so reading false proves Join answered false.
    std::atomic<bool> joinedItself{true};
    std::atomic<bool> destroyed{false};
};

// Waits ignoring stop requests, then tries to join its own thread and destroys its own Thread
// object. The function keeps running after the object is gone and records that.
uint32_t JoinAndDestroySelf(void* argument)
{
    auto* owner = static_cast<SelfOwner*>(argument);
    owner->proceed.WaitIgnoringStop(INFINITE);
    owner->joinedItself = owner->thread->Join(WAIT_LIMIT_MS);
    owner->thread.reset();
    owner->destroyed = true;
    return 0;
}

TEST(Thread, NeverJoinsItselfAndDetachesWhenDestroyedOnItself)
{
    ZQTest::ThreadProblemCapture capture;
    auto released = std::make_shared<Released>();
    SelfOwner owner;
    owner.thread = std::make_unique<Thread>(&JoinAndDestroySelf, &owner, KeepAliveSignalling(released),
                                            WAIT_LIMIT_MS);
    ASSERT_TRUE(owner.thread->Start());
    owner.proceed.Set();
    // The thread outlives its object and then lets go of its state.
    ASSERT_EQ(released->light.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    EXPECT_FALSE(owner.joinedItself.load());
    EXPECT_TRUE(owner.destroyed.load());
    EXPECT_TRUE(capture.Reports().empty());
}

struct Stubborn {
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
};

// Ignores stop requests: it only looks at its own flag.
uint32_t SpinUntilReleased(void* argument)
{
    auto* stubborn = static_cast<Stubborn*>(argument);
    stubborn->entered = true;
    while (!stubborn->release.load())
        Thread::Sleep(1);
    return 0;
}

TEST(Thread, ThreadThatWillNotStopIsReportedAndDetachedWithItsStateAlive)
{
    ZQTest::ThreadProblemCapture capture;
    auto released = std::make_shared<Released>();
    auto stubborn = std::make_shared<Stubborn>();
    {
        // The short join limit makes destruction give up on the spinning function quickly.
        Thread thread(&SpinUntilReleased, stubborn.get(), KeepAliveSignalling(released), SHORT_WAIT_MS);
        ASSERT_TRUE(thread.Start());
        ASSERT_TRUE(WaitUntil([&] { return stubborn->entered.load(); }));
    }
    const auto reports = capture.Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("detached"), std::string::npos) << reports[0];
    // The detached function still runs, so its keep-alive state has not been released.
    EXPECT_EQ(released->light.Wait(0), WAIT_TIMEOUT);
    stubborn->release = true;
    EXPECT_EQ(released->light.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
}

}  // namespace
