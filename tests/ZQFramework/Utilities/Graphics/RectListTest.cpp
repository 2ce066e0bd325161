// The update-region rectangle list: the documented cases, node order, and a pixel-grid model.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Graphics/RectListNodePool.h"

using ZQ::RectEdges;
using ZQ::RectList;

namespace {

// Copies the nodes in iteration order, head first, so tests can compare order as well as contents.
std::vector<RectEdges> Nodes(const RectList& list)
{
    return std::vector<RectEdges>(list.begin(), list.end());
}

// Adds in argument order. Because AddRect puts the newest rectangle at the head, non-overlapping
// arguments come back reversed: ListOf({A, B}) iterates B, A.
RectList ListOf(std::initializer_list<RectEdges> rects)
{
    RectList list;
    for (const RectEdges& rect : rects)
        list.AddRect(rect);
    return list;
}

using Pixels = std::set<std::pair<int32_t, int32_t>>;

// Treats edges as half-open, covering x in [left, right) and y in [top, bottom). {0,0,2,2} gives 4
// pixels, and any rect with right <= left or bottom <= top gives none.
Pixels PixelsOf(const RectEdges& rect)
{
    Pixels pixels;
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x)
            pixels.insert({x, y});
    }
    return pixels;
}

// Takes the union over nodes, which hides overlaps between nodes; WellFormed checks for those
// separately.
Pixels PixelsOf(const RectList& list)
{
    Pixels pixels;
    for (const RectEdges& rect : list) {
        const Pixels part = PixelsOf(rect);
        pixels.insert(part.begin(), part.end());
    }
    return pixels;
}

Pixels Minus(const Pixels& a, const Pixels& b)
{
    Pixels result;
    for (const auto& pixel : a) {
        if (!b.count(pixel))
            result.insert(pixel);
    }
    return result;
}

Pixels Meet(const Pixels& a, const Pixels& b)
{
    Pixels result;
    for (const auto& pixel : a) {
        if (b.count(pixel))
            result.insert(pixel);
    }
    return result;
}

// No node is empty and no two nodes overlap.
::testing::AssertionResult WellFormed(const RectList& list)
{
    // Compares every pair of nodes, quadratic in the count, which is fine for the small lists used
    // here.
    const std::vector<RectEdges> nodes = Nodes(list);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].IsEmpty())
            return ::testing::AssertionFailure() << "node " << i << " is empty";
        for (size_t j = i + 1; j < nodes.size(); ++j) {
            if (nodes[i].Overlaps(nodes[j]))
                return ::testing::AssertionFailure() << "nodes " << i << " and " << j << " overlap";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(RectList, AddRectSplitsTheOlderRectangleAndKeepsTheNewestWholeAtTheHead)
{
    // The older 10×10 is split around the newer one, so the union is 100 + 100 − 25 = 175 pixels
    // and the newer rectangle stays intact at the head.
    RectList list = ListOf({{0, 0, 10, 10}, {5, 5, 15, 15}});
    const std::vector<RectEdges> nodes = Nodes(list);
    ASSERT_FALSE(nodes.empty());
    EXPECT_EQ(nodes.front(), (RectEdges{5, 5, 15, 15}));
    EXPECT_TRUE(WellFormed(list));
    Pixels expected = PixelsOf(RectEdges{0, 0, 10, 10});
    const Pixels second = PixelsOf(RectEdges{5, 5, 15, 15});
    expected.insert(second.begin(), second.end());
    EXPECT_EQ(PixelsOf(list), expected);
}

TEST(RectList, AddRectIgnoresEmptyRectangles)
{
    RectList list = ListOf({{0, 0, 10, 10}});
    // The list must still be the single original node, with no empty nodes added.
    list.AddRect({3, 0, 3, 20});   // right equal to left
    list.AddRect({0, 4, 20, 2});   // bottom above top
    list.AddRect({12, 0, 11, 5});  // right below left
    EXPECT_EQ(Nodes(list), (std::vector<RectEdges>{{0, 0, 10, 10}}));
}

TEST(RectList, SubtractRectPushesAboveBelowLeftRightInThatOrder)
{
    // Trace: cutting the centre 2..4 from 0..6 leaves above {0,0,6,2}, below {0,4,6,6}, left
    // {0,2,2,4} and right {4,2,6,4}. Each is pushed at the head, so iteration shows them reversed.
    RectList list = ListOf({{0, 0, 6, 6}});
    list.SubtractRect({2, 2, 4, 4});
    EXPECT_EQ(Nodes(list), (std::vector<RectEdges>{{4, 2, 6, 4}, {0, 2, 2, 4}, {0, 4, 6, 6}, {0, 0, 6, 2}}));
}

TEST(RectList, SubtractRectMovesTheOverlapToTheCutOutList)
{
    // The cut covers x 2..8 but the first node ends at 6, so its overlap {2,2,6,4} goes to the
    // head of cut ahead of cut's own node. The first node leaves above, below and left pieces and
    // no right piece, and {10,0,12,2} is untouched, for 4 nodes.
    RectList list = ListOf({{0, 0, 6, 6}, {10, 0, 12, 2}});
    RectList cut = ListOf({{20, 20, 21, 21}});
    list.SubtractRect({2, 2, 8, 4}, &cut);
    EXPECT_EQ(Nodes(cut), (std::vector<RectEdges>{{2, 2, 6, 4}, {20, 20, 21, 21}}));
    EXPECT_EQ(list.GetCount(), 4u);
    EXPECT_TRUE(WellFormed(list));
}

TEST(RectList, SubtractingAnEmptyRectangleChangesNothing)
{
    RectList list = ListOf({{0, 0, 10, 10}});
    RectList cut;
    // A zero-width cut must neither split the node nor put anything into the cut-out list.
    list.SubtractRect({5, 0, 5, 10}, &cut);
    EXPECT_EQ(Nodes(list), (std::vector<RectEdges>{{0, 0, 10, 10}}));
    EXPECT_TRUE(cut.IsEmpty());
}

TEST(RectList, TouchingEdgesDoNotOverlap)
{
    struct Case {
        RectEdges a;
        RectEdges b;
        bool overlap;
    };
    // Shared edges do not overlap under half-open edges; containment counts as overlap in either
    // argument order.
    const Case cases[] = {
        {{0, 0, 5, 5}, {5, 0, 10, 5}, false}, {{0, 0, 5, 5}, {0, 5, 5, 10}, false},
        {{0, 0, 5, 5}, {4, 4, 10, 10}, true}, {{4, 4, 10, 10}, {0, 0, 5, 5}, true},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true}, {{2, 2, 3, 3}, {0, 0, 10, 10}, true},
        {{0, 0, 5, 5}, {6, 6, 7, 7}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.a.Overlaps(c.b), c.overlap)
            << c.a.left << "," << c.a.top << " / " << c.b.left << "," << c.b.top;
}

TEST(RectList, IntersectKeepsOnlyThePiecesInsideTheOtherList)
{
    RectList list = ListOf({{0, 0, 10, 10}});
    const RectList other = ListOf({{5, 5, 15, 15}, {-5, -5, 2, 2}});
    // The result is the two pieces {5,5,10,10} and {0,0,2,2}. Intersecting the list with itself
    // afterwards checks that aliasing the argument leaves coverage unchanged.
    list.Intersect(other);
    EXPECT_TRUE(WellFormed(list));
    Pixels expected = PixelsOf(RectEdges{5, 5, 10, 10});
    const Pixels corner = PixelsOf(RectEdges{0, 0, 2, 2});
    expected.insert(corner.begin(), corner.end());
    EXPECT_EQ(PixelsOf(list), expected);
    list.Intersect(list);
    EXPECT_EQ(PixelsOf(list), expected);
}

TEST(RectList, IntersectsClampsToThePositiveRangeAndRefusesEmptyExtents)
{
    const RectList list = ListOf({{0, 0, 4, 4}, {100, 100, 110, 110}});
    struct Case {
        double x, y, width, height, dx, dy;
        bool expected;
    };
    // Each row gives x, y, width and height as doubles plus a shift dx, dy added to the probe,
    // against nodes 0..4 and 100..110.
    const Case cases[] = {
        {-5, 0, 10, 2, 0, 0, true},        // tests 0..5
        {-5, 0, 0, 2, 0, 0, false},        // width 0: false at once
        {-5, 0, 5, 2, 0, 0, false},        // clamped to nothing
        {2, 2, 1, 1, 0, 0, true},          // inside
        {4, 0, 3, 3, 0, 0, false},         // touching the right edge
        {0, 0, 2, 2, 98, 98, false},       // moved to 98..100: touches only
        {0, 0, 2, 2, 99, 99, true},        // moved onto the second node
        {3.4, 3.4, 0.2, 0.2, 0, 0, true},  // rounds to 3..4
        {90, 90, 1e12, 1e12, 0, 0, true},  // right and bottom clamped
        {1e12, 0, 5, 5, 0, 0, false},      // left beyond the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(list.Intersects(c.x, c.y, c.width, c.height, c.dx, c.dy), c.expected)
            << c.x << "," << c.y << " " << c.width << "x" << c.height << " +" << c.dx << "," << c.dy;
}

TEST(RectList, OffsetMovesEveryNodeAndSaturatesAtTheRange)
{
    RectList list = ListOf({{0, 0, 2, 2}, {5, 5, 6, 7}});
    // The second node added is the head: {5,5,6,7} moved by (3,−1) gives {8,4,9,6}.
    list.Offset(3, -1);
    EXPECT_EQ(Nodes(list), (std::vector<RectEdges>{{8, 4, 9, 6}, {3, -1, 5, 1}}));
    // Adding INT32_MAX to right 9 would overflow; the edge must saturate at INT32_MAX instead.
    list.Offset(INT32_MAX, 0);
    EXPECT_EQ(Nodes(list).front().right, INT32_MAX);
}

TEST(RectList, AppendCopyPushesInTheOtherListsOrderWithoutOverlapTest)
{
    RectList list = ListOf({{0, 0, 10, 10}});
    const RectList other = ListOf({{5, 5, 6, 6}, {20, 20, 21, 21}});  // head (20..), then (5..)
    // other iterates {20,...} then {5,...}. Each is pushed at the head in that order, leaving 5,
    // 20, then the original. {5,5,6,6} stays even though it lies inside {0,0,10,10}.
    list.AppendCopy(other);
    EXPECT_EQ(Nodes(list), (std::vector<RectEdges>{{5, 5, 6, 6}, {20, 20, 21, 21}, {0, 0, 10, 10}}));
}

TEST(RectList, GetBoundsOfAnEmptyListIsFalseWithZeroes)
{
    RectList list;
    RectEdges bounds{1, 2, 3, 4};
    // An empty list returns false and overwrites the output with zeroes rather than leaving the
    // old values.
    EXPECT_FALSE(list.GetBounds(bounds));
    EXPECT_EQ(bounds, (RectEdges{0, 0, 0, 0}));
    list = ListOf({{3, 4, 5, 6}, {-2, 10, 0, 12}});
    EXPECT_TRUE(list.GetBounds(bounds));
    // The bounds take the minimum left and top and the maximum right and bottom: left min(3,−2) =
    // −2, top 4, right 5, bottom 12.
    EXPECT_EQ(bounds, (RectEdges{-2, 4, 5, 12}));
}

TEST(RectList, CopiesKeepTheOrderAndMovesEmptyTheSource)
{
    RectList list = ListOf({{0, 0, 1, 1}, {2, 0, 3, 1}, {4, 0, 5, 1}});
    // A copy keeps node order, and moving leaves the source with no nodes.
    const RectList copy(list);
    EXPECT_EQ(Nodes(copy), Nodes(list));
    RectList moved(std::move(list));
    EXPECT_TRUE(list.IsEmpty());  // NOLINT(bugprone-use-after-move): a moved list is empty
    EXPECT_EQ(Nodes(moved), Nodes(copy));
}

TEST(RectList, CoalesceMergesTouchingNeighbours)
{
    struct Case {
        std::vector<RectEdges> input;
        std::vector<RectEdges> expected;
    };
    // Each case adds the input rectangles in order and compares the exact node order after
    // Coalesce. The last case shows the result is sorted by top, then left.
    const Case cases[] = {
        {{{0, 0, 5, 10}, {5, 0, 10, 10}}, {{0, 0, 10, 10}}},
        {{{0, 0, 10, 5}, {0, 5, 10, 10}}, {{0, 0, 10, 10}}},
        // Four quarters become one.
        {{{0, 0, 5, 5}, {5, 0, 10, 5}, {0, 5, 5, 10}, {5, 5, 10, 10}}, {{0, 0, 10, 10}}},
        // A column of three bands.
        {{{0, 0, 4, 2}, {0, 2, 4, 4}, {0, 4, 4, 6}}, {{0, 0, 4, 6}}},
        // Nothing touches: sorted by top, then by left.
        {{{8, 8, 9, 9}, {0, 0, 1, 1}, {4, 0, 5, 1}}, {{0, 0, 1, 1}, {4, 0, 5, 1}, {8, 8, 9, 9}}},
    };
    for (const Case& c : cases) {
        RectList list;
        for (const RectEdges& rect : c.input)
            list.AddRect(rect);
        list.Coalesce();
        EXPECT_EQ(Nodes(list), c.expected);
    }
}

TEST(RectList, CoalesceLeavesAListThatBandingWouldEnlarge)
{
    // An L shape: bands would need three rectangles for what two cover.
    RectList list = ListOf({{0, 0, 10, 10}, {10, 5, 20, 15}});
    // Coalesce must leave both nodes and their order as they were, since banding would raise the
    // count from 2 to 3.
    const std::vector<RectEdges> before = Nodes(list);
    list.Coalesce();
    EXPECT_EQ(Nodes(list), before);
}

TEST(RectList, CoalesceCutsBandsSoEqualTopsHaveEqualBottoms)
{
    // Two rectangles side by side with different heights, not touching: the taller is cut.
    RectList list = ListOf({{0, 0, 2, 10}, {5, 0, 7, 4}, {5, 4, 7, 10}});
    // Only coverage, no overlap and at most 3 nodes are checked here; the exact split is left
    // open.
    list.Coalesce();
    EXPECT_TRUE(WellFormed(list));
    EXPECT_LE(list.GetCount(), 3u);
    Pixels expected = PixelsOf(RectEdges{0, 0, 2, 10});
    const Pixels right = PixelsOf(RectEdges{5, 0, 7, 10});
    expected.insert(right.begin(), right.end());
    EXPECT_EQ(PixelsOf(list), expected);
}

// Every operation against a pixel model: coverage as the operation defines it, nodes never
// overlapping, Coalesce never raising the count.
class RectListModel : public ::testing::TestWithParam<uint32_t> {};

TEST_P(RectListModel, OperationsKeepTheCoverageOfThePixelModel)
{
    // Each seed gives a fixed, repeatable run of 300 random steps. Operations 0 and 1 both add, so
    // adding is twice as likely as each other operation.
    std::mt19937 random(GetParam());
    auto coordinate = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    auto randomRect = [&] {
        const int32_t left = coordinate(0, 30);
        // A width or height drawn as −1 or 0 makes the rect empty, which exercises the empty-input
        // paths.
        const int32_t top = coordinate(0, 30);
        // Now and then an empty one.
        return RectEdges{left, top, left + coordinate(-1, 12), top + coordinate(-1, 12)};
    };
    // Builds 0 to 4 rectangles and adds only the non-empty ones to the given pixel set, because
    // AddRect ignores empty ones.
    auto randomList = [&](Pixels& pixels) {
        RectList list;
        for (int i = coordinate(0, 4); i > 0; --i) {
            const RectEdges rect = randomRect();
            list.AddRect(rect);
            if (!rect.IsEmpty()) {
                const Pixels part = PixelsOf(rect);
                pixels.insert(part.begin(), part.end());
            }
        }
        return list;
    };

    RectList list;
    Pixels model;
    for (int step = 0; step < 300; ++step) {
        const int operation = coordinate(0, 6);
        if (operation <= 1) {
            const RectEdges rect = randomRect();
            list.AddRect(rect);
            if (!rect.IsEmpty()) {
                const Pixels part = PixelsOf(rect);
                model.insert(part.begin(), part.end());
            }
        } else if (operation == 2) {
            const RectEdges rect = randomRect();
            RectList cut;
            list.SubtractRect(rect, &cut);
            // The cut-out list must hold exactly the pixels that were in both the old model and
            // the rectangle.
            const Pixels removed = rect.IsEmpty() ? Pixels{} : PixelsOf(rect);
            EXPECT_EQ(PixelsOf(cut), Meet(model, removed)) << "step " << step;
            EXPECT_TRUE(WellFormed(cut));
            model = Minus(model, removed);
        } else if (operation == 3) {
            Pixels otherPixels;
            const RectList other = randomList(otherPixels);
            list.SubtractRects(other);
            model = Minus(model, otherPixels);
        } else if (operation == 4) {
            Pixels otherPixels;
            const RectList other = randomList(otherPixels);
            // Keep the list from draining away too quickly: intersect with a large area as well.
            RectList wide = ListOf({{0, 0, 44, 30}});
            // wide is built with AppendCopy, which does no overlap test, so its nodes may overlap.
            // The model therefore uses the union of wide's pixels rather than otherPixels alone.
            wide.AppendCopy(other);
            otherPixels = PixelsOf(wide);
            list.Intersect(wide);
            model = Meet(model, otherPixels);
        } else if (operation == 5) {
            const int32_t dx = coordinate(-3, 3);
            const int32_t dy = coordinate(-3, 3);
            list.Offset(dx, dy);
            Pixels moved;
            for (const auto& [x, y] : model)
                moved.insert({x + dx, y + dy});
            model = moved;
        } else {
            // Coverage after Coalesce is checked by the common assertion below; this only checks
            // the count does not rise.
            const uint32_t before = list.GetCount();
            list.Coalesce();
            EXPECT_LE(list.GetCount(), before) << "step " << step;
        }
        // The check is fatal so a seed stops at its first divergence rather than piling later
        // steps on a wrong list.
        ASSERT_EQ(PixelsOf(list), model) << "step " << step << " operation " << operation;
        ASSERT_TRUE(WellFormed(list)) << "step " << step << " operation " << operation;

        // Intersects agrees with the model for a whole-pixel probe inside the positive range.
        const RectEdges probe = randomRect();
        // The probe has whole-number edges and no shift, so no rounding or clamping is involved;
        // Intersects must be true exactly when the probe shares a pixel with the model.
        if (!probe.IsEmpty()) {
            const bool expected = !Meet(model, PixelsOf(probe)).empty();
            EXPECT_EQ(
                list.Intersects(probe.left, probe.top, probe.right - probe.left, probe.bottom - probe.top),
                expected)
                << "step " << step;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RectListModel, ::testing::Values(1u, 7u, 42u, 2024u, 99991u));

TEST(RectList, ListsReturnEveryNodeToThePool)
{
    // Every list takes its nodes from the one shared pool, so in-use is compared against its value
    // before the block. Copying, coalescing and intersecting must all release their nodes once the
    // lists are destroyed.
    const uint32_t before = ZQ::RectListNodePool::Get().GetInUseCount();
    {
        RectList list = ListOf({{0, 0, 10, 10}, {5, 5, 15, 15}, {20, 0, 30, 4}});
        RectList other(list);
        other.Coalesce();
        list.Intersect(other);
        EXPECT_GT(ZQ::RectListNodePool::Get().GetInUseCount(), before);
    }
    EXPECT_EQ(ZQ::RectListNodePool::Get().GetInUseCount(), before);
}
