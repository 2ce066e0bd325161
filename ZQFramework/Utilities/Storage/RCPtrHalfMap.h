// The hashed list of counted pairs keyed by the identity of each pair's first object.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/HashedList.h"
#include "ZQFramework/Utilities/Storage/RCPtrHalfMapHelper.h"

namespace ZQ {

template <class PairT, ConstRCPtr<LRefCountedObject> (*GetFirst)(const RCPtr<PairT>&), uint32_t kBits>
class RCPtrHalfMap
    : public HashedList<RCPtr<PairT>, uintptr_t, &RCPtrHalfMapHelper<PairT, GetFirst, kBits>::GetKey, kBits,
                        &RCPtrHalfMapHelper<PairT, GetFirst, kBits>::GetHandleBits> {
public:
    using Helper = RCPtrHalfMapHelper<PairT, GetFirst, kBits>;
    using Handle = typename Helper::Handle;
    using Item = RCPtr<PairT>;

    // The stored pair, or the shared null pair pointer.
    virtual const Item& FindByHandle(const Handle& handle) const { return this->Find(handle, NullItem()); }

    virtual bool RemoveByHandle(const Handle& handle) { return this->Remove(handle); }

protected:
    // One null pair pointer per map type, alive to the end of the process.
    static const Item& NullItem()
    {
        static const Item* const null = new Item();
        return *null;
    }
};

}  // namespace ZQ
