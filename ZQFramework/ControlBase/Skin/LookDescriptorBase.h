// ZQ::LLookDescriptorBase: an interned base look: client part, non-client list and label text.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

namespace ZQ {

// Immutable but for its name; every live base look is in the look registry (internal
// references), found by name or by content. User-interface thread only.
class LLookDescriptorBase : public virtual LRefCountedObject {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;

    LLookDescriptorBase(const WString& name, const ConstRCPtr<LDockedPart>& clientPart,
                        const ConstRCPtr<LNonClientList>& nonClientList,
                        const ConstRCPtr<LLookTextDescriptor>& textDescriptor);

    // Null for an empty name, a name beginning "*", a name taken by other content, or no client
    // part. An unnamed look of equal content next to the new one's place takes the name instead.
    static void CreateNamed(ConstRCPtr<LLookDescriptorBase>& out, const WString& name,
                            const ConstRCPtr<LDockedPart>& clientPart,
                            const ConstRCPtr<LNonClientList>& nonClientList,
                            const ConstRCPtr<LLookTextDescriptor>& textDescriptor);
    // The registered look of that content (perhaps a named one), else a new unnamed one; null
    // without client part.
    static void CreateAnonymous(ConstRCPtr<LLookDescriptorBase>& out,
                                const ConstRCPtr<LDockedPart>& clientPart,
                                const ConstRCPtr<LNonClientList>& nonClientList,
                                const ConstRCPtr<LLookTextDescriptor>& textDescriptor);
    static void Find(ConstRCPtr<LLookDescriptorBase>& out, const WString& name, bool load);
    static int32_t GetAllNames(WStringArray& names, bool includeUnnamed);
    static ZQRESULT Rename(const WString& oldName, const WString& newName);

    // Content equality, names not compared; false against null.
    bool IsEqual(const ConstRCPtr<LLookDescriptorBase>& other) const;
    // Client part, non-client list, text descriptor (null first), then names by code units.
    bool Less(const ConstRCPtr<LLookDescriptorBase>& other) const;
    bool LessOrEqual(const ConstRCPtr<LLookDescriptorBase>& other) const;

    const WString& GetName() const { return mName; }
    const ConstRCPtr<LDockedPart>& GetClientPart() const { return mClientPart; }
    const ConstRCPtr<LNonClientList>& GetNonClientList() const { return mNonClientList; }
    const ConstRCPtr<LLookTextDescriptor>& GetTextDescriptor() const { return mTextDescriptor; }

    // The client part's text, then ":" and the list's name, then ":" and the text's text form.
    WString ToString() const override;
    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    bool IsEqualContent(const LLookDescriptorBase& other) const;
    bool IsLessThan(const LLookDescriptorBase& other) const;

    WString mName;
    ConstRCPtr<LDockedPart> mClientPart;
    ConstRCPtr<LNonClientList> mNonClientList;
    ConstRCPtr<LLookTextDescriptor> mTextDescriptor;
};

struct LLookDescriptorBase::RegistryTraits {
    using Object = LLookDescriptorBase;
    static bool IsLess(const Object& a, const Object& b) { return a.IsLessThan(b); }
    static bool IsEqual(const Object& a, const Object& b) { return a.IsEqualContent(b); }
    static bool NamesMatch(const WString& a, const WString& b) { return a == b; }
    static bool IsValidNamed(const Object& candidate)
    {
        return !candidate.mName.IsEmpty() && static_cast<bool>(candidate.mClientPart);
    }
    static bool IsValidAnonymous(const Object& candidate) { return static_cast<bool>(candidate.mClientPart); }
    static const WString& GetName(const Object& look) { return look.mName; }
    static void SetName(Object& look, const WString& name) { look.mName = name; }
};

}  // namespace ZQ
