// ZQ::SkinObjectRegistry<Traits>: the process-wide registry that keeps every interned skin object of a kind once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Objects equal in content and name are one object, so holders compare them as pointers. Entries
// are sorted by the kind's order (its name last), a new entry going after those that compare
// alike. The registry's reference is internal: it never keeps an object alive by itself, and the
// object's ReleaseInternalReferences calls Leave. User-interface thread only; no lock.
//
// Traits describe the kind:
//   using Object = ...;                                            // a counted skin object
//   static bool IsLess(const Object& a, const Object& b);          // the registry order
//   static bool IsEqual(const Object& a, const Object& b);         // equal content
//   static bool NamesMatch(const WString& a, const WString& b);    // names alike for the order
//   static bool IsValidNamed(const Object& candidate);             // CreateNamed's validity rule
//   static bool IsValidAnonymous(const Object& candidate);         // CreateAnonymous's rule
//   static const WString& GetName(const Object& object);
//   static void SetName(Object& object, const WString& name);
// An anonymous object is named "*" followed by its ToString (the identity string).
template <class Traits>
class SkinObjectRegistry {
public:
    using Object = typename Traits::Object;
    using Pointer = RCPtr<Object>;
    // Loads the object of a name from skin storage (null when there is none).
    using Loader = std::function<Pointer(const WString& name)>;
    // Appends the names that skin storage offers for the kind.
    using NameLister = std::function<void(WStringArray& names)>;

    SkinObjectRegistry() = delete;

    // Installed by the owner of the control factory; until then Find loads nothing and
    // GetAllNames adds nothing. Empty functions uninstall.
    static void SetStorageAccess(Loader loader, NameLister lister)
    {
        State& state = GetState();
        state.loader = std::move(loader);
        state.lister = std::move(lister);
    }

    // The registered object with the candidate's name and content, or null: a refused name (empty
    // rules are the kind's; "*" always), or a registered name with other content. An anonymous
    // entry of equal content next to the candidate's place takes the name instead.
    static Pointer CreateNamed(const Pointer& candidate)
    {
        if (!candidate)
            return Pointer();
        const WString name = Traits::GetName(*candidate);
        if (IsAnonymousName(name) || !Traits::IsValidNamed(*candidate))
            return Pointer();
        std::vector<Pointer>& entries = GetState().entries;
        for (const Pointer& entry : entries) {
            if (Traits::GetName(*entry) == name)
                return Traits::IsEqual(*entry, *candidate) ? entry : Pointer();
        }
        const uint32_t index = GetInsertionIndex(*candidate);
        // The entry before the index, then the one at it (index - 1 wraps past the end at 0).
        for (const uint32_t at : {index - 1, index}) {
            if (at < entries.size() && IsAnonymousName(Traits::GetName(*entries[at])) &&
                Traits::IsEqual(*entries[at], *candidate)) {
                Traits::SetName(*entries[at], name);
                return entries[at];
            }
        }
        Insert(index, candidate);
        return candidate;
    }

    // The registered object with the candidate's content, whatever its name; else the candidate
    // (given an empty name) is registered under "*" + its identity string. Null only when the
    // kind's rule refuses the content.
    static Pointer CreateAnonymous(const Pointer& candidate)
    {
        if (!candidate || !Traits::IsValidAnonymous(*candidate))
            return Pointer();
        std::vector<Pointer>& entries = GetState().entries;
        const uint32_t index = GetInsertionIndex(*candidate);
        // The entry before the index, then the one at it.
        for (const uint32_t at : {index - 1, index}) {
            if (at < entries.size() && Traits::IsEqual(*entries[at], *candidate))
                return entries[at];
        }
        Traits::SetName(*candidate, WString(u"*") + candidate->ToString());
        Insert(index, candidate);
        return candidate;
    }

    // The first registered object of that name (exact); else, when load is true, what the
    // installed loader gives.
    static Pointer Find(const WString& name, bool load)
    {
        State& state = GetState();
        for (const Pointer& entry : state.entries) {
            if (Traits::GetName(*entry) == name)
                return entry;
        }
        if (load && state.loader)
            return state.loader(name);
        return Pointer();
    }

    // Every registered name (anonymous ones only when asked), then every name skin storage offers
    // that is not listed yet, sorted by UTF-16 code units. Returns the count.
    static int32_t GetAllNames(WStringArray& names, bool includeAnonymous)
    {
        State& state = GetState();
        std::vector<WString> all;
        for (const Pointer& entry : state.entries) {
            const WString& name = Traits::GetName(*entry);
            if (includeAnonymous || !IsAnonymousName(name))
                all.push_back(name);
        }
        if (state.lister) {
            WStringArray offered;
            state.lister(offered);
            for (uint32_t i = 0; i < offered.GetCount(); ++i) {
                const WString& name = offered.GetAt(i);
                if (std::find(all.begin(), all.end(), name) == all.end())
                    all.push_back(name);
            }
        }
        std::sort(all.begin(), all.end());
        (void)names.Clear();
        for (const WString& name : all)
            (void)names.Add(name);
        return static_cast<int32_t>(names.GetCount());
    }

    // E_INVALIDARG for a new name that is empty, begins with "*" or is already known (registered
    // or in skin storage); E_FAIL when no registered object carries the old name; else S_OK.
    static ZQRESULT Rename(const WString& oldName, const WString& newName)
    {
        WStringArray names;
        (void)GetAllNames(names, false);
        if (newName.IsEmpty() || IsAnonymousName(newName) || names.Find(newName, true) >= 0)
            return E_INVALIDARG;
        const Pointer object = Find(oldName, false);
        if (!object)
            return E_FAIL;
        Traits::SetName(*object, newName);
        return S_OK;
    }

    // Takes the object out of the registry (the body of its ReleaseInternalReferences). S_OK when
    // it is then left with no internal reference and only the caller's.
    static ZQRESULT Leave(Object& object)
    {
        std::vector<Pointer>& entries = GetState().entries;
        const auto found = std::find_if(entries.begin(), entries.end(),
                                        [&object](const Pointer& entry) { return entry.Get() == &object; });
        if (found != entries.end()) {
            object.RemoveInternalReference();
            // The registry's reference goes once the registry no longer holds it.
            const Pointer entry = std::move(*found);
            entries.erase(found);
        }
        return object.GetInternalReferenceCount() == 0 && object.GetReferenceCount() == 1 ? S_OK : E_FAIL;
    }

    // The number of leading entries that precede or match the candidate: equal content and a name
    // alike, or less in the kind's order. The first and last entries are tried before bisecting.
    static uint32_t GetInsertionIndex(const Object& candidate)
    {
        const std::vector<Pointer>& entries = GetState().entries;
        const uint32_t count = static_cast<uint32_t>(entries.size());
        const auto precedesOrMatches = [&](uint32_t at) {
            const Object& entry = *entries[at];
            return (Traits::IsEqual(entry, candidate) &&
                    Traits::NamesMatch(Traits::GetName(entry), Traits::GetName(candidate))) ||
                   Traits::IsLess(entry, candidate);
        };
        if (count == 0 || !precedesOrMatches(0))
            return 0;
        if (count == 1)
            return 1;
        if (precedesOrMatches(count - 1))
            return count;
        uint32_t low = 1;           // entry low - 1 precedes or matches
        uint32_t high = count - 1;  // entry high does not
        while (low < high) {
            const uint32_t middle = low + (high - low) / 2;
            if (precedesOrMatches(middle))
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    static uint32_t GetCount() { return static_cast<uint32_t>(GetState().entries.size()); }
    static const Pointer& GetAt(uint32_t index) { return GetState().entries.at(index); }

private:
    struct State {
        std::vector<Pointer> entries;
        Loader loader;
        NameLister lister;
    };

    // Immortal, so releases late at exit stay safe.
    static State& GetState()
    {
        static State* const state = new State;
        return *state;
    }

    static bool IsAnonymousName(const WString& name) { return name.GetString()[0] == u'*'; }

    static void Insert(uint32_t index, const Pointer& object)
    {
        std::vector<Pointer>& entries = GetState().entries;
        entries.insert(entries.begin() + index, object);
        object->AddInternalReference();
    }
};

}  // namespace ZQ
