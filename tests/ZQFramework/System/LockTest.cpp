// Mutex and LightLock: exclusion, re-entry, contention and scoped guards under exceptions.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "WaitUntil.h"
#include "ZQFramework/System/AutoLightLock.h"
#include "ZQFramework/System/AutoLock.h"
#include "ZQFramework/System/LightLock.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/System/TrafficLight.h"

using ZQ::CAutoLightLock;
using ZQ::CAutoLock;
using ZQ::LightLock;
using ZQ::Mutex;
using ZQ::TrafficLight;
using ZQTest::SHORT_WAIT_MS;
using ZQTest::WAIT_LIMIT_MS;
using ZQTest::WaitUntil;

namespace {

TEST(Mutex, OwnerMayLockAgainAndOthersWaitForTheLastUnlock)
{
    Mutex mutex;
    // The same thread locks twice. Re-entry must not deadlock, and the mutex then needs two
    // Unlocks before anyone else gets in.
    mutex.Lock();
    mutex.Lock();
    TrafficLight acquired;
    std::thread other([&] {
        // The guard's constructor blocks while the main thread holds the mutex, so acquired is set
        // only after entry.
        CAutoLock guard(&mutex);
        acquired.Set();
    });
    mutex.Unlock();
    // Still held once: the other thread cannot get in.
    EXPECT_EQ(acquired.Wait(SHORT_WAIT_MS), WAIT_TIMEOUT);
    mutex.Unlock();
    // After the second Unlock the other thread gets in. Its guard unlocks again when the lambda
    // returns.
    EXPECT_EQ(acquired.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    other.join();
}

TEST(Mutex, GuardReleasesWhenAnExceptionPasses)
{
    Mutex mutex;
    // The guard's destructor runs during stack unwinding. If it did not unlock, the other thread
    // below would time out.
    EXPECT_THROW(
        {
            CAutoLock guard(&mutex);
            throw std::runtime_error("passes the guard");
        },
        std::runtime_error);
    TrafficLight acquired;
    std::thread other([&] {
        CAutoLock guard(&mutex);
        acquired.Set();
    });
    EXPECT_EQ(acquired.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    other.join();
}

TEST(Mutex, GuardsKeepConcurrentIncrementsWhole)
{
    Mutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 2000; ++i) {
                // Nested guards take the mutex twice per round, testing re-entry under contention.
                // A lost update would leave the counter below 8000.
                CAutoLock outer(&mutex);
                CAutoLock inner(&mutex);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, 4 * 2000);
}

TEST(LightLock, UncontendedUseEndsFreeWithTheEventNeverSet)
{
    LightLock lock;
    // GetState reports FREE, HELD or CONTENDED.
    EXPECT_EQ(lock.GetState(), LightLock::FREE);
    lock.Acquire();
    EXPECT_EQ(lock.GetState(), LightLock::HELD);
    // Releasing from HELD does not set the event.
    lock.Release();
    EXPECT_EQ(lock.GetState(), LightLock::FREE);
    // The uncontended path never signals the event, so it is unset after Release.
    EXPECT_FALSE(lock.GetEvent().IsSet());
}

TEST(LightLock, SecondThreadSleepsUntilTheReleaseWakesIt)
{
    LightLock lock;
    lock.Acquire();
    TrafficLight acquired;
    std::thread second([&] {
        lock.Acquire();
        acquired.Set();
        lock.Release();
    });
    // The arrival marks the lock contended and sleeps on the event.
    ASSERT_TRUE(
        WaitUntil([&] { return lock.GetState() == LightLock::CONTENDED && lock.GetEvent().HasWaiters(); }));
    EXPECT_EQ(acquired.Wait(0), WAIT_TIMEOUT);
    // Releasing from CONTENDED wakes the sleeping thread. The state ends FREE only after that
    // thread's own Release.
    lock.Release();
    EXPECT_EQ(acquired.Wait(WAIT_LIMIT_MS), WAIT_OBJECT_0);
    second.join();
    EXPECT_EQ(lock.GetState(), LightLock::FREE);
}

TEST(LightLock, ContendedIncrementsStayWhole)
{
    LightLock lock;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i) {
                CAutoLightLock guard(&lock);
                ++counter;
            }
        });
    for (auto& thread : threads)
        thread.join();
    // 4 threads of 5000 rounds give 20000. FREE at the end shows no contended mark is left behind.
    EXPECT_EQ(counter, 4 * 5000);
    EXPECT_EQ(lock.GetState(), LightLock::FREE);
}

TEST(LightLock, GuardReleasesWhenAnExceptionPasses)
{
    LightLock lock;
    EXPECT_THROW(
        {
            CAutoLightLock guard(&lock);
            EXPECT_EQ(lock.GetState(), LightLock::HELD);
            throw std::runtime_error("passes the guard");
        },
        std::runtime_error);
    // Stack unwinding ran the guard's destructor, so the HELD state seen inside the block is gone.
    EXPECT_EQ(lock.GetState(), LightLock::FREE);
}

}  // namespace
