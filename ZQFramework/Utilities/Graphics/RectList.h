// ZQ::RectList: an update or clip region as a list of integer rectangles that do not overlap.
#pragma once

#include <cstdint>
#include <iterator>

#include "ZQFramework/Utilities/Graphics/RectListNode.h"

namespace ZQ {

// Nodes come from the process-wide RectListNodePool. Lists push at the head, so the newest
// rectangle comes first. Used on the user-interface thread; only the pool is shared.
class RectList {
public:
    class ConstIterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = RectEdges;
        using difference_type = std::ptrdiff_t;
        using pointer = const RectEdges*;
        using reference = const RectEdges&;

        explicit ConstIterator(const RectListNode* node = nullptr) : mNode(node) {}
        reference operator*() const { return mNode->rect; }
        pointer operator->() const { return &mNode->rect; }
        ConstIterator& operator++()
        {
            mNode = mNode->next;
            return *this;
        }
        ConstIterator operator++(int)
        {
            ConstIterator before = *this;
            mNode = mNode->next;
            return before;
        }
        bool operator==(const ConstIterator&) const = default;

    private:
        const RectListNode* mNode;
    };

    RectList() = default;
    // A copy keeps the other list's order.
    RectList(const RectList& other);
    RectList(RectList&& other) noexcept;
    RectList& operator=(const RectList& other);
    RectList& operator=(RectList&& other) noexcept;
    ~RectList() { Clear(); }

    // Ignores an empty rectangle; otherwise takes what the list already covers out of the list and
    // pushes the whole rectangle at the head.
    void AddRect(const RectEdges& rect);
    // Splits every node overlapping the rectangle into the parts above, below, left and right of it
    // (pushed at the head in that order); the overlapping part goes to the head of cutOut, or back to
    // the pool without one. Subtracting an empty rectangle changes nothing.
    void SubtractRect(const RectEdges& rect, RectList* cutOut = nullptr);
    // SubtractRect for every rectangle of the other list in its order.
    void SubtractRects(const RectList& other, RectList* cutOut = nullptr);
    // Keeps only the pieces that lie inside the other list.
    void Intersect(const RectList& other);
    // Whether the rectangle (x, y, width, height) moved by (dx, dy), limited to 0..2147483647 and
    // rounded half away from zero, overlaps any node.
    bool Intersects(double x, double y, double width, double height, double dx = 0, double dy = 0) const;
    void Offset(int32_t dx, int32_t dy);
    // Pushes a copy of every rectangle of the other list at the head, without an overlap test.
    void AppendCopy(const RectList& other);
    // The smallest rectangle holding every node; false and (0, 0, 0, 0) for an empty list.
    bool GetBounds(RectEdges& bounds) const;
    uint32_t GetCount() const;
    bool IsEmpty() const { return mHead == nullptr; }
    void Clear();
    // Rewrites the list into bands of rectangles covering the same pixels, merging neighbours; when
    // that would take more rectangles than the list holds, the list stays as it is.
    void Coalesce();

    const RectListNode* GetHead() const { return mHead; }
    ConstIterator begin() const { return ConstIterator(mHead); }
    ConstIterator end() const { return ConstIterator(); }

private:
    void PushHead(const RectEdges& rect);
    // Appends copies of the other list's rectangles at the tail, keeping their order.
    void AppendInOrder(const RectList& other);

    RectListNode* mHead = nullptr;
};

}  // namespace ZQ
