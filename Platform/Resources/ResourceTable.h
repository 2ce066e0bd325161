// The program's embedded resources: (type, name) -> bytes, as generated from a resource manifest at build time.
#pragma once

#include <cstddef>
#include <string_view>

namespace Platform::Resources {

// One embedded file. Type and name are ASCII texts; name is the file name upper-cased with "." and " "
// turned into "_". data is null when size is 0.
struct Resource {
    const char* type;
    const char* name;
    const unsigned char* data;
    size_t size;
};

// The resources of one manifest, registered with the process while static objects are made. A program
// (the module) normally has one table; when it has several, they are searched in registration order.
// Tables are never unregistered: their contents are constants that live as long as the program.
class ResourceTable {
public:
    ResourceTable(const Resource* resources, size_t count);
    ResourceTable(const ResourceTable&) = delete;
    ResourceTable& operator=(const ResourceTable&) = delete;

    const Resource* GetResources() const { return mResources; }
    size_t GetCount() const { return mCount; }

    // The resource of that type and name (both compared without ASCII case, as resource lookups on the
    // original platform do), or null. A zero-size resource is returned like any other.
    static const Resource* Find(std::string_view type, std::string_view name);
    // The number of registered tables and of resources in them.
    static size_t GetTableCount();
    static size_t GetResourceCount();

private:
    const Resource* mResources;
    size_t mCount;
    ResourceTable* mNext = nullptr;
};

}  // namespace Platform::Resources
