// Arrays of plain values in a framework buffer (no constructors or
// destructors run on the elements), and the form with inline room for M.
#pragma once

#include <cstring>
#include <type_traits>

#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"

namespace ZQ {

// Grow and Slack count elements; the buffer's parameters are the same in bytes.
template <class T, uint32_t Grow, uint32_t Slack, uint32_t One = 1, uint32_t Alignment = 8,
          AllocatorGetter GetAllocator = &GetSystemAllocator>
class ArrayBuffer : public IArray<T> {
    // Elements are moved with memmove and memcpy and cleared with memset, never constructed or
    // destroyed.
    static_assert(std::is_trivially_copyable_v<T>, "elements are raw values");

protected:
    static constexpr uint32_t E = sizeof(T);
    using Storage = BufferT<Grow * sizeof(T), Slack * sizeof(T), Alignment, T*, GetAllocator>;

public:
    ArrayBuffer() = default;
    ArrayBuffer(const ArrayBuffer&) = delete;
    ArrayBuffer& operator=(const ArrayBuffer&) = delete;
    virtual ~ArrayBuffer() = default;

    uint32_t GetCount() const override { return mBuffer.GetSize() / E; }
    T* GetData() override { return mBuffer.GetTypedData(); }
    const T* GetData() const override { return mBuffer.GetTypedData(); }

    // Resizes to k elements without touching their bytes; returns the new count.
    virtual int32_t SetBufferSize(uint32_t count)
    {
        // Caps the byte size at 0x7FFFFFFF so that it fits the int32_t result; with 8-byte
        // elements the largest count is 268435455.
        if (count > 0x7FFFFFFFu / E)
            return E_OUTOFMEMORY;
        return static_cast<int32_t>(mBuffer.SetSize(count * E) / E);
    }

    // New elements are zero bytes.
    int32_t SetCount(uint32_t count) override
    {
        // The old count is read before resizing so that only the added tail is zeroed: going from
        // 3 to 5 clears elements 3 and 4.
        const uint32_t oldCount = GetCount();
        const int32_t result = SetBufferSize(count);
        if (result >= 0 && count > oldCount)
            std::memset(static_cast<void*>(GetData() + oldCount), 0, (count - oldCount) * E);
        return result;
    }

    int32_t InsertItems(uint32_t index, uint32_t count) override
    {
        const uint32_t n = GetCount();
        // Inserting nothing succeeds with the current count, even for an index past the end.
        if (count == 0)
            return static_cast<int32_t>(n);
        if (index > n)
            return E_INVALIDARG;
        if (count > 0x7FFFFFFFu - n)
            return E_OUTOFMEMORY;
        if (index == n)
            return SetCount(n + count);
        const int32_t result = SetBufferSize(n + count);
        if (result < 0)
            return result;
        T* data = GetData();
        // The tail moves right by count and the gap is zeroed: with 4 elements, index 1 and count
        // 2, elements 1 to 3 move to 3 to 5, elements 1 and 2 become zero, and 6 is returned.
        std::memmove(static_cast<void*>(data + index + count), data + index, (n - index) * E);
        std::memset(static_cast<void*>(data + index), 0, count * E);
        return static_cast<int32_t>(n + count);
    }

    int32_t RemoveItems(uint32_t index, uint32_t count) override
    {
        const uint32_t n = GetCount();
        if (count == 0)
            return static_cast<int32_t>(n);
        // Testing index first keeps n - index from wrapping before it is compared with count.
        if (index > n || count > n - index)
            return E_INVALIDARG;
        T* data = GetData();
        // The tail is shifted down before the shrink so nothing past the new end is lost: 5
        // elements, index 1, count 2 moves elements 3 and 4 to 1 and 2, leaving 3.
        std::memmove(static_cast<void*>(data + index), data + index + count, (n - index - count) * E);
        return SetBufferSize(n - count);
    }

    int32_t InsertItem(uint32_t index, const T& item) override
    {
        // The item may be one of this array's own elements, which the growth below can move.
        const T copy = item;
        const int32_t result = InsertItems(index, 1);
        if (result >= 0)
            GetData()[index] = copy;
        return result;
    }

    int32_t RemoveItem(uint32_t index, T& out) override
    {
        // Unlike Array, a bad index returns E_INVALIDARG rather than throwing.
        if (index >= GetCount())
            return E_INVALIDARG;
        out = GetData()[index];
        return RemoveItems(index, 1);
    }

    // Offsets and counts are in bytes of the buffer's current size, not in elements; a negative
    // count fills to the end.
    virtual ZQRESULT Fill(uint8_t value, uint32_t offset, int32_t count)
    {
        return mBuffer.Fill(value, offset, count);
    }
    virtual ZQRESULT Fill16(uint16_t value, uint32_t offset, int32_t count)
    {
        return mBuffer.Fill16(value, offset, count);
    }

    uint32_t GetCapacityInElements() const { return mBuffer.GetCapacity() / E; }

protected:
    Storage mBuffer;
};

// Keeps up to M elements in mInlineRoom and the rest in the heap buffer. mInlineCount holds the
// count while inline and is 0 once the buffer holds them, whose size then gives the count.
template <class T, uint32_t M, uint32_t Grow, uint32_t Slack, uint32_t One = 1, uint32_t Alignment = 8,
          AllocatorGetter GetAllocator = &GetSystemAllocator>
class ArrayBufferM : public ArrayBuffer<T, Grow, Slack, One, Alignment, GetAllocator> {
    using Base = ArrayBuffer<T, Grow, Slack, One, Alignment, GetAllocator>;
    using Base::E;

public:
    uint32_t GetCount() const override { return mInlineCount != 0 ? mInlineCount : Base::GetCount(); }
    // The storage is chosen by the current count, so a pointer taken before a resize across M no
    // longer points at the elements.
    T* GetData() override { return GetCount() <= M ? mInlineRoom : Base::GetData(); }
    const T* GetData() const override { return GetCount() <= M ? mInlineRoom : Base::GetData(); }

    int32_t SetBufferSize(uint32_t count) override
    {
        if (count > 0x7FFFFFFFu / E)
            return E_OUTOFMEMORY;
        const uint32_t current = GetCount();
        if (current <= M) {
            if (count <= M) {
                mInlineCount = count;
            } else {
                // Inline to heap: the block is obtained before the inline state is dropped, so a
                // failed allocation leaves the elements inline; only current elements are copied,
                // and SetCount zeroes any added ones.
                this->mBuffer.Allocate(count * E);
                std::memcpy(static_cast<void*>(Base::GetData()), mInlineRoom, current * E);
                mInlineCount = 0;
            }
        } else if (count > M) {
            this->mBuffer.SetSize(count * E);
        } else {
            // Heap to inline: the elements are copied out before Allocate(0) frees the block; with
            // M = 4, going from 6 to 3 copies elements 0 to 2 inline.
            std::memcpy(static_cast<void*>(mInlineRoom), Base::GetData(), count * E);
            mInlineCount = count;
            this->mBuffer.Allocate(0);
        }
        return static_cast<int32_t>(count);
    }

    ZQRESULT Fill(uint8_t value, uint32_t offset, int32_t count) override
    {
        if (GetCount() > M)
            return Base::Fill(value, offset, count);
        // Inline fills are checked against mInlineCount * E bytes, the part of the inline room in
        // use.
        return FillBytes(mInlineRoom, mInlineCount * E, value, offset, count);
    }

    ZQRESULT Fill16(uint16_t value, uint32_t offset, int32_t count) override
    {
        if (GetCount() > M)
            return Base::Fill16(value, offset, count);
        return Fill16Bytes(mInlineRoom, mInlineCount * E, value, offset, count);
    }

    bool IsInline() const { return GetCount() <= M; }

private:
    uint32_t mInlineCount = 0;
    T mInlineRoom[M] = {};
};

}  // namespace ZQ
