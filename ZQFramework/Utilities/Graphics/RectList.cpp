// The update-region rectangle list: adding, subtracting, intersecting and tidying rectangles.
#include "ZQFramework/Utilities/Graphics/RectList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "ZQFramework/Utilities/Graphics/RectListNodePool.h"

namespace ZQ {

namespace {

// Adds in 64 bits and clamps, so INT32_MAX - 10 plus 20 gives INT32_MAX instead of wrapping to a
// negative edge.
int32_t AddSaturated(int32_t value, int32_t delta)
{
    const int64_t sum = static_cast<int64_t>(value) + delta;
    return static_cast<int32_t>(
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Coalesce step 2: cuts every rectangle at each top or bottom of the list that lies strictly inside
// it, so that rectangles with equal tops have equal bottoms and bands never overlap vertically.
std::vector<RectEdges> CutIntoBands(const std::vector<RectEdges>& sorted)
{
    // Every top and bottom of the list, sorted and deduplicated; these are the cut lines.
    std::vector<int32_t> lines;
    lines.reserve(sorted.size() * 2);
    for (const RectEdges& r : sorted) {
        lines.push_back(r.top);
        lines.push_back(r.bottom);
    }
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

    std::vector<RectEdges> banded;
    banded.reserve(sorted.size());
    for (const RectEdges& r : sorted) {
        int32_t top = r.top;
        for (auto line = std::upper_bound(lines.begin(), lines.end(), r.top);
             line != lines.end() && *line < r.bottom; ++line) {
            banded.push_back({r.left, top, r.right, *line});
            top = *line;
        }
        banded.push_back({r.left, top, r.right, r.bottom});
    }
    // Stable, so pieces with equal tops keep the order they had in the input.
    std::stable_sort(banded.begin(), banded.end(),
                     [](const RectEdges& a, const RectEdges& b) { return a.top < b.top; });
    return banded;
}

// Coalesce step 3: within each band, ordered by left, neighbours that touch become one rectangle.
std::vector<RectEdges> MergeWithinBands(const std::vector<RectEdges>& banded)
{
    std::vector<RectEdges> merged;
    merged.reserve(banded.size());
    size_t start = 0;
    // Since banded is sorted by top, each band is one contiguous run of equal tops.
    while (start < banded.size()) {
        size_t end = start;
        while (end < banded.size() && banded[end].top == banded[start].top)
            ++end;
        std::vector<RectEdges> band(banded.begin() + static_cast<std::ptrdiff_t>(start),
                                    banded.begin() + static_cast<std::ptrdiff_t>(end));
        std::stable_sort(band.begin(), band.end(),
                         [](const RectEdges& a, const RectEdges& b) { return a.left < b.left; });
        for (const RectEdges& r : band) {
            // Only exact touching merges: {0, 0, 5, 5} and {5, 0, 9, 5} become {0, 0, 9, 5}, while
            // a gap or an overlap leaves both rectangles.
            if (!merged.empty() && merged.back().top == r.top && merged.back().right == r.left)
                merged.back().right = r.right;
            else
                merged.push_back(r);
        }
        start = end;
    }
    return merged;
}

// Coalesce step 4: a rectangle of one band and one of the next band with the same left and right,
// the upper's bottom being the lower's top, become the lower one stretched up.
std::vector<RectEdges> MergeAcrossBands(std::vector<RectEdges> rects)
{
    // A band is the half-open index range [start, end) of rectangles sharing top.
    struct Band {
        size_t start;
        size_t end;
        int32_t top;
    };
    std::vector<Band> bands;
    for (size_t i = 0; i < rects.size(); ++i) {
        if (bands.empty() || rects[i].top != bands.back().top)
            bands.push_back({i, i, rects[i].top});
        bands.back().end = i + 1;
    }
    std::vector<bool> removed(rects.size(), false);
    // A stretched lower rectangle keeps its bottom, so it can in turn match the band below it.
    // Three equal-width stacked rectangles therefore collapse into one.
    for (size_t b = 0; b + 1 < bands.size(); ++b) {
        const Band& lower = bands[b + 1];
        for (size_t u = bands[b].start; u < bands[b].end; ++u) {
            if (removed[u] || rects[u].bottom != lower.top)
                continue;
            for (size_t l = lower.start; l < lower.end; ++l) {
                if (rects[l].left == rects[u].left && rects[l].right == rects[u].right) {
                    rects[l].top = rects[u].top;
                    removed[u] = true;
                    // Each upper rectangle joins at most one lower rectangle.
                    break;
                }
            }
        }
    }
    std::vector<RectEdges> kept;
    kept.reserve(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) {
        if (!removed[i])
            kept.push_back(rects[i]);
    }
    return kept;
}

}  // namespace

// If the pool fails part way, the nodes already taken are returned before rethrowing, so nothing
// leaks.
RectList::RectList(const RectList& other)
{
    try {
        AppendInOrder(other);
    } catch (...) {
        Clear();
        throw;
    }
}

// Takes the whole chain; other is left empty.
RectList::RectList(RectList&& other) noexcept : mHead(std::exchange(other.mHead, nullptr))
{
}

RectList& RectList::operator=(const RectList& other)
{
    if (this != &other) {
        // The copy is built first, so a failed allocation leaves *this unchanged.
        RectList copy(other);
        *this = std::move(copy);
    }
    return *this;
}

RectList& RectList::operator=(RectList&& other) noexcept
{
    if (this != &other) {
        Clear();
        mHead = std::exchange(other.mHead, nullptr);
    }
    return *this;
}

void RectList::AppendInOrder(const RectList& other)
{
    // Walks to the current end, then appends other's rectangles in their own order.
    RectListNode** tail = &mHead;
    while (*tail)
        tail = &(*tail)->next;
    for (const RectEdges& rect : other) {
        RectListNode* node = RectListNodePool::Get().Allocate();
        node->rect = rect;
        *tail = node;
        tail = &node->next;
    }
}

void RectList::PushHead(const RectEdges& rect)
{
    RectListNode* node = RectListNodePool::Get().Allocate();
    node->rect = rect;
    node->next = mHead;
    mHead = node;
}

// Subtracting first keeps the list from overlapping the new rectangle. For the list {0, 0, 10,
// 10}, adding {5, 0, 15, 10} leaves {0, 0, 5, 10} followed by the new rectangle at the head.
void RectList::AddRect(const RectEdges& rect)
{
    if (rect.IsEmpty())
        return;
    SubtractRect(rect);
    PushHead(rect);
}

void RectList::SubtractRect(const RectEdges& rect, RectList* cutOut)
{
    if (rect.IsEmpty())
        return;
    RectListNodePool& pool = RectListNodePool::Get();
    // New pieces gather in their own chain, in push order, so the walk never meets them; the chain
    // goes in front of the list at the end, as if each had been pushed at the head.
    RectListNode* pushedHead = nullptr;
    RectListNode* pushedTail = nullptr;
    auto push = [&](const RectEdges& piece) {
        RectListNode* node = pool.Allocate();
        node->rect = piece;
        node->next = pushedHead;
        if (!pushedTail)
            pushedTail = node;
        pushedHead = node;
    };
    auto splice = [&] {
        if (pushedHead) {
            pushedTail->next = mHead;
            mHead = pushedHead;
        }
    };
    try {
        RectListNode** link = &mHead;
        while (*link) {
            RectListNode* node = *link;
            if (!node->rect.Overlaps(rect)) {
                link = &node->next;
                continue;
            }
            // Splits the node into up to four pieces: full-width strips above and below, then left
            // and right strips over the middle rows only. For n {0, 0, 10, 10} and rect {3, 4, 6,
            // 20}: {0, 0, 10, 4}, {0, 4, 3, 10}, {6, 4, 10, 10}, and the node keeps {3, 4, 6, 10}.
            const RectEdges n = node->rect;
            const int32_t midTop = std::max(n.top, rect.top);
            const int32_t midBottom = std::min(n.bottom, rect.bottom);
            if (n.top < rect.top)
                push({n.left, n.top, n.right, rect.top});
            if (rect.bottom < n.bottom)
                push({n.left, rect.bottom, n.right, n.bottom});
            if (n.left < rect.left)
                push({n.left, midTop, rect.left, midBottom});
            if (rect.right < n.right)
                push({rect.right, midTop, n.right, midBottom});
            // The node is reused for the overlap and unlinked. link is not advanced, because it
            // now points at the following node.
            node->rect = {std::max(n.left, rect.left), midTop, std::min(n.right, rect.right), midBottom};
            *link = node->next;
            // The overlaps collect at cutOut's head, so they come out in reverse order of finding.
            if (cutOut) {
                node->next = cutOut->mHead;
                cutOut->mHead = node;
            } else {
                pool.Release(node);
            }
        }
    } catch (...) {
        // Out of memory part way: the list keeps every piece split so far and stays free of overlaps.
        splice();
        throw;
    }
    splice();
}

void RectList::SubtractRects(const RectList& other, RectList* cutOut)
{
    // Subtracting a list from itself, or into itself, would walk a chain while it changes; a copy
    // is walked instead.
    if (&other == this || &other == cutOut) {
        const RectList copy(other);
        SubtractRects(copy, cutOut);
        return;
    }
    for (const RectEdges& rect : other)
        SubtractRect(rect, cutOut);
}

void RectList::Intersect(const RectList& other)
{
    if (&other == this)
        return;
    // Only the overlapping parts move into inside; what is left of this list is freed when inside
    // is move-assigned over it.
    RectList inside;
    SubtractRects(other, &inside);
    *this = std::move(inside);
}

bool RectList::Intersects(double x, double y, double width, double height, double dx, double dy) const
{
    // INT32_MAX, so the rounded edges below always fit int32_t.
    constexpr double kLimit = 2147483647.0;
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    double left = x + dx;
    double top = y + dy;
    double right = left + width;
    double bottom = top + height;
    // Clamps to the non-negative range: x = -5 with width 10 becomes left 0, right 5.
    left = std::max(left, 0.0);
    top = std::max(top, 0.0);
    right = std::min(right, kLimit);
    bottom = std::min(bottom, kLimit);
    // Written so that a NaN answers false as well.
    if (!(right - left > kEpsilon) || !(bottom - top > kEpsilon))
        return false;
    // Edges round to the nearest integer: 0.4 becomes 0 and 10.6 becomes 11.
    const RectEdges probe{static_cast<int32_t>(std::round(left)), static_cast<int32_t>(std::round(top)),
                          static_cast<int32_t>(std::round(right)), static_cast<int32_t>(std::round(bottom))};
    for (const RectEdges& rect : *this) {
        if (rect.Overlaps(probe))
            return true;
    }
    return false;
}

void RectList::Offset(int32_t dx, int32_t dy)
{
    if (dx == 0 && dy == 0)
        return;
    for (RectListNode* node = mHead; node; node = node->next) {
        node->rect.left = AddSaturated(node->rect.left, dx);
        node->rect.right = AddSaturated(node->rect.right, dx);
        node->rect.top = AddSaturated(node->rect.top, dy);
        node->rect.bottom = AddSaturated(node->rect.bottom, dy);
    }
}

void RectList::AppendCopy(const RectList& other)
{
    // Appending a list to itself walks a copy, so only the original rectangles are added.
    if (&other == this) {
        const RectList copy(other);
        AppendCopy(copy);
        return;
    }
    // Each rectangle goes to the head, so the appended ones end up in reverse order, and overlaps
    // are not removed.
    for (const RectEdges& rect : other)
        PushHead(rect);
}

bool RectList::GetBounds(RectEdges& bounds) const
{
    if (!mHead) {
        bounds = RectEdges{};
        return false;
    }
    // Seeding with a real rectangle stops a default value such as 0 from widening the bounds.
    bounds = mHead->rect;
    for (const RectEdges& rect : *this) {
        bounds.left = std::min(bounds.left, rect.left);
        bounds.top = std::min(bounds.top, rect.top);
        bounds.right = std::max(bounds.right, rect.right);
        bounds.bottom = std::max(bounds.bottom, rect.bottom);
    }
    return true;
}

uint32_t RectList::GetCount() const
{
    uint32_t count = 0;
    for (const RectListNode* node = mHead; node; node = node->next)
        ++count;
    return count;
}

void RectList::Clear()
{
    // Nodes go back to the pool for reuse.
    RectListNodePool& pool = RectListNodePool::Get();
    while (mHead) {
        RectListNode* node = mHead;
        mHead = node->next;
        pool.Release(node);
    }
}

void RectList::Coalesce()
{
    std::vector<RectEdges> rects;
    for (const RectEdges& rect : *this)
        rects.push_back(rect);
    if (rects.size() < 2)
        return;
    // Step 1: by top; a stable sort orders equal tops as the neighbour swaps of a bubble sort would.
    std::stable_sort(rects.begin(), rects.end(),
                     [](const RectEdges& a, const RectEdges& b) { return a.top < b.top; });
    // Bands are cut, then merged sideways, then merged downwards.
    const std::vector<RectEdges> result = MergeAcrossBands(MergeWithinBands(CutIntoBands(rects)));
    // Banding can cut more than the merges win back (an L shape); such a list stays as it was.
    if (result.size() > rects.size())
        return;
    // result is no longer than the list here, so the existing nodes are overwritten in order and
    // no allocation can fail.
    RectListNode** link = &mHead;
    for (const RectEdges& rect : result) {
        (*link)->rect = rect;
        link = &(*link)->next;
    }
    // Detaches the nodes past the last result and returns them to the pool.
    RectListNode* surplus = std::exchange(*link, nullptr);
    RectListNodePool& pool = RectListNodePool::Get();
    while (surplus) {
        RectListNode* node = surplus;
        surplus = node->next;
        pool.Release(node);
    }
}

}  // namespace ZQ
