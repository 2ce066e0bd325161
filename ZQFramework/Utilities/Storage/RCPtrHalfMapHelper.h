// The handle and bucket functions of maps keyed by the identity of a counted object.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// The first value of a stored pair as a plain counted pointer; null for a null pair.
template <class PairT>
ConstRCPtr<LRefCountedObject> GetFirstRCPtr(const RCPtr<PairT>& item)
{
    if (!item)
        return NullRCPtr<LRefCountedObject>();
    return ConstRCPtr<LRefCountedObject>(item->first);
}

// A handle is the full address of the key's counted base (0 for none), so two
// live keys never share one; buckets take its bits 4 to 4 + kBits - 1, as
// objects are at least 16-byte aligned and the lowest bits never differ.
template <class PairT, ConstRCPtr<LRefCountedObject> (*GetFirst)(const RCPtr<PairT>&), uint32_t kBits>
class RCPtrHalfMapHelper {
public:
    using Handle = uintptr_t;

    static Handle HandleOf(const LRefCountedObject* object) { return reinterpret_cast<Handle>(object); }

    static Handle GetKey(const RCPtr<PairT>& item)
    {
        // The temporary reference is gone before the handle is used.
        return HandleOf(GetFirst(item).Get());
    }

    static uint32_t GetHandleBits(const Handle& handle)
    {
        return static_cast<uint32_t>(handle >> 4) & ((uint32_t{1} << kBits) - 1u);
    }
};

}  // namespace ZQ
