// Counted versions of plain classes: the wrapper is-a T and a counted object.
#pragma once

#include <utility>

#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/ToString.h"

namespace ZQ {

// The last release deletes the whole object, so T's own destructor runs.
template <class T, class Base = LRefCountedObject>
class LWrapper : public T, public virtual Base {
public:
    template <class... Args>
    explicit LWrapper(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }

    template <class... Args>
    static RCPtr<LWrapper> Create(Args&&... args)
    {
        return RCPtr<LWrapper>(new LWrapper(std::forward<Args>(args)...));
    }
};

// A counted, taggable value whose text is the value's own.
template <class T, WString (*ToStringFn)(const T&), class Base = LTaggableObject>
class LWrapperStringable : public T, public virtual Base {
public:
    explicit LWrapperStringable(const T& value) : T(value) {}

    static RCPtr<LWrapperStringable> Create(const T& value)
    {
        return RCPtr<LWrapperStringable>(new LWrapperStringable(value));
    }
    // The new wrapper seen as its taggable base; the result is its only holder.
    static RCPtr<Base> CreateTaggable(const T& value) { return RCPtr<Base>(Create(value)); }

    const T& GetValue() const { return *this; }
    T& GetValue() { return *this; }

    WString ToString() const override { return ToStringFn(GetValue()); }
};

// The string item of list rows: a taggable object whose text is its string.
using LStringWrapper = LWrapperStringable<WString, &StringToString, LTaggableObject>;

}  // namespace ZQ
