// The system allocator: a thin forwarder to malloc, calloc, realloc and free.
#include "ZQFramework/Utilities/Storage/Allocator.h"

#include <cstdlib>

namespace ZQ {

void* SystemAllocator::Allocate(uint32_t size)
{
    return std::malloc(size);
}

void* SystemAllocator::AllocateZeroed(uint32_t count, uint32_t size)
{
    return std::calloc(count, size);
}

void* SystemAllocator::Reallocate(void* block, uint32_t size)
{
    // realloc(p, 0) is implementation-defined; make "frees the block" explicit.
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return std::realloc(block, size);
}

void SystemAllocator::Free(void* block)
{
    std::free(block);
}

namespace {
// Constant-initialised and trivially destructible: usable before and after main.
constinit SystemAllocator gSystemAllocator;
}  // namespace

IAllocator* GetSystemAllocator()
{
    return &gSystemAllocator;
}

}  // namespace ZQ
