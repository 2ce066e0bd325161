// Tests of ZQ::RCPtrQueue: order, growth by one slot, references, and producers on several threads.
#include "ZQFramework/Utilities/Storage/RCPtrQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "CountedProbe.h"
#include "ZQFramework/System/Mutex.h"

namespace {

using ZQTest::LCountedProbe;
using ProbeRCPtr = ZQ::RCPtr<LCountedProbe>;
using Queue = ZQ::RCPtrQueue<LCountedProbe, 256, ZQ::Mutex>;
using SmallQueue = ZQ::RCPtrQueue<LCountedProbe, 4, ZQ::Mutex>;

// Each probe's value is its index, so the tests can match a dequeued entry to its probe by
// pointer. The optional log lets a test count destructions.
std::vector<ProbeRCPtr> MakeProbes(int count, ZQTest::ProbeLog* log = nullptr)
{
    std::vector<ProbeRCPtr> probes;
    for (int i = 0; i < count; ++i)
        probes.emplace_back(new LCountedProbe(log, i));
    return probes;
}

// Every slot must be empty once the queue is drained. A slot still holding its old RCPtr would
// keep that object alive after Dequeue had handed it out.
template <class Q>
bool AllSlotsNull(Q& queue)
{
    auto& ring = queue.GetRing();
    for (uint32_t i = 0; i < ring.GetCount(); ++i)
        if (ring.GetAt(i))
            return false;
    return true;
}

// The message must start with "Runtime Error : ZQ::RCPtrQueue<" and name Dequeue, the element type
// and the header with its line. A failed Dequeue must leave both the count and the ring size
// unchanged.
TEST(RCPtrQueue, NewQueueIsEmptyAndDequeueRaisesTheRuntimeError)
{
    ZQ::Mutex lock;
    Queue queue(&lock);
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.GetRingSize(), 256u);
    EXPECT_TRUE(AllSlotsNull(queue));
    try {
        (void)queue.Dequeue();
        FAIL() << "an empty queue gave an entry";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Runtime Error : ZQ::RCPtrQueue<", 0), 0u) << text;
        EXPECT_NE(text.find("::Dequeue"), std::string::npos) << text;
        EXPECT_NE(text.find("LCountedProbe"), std::string::npos) << text;
        EXPECT_NE(text.find("RCPtrQueue.h : Line "), std::string::npos) << text;
    }
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.GetRingSize(), 256u);
}

// The ring always keeps one slot free. So 255 entries fit the 256 slots, the 256th entry grows the
// ring to 257, and the 257th grows it to 258. Draining the queue does not shrink the ring.
TEST(RCPtrQueue, FullRingGrowsByOneSlotPerOverflowAndKeepsTheOrder)
{
    ZQ::Mutex lock;
    Queue queue(&lock);
    auto probes = MakeProbes(257);
    for (int i = 0; i < 255; ++i)
        queue.Enqueue(probes[i]);
    EXPECT_EQ(queue.Count(), 255u);
    EXPECT_EQ(queue.GetRingSize(), 256u);
    queue.Enqueue(probes[255]);
    EXPECT_EQ(queue.Count(), 256u);
    EXPECT_EQ(queue.GetRingSize(), 257u);
    queue.Enqueue(probes[256]);
    EXPECT_EQ(queue.Count(), 257u);
    EXPECT_EQ(queue.GetRingSize(), 258u);
    for (int i = 0; i < 257; ++i)
        EXPECT_EQ(queue.Dequeue().Get(), probes[i].Get()) << i;
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_EQ(queue.GetRingSize(), 258u);
    EXPECT_TRUE(AllSlotsNull(queue));
}

// Growth while the entries wrap past the end of the ring, from every starting offset.
TEST(RCPtrQueue, GrowthFromEveryWrapPositionKeepsFirstInFirstOut)
{
    // Offsets 0 to 7 start the read index at each slot of the four-slot ring, twice over, so
    // growth is tried with the entries wrapped at every possible point.
    for (int offset = 0; offset < 8; ++offset) {
        SCOPED_TRACE("offset " + std::to_string(offset));
        // These single-threaded tests pass no lock.
        SmallQueue queue(nullptr);
        auto filler = MakeProbes(1);
        for (int i = 0; i < offset; ++i) {
            queue.Enqueue(filler[0]);
            (void)queue.Dequeue();
        }
        auto probes = MakeProbes(9);
        // Three entries fill the four slots, leaving the one free slot, so the ring does not grow
        // yet.
        for (int i = 0; i < 3; ++i)
            queue.Enqueue(probes[i]);
        EXPECT_EQ(queue.GetRingSize(), 4u);
        // Each further entry finds the ring full and adds exactly one slot.
        for (int i = 3; i < 9; ++i) {
            queue.Enqueue(probes[i]);
            // Entry i brings the count to i + 1 and the ring to i + 2. For example, i = 3 gives 4
            // entries in 5 slots.
            EXPECT_EQ(queue.GetRingSize(), static_cast<uint32_t>(i + 2));
            EXPECT_EQ(queue.Count(), static_cast<uint32_t>(i + 1));
        }
        // Interleaved traffic after growth keeps the order as well.
        EXPECT_EQ(queue.Dequeue().Get(), probes[0].Get());
        // After one Dequeue, 8 entries remain in 10 slots. Putting probe 0 back gives 9 entries,
        // which still fit with one slot free, so the ring stays at 10 below.
        queue.Enqueue(probes[0]);
        for (int i = 1; i < 9; ++i)
            EXPECT_EQ(queue.Dequeue().Get(), probes[i].Get()) << i;
        EXPECT_EQ(queue.Dequeue().Get(), probes[0].Get());
        EXPECT_EQ(queue.Count(), 0u);
        EXPECT_EQ(queue.GetRingSize(), 10u);
        EXPECT_TRUE(AllSlotsNull(queue));
    }
}

// After two enqueues and two dequeues the read index is 2, so probes 0, 1 and 2 land in slots 2, 3
// and 0. Probe 3 then finds the ring full.
TEST(RCPtrQueue, NewFreeSlotLiesJustBeforeTheOldestEntry)
{
    SmallQueue queue(nullptr);
    auto probes = MakeProbes(5);
    // Read index 2, entries wrapping: slots 2, 3, 0 hold 0, 1, 2; slot 1 is free.
    queue.Enqueue(probes[4]);
    queue.Enqueue(probes[4]);
    (void)queue.Dequeue();
    (void)queue.Dequeue();
    for (int i = 0; i < 3; ++i)
        queue.Enqueue(probes[i]);
    // Growth inserts the new slot at index 2, where the oldest entry was, and shifts probes 0 and
    // 1 up to slots 3 and 4. Probe 3 takes the old free slot 1, leaving slot 2 as the free slot
    // just ahead of the oldest entry.
    queue.Enqueue(probes[3]);
    auto& ring = queue.GetRing();
    ASSERT_EQ(ring.GetCount(), 5u);
    const std::vector<const LCountedProbe*> expected = {probes[2].Get(), probes[3].Get(), nullptr,
                                                        probes[0].Get(), probes[1].Get()};
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(ring.GetAt(i).Get(), expected[i]) << i;
}

TEST(RCPtrQueue, RingWithoutSlotsGetsTwoOnTheNextEnqueue)
{
    SmallQueue queue(nullptr);
    // SetCount(0) leaves a ring with no slots at all. The queue must still report no entries and
    // throw on Dequeue.
    queue.GetRing().SetCount(0);
    EXPECT_EQ(queue.Count(), 0u);
    EXPECT_THROW((void)queue.Dequeue(), std::runtime_error);
    auto probes = MakeProbes(2);
    queue.Enqueue(probes[0]);
    // One entry plus the slot that must stay free needs two slots. The second entry then adds one
    // more, giving three.
    EXPECT_EQ(queue.GetRingSize(), 2u);
    EXPECT_EQ(queue.Count(), 1u);
    queue.Enqueue(probes[1]);
    EXPECT_EQ(queue.GetRingSize(), 3u);
    EXPECT_EQ(queue.Dequeue().Get(), probes[0].Get());
    EXPECT_EQ(queue.Dequeue().Get(), probes[1].Get());
}

// While queued, each probe has one reference from the vector and one from its ring slot.
TEST(RCPtrQueue, EachEntryHoldsOneReferenceAndTheQueueReleasesWhatItStillHolds)
{
    ZQTest::ProbeLog log;
    {
        SmallQueue queue(nullptr);
        {
            auto probes = MakeProbes(6, &log);
            for (auto& probe : probes)
                queue.Enqueue(probe);
            for (auto& probe : probes)
                EXPECT_EQ(probe->GetReferenceCount(), 2);
            ProbeRCPtr first = queue.Dequeue();
            // Dequeue moves the queue's reference into first, so the count stays 2 and the slot no
            // longer holds the probe.
            EXPECT_EQ(first->GetReferenceCount(), 2);  // the vector's and this one
            first = nullptr;
            EXPECT_EQ(probes[0]->GetReferenceCount(), 1);
        }
        // When the vector goes out of scope, only probe 0 has no other holder and is destroyed.
        // The other five live on in the queue until the queue itself is destroyed.
        EXPECT_EQ(log.destroyed.load(), 1);
        EXPECT_EQ(queue.Count(), 5u);
    }
    EXPECT_EQ(log.destroyed.load(), 6);
}

TEST(RCPtrQueue, SeveralProducersAndOneConsumerLoseAndDuplicateNothing)
{
    constexpr int kProducers = 4;
    constexpr int kPerProducer = 1500;
    ZQ::Mutex lock;
    Queue queue(&lock);
    ZQTest::ProbeLog log;
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            // All producers spin until every thread has started, so their Enqueue calls overlap as
            // much as possible.
            ++started;
            while (started.load() < kProducers) {
            }
            for (int i = 0; i < kPerProducer; ++i)
                queue.Enqueue(ProbeRCPtr(new LCountedProbe(&log, p * kPerProducer + i)));
        });
    }
    std::vector<int> next(kProducers, 0);
    std::vector<bool> seen(kProducers * kPerProducer, false);
    int received = 0;
    // The deadline stops a lost entry from hanging the test. The count check afterwards then
    // reports it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (received < kProducers * kPerProducer && std::chrono::steady_clock::now() < deadline) {
        // Drained as the root window does: while there are entries.
        while (queue.Count() != 0) {
            ProbeRCPtr item = queue.Dequeue();
            ASSERT_TRUE(item);
            const int value = item->GetValue();
            const int producer = value / kPerProducer;
            EXPECT_FALSE(seen[value]) << "duplicate " << value;
            seen[value] = true;
            // Each producer's entries come out in the order it put them in.
            EXPECT_EQ(value % kPerProducer, next[producer]);
            next[producer] = value % kPerProducer + 1;
            ++received;
        }
        std::this_thread::yield();
    }
    for (auto& producer : producers)
        producer.join();
    EXPECT_EQ(received, kProducers * kPerProducer);
    EXPECT_EQ(queue.Count(), 0u);
    // Each probe dies when the consumer drops its item. So the destruction count shows that no
    // reference was left in the ring.
    EXPECT_EQ(log.destroyed.load(), kProducers * kPerProducer);
}

}  // namespace
