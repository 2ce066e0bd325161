// Registration and lookup of the embedded resource tables.
#include "Platform/Resources/ResourceTable.h"

#include <atomic>

namespace Platform::Resources {

namespace {

// Constant-initialised, so a table made by any static initialiser finds it ready. Tables register
// during static initialisation only, on the one thread that runs it.
constinit std::atomic<ResourceTable*> gFirstTable{nullptr};
constinit std::atomic<ResourceTable*> gLastTable{nullptr};

char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringAsciiCase(std::string_view left, const char* right)
{
    const std::string_view other(right ? right : "");
    if (left.size() != other.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        if (FoldAscii(left[i]) != FoldAscii(other[i]))
            return false;
    }
    return true;
}

}  // namespace

ResourceTable::ResourceTable(const Resource* resources, size_t count)
    : mResources(count ? resources : nullptr), mCount(resources ? count : 0)
{
    // Appended at the end, so the search order is the registration order.
    ResourceTable* last = gLastTable.load();
    if (last)
        last->mNext = this;
    else
        gFirstTable.store(this);
    gLastTable.store(this);
}

const Resource* ResourceTable::Find(std::string_view type, std::string_view name)
{
    for (const ResourceTable* table = gFirstTable.load(); table; table = table->mNext) {
        for (size_t i = 0; i < table->mCount; ++i) {
            const Resource& resource = table->mResources[i];
            if (EqualsIgnoringAsciiCase(type, resource.type) && EqualsIgnoringAsciiCase(name, resource.name))
                return &resource;
        }
    }
    return nullptr;
}

size_t ResourceTable::GetTableCount()
{
    size_t count = 0;
    for (const ResourceTable* table = gFirstTable.load(); table; table = table->mNext)
        ++count;
    return count;
}

size_t ResourceTable::GetResourceCount()
{
    size_t count = 0;
    for (const ResourceTable* table = gFirstTable.load(); table; table = table->mNext)
        count += table->mCount;
    return count;
}

}  // namespace Platform::Resources
