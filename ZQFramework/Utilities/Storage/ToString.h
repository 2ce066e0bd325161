// The text of a value as list rows and pairs show it: strings as themselves, pointers as their object's text.
#pragma once

#include <type_traits>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

template <class V>
struct ToStringOf;

template <>
struct ToStringOf<WString> {
    static WString Get(const WString& text) { return text; }
};

// Empty for a null pointer.
template <class X, class P>
struct ToStringOf<ConstRCPtr<X, P>> {
    static WString Get(const ConstRCPtr<X, P>& pointer)
    {
        return pointer ? pointer->ToString() : WString::GetEmpty();
    }
};

template <class X, class P>
struct ToStringOf<RCPtr<X, P>> : ToStringOf<ConstRCPtr<X, P>> {
};

// One function per value type, so its address can be a template argument.
template <class V>
WString ToString(const V& value)
{
    return ToStringOf<V>::Get(value);
}

inline WString StringToString(const WString& text)
{
    return text;
}

}  // namespace ZQ
