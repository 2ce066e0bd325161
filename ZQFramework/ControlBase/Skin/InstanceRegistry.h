// ZQ::InstanceRegistry<T>: the process-wide list, in creation order, of every live object of a kind.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ {

// The list's references are internal: an object enters at the end of its construction and
// leaves in its ReleaseInternalReferences, so the list never keeps anything alive. Operations
// that reach every instance of a class or identity walk it. User-interface thread only; no lock.
template <class T>
class InstanceRegistry {
public:
    InstanceRegistry() = delete;

    // Appends the object (its last act of construction: nothing may throw after it).
    static void Enter(T& object)
    {
        Entries().push_back(RCPtr<T>(&object));
        object.AddInternalReference();
    }

    // Takes the object out (first match by address). S_OK when it is then left with no internal
    // reference and only the caller's.
    static ZQRESULT Leave(T& object)
    {
        std::vector<RCPtr<T>>& entries = Entries();
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&object](const RCPtr<T>& entry) { return entry.Get() == &object; });
        if (found != entries.end()) {
            object.RemoveInternalReference();
            // The list's reference goes once the list no longer holds it.
            const RCPtr<T> entry = std::move(*found);
            entries.erase(found);
        }
        return object.GetInternalReferenceCount() == 0 && object.GetReferenceCount() == 1 ? S_OK : E_FAIL;
    }

    static uint32_t GetCount() { return static_cast<uint32_t>(Entries().size()); }
    static const RCPtr<T>& GetAt(uint32_t index) { return Entries().at(index); }

    // A copy of the list: walkers that may create or release instances iterate over it.
    static std::vector<RCPtr<T>> Snapshot() { return Entries(); }

private:
    // Immortal, so releases late at exit stay safe.
    static std::vector<RCPtr<T>>& Entries()
    {
        static auto* const entries = new std::vector<RCPtr<T>>;
        return *entries;
    }
};

}  // namespace ZQ
