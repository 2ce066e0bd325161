// Room for N elements inside the object, filled in place by its owner.
#pragma once

#include <cstring>
#include <type_traits>

#include "ZQFramework/Utilities/Storage/Iterable.h"

namespace ZQ {

// Elements live inline and move as raw bytes. InsertItems refuses to grow past N and returns
// E_INVALIDARG, whereas SetCount quietly cuts any count down to N.
template <class T, uint32_t N>
class SimpleFixedArray : public IArray<T> {
    static_assert(std::is_trivially_copyable_v<T>, "elements move as bytes");

public:
    uint32_t GetCount() const override { return mCount; }
    uint32_t GetMaxCount() const override { return N; }

    // Slots taken into use keep their old content.
    int32_t SetCount(uint32_t count) override
    {
        // For example, with N = 4, SetCount(6) leaves the count at 4 and returns 4.
        mCount = count < N ? count : N;
        return static_cast<int32_t>(mCount);
    }

    int32_t InsertItems(uint32_t index, uint32_t count) override
    {
        if (count == 0)
            return static_cast<int32_t>(mCount);
        // Compares against N - mCount so that mCount + count cannot overflow. For example, with N
        // = 8 and mCount = 6, a count of 3 is rejected because 3 > 2.
        if (index > mCount || count > N - mCount)
            return E_INVALIDARG;
        if (index == mCount)
            return SetCount(mCount + count);
        const uint32_t oldCount = mCount;
        (void)SetCount(mCount + count);
        // Source and target overlap, hence memmove. For example, with 3 elements, index 1 and
        // count 2, elements 1..2 move to 3..4, and slots 1..2 keep their stale bytes.
        std::memmove(mElements + index + count, mElements + index, (oldCount - index) * sizeof(T));
        return static_cast<int32_t>(mCount);
    }

    int32_t RemoveItems(uint32_t index, uint32_t count) override
    {
        if (count == 0)
            return static_cast<int32_t>(mCount);
        // The index is checked first, so mCount - index cannot wrap.
        if (index > mCount || count > mCount - index)
            return E_INVALIDARG;
        std::memmove(mElements + index, mElements + index + count, (mCount - index - count) * sizeof(T));
        return SetCount(mCount - count);
    }

    const T* GetData() const override { return mElements; }
    T* GetData() override { return mElements; }

    uint32_t mCount = 0;
    T mElements[N] = {};
};

}  // namespace ZQ
