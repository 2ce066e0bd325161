// Plain pairs of values, and the counted, taggable pair whose text is its first value's.
#pragma once

#include <utility>

#include "ZQFramework/ObjectBase/TaggableObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

template <class A, class B>
struct Pair {
    Pair() : first(), second() {}
    Pair(const A& a, const B& b) : first(a), second(b) {}

    bool operator==(const Pair& other) const { return first == other.first && second == other.second; }

    A first;
    B second;
};

// The values are public and may change after creation; the text follows the first.
template <class A, class B, WString (*ToStringFn)(const A&), class Base = LTaggableObject>
class LPair : public Pair<A, B>, public virtual Base {
public:
    LPair(const A& a, const B& b) : Pair<A, B>(a, b) {}

    static RCPtr<LPair> Create(const A& first, const B& second)
    {
        return RCPtr<LPair>(new LPair(first, second));
    }

    WString ToString() const override { return ToStringFn(this->first); }
};

}  // namespace ZQ
