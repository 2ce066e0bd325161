// Capacity steps of the pointer arrays in use: exact fit (1, 0), steps of 16
// slots (16, 16) and steps of 256 slots (256, 256), counted in elements.
#include <gtest/gtest.h>

#include <vector>

#include "ReleaseRecorder.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

using ZQ::RCPtr;
using ZQTest::LRecordedProbe;

namespace {

struct Step {
    uint32_t count;
    uint32_t capacity;
};

enum class Route { SetCount, OneAtATime };

// Reaches each count either with one SetCount or by inserting and removing
// single elements at the front, checking the capacity at each step.
template <uint32_t kGrow, uint32_t kSlack>
void RunSteps(const std::vector<Step>& steps, Route route)
{
    ZQTest::ReleaseLog log;
    const RCPtr<LRecordedProbe> probe(new LRecordedProbe(&log, 7));
    ZQ::RCPtrArray<LRecordedProbe, kGrow, kSlack> array;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "count " << step.count);
        if (route == Route::SetCount) {
            EXPECT_EQ(array.SetCount(step.count), static_cast<int32_t>(step.count));
        } else {
            while (array.GetCount() < step.count) {
                array.InsertItem(0, probe);
                if (kGrow == 1 && kSlack == 0) {
                    ASSERT_EQ(array.GetCapacity(), array.GetCount());
                }
            }
            while (array.GetCount() > step.count) {
                RCPtr<LRecordedProbe> out;
                array.RemoveItem(0, out);
                if (kGrow == 1 && kSlack == 0) {
                    ASSERT_EQ(array.GetCapacity(), array.GetCount());
                }
            }
        }
        EXPECT_EQ(array.GetCount(), step.count);
        EXPECT_EQ(array.GetCapacity(), step.capacity);
        EXPECT_EQ(array.GetCapacity() % kGrow, 0u);
    }
    EXPECT_EQ(probe->GetReferenceCount(),
              1 + static_cast<int32_t>(route == Route::OneAtATime ? array.GetCount() : 0));
}

class PointerArrayGrowth : public testing::TestWithParam<Route> {};

}  // namespace

TEST_P(PointerArrayGrowth, ExactFitReallocatesOnEveryChange)
{
    RunSteps<1, 0>({{1, 1}, {5, 5}, {3, 3}, {4, 4}, {0, 0}}, GetParam());
}

TEST_P(PointerArrayGrowth, SixteenSlotStepsKeepAtMostSixteenSpare)
{
    RunSteps<16, 16>({{1, 16}, {16, 16}, {17, 32}, {40, 48}, {32, 48}, {31, 32}, {1, 16}, {0, 16}},
                     GetParam());
}

TEST_P(PointerArrayGrowth, QueueRingStepsOf256Slots)
{
    RunSteps<256, 256>({{1, 256}, {300, 512}, {256, 512}, {255, 256}, {10, 256}, {0, 256}}, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Routes, PointerArrayGrowth, testing::Values(Route::SetCount, Route::OneAtATime),
                         [](const testing::TestParamInfo<Route>& info) {
                             return info.param == Route::SetCount ? std::string("SetCount")
                                                                  : std::string("OneAtATime");
                         });

TEST(PointerArrayGrowthReserve, ReserveSurvivesOnlyWithinTheKeepWindow)
{
    // Exact fit gives a reserve back at once.
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 1, 0>(2, 10).GetCapacity()), 2u);
    // A reserve is taken in whole steps; sixteen spare slots may stay, more may not.
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 16, 16>(2, 10).GetCapacity()), 16u);
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 16, 16>(0, 16).GetCapacity()), 16u);
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 16, 16>(0, 17).GetCapacity()), 0u);
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 16, 16>(2, 40).GetCapacity()), 16u);
    EXPECT_EQ((ZQ::RCPtrArray<LRecordedProbe, 256, 256>(0, 256).GetCapacity()), 256u);
    const ZQ::RCPtrArray<LRecordedProbe, 256, 256> reserved(4, 200);
    EXPECT_EQ(reserved.GetCount(), 4u);
    EXPECT_EQ(reserved.GetAt(3).Get(), nullptr);
}
