// Resizable byte blocks with a fixed granularity and keep window, and the
// shared, counted form that strings and variants store their bytes in.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Allocator.h"

namespace ZQ {

using AllocatorGetter = IAllocator* (*)();

struct IBuffer {
    virtual uint32_t GetSize() const = 0;
    // Storage for size bytes; the old contents are not kept.
    virtual uint32_t Allocate(uint32_t size) = 0;
    // A new size; the contents up to the smaller size are kept.
    virtual uint32_t SetSize(uint32_t size) = 0;
    // A negative count means up to the end; E_INVALIDARG writes nothing.
    virtual ZQRESULT Fill(uint8_t value, uint32_t offset, int32_t count) = 0;
    virtual ZQRESULT Fill16(uint16_t value, uint32_t offset, int32_t count) = 0;
    virtual uint32_t GetCapacity() const = 0;
    // A new size for text that keeps growing (string appends): the contents are kept, the block is
    // never cut, and one that must grow gets half again its capacity as well, so n appends cost
    // O(n) copies in all. SetSize's exact policy applies again at the next SetSize.
    virtual uint32_t Grow(uint32_t size) = 0;
    // Buffers are shallow-const: a holder of a const view may read the bytes,
    // and the sole holder of a private buffer may write them.
    virtual void* GetData() const = 0;

protected:
    ~IBuffer() = default;
};

// Fill and Fill16 on a raw byte range of the given size.
ZQRESULT FillBytes(void* data, uint32_t size, uint8_t value, uint32_t offset, int32_t count);
ZQRESULT Fill16Bytes(void* data, uint32_t size, uint16_t value, uint32_t offset, int32_t count);

template <uint32_t Granularity, uint32_t Slack, uint32_t Alignment, class Pointer,
          AllocatorGetter GetAllocator>
class BufferT : public virtual IBuffer {
    static_assert(Granularity != 0, "blocks come in multiples of a non-zero granularity");

public:
    static constexpr uint32_t kKeepWindow = std::max(Slack, Granularity - 1);

    BufferT(uint32_t size = 0, uint32_t capacity = 0, bool zeroFill = false)
    {
        if (capacity > size) {
            void* block = GetAllocator()->Allocate(capacity);
            if (!block)
                ZQ_THROW_BAD_ALLOC();
            mAllocation = block;
            mCapacity = capacity;
        }
        try {
            SetSize(size);
        } catch (...) {
            Release();
            throw;
        }
        if (zeroFill && mSize != 0)
            std::memset(mAllocation, 0, mSize);
    }

    BufferT(const BufferT&) = delete;
    BufferT& operator=(const BufferT&) = delete;

    virtual ~BufferT() { Release(); }

    // The smallest multiple of the granularity that holds n bytes. Element
    // granularities need not be powers of two on 64-bit, so this divides.
    static constexpr uint32_t Up(uint32_t n)
    {
        const uint64_t up = (static_cast<uint64_t>(n) + Granularity - 1) / Granularity * Granularity;
        if (up > UINT32_MAX)
            ZQ_THROW_BAD_ALLOC();
        return static_cast<uint32_t>(up);
    }

    uint32_t GetSize() const override { return mSize; }
    uint32_t GetCapacity() const override { return mCapacity; }
    void* GetData() const override { return mAllocation; }
    Pointer GetTypedData() const { return static_cast<Pointer>(mAllocation); }

    uint32_t Allocate(uint32_t n) override
    {
        if (n == 0 && mCapacity != 0) {
            Release();
            return 0;
        }
        const uint32_t capacity = Up(n);
        if (capacity != mCapacity) {
            // Obtain first, so a failure leaves the buffer as it was.
            void* block = GetAllocator()->Allocate(capacity);
            if (!block)
                ZQ_THROW_BAD_ALLOC();
            GetAllocator()->Free(mAllocation);
            mAllocation = block;
            mCapacity = capacity;
        }
        mSize = n;
        return n;
    }

    uint32_t SetSize(uint32_t n) override
    {
        if (mCapacity == 0)
            return Allocate(n);
        if (mCapacity >= n && mCapacity - n <= kKeepWindow) {
            mSize = n;
            return n;
        }
        const uint32_t capacity = Up(n);
        if (capacity == 0) {
            GetAllocator()->Reallocate(mAllocation, 0);
            mAllocation = nullptr;
            mCapacity = 0;
            mSize = 0;
            return 0;
        }
        void* block = GetAllocator()->Reallocate(mAllocation, capacity);
        if (!block)
            ZQ_THROW_BAD_ALLOC();  // the old block is still ours and unchanged
        mAllocation = block;
        mCapacity = capacity;
        mSize = n;
        return n;
    }

    uint32_t Grow(uint32_t n) override
    {
        if (n <= mCapacity) {
            mSize = n;
            return n;
        }
        constexpr uint64_t kLargest = uint64_t{UINT32_MAX} / Granularity * Granularity;
        const uint64_t wanted = std::max<uint64_t>(n, uint64_t{mCapacity} + mCapacity / 2);
        const uint32_t capacity = Up(
            static_cast<uint32_t>(std::min(wanted, std::max<uint64_t>(n, kLargest))));
        void* block = GetAllocator()->Reallocate(mAllocation, capacity);
        if (!block)
            ZQ_THROW_BAD_ALLOC();  // the old block is still ours and unchanged
        mAllocation = block;
        mCapacity = capacity;
        mSize = n;
        return n;
    }

    ZQRESULT Fill(uint8_t value, uint32_t offset, int32_t count) override
    {
        return FillBytes(mAllocation, mSize, value, offset, count);
    }

    ZQRESULT Fill16(uint16_t value, uint32_t offset, int32_t count) override
    {
        return Fill16Bytes(mAllocation, mSize, value, offset, count);
    }

private:
    void Release() noexcept
    {
        if (mAllocation)
            GetAllocator()->Free(mAllocation);
        mAllocation = nullptr;
        mSize = 0;
        mCapacity = 0;
    }

    void* mAllocation = nullptr;
    uint32_t mSize = 0;
    uint32_t mCapacity = 0;
};

// A buffer that many holders share through ConstRCPtr<LIBuffer>.
class LIBuffer : public virtual IBuffer, public virtual LRefCountedObject {
public:
    // newSize zero bytes, starting with a copy of this buffer's bytes from offset on.
    virtual ConstRCPtr<LIBuffer> CreateResizedCopy(uint32_t newSize, uint32_t offset) const = 0;
};

template <uint32_t Granularity, uint32_t Slack, uint32_t Alignment, class Pointer,
          AllocatorGetter GetAllocator>
class LBufferT : public BufferT<Granularity, Slack, Alignment, Pointer, GetAllocator>, public LIBuffer {
    using Storage = BufferT<Granularity, Slack, Alignment, Pointer, GetAllocator>;

public:
    LBufferT(uint32_t size, uint32_t capacity, bool zeroFill) : Storage(size, capacity, zeroFill) {}

    // Null when the object itself cannot be allocated.
    static ConstRCPtr<LIBuffer> Create(uint32_t size, uint32_t capacity, bool zeroFill)
    {
        return ConstRCPtr<LIBuffer>(new (std::nothrow) LBufferT(size, capacity, zeroFill));
    }

    ConstRCPtr<LIBuffer> CreateResizedCopy(uint32_t newSize, uint32_t offset) const override
    {
        ConstRCPtr<LIBuffer> copy = Create(newSize, 0, true);
        if (copy && offset < this->GetSize()) {
            const uint32_t count = std::min(newSize, this->GetSize() - offset);
            if (count != 0)
                std::memcpy(copy->GetData(), static_cast<const char*>(this->GetData()) + offset, count);
        }
        return copy;
    }

    RCPtr<LRefCountedObject> CreateCopy() const override
    {
        auto* copy = new (std::nothrow) LBufferT(this->GetSize(), 0, true);
        if (copy && this->GetSize() != 0)
            std::memcpy(copy->GetData(), this->GetData(), this->GetSize());
        return RCPtr<LRefCountedObject>(copy);
    }
};

// The general shared byte buffer (strings, variant blobs, formatting, listings).
using LSharedBuffer = LBufferT<1, 128, 8, char*, &GetSystemAllocator>;
// The exact-fit shared byte buffer (registry reads, bitmaps, generated text).
using LExactBuffer = LBufferT<1, 0, 8, char*, &GetSystemAllocator>;

}  // namespace ZQ
