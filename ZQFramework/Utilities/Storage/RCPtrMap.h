// The map from counted key objects, by identity, to counted values.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/RCPtrHalfMap.h"
#include "ZQFramework/Utilities/Storage/ToString.h"

namespace ZQ {

// Each association is one counted pair (key, value) that holds a reference to
// both, so a stored key cannot die and leave its address to another object.
// A stored pair never changes: setting a stored key stores a new pair.
template <class K, class V, uint32_t kBits>
class RCPtrMap
    : public RCPtrHalfMap<
          LPair<ConstRCPtr<K>, RCPtr<V>, &ToString<ConstRCPtr<K>>, LTaggableObject>,
          &GetFirstRCPtr<LPair<ConstRCPtr<K>, RCPtr<V>, &ToString<ConstRCPtr<K>>, LTaggableObject>>, kBits> {
public:
    using PairType = LPair<ConstRCPtr<K>, RCPtr<V>, &ToString<ConstRCPtr<K>>, LTaggableObject>;
    using Base = RCPtrHalfMap<PairType, &GetFirstRCPtr<PairType>, kBits>;
    using Handle = typename Base::Handle;
    using Item = typename Base::Item;
    using Base::Find;
    using Base::Set;

    // The handle a key is stored under: its counted base's address, 0 for null.
    static Handle HandleOf(const ConstRCPtr<K>& key) { return Base::Helper::HandleOf(key.Get()); }

    // The stored value, or the shared null value pointer.
    virtual const RCPtr<V>& Find(const ConstRCPtr<K>& key) const
    {
        const Item& item = this->FindByHandle(HandleOf(key));
        return item ? item->second : NullValue();
    }

    // Stores a new pair; false when the key was stored (its old pair released).
    virtual bool Set(const ConstRCPtr<K>& key, const RCPtr<V>& value)
    {
        return Set(PairType::Create(key, value));
    }

private:
    static const RCPtr<V>& NullValue()
    {
        static const RCPtr<V>* const null = new RCPtr<V>();
        return *null;
    }
};

}  // namespace ZQ
