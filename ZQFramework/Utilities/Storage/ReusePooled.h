// ZQ::ReusePooled: class-level new and delete for a class whose storage comes from its own ZQ::ReuseAllocator.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ZQFramework/Utilities/Storage/ReuseAllocator.h"

namespace ZQ {

// Inherited by the pooled class T itself: `class LValueParam : ..., public ReusePooled<LValueParam, 4, false>`.
// Every `new` of T draws from the pool and every delete (the deleting destructor
// run by the last Release, or a constructor that throws) gives the block back.
// A derived class of another size goes through the same pair and is served by the heap.
template <class T, uint32_t N, bool ThreadSafe>
class ReusePooled {
public:
    using Pool = ReuseAllocator<T, N>;

    // Made on first use and never destroyed, so objects released late at exit stay safe.
    static Pool& GetPool()
    {
        static Pool* const pool = new Pool(ThreadSafe);
        return *pool;
    }

    static void* operator new(std::size_t size) { return GetPool().Allocate(size); }
    static void operator delete(void* object) noexcept { GetPool().Free(object); }

protected:
    ReusePooled() = default;
    ~ReusePooled() = default;
};

}  // namespace ZQ
