// Reference-counted pointers: every store takes a reference and copies an
// object marked unshareable when it already has another holder.
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

inline const LRefCountedObject* AsCounted(const LRefCountedObject* object) noexcept
{
    return object;
}

template <class T, class P>
class ConstRCPtr {
    template <class U, class Q>
    friend class ConstRCPtr;

public:
    ConstRCPtr() noexcept = default;
    ConstRCPtr(std::nullptr_t) noexcept {}
    ConstRCPtr(T* object) : mPtr(object) { TakeReference(); }
    ConstRCPtr(const ConstRCPtr& other) : mPtr(other.mPtr) { TakeReference(); }
    ConstRCPtr(ConstRCPtr&& other) noexcept : mPtr(std::exchange(other.mPtr, nullptr)) {}

    template <class U, class Q, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ConstRCPtr(const ConstRCPtr<U, Q>& other) : mPtr(other.mPtr)
    {
        TakeReference();
    }

    ~ConstRCPtr()
    {
        if (mPtr)
            Base(mPtr)->Release();
    }

    ConstRCPtr& operator=(const ConstRCPtr& other)
    {
        Assign(other.mPtr);
        return *this;
    }

    ConstRCPtr& operator=(ConstRCPtr&& other) noexcept
    {
        if (this != &other) {
            P old = std::exchange(mPtr, std::exchange(other.mPtr, nullptr));
            if (old)
                Base(old)->Release();
        }
        return *this;
    }

    template <class U, class Q, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ConstRCPtr& operator=(const ConstRCPtr<U, Q>& other)
    {
        Assign(other.mPtr);
        return *this;
    }

    // The same object as a read-only T when it is one, else null.
    template <class U, class Q>
    static ConstRCPtr Downcast(const ConstRCPtr<U, Q>& from)
    {
        return ConstRCPtr(dynamic_cast<T*>(from.GetMutable()));
    }

    const T* Get() const noexcept { return mPtr; }
    const T* operator->() const noexcept { return mPtr; }
    const T& operator*() const noexcept { return *mPtr; }
    explicit operator bool() const noexcept { return mPtr != nullptr; }
    bool IsNull() const noexcept { return mPtr == nullptr; }

    template <class U, class Q>
    bool operator==(const ConstRCPtr<U, Q>& other) const noexcept
    {
        return AsCounted(mPtr) == AsCounted(other.mPtr);
    }
    bool operator==(std::nullptr_t) const noexcept { return mPtr == nullptr; }

    // Copy-on-write: gives this pointer a private copy when the object it
    // holds (marked unshareable by its owner) already has another holder.
    void Unshare()
    {
        if (!mPtr || Base(mPtr)->GetReferenceCount() <= 1)
            return;
        {
            auto copy = Base(mPtr)->CreateCopy();  // RCPtr<LRefCountedObject>
            ConstRCPtr typed(dynamic_cast<T*>(copy.Get()));
            *this = typed;
        }
        if (!mPtr)
            ZQ_THROW_LOGIC_ERROR(TypeName<T>());
    }

protected:
    T* GetMutable() const noexcept { return mPtr; }

    static const LRefCountedObject* Base(const T* object) noexcept { return object; }

    // The store rule.
    void TakeReference()
    {
        if (!mPtr)
            return;
        Base(mPtr)->AddRef();
        if (!Base(mPtr)->IsShareable()) {
            try {
                Unshare();
            } catch (...) {
                // A failed copy must not leave this pointer holding a reference
                // that no destructor will drop (a constructor that throws).
                if (mPtr)
                    Base(std::exchange(mPtr, nullptr))->Release();
                throw;
            }
        }
    }

    void Assign(T* object)
    {
        if (object == mPtr)
            return;
        struct ReleaseOld {
            T* old;
            ~ReleaseOld()
            {
                if (old)
                    Base(old)->Release();
            }
        } releaseOld{mPtr};
        mPtr = object;
        TakeReference();
    }

    P mPtr = nullptr;
};

template <class T, class P>
class RCPtr : public ConstRCPtr<T, P> {
    using Base_ = ConstRCPtr<T, P>;

public:
    // Only writable sources: a ConstRCPtr never turns into an RCPtr, so nothing can write through
    // a pointer it was handed read-only.
    RCPtr() noexcept = default;
    RCPtr(std::nullptr_t) noexcept {}
    RCPtr(T* object) : Base_(object) {}
    RCPtr(const RCPtr&) = default;
    RCPtr(RCPtr&&) noexcept = default;
    RCPtr& operator=(const RCPtr&) = default;
    RCPtr& operator=(RCPtr&&) noexcept = default;

    template <class U, class Q, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RCPtr(const RCPtr<U, Q>& other) : Base_(other)
    {
    }

    template <class U, class Q, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    RCPtr& operator=(const RCPtr<U, Q>& other)
    {
        Base_::operator=(other);
        return *this;
    }

    T* Get() const noexcept { return this->mPtr; }
    T* operator->() const noexcept { return this->mPtr; }
    T& operator*() const noexcept { return *this->mPtr; }

    // The same object as a T when it is one, else null. The source is writable too: a read-only
    // pointer downcasts with ConstRCPtr::Downcast.
    template <class U, class Q>
    static RCPtr Downcast(const RCPtr<U, Q>& from)
    {
        return RCPtr(dynamic_cast<T*>(from.Get()));
    }

    friend class ConstRCPtr<T, P>;
};

// The process-wide null pointer of each type: never assigned, never destroyed.
template <class T>
const ConstRCPtr<T>& NullRCPtr()
{
    static const ConstRCPtr<T>* const null = new ConstRCPtr<T>();
    return *null;
}

}  // namespace ZQ
