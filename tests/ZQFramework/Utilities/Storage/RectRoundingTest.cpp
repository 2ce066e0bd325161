// Tests of the whole-pixel helpers of rectangles and points used by layout and drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "ZQFramework/Utilities/Graphics/AddRectToRegion.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

using namespace ZQ;

TEST(RectRoundingTest, RoundingIsHalfAwayFromZeroAndSaturatesTo32Bits)
{
    // Halves round away from zero, so 1.5 gives 2 and -1.5 gives -2. 2147483647.6 rounds to
    // 2147483648, which is past int32 and saturates to the maximum. -3e9 and 1e300 saturate
    // likewise, and NaN gives 0.
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {1.5, 2},
        {-1.5, -2},
        {0.49, 0},
        {-0.49, 0},
        {2147483647.4, 2147483647},
        {2147483647.6, std::numeric_limits<int32_t>::max()},
        {-3e9, std::numeric_limits<int32_t>::min()},
        {1e300, std::numeric_limits<int32_t>::max()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) {
        // The same rounding applies to a rectangle's position, its size and a point's coordinates.
        EXPECT_EQ(c.expected, (RectD{c.value, 0, 0, 0}.Round().x)) << c.value;
        EXPECT_EQ(c.expected, (RectD{0, 0, 0, c.value}.Round().height)) << c.value;
        EXPECT_EQ(c.expected, (PointD{0, c.value}.Round().y)) << c.value;
    }
}

TEST(RectRoundingTest, IntegerRectanglesWidenAndAnswerSizeAndContainment)
{
    // The rectangle covers x from -5 up to 14 and y from 10 up to 39. The right and bottom edges
    // at x = 15 and y = 40 are outside it.
    const RectL rect{-5, 10, 20, 30};
    EXPECT_EQ((RectD{-5, 10, 20, 30}), rect.ToDouble());
    EXPECT_EQ((PointL{20, 30}), rect.GetSize());
    EXPECT_TRUE(rect.ContainsPoint({-5, 10}));
    EXPECT_TRUE(rect.ContainsPoint({14, 39}));
    EXPECT_FALSE(rect.ContainsPoint({15, 20}));
    EXPECT_FALSE(rect.ContainsPoint({0, 40}));
}

TEST(RectRoundingTest, IntersectionCountsOnlyWhenWiderAndHigherThanEpsilon)
{
    RectD a{0, 0, 10, 10};
    // Intersect clips the rectangle in place: x from 5 to 10 and y from 2 to 5 give {5, 2, 5, 3}.
    EXPECT_TRUE(a.Intersect({5, 2, 10, 3}));
    EXPECT_EQ((RectD{5, 2, 5, 3}), a);
    RectD touching{0, 0, 10, 10};
    // Sharing only the edge at x = 10 leaves a width of 0, which does not count as an
    // intersection.
    EXPECT_FALSE(touching.Intersect({10, 0, 5, 5}));
    RectD sliver{0, 0, 10, 10};
    EXPECT_FALSE(sliver.Intersect({0, 0, 1e-17, 5}));
}

TEST(RectRoundingTest, AddRectToRegionRoundsCornersAndSaturates)
{
    RectList region;
    // The edges come from rounding the corners, not the size. The left is round(1.5) = 2, the top
    // is round(2.4) = 2, the right is round(1.5 + 10.4) = 12 and the bottom is round(2.4 + 3.6) =
    // 6.
    AddRectToRegion(region, {1.5, 2.4, 10.4, 3.6});
    AddRectToRegion(region, {100, 100, 1e30, 1});
    std::vector<RectEdges> edges(region.begin(), region.end());
    ASSERT_EQ(2u, edges.size());
    // The rectangle added last comes first in the region. Its right edge, 100 + 1e30, saturates to
    // the int32 maximum.
    EXPECT_EQ((RectEdges{100, 100, std::numeric_limits<int32_t>::max(), 101}), edges[0]);
    EXPECT_EQ((RectEdges{2, 2, 12, 6}), edges[1]);
}
