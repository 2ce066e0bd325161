// The interface of the fixed-size hash tables: one stored item per key.
#pragma once

#include <cstdint>

namespace ZQ {

template <class T, class K>
class IHashedList {
public:
    virtual int32_t GetCount() const = 0;
    virtual void Clear() = 0;
    // True when a new pair was added, false when the key's pair took the item.
    virtual bool Set(const T& item) = 0;
    // The stored item, or notFound itself, so a miss can be told by address.
    virtual const T& Find(const K& key, const T& notFound) const = 0;
    virtual bool Remove(const K& key) = 0;
    virtual ~IHashedList() = default;
};

}  // namespace ZQ
