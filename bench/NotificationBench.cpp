// Post + deliver throughput of a notification center against a plain mutex-and-deque queue, from 1 and 4 posting threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "RatioReporter.h"
#include "ZQFramework/Notification/NotificationCenter.h"
#include "ZQFramework/Notification/NotificationClient.h"

namespace {

// Every iteration delivers exactly this many messages, split evenly among the posting threads.
constexpr int kMessagesPerIteration = 20000;

// ---- the bus: posters create pooled notifications and post them; this thread processes the center ----

class LCountingClient : public ZQ::LNotificationClient {
public:
    // Runs once for each delivered notification and counts it.
    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notificationRCPtr) override
    {
        benchmark::DoNotOptimize(notificationRCPtr->GetAttachedObject().Get());
        ++mReceived;
        return ZQ::NH_HANDLED;
    }
    int64_t mReceived = 0;
};

void BM_NotificationCenter(benchmark::State& state)
{
    const int posters = static_cast<int>(state.range(0));
    // Pooling is turned on only for this benchmark and turned off again at its end.
    ZQ::LNotification::EnablePooling(true);
    const auto center = ZQ::LNotificationCenter::Create(ZQ::WString(u"bench"));
    ZQ::RCPtr<LCountingClient> client(new LCountingClient);
    // Registers for the same ID that every post below uses.
    client->RegisterForNotification(ZQ::NotificationDistributorRCPtr(center.Get()), u"NID_BENCH_STEP", 0);
    for (auto _ : state) {
        // The count keeps growing across iterations, so each round's target is set relative to the
        // current count.
        const int64_t target = client->mReceived + kMessagesPerIteration;
        std::vector<std::thread> threads;
        for (int p = 0; p < posters; ++p) {
            threads.emplace_back([&center, posters] {
                // The thread count must divide 20000 evenly, as 1 and 4 do (5000 each); otherwise
                // fewer messages would arrive than the target.
                for (int i = 0; i < kMessagesPerIteration / posters; ++i)
                    (void)center->Post(ZQ::LNotification::Create(u"NID_BENCH_STEP"));
            });
        }
        // This thread delivers while the posters are still posting, and it stops once every
        // message of the round has been received.
        while (client->mReceived < target) {
            // The thread yields only when a pass returns false and the target is still not
            // reached.
            if (!center->ProcessNotifications(false) && client->mReceived < target)
                std::this_thread::yield();
        }
        // Joining happens after delivery, when every post of the round has already been made.
        for (auto& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerIteration);
    (void)client->UnregisterForAllNotifications();
    // Listeners are unregistered before the center shuts down.
    center->Shutdown();
    ZQ::LNotification::EnablePooling(false);
}

// ---- the baseline: one std::mutex around a std::deque, a virtual receiver call per message ----

struct Message {
    uintptr_t id;
    const void* data;
};

struct IReceiver {
    virtual ~IReceiver() = default;
    virtual void Receive(const Message& message) = 0;
};

struct CountingReceiver : IReceiver {
    void Receive(const Message& message) override
    {
        benchmark::DoNotOptimize(message.data);
        ++received;
    }
    int64_t received = 0;
};

// The baseline queue: posters append under one lock, and Process takes the whole queue in one
// swap.
class PlainQueue {
public:
    void Post(const Message& message)
    {
        std::lock_guard<std::mutex> guard(mLock);
        mMessages.push_back(message);
    }
    // Delivers what was queued when the pass began.
    bool Process(IReceiver& receiver)
    {
        std::deque<Message> batch;
        {
            std::lock_guard<std::mutex> guard(mLock);
            // Swapping under the lock and delivering after it is released keeps posters from
            // blocking while receivers run.
            batch.swap(mMessages);
        }
        for (const Message& message : batch)
            receiver.Receive(message);
        // Reports whether anything was delivered; the caller yields when nothing was.
        return !batch.empty();
    }

private:
    std::mutex mLock;
    std::deque<Message> mMessages;
};

void BM_MutexDequeBaseline(benchmark::State& state)
{
    const int posters = static_cast<int>(state.range(0));
    PlainQueue queue;
    CountingReceiver receiver;
    for (auto _ : state) {
        const int64_t target = receiver.received + kMessagesPerIteration;
        std::vector<std::thread> threads;
        for (int p = 0; p < posters; ++p) {
            threads.emplace_back([&queue, posters] {
                for (int i = 0; i < kMessagesPerIteration / posters; ++i)
                    queue.Post(Message{1, &queue});
            });
        }
        while (receiver.received < target) {
            if (!queue.Process(receiver))
                std::this_thread::yield();
        }
        for (auto& thread : threads)
            thread.join();
    }
    state.SetItemsProcessed(state.iterations() * kMessagesPerIteration);
}

}  // namespace

// Real time is used because the posting happens on other threads, whose CPU time the main thread's
// timer would not count.
BENCHMARK(BM_MutexDequeBaseline)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotificationCenter)->Arg(1)->Arg(4)->UseRealTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Runs are paired by their argument, "/1" with "/1" and "/4" with "/4"; the ratio is the
    // center's time divided by the baseline's.
    return ZQBench::RunWithRatios(argc, argv, {{"BM_NotificationCenter", "BM_MutexDequeBaseline"}});
}
