// Waking the SDL window system's loop from other threads: queue posts and the exit signals.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "Platform/Window/ExitSignals.h"
#include "ZQFramework/Notification/NotificationDistributor.h"
#include "ZQFramework/Notification/NotificationQueue.h"
#include "tests/Platform/Window/SdlWindowSystemFixture.h"

namespace Platform {
namespace {

using PlatformTest::PumpClient;
using SdlWake = PlatformTest::SdlWindowSystemFixture;

// The loop of a window without a timer sleeps until something comes: here only the post's wake-up.
TEST_F(SdlWake, WorkersPostWakesTheLoopByItsUserEvent)
{
    // The queue is given a distributor before anything is posted; ProcessNotifications in the idle
    // step below relies on it to hand the notification on.
    ZQ::NotificationQueueRCPtr queue(new ZQ::LNotificationQueue);
    ZQ::NotificationDistributorRCPtr distributor(new ZQ::LNotificationDistributor);
    ASSERT_EQ(queue->SetDistributor(distributor), S_OK);
    // Each Post now also calls WakeEventLoop, so a post from any thread wakes the loop out of its
    // sleep.
    ZQ::LNotificationQueue::SetPostHook(WakeEventLoop);

    PumpClient client;
    const WindowHandle window = Make(client);
    Guard(window, client);
    std::thread worker;
    // Idle step 0 starts the worker once. The loop then has nothing to do and sleeps until the
    // post's wake-up. The next idle step finds the posted notification, serves it and ends the
    // loop with 1.
    client.onIdle = [&](int32_t count) {
        if (count == 0 && !worker.joinable()) {
            worker = std::thread(
                [&] { EXPECT_EQ(queue->Post(ZQ::LNotification::Create(u"NID_FROM_WORKER")), S_OK); });
        } else if (queue->GetCount() > 0) {
            queue->ProcessNotifications(false);
            mSystem->EndModal(window, 1);
        }
        return false;
    };
    const int32_t result = mSystem->RunModal(window);
    // The worker is joined only after the loop ends, because it is started from inside the loop.
    worker.join();
    // The hook is cleared before the queue shuts down so that WakeEventLoop is no longer called
    // once this fixture's system is gone.
    ZQ::LNotificationQueue::SetPostHook(nullptr);
    queue->Shutdown();
    EXPECT_EQ(result, 1);
    // Exactly one wake: the single post, and no other.
    EXPECT_EQ(mSystem->GetWakeCount(), 1u);
}

// A thousand wake calls in a row must wake the loop at least once but must fold into fewer than a
// thousand wake events.
TEST_F(SdlWake, ManyPostsWakeAtLeastOnceAndNeverFlood)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    Guard(window, client);
    std::atomic<bool> posted{false};
    std::thread worker;
    client.onIdle = [&](int32_t) {
        if (!worker.joinable()) {
            worker = std::thread([&] {
                for (int i = 0; i < 1000; ++i)
                    WakeEventLoop();
                posted = true;
            });
        } else if (posted) {
            mSystem->EndModal(window, 2);
        }
        return false;
    };
    EXPECT_EQ(mSystem->RunModal(window), 2);
    worker.join();
    EXPECT_GE(mSystem->GetWakeCount(), 1u);
    EXPECT_LT(mSystem->GetWakeCount(), 1000u);
}

// SIGTERM and then SIGINT are raised in the same idle step, yet the handler runs once and ends the
// loop with 9.
TEST_F(SdlWake, SigtermGivesOneExitRequest)
{
    PumpClient client;
    const WindowHandle window = Make(client);
    Guard(window, client);
    int requests = 0;
    mSystem->SetExitRequestHandler([&] {
        ++requests;
        mSystem->EndModal(window, 9);
    });
    client.onIdle = [&](int32_t) {
        if (client.idleCounts.size() == 1) {
            std::raise(SIGTERM);
            std::raise(SIGINT);
        }
        return false;
    };
    EXPECT_EQ(mSystem->RunModal(window), 9);
    EXPECT_EQ(requests, 1);
    // The exit signal has already been taken by the loop, so nothing is left for a later taker.
    EXPECT_FALSE(TakeExitSignal());
}

}  // namespace
}  // namespace Platform
