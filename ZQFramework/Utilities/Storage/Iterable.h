// The iterable, modifiable and array interfaces, with the default bodies
// that let a concrete array supply only count, data, resizing and block moves.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ {

// The read-only view of a sequence: a count, element access by index or by position, and iterators
// that move by asking the iterable to advance a position.
template <class T>
class IIterable {
public:
    // A place in an iterable: the address of an element, held as an integer so
    // the reverse end (one before the first) never forms an invalid pointer.
    using Position = uintptr_t;

    struct Iterator {
        const IIterable* iterable;
        Position position;
        // +1 walks forward and -1 walks backward; the iterable clamps each step, so stepping past
        // either end stays on that end.
        int32_t step;

        const T& operator*() const { return iterable->GetAtPosition(position); }
        const T* operator->() const { return &iterable->GetAtPosition(position); }
        Iterator& operator++()
        {
            position = iterable->AdvancePosition(position, step);
            return *this;
        }
        // Only positions are compared, so an iterator meets End or REnd when it reaches the same
        // address; C++20 rewrites != in terms of this.
        bool operator==(const Iterator& other) const { return position == other.position; }
    };

    virtual uint32_t GetCount() const = 0;
    virtual uint32_t GetMaxCount() const = 0;
    virtual Iterator Begin() const = 0;
    virtual Iterator Begin() = 0;
    virtual Iterator End() const = 0;
    virtual Iterator End() = 0;
    virtual Iterator RBegin() const = 0;
    virtual Iterator RBegin() = 0;
    virtual Iterator REnd() const = 0;
    virtual Iterator REnd() = 0;
    virtual const T& GetAtPosition(Position position) const = 0;
    virtual T& GetAtPosition(Position position) = 0;
    virtual T& GetAt(uint32_t index) = 0;
    virtual const T& GetAt(uint32_t index) const = 0;
    virtual ZQRESULT Swap(uint32_t i, uint32_t j) = 0;
    virtual Position AdvancePosition(Position position, int32_t n) const = 0;
    virtual Position GetBeginPosition() const = 0;
    virtual Position GetEndPosition() const = 0;
    virtual Position GetLastPosition() const = 0;
    virtual Position GetREndPosition() const = 0;

    // Range-for over the const view.
    Iterator begin() const { return Begin(); }
    Iterator end() const { return End(); }

protected:
    // Protected and not virtual: no object is deleted through this interface.
    ~IIterable() = default;
};

template <class T>
class IIterableModifiable : public IIterable<T> {
public:
    virtual ZQRESULT Clear() = 0;
    virtual int32_t InsertItem(uint32_t index, const T& item) = 0;
    virtual int32_t RemoveItem(uint32_t index, T& out) = 0;
    virtual int32_t AppendItems(const IIterable<T>& source) = 0;
    virtual int32_t AddItem(const T& item) = 0;
    virtual int32_t RemoveLastItem(T& out) = 0;
    virtual int32_t Assign(const IIterable<T>& source) = 0;

protected:
    ~IIterableModifiable() = default;
};

template <class T>
class IArray : public IIterableModifiable<T> {
public:
    using Position = typename IIterable<T>::Position;
    using Iterator = typename IIterable<T>::Iterator;

    // Still to be supplied by each array.
    uint32_t GetCount() const override = 0;
    // A concrete array returns the new count on success; GrowForAppend treats any other value as
    // failure.
    virtual int32_t SetCount(uint32_t count) = 0;
    virtual int32_t InsertItems(uint32_t index, uint32_t count) = 0;
    virtual int32_t RemoveItems(uint32_t index, uint32_t count) = 0;
    // The const view reuses the mutable GetData, so a concrete array supplies only one.
    virtual const T* GetData() const { return const_cast<IArray*>(this)->GetData(); }
    virtual T* GetData() = 0;

    // The largest int32_t, so every count fits the signed results of SetCount and the append
    // methods.
    uint32_t GetMaxCount() const override { return 0x7FFFFFFFu; }
    Iterator Begin() const override { return {this, GetBeginPosition(), +1}; }
    Iterator Begin() override { return {this, GetBeginPosition(), +1}; }
    Iterator End() const override { return {this, GetEndPosition(), +1}; }
    Iterator End() override { return {this, GetEndPosition(), +1}; }
    Iterator RBegin() const override { return {this, GetLastPosition(), -1}; }
    Iterator RBegin() override { return {this, GetLastPosition(), -1}; }
    Iterator REnd() const override { return {this, GetREndPosition(), -1}; }
    Iterator REnd() override { return {this, GetREndPosition(), -1}; }

    const T& GetAtPosition(Position position) const override
    {
        return const_cast<IArray*>(this)->GetAtPosition(position);
    }
    // The position must name a stored element, from begin to last; the end and reverse-end
    // positions name no element.
    T& GetAtPosition(Position position) override { return *reinterpret_cast<T*>(position); }
    T& GetAt(uint32_t index) override { return GetData()[index]; }
    const T& GetAt(uint32_t index) const override { return GetData()[index]; }

    ZQRESULT Swap(uint32_t i, uint32_t j) override
    {
        const uint32_t count = GetCount();
        if (i >= count || j >= count)
            return E_INVALIDARG;
        // Through a copy, so i equal to j leaves the element as it was.
        T copy = GetAt(i);
        GetAt(i) = GetAt(j);
        GetAt(j) = copy;
        return S_OK;
    }

    // Clamped between the reverse end and the end, however far it moves.
    Position AdvancePosition(Position position, int32_t n) const override
    {
        const uint32_t count = GetCount();
        // An empty array has every position at 0, so begin, end and both reverse ends coincide and
        // no step leaves 0.
        if (count == 0)
            return 0;
        const intptr_t base = reinterpret_cast<intptr_t>(GetData());
        int64_t index = (static_cast<intptr_t>(position) - base) / static_cast<intptr_t>(sizeof(T));
        // With 3 elements of 8 bytes at base B: stepping +1 from B+16 gives index 3, the end B+24,
        // and further steps stay there; -1 from B gives index -1, the reverse end B-8.
        index = std::clamp<int64_t>(index + n, -1, count);
        return static_cast<Position>(base) + static_cast<Position>(index) * sizeof(T);
    }

    Position GetBeginPosition() const override
    {
        return GetCount() == 0 ? 0 : reinterpret_cast<Position>(GetData());
    }
    Position GetEndPosition() const override
    {
        const uint32_t count = GetCount();
        return count == 0 ? 0 : reinterpret_cast<Position>(GetData()) + count * sizeof(T);
    }
    Position GetLastPosition() const override
    {
        const uint32_t count = GetCount();
        return count == 0 ? 0 : reinterpret_cast<Position>(GetData()) + (count - 1) * sizeof(T);
    }
    Position GetREndPosition() const override
    {
        return GetCount() == 0 ? 0 : reinterpret_cast<Position>(GetData()) - sizeof(T);
    }

    // SetCount reports the new count, so 0 means the array is now empty.
    ZQRESULT Clear() override { return SetCount(0) == 0 ? S_OK : E_FAIL; }

    int32_t InsertItem(uint32_t index, const T& item) override
    {
        // The item may be one of this array's own elements, which the insertion moves.
        const T copy = item;
        // A negative result is an error, and the array is not written.
        const int32_t result = InsertItems(index, 1);
        if (result < 0)
            return result;
        GetAt(index) = copy;
        return result;
    }

    // Checks the index before reading, so no array reads past its count.
    int32_t RemoveItem(uint32_t index, T& out) override
    {
        if (index >= GetCount())
            return E_INVALIDARG;
        // The element is copied out before RemoveItems runs.
        out = GetAt(index);
        return RemoveItems(index, 1);
    }

    int32_t AppendItems(const IIterable<T>& source) override
    {
        const uint32_t oldCount = GetCount();
        // added is read before growing, so appending an array to itself copies only its old
        // elements: [a, b] becomes [a, b, a, b].
        const uint32_t added = source.GetCount();
        const int32_t grown = GrowForAppend(oldCount, added);
        if (grown < 0 || added == 0)
            return grown;
        // Positions are taken after growing, so an array may append itself.
        Iterator from = source.Begin();
        Iterator to = Begin();
        // The write position starts at the first new slot, oldCount elements past the beginning.
        to.position = AdvancePosition(to.position, static_cast<int32_t>(oldCount) * to.step);
        for (uint32_t i = 0; i < added; ++i) {
            const Position read = from.position;
            ++from;
            const Position write = to.position;
            ++to;
            // The source is stepped by its own AdvancePosition and read by its own GetAtPosition,
            // so any iterable can be the source.
            GetAtPosition(write) = source.GetAtPosition(read);
        }
        return grown;
    }

    int32_t AddItem(const T& item) override { return InsertItem(GetCount(), item); }

    // On an empty array GetCount() - 1 wraps to 0xFFFFFFFF, which RemoveItem rejects with
    // E_INVALIDARG.
    int32_t RemoveLastItem(T& out) override { return RemoveItem(GetCount() - 1, out); }

    int32_t Assign(const IIterable<T>& source) override
    {
        (void)SetCount(0);
        return AppendItems(source);
    }

    // Like AppendItems, but reads the source through its iterator and writes straight into the
    // data block taken after growing.
    virtual int32_t Append(const IIterable<T>& source)
    {
        const uint32_t oldCount = GetCount();
        const uint32_t added = source.GetCount();
        const int32_t grown = GrowForAppend(oldCount, added);
        if (grown < 0 || added == 0)
            return grown;
        Iterator from = source.Begin();
        T* data = GetData();
        for (uint32_t i = 0; i < added; ++i, ++from)
            data[oldCount + i] = *from;
        return grown;
    }

protected:
    // The count after making room for an append; E_FAIL when the array cannot
    // grow that far. An empty source changes nothing.
    int32_t GrowForAppend(uint32_t oldCount, uint32_t added)
    {
        const uint32_t newCount = oldCount + added;
        // An empty append skips SetCount, so it cannot fail.
        if (added == 0)
            return static_cast<int32_t>(newCount);
        // Any other result, an error or a different count, becomes E_FAIL.
        if (SetCount(newCount) != static_cast<int32_t>(newCount))
            return E_FAIL;
        return static_cast<int32_t>(newCount);
    }

    ~IArray() = default;
};

}  // namespace ZQ
