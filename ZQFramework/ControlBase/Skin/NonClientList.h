// ZQ::LNonClientList: the interned set of docked parts a look draws around its client area.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Immutable but for its name. Its docked parts are kept sorted by the docked-part order, so the
// order they are given in does not matter. User-interface thread only.
class LNonClientList : public virtual LRefCountedObject {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;
    using DockedParts = std::vector<ConstRCPtr<LDockedPart>>;

    // Null entries are skipped.
    LNonClientList(const WString& name, const DockedParts& dockedParts);

    // Null for a name beginning "*", or a registered name with other content; the empty name
    // gives the global empty list when there are no docked parts, and null otherwise.
    static RCPtr<LNonClientList> CreateNamed(const WString& name, const DockedParts& dockedParts);
    // The registered list of those docked parts (perhaps a named one); refuses nothing.
    static RCPtr<LNonClientList> CreateAnonymous(const DockedParts& dockedParts);
    static RCPtr<LNonClientList> Find(const WString& name, bool load);
    static int32_t GetAllNames(WStringArray& names, bool includeAnonymous);
    static ZQRESULT Rename(const WString& oldName, const WString& newName);
    // The list that stands for no non-client parts: no name, no docked parts, never registered.
    static const RCPtr<LNonClientList>& GetEmpty();

    // The same docked-part objects at every index; false against null.
    bool IsEqual(const ConstRCPtr<LNonClientList>& other) const;
    // Fewer docked parts first, then the docked parts, then the names ignoring case.
    bool IsLess(const ConstRCPtr<LNonClientList>& other) const;

    const WString& GetName() const { return mName; }
    const DockedParts& GetDockedParts() const { return mDockedParts; }

    // The docked parts' identity strings in code-unit order, joined.
    WString ToString() const override;
    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    bool IsEqualTo(const LNonClientList& other) const;
    bool IsLessThan(const LNonClientList& other) const;

    WString mName;
    DockedParts mDockedParts;
};

struct LNonClientList::RegistryTraits {
    using Object = LNonClientList;
    static bool IsLess(const Object& a, const Object& b) { return a.IsLessThan(b); }
    static bool IsEqual(const Object& a, const Object& b) { return a.IsEqualTo(b); }
    static bool NamesMatch(const WString& a, const WString& b);
    static bool IsValidNamed(const Object& candidate) { return !candidate.mName.IsEmpty(); }
    static bool IsValidAnonymous(const Object&) { return true; }
    static const WString& GetName(const Object& list) { return list.mName; }
    static void SetName(Object& list, const WString& name) { list.mName = name; }
};

}  // namespace ZQ
