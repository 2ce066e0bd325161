// An array of counted pointers, seen as constant pointers: one pointer-sized slot per element.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"

namespace ZQ {

// Every non-null slot owns exactly one reference. kGrow and kSlack count
// slots: the storage grows in steps of kGrow slots and keeps at most kSlack
// spare slots (or kGrow - 1, when larger) when the count falls.
template <class T, uint32_t kGrow, uint32_t kSlack, AllocatorGetter GetAllocator = &GetSystemAllocator>
class ConstRCPtrArray : public IArray<ConstRCPtr<T>> {
    // A slot is read as a pointer object in place, so the pointers must be
    // exactly one raw pointer wide.
    static_assert(sizeof(ConstRCPtr<T>) == sizeof(T*), "a slot holds one raw pointer");
    static_assert(sizeof(RCPtr<T>) == sizeof(T*), "a slot holds one raw pointer");

protected:
    static constexpr uint32_t kSlot = sizeof(T*);
    // The most slots whose bytes a 32-bit buffer size can express.
    static constexpr uint32_t kMaxSlots = UINT32_MAX / kSlot;
    using Storage = BufferT<kGrow * kSlot, kSlack * kSlot, 8, T**, GetAllocator>;

public:
    using Element = ConstRCPtr<T>;
    using Position = typename IIterable<Element>::Position;

    // count null elements. A reserve beyond the count is taken in whole growth
    // steps, so the capacity stays a multiple of kGrow, and survives only
    // within the keep window.
    explicit ConstRCPtrArray(uint32_t count = 0, uint32_t reserve = 0)
        : mBuffer(Bytes(count), reserve > count ? Bytes((uint64_t{reserve} + kGrow - 1) / kGrow * kGrow) : 0,
                  true)
    {
    }

    explicit ConstRCPtrArray(const IIterable<Element>& source) { (void)this->AppendItems(source); }
    ConstRCPtrArray(const ConstRCPtrArray& other)
        : ConstRCPtrArray(static_cast<const IIterable<Element>&>(other))
    {
    }
    ConstRCPtrArray& operator=(const ConstRCPtrArray& other)
    {
        if (this != &other)
            (void)this->Assign(other);
        return *this;
    }

    // Releases every element, first to last.
    virtual ~ConstRCPtrArray() { (void)ConstRCPtrArray::SetCount(0); }

    uint32_t GetCount() const override { return mBuffer.GetSize() / kSlot; }
    Element* GetData() override { return SlotsAs<Element>(); }
    const Element* GetData() const override { return SlotsAs<Element>(); }

    // Exchanges the two pointers; no count changes.
    ZQRESULT Swap(uint32_t i, uint32_t j) override
    {
        const uint32_t count = GetCount();
        if (i >= count || j >= count)
            return E_INVALIDARG;
        if (i != j)
            std::swap(SlotsAs<Element>()[i], SlotsAs<Element>()[j]);
        return S_OK;
    }

    // Returns the index of the new element.
    int32_t InsertItem(uint32_t index, const Element& item) override { return InsertAt(index, item); }

    // Moves the element out to out; raises out of range, changing nothing, past the count.
    int32_t RemoveItem(uint32_t index, Element& out) override
    {
        if (index < GetCount()) {
            out = Element();  // may run a destructor that changes this array
            if (index < GetCount()) {
                TakeOut(index, out);
                return static_cast<int32_t>(GetCount());
            }
        }
        ZQ_THROW_OUT_OF_RANGE();
    }

    int32_t RemoveLastItem(Element& out) override { return TakeOutLast(out); }

    int32_t SetCount(uint32_t count) override
    {
        const uint32_t current = GetCount();
        if (count < current)
            return RemoveItems(count, current - count);
        if (count > current) {
            mBuffer.SetSize(Bytes(count));  // raises, unchanged, when storage is refused
            NullSlots(current, count - current);
        }
        return static_cast<int32_t>(count);
    }

    int32_t InsertItems(uint32_t index, uint32_t count) override
    {
        const uint32_t current = GetCount();
        if (count == 0)
            return static_cast<int32_t>(current);
        if (index > current)
            return E_INVALIDARG;
        const uint32_t total = static_cast<uint32_t>(Bytes(static_cast<uint64_t>(current) + count) / kSlot);
        if (index == current)
            return SetCount(total);
        mBuffer.SetSize(total * kSlot);
        T** slots = mBuffer.GetTypedData();
        std::memmove(static_cast<void*>(slots + index + count), slots + index, (current - index) * kSlot);
        NullSlots(index, count);
        return static_cast<int32_t>(total);
    }

    // Releases the elements one by one in index order, each while the ones
    // after it are still in the array. A range past the count raises the
    // removal error before anything changes.
    int32_t RemoveItems(uint32_t index, uint32_t count) override
    {
        if (count == 0)
            return static_cast<int32_t>(GetCount());
        Element removed;
        if (index > GetCount() || count > GetCount() - index)
            (void)ConstRCPtrArray::RemoveItem(GetCount(), removed);  // raises the removal error
        for (uint32_t i = 0; i < count; ++i)
            (void)ConstRCPtrArray::RemoveItem(index, removed);
        const auto result = static_cast<int32_t>(GetCount());
        removed = Element();
        return result;
    }

    // The storage's capacity, in elements.
    uint32_t GetCapacity() const { return mBuffer.GetCapacity() / kSlot; }
    const IBuffer& GetBuffer() const { return mBuffer; }

protected:
    // Bytes of count slots; raises "Bad Alloc" when no buffer can hold them.
    static uint32_t Bytes(uint64_t count)
    {
        if (count > kMaxSlots || count > 0x7FFFFFFFu)
            ZQ_THROW_BAD_ALLOC();
        return static_cast<uint32_t>(count) * kSlot;
    }

    // The slots seen as pointers of either view (both are one raw pointer).
    template <class Ptr>
    Ptr* SlotsAs() const
    {
        return reinterpret_cast<Ptr*>(mBuffer.GetTypedData());
    }

    void NullSlots(uint32_t index, uint32_t count)
    {
        if (count != 0)
            std::memset(static_cast<void*>(mBuffer.GetTypedData() + index), 0, count * kSlot);
    }

    // Removes count slots at index without touching reference counts; the
    // caller has already moved or cleared what they held. When the storage
    // cannot be re-fitted the slots are put back (null) before the error passes.
    int32_t RemoveSlots(uint32_t index, uint32_t count)
    {
        const uint32_t current = GetCount();
        if (count == 0)
            return static_cast<int32_t>(current);
        if (index > current || count > current - index)
            return E_INVALIDARG;
        const uint32_t tail = current - index - count;
        T** slots = mBuffer.GetTypedData();
        if (tail != 0)
            std::memmove(static_cast<void*>(slots + index), slots + index + count, tail * kSlot);
        try {
            mBuffer.SetSize((current - count) * kSlot);
        } catch (...) {
            if (tail != 0)
                std::memmove(static_cast<void*>(slots + index + count), slots + index, tail * kSlot);
            NullSlots(index, count);
            throw;
        }
        return static_cast<int32_t>(GetCount());
    }

    // Stores item into a new slot at index by the store rule. The item is
    // copied first: it may be an element of this array, which the insertion moves.
    template <class Ptr>
    int32_t InsertAt(uint32_t index, const Ptr& item)
    {
        Ptr held(item);
        const int32_t result = InsertItems(index, 1);
        if (result < 0)
            return result;
        SlotsAs<Ptr>()[index] = std::move(held);
        return static_cast<int32_t>(index);
    }

    // Moves element index into out (which is null) and removes its slot;
    // when the slot cannot be removed the element goes back and the error passes.
    template <class Ptr>
    void TakeOut(uint32_t index, Ptr& out)
    {
        Ptr held = std::move(SlotsAs<Ptr>()[index]);
        try {
            (void)RemoveSlots(index, 1);
        } catch (...) {
            SlotsAs<Ptr>()[index] = std::move(held);
            throw;
        }
        out = std::move(held);
    }

    template <class Ptr>
    int32_t TakeOutLast(Ptr& out)
    {
        out = Ptr();  // also for an empty array
        const uint32_t count = GetCount();
        if (count == 0)
            return E_FAIL;
        TakeOut(count - 1, out);
        return static_cast<int32_t>(GetCount());
    }

private:
    Storage mBuffer;
};

}  // namespace ZQ
