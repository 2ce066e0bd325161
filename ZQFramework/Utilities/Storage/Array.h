// A value array over a standard vector, behind the array interface.
#pragma once

#include <stdexcept>
#include <type_traits>
#include <vector>

#include "ZQFramework/Utilities/Storage/Iterable.h"

namespace ZQ {

// Holds values in a std::vector. GetAt throws std::out_of_range on a bad index, while the insert
// and remove calls return E_INVALIDARG; on success they return the new count, except InsertItem,
// which returns the index it inserted at.
template <class T>
class Array : public IArray<T> {
    // GetData must hand out a contiguous T*, which the bit-packed std::vector<bool> cannot give.
    static_assert(!std::is_same_v<T, bool>, "vector<bool> has no contiguous storage");

public:
    Array() = default;
    Array(const Array&) = default;
    Array& operator=(const Array&) = default;
    explicit Array(const IIterable<T>& source)
    {
        (void)SetCount(0);
        (void)this->AppendItems(source);
    }
    virtual ~Array() = default;

    uint32_t GetCount() const override { return static_cast<uint32_t>(mItems.size()); }

    T& GetAt(uint32_t index) override
    {
        if (index >= mItems.size())
            throw std::out_of_range("invalid vector subscript");
        return mItems[index];
    }
    const T& GetAt(uint32_t index) const override
    {
        if (index >= mItems.size())
            throw std::out_of_range("invalid vector subscript");
        return mItems[index];
    }

    int32_t InsertItem(uint32_t index, const T& item) override
    {
        // An index equal to the count is accepted and appends at the end.
        if (index > mItems.size())
            return E_INVALIDARG;
        mItems.insert(mItems.begin() + index, item);
        return static_cast<int32_t>(index);
    }

    // Reads through the checked GetAt first: a bad index throws before any change.
    int32_t RemoveItem(uint32_t index, T& out) override
    {
        out = GetAt(index);
        return RemoveItems(index, 1);
    }

    int32_t SetCount(uint32_t count) override
    {
        mItems.resize(count);
        return static_cast<int32_t>(mItems.size());
    }

    int32_t InsertItems(uint32_t index, uint32_t count) override
    {
        if (index > mItems.size())
            return E_INVALIDARG;
        // The new items are value-initialised copies of T().
        mItems.insert(mItems.begin() + index, count, T());
        return static_cast<int32_t>(mItems.size());
    }

    int32_t RemoveItems(uint32_t index, uint32_t count) override
    {
        const auto size = static_cast<uint32_t>(mItems.size());
        // Comparing count with size - index avoids overflow in index + count, and index is tested
        // first so the subtraction cannot wrap: with size 5, index 3 and count 3, 3 > 2 is
        // rejected; index 5 is rejected even with a count of 0.
        if (index >= size || count > size - index)
            return E_INVALIDARG;
        mItems.erase(mItems.begin() + index, mItems.begin() + index + count);
        return static_cast<int32_t>(mItems.size());
    }

    // An empty array gives null rather than whatever the vector's data() returns.
    const T* GetData() const override { return mItems.empty() ? nullptr : mItems.data(); }
    T* GetData() override { return mItems.empty() ? nullptr : mItems.data(); }

    uint32_t GetCapacity() const { return static_cast<uint32_t>(mItems.capacity()); }

private:
    std::vector<T> mItems;
};

}  // namespace ZQ
