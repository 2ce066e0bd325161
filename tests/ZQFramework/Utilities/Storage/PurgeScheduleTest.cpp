// Purge schedule: due times read from an injected millisecond clock.
#include "ZQFramework/Utilities/Storage/PurgeSchedule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Difference = ZQ::PurgeSchedule::Difference;

// A clock the test sets by hand.
struct ManualClock {
    // The lambda reads this field through the captured pointer, so later assignments to now change
    // what the schedule sees. The ManualClock must outlive any schedule built from it.
    uint32_t now = 0;
    ZQ::MillisecondClock AsClock()
    {
        return {[this] { return now; }};
    }
};

// Each purge appends the recorder's name to the shared trace, so the trace shows the order of the
// calls.
struct Recorder {
    std::string* trace;
    char name;
    void Purge() { *trace += name; }
};

struct DueCase {
    const char* name;
    Difference difference;
    uint32_t start;
    uint32_t now;
    bool due;
};

TEST(PurgeSchedule, DueOnlyOnceMoreThanTheIntervalHasPassed)
{
    // The cases imply a default interval of 300000 ms, measured as now minus the last purge. With
    // Unsigned, 4000 minus 5000 wraps to a huge value, so a clock that went back counts as due.
    // With Signed, the same difference is -1000 and is not due. Across the wrap, the difference is
    // 0x10000 plus now, so now = 300000 - 0x10000 + 1 gives exactly 300001.
    const DueCase cases[] = {
        {"just started", Difference::Unsigned, 1000, 1000, false},
        {"exactly the interval", Difference::Unsigned, 1000, 301000, false},
        {"one past the interval", Difference::Unsigned, 1000, 301001, true},
        {"across the clock's wrap", Difference::Unsigned, 0xFFFF0000u, 300000u - 0x10000u + 1u, true},
        {"not yet across the wrap", Difference::Unsigned, 0xFFFF0000u, 300000u - 0x10000u, false},
        {"clock went back, unsigned", Difference::Unsigned, 5000, 4000, true},
        {"clock went back, signed", Difference::Signed, 5000, 4000, false},
        {"signed, one past", Difference::Signed, 1000, 301001, true},
        {"signed, across the wrap", Difference::Signed, 0xFFFF0000u, 300000u - 0x10000u + 1u, true},
    };
    for (const DueCase& c : cases) {
        ManualClock clock{c.start};
        const ZQ::PurgeSchedule schedule(clock.AsClock(), ZQ::PurgeSchedule::kDefaultIntervalMs,
                                         c.difference);
        EXPECT_EQ(schedule.GetLastPurge(), c.start) << c.name;
        EXPECT_EQ(schedule.IsDue(c.now), c.due) << c.name;
    }
}

TEST(PurgeSchedule, PurgesEveryCacheInOrderAndRestartsWhenDue)
{
    ManualClock clock{100};
    // Starting at 100 with interval 50, 150 is exactly the interval and is not due, while 151 is.
    // After the purge, the count restarts at 151, so 200 gives 49 (not due) and 202 gives 51
    // (due).
    ZQ::PurgeSchedule schedule(clock.AsClock(), 50);
    std::string trace;
    Recorder first{&trace, 'a'};
    Recorder second{&trace, 'b'};

    clock.now = 150;
    EXPECT_FALSE(schedule.PurgeIfDue(first, second));
    EXPECT_EQ(trace, "");
    clock.now = 151;
    EXPECT_TRUE(schedule.PurgeIfDue(first, second));
    EXPECT_EQ(trace, "ab");
    EXPECT_EQ(schedule.GetLastPurge(), 151u);
    clock.now = 200;
    EXPECT_FALSE(schedule.PurgeIfDue(first, second)) << "counted from the last purge";
    clock.now = 202;
    // PurgeIfDue takes any number of caches, and purges each of them once, in argument order.
    EXPECT_TRUE(schedule.PurgeIfDue(second));
    EXPECT_EQ(trace, "abb");
}

TEST(PurgeSchedule, TheDefaultClockIsTheSteadyMillisecondClock)
{
    const ZQ::MillisecondClock clock = ZQ::MillisecondClock::Steady();
    const uint32_t first = clock.Now();
    const uint32_t second = clock.Now();
    // Unsigned subtraction gives the elapsed time even if the counter wraps between the two reads.
    EXPECT_LT(second - first, 1000u) << "a monotonic clock read twice in a row";
    const ZQ::PurgeSchedule schedule;
    // A default schedule reads the steady clock and uses the default interval, so it is due only
    // one millisecond past it.
    EXPECT_FALSE(schedule.IsDue(schedule.GetLastPurge() + ZQ::PurgeSchedule::kDefaultIntervalMs));
    EXPECT_TRUE(schedule.IsDue(schedule.GetLastPurge() + ZQ::PurgeSchedule::kDefaultIntervalMs + 1));
}

}  // namespace
