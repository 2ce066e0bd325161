// Arrays of counted pointers seen as modifiable pointers, and the counted, taggable form.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/ConstRCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// One storage behind two views: IArray<RCPtr<T>> and, through the base,
// IArray<ConstRCPtr<T>>, so it goes wherever a constant array is expected.
// Operations of one name and signature in both views are one operation here;
// the iterator factories (Begin, End, RBegin, REnd) differ in type and are
// reached through AsArray() or AsConstArray().
template <class T, uint32_t kGrow, uint32_t kSlack, AllocatorGetter GetAllocator = &GetSystemAllocator>
class RCPtrArray : public IArray<RCPtr<T>>, public ConstRCPtrArray<T, kGrow, kSlack, GetAllocator> {
    using Base = ConstRCPtrArray<T, kGrow, kSlack, GetAllocator>;

public:
    using Element = RCPtr<T>;
    using View = IArray<RCPtr<T>>;
    using ConstView = IArray<ConstRCPtr<T>>;
    using Position = typename IIterable<Element>::Position;
    using Iterator = typename IIterable<Element>::Iterator;

    explicit RCPtrArray(uint32_t count = 0, uint32_t reserve = 0) : Base(count, reserve) {}
    explicit RCPtrArray(const IIterable<Element>& source) : Base() { (void)View::AppendItems(source); }
    RCPtrArray(const RCPtrArray& other) : Base() { (void)View::AppendItems(other.AsArray()); }
    RCPtrArray& operator=(const RCPtrArray& other)
    {
        if (this != &other)
            (void)View::Assign(other.AsArray());
        return *this;
    }
    ~RCPtrArray() override { (void)Base::SetCount(0); }

    View& AsArray() { return *this; }
    const View& AsArray() const { return *this; }
    ConstView& AsConstArray() { return *this; }
    const ConstView& AsConstArray() const { return *this; }

    // Range-for walks the modifiable view.
    Iterator begin() const { return View::Begin(); }
    Iterator end() const { return View::End(); }

    // Shared by both views.
    uint32_t GetCount() const override { return Base::GetCount(); }
    uint32_t GetMaxCount() const override { return View::GetMaxCount(); }
    const Element& GetAtPosition(Position position) const override
    {
        return *reinterpret_cast<const Element*>(position);
    }
    Element& GetAtPosition(Position position) override { return *reinterpret_cast<Element*>(position); }
    Element& GetAt(uint32_t index) override { return GetData()[index]; }
    const Element& GetAt(uint32_t index) const override { return GetData()[index]; }
    ZQRESULT Swap(uint32_t i, uint32_t j) override { return Base::Swap(i, j); }
    Position AdvancePosition(Position position, int32_t n) const override
    {
        return View::AdvancePosition(position, n);
    }
    Position GetBeginPosition() const override { return View::GetBeginPosition(); }
    Position GetEndPosition() const override { return View::GetEndPosition(); }
    Position GetLastPosition() const override { return View::GetLastPosition(); }
    Position GetREndPosition() const override { return View::GetREndPosition(); }
    ZQRESULT Clear() override { return View::Clear(); }
    int32_t SetCount(uint32_t count) override { return Base::SetCount(count); }
    int32_t InsertItems(uint32_t index, uint32_t count) override { return Base::InsertItems(index, count); }
    int32_t RemoveItems(uint32_t index, uint32_t count) override { return Base::RemoveItems(index, count); }
    const Element* GetData() const override { return this->template SlotsAs<Element>(); }
    Element* GetData() override { return this->template SlotsAs<Element>(); }

    // The modifiable view's own; the constant view's stay reachable by overload.
    int32_t InsertItem(uint32_t index, const Element& item) override { return this->InsertAt(index, item); }
    using Base::InsertItem;

    // Moves the element out to out; raises out of range, changing nothing, past the count.
    int32_t RemoveItem(uint32_t index, Element& out) override
    {
        if (index < GetCount()) {
            out = Element();  // may run a destructor that changes this array
            if (index < GetCount()) {
                this->TakeOut(index, out);
                return static_cast<int32_t>(GetCount());
            }
        }
        ZQ_THROW_OUT_OF_RANGE();
    }
    using Base::RemoveItem;

    int32_t RemoveLastItem(Element& out) override { return this->TakeOutLast(out); }
    using Base::RemoveLastItem;

    using Base::AddItem;
    using Base::Append;
    using Base::AppendItems;
    using Base::Assign;
    using View::AddItem;
    using View::Append;
    using View::AppendItems;
    using View::Assign;
};

// A pointer array that is itself a counted, taggable object, with a text
// that its ToString returns. Its copies share it: it is never unshareable.
template <class T, uint32_t kGrow, uint32_t kSlack, AllocatorGetter GetAllocator = &GetSystemAllocator>
class LRCPtrArray : public RCPtrArray<T, kGrow, kSlack, GetAllocator>, public virtual LTaggableObject {
public:
    explicit LRCPtrArray(uint32_t count = 0, uint32_t capacity = 0)
        : RCPtrArray<T, kGrow, kSlack, GetAllocator>(count, capacity)
    {
    }
    LRCPtrArray(const LRCPtrArray&) = delete;
    LRCPtrArray& operator=(const LRCPtrArray&) = delete;

    static RCPtr<LRCPtrArray> Create(uint32_t count = 0, uint32_t capacity = 0)
    {
        return RCPtr<LRCPtrArray>(new LRCPtrArray(count, capacity));
    }

    WString ToString() const override { return mText; }
    const WString& GetText() const { return mText; }
    void SetText(const WString& text) { mText = text; }

private:
    WString mText;
};

}  // namespace ZQ
