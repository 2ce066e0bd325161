// The allocator interface and the one process-wide allocator over the C heap.
#pragma once

#include <cstdint>

namespace ZQ {

struct IAllocator {
    virtual void* Allocate(uint32_t size) = 0;
    virtual void* AllocateZeroed(uint32_t count, uint32_t size) = 0;
    // Keeps the leading bytes; a size of 0 frees the block and returns null.
    virtual void* Reallocate(void* block, uint32_t size) = 0;
    virtual void Free(void* block) = 0;

protected:
    ~IAllocator() = default;
};

class SystemAllocator final : public IAllocator {
public:
    void* Allocate(uint32_t size) override;
    void* AllocateZeroed(uint32_t count, uint32_t size) override;
    void* Reallocate(void* block, uint32_t size) override;
    void Free(void* block) override;
};

IAllocator* GetSystemAllocator();

}  // namespace ZQ
