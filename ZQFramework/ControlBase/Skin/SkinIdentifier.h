// ZQ::LSkinIdentifier: the interned pair (class part, skin part) that names a control class dressed in a skin.
#pragma once

#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Immutable; one object per identity text, so holders compare identities as pointers. The
// registry's reference is internal: the identifier lives while a descriptor or a control
// identifier holds it. User-interface thread only.
class LSkinIdentifier : public virtual LRefCountedObject {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;

    LSkinIdentifier(const WString& className, const WString& skinName);

    // The registered identifier of the two texts (case-sensitive); never null.
    static void GetIdentifier(RCPtr<LSkinIdentifier>& out, const WString& className, const WString& skinName);

    const WString& GetClassName() const { return mClassName; }
    const WString& GetSkinName() const { return mSkinName; }
    // "class:skin".
    const WString& GetIdentityText() const { return mText; }
    WString ToString() const override { return mText; }

    // Equal identity texts; a null right side is never equal.
    bool operator==(const ConstRCPtr<LSkinIdentifier>& other) const;

    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    WString mClassName;
    WString mSkinName;
    WString mText;
};

// The registry sorted by identity text; equal texts are one entry.
struct LSkinIdentifier::RegistryTraits {
    using Object = LSkinIdentifier;
    static bool IsLess(const Object& a, const Object& b) { return a.mText < b.mText; }
    static bool IsEqual(const Object& a, const Object& b) { return a.mText == b.mText; }
    static bool NamesMatch(const WString&, const WString&) { return true; }
    static bool IsValidNamed(const Object&) { return false; }
    static bool IsValidAnonymous(const Object&) { return true; }
    static const WString& GetName(const Object& identifier) { return identifier.mText; }
    // Identities are their own names and never change.
    static void SetName(Object&, const WString&) {}
};

}  // namespace ZQ
