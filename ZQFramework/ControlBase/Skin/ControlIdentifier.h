// ZQ::LControlIdentifier: the interned identity of one control inside its owner (owner class:owner skin:name).
#pragma once

#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"
#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Immutable; one object per identity text. The owner is the skin identity of the descriptor that
// holds the control; a top-level control of an app skin has the owner (empty, app skin text).
class LControlIdentifier : public virtual LRefCountedObject {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;

    LControlIdentifier(const WString& controlName, const ConstRCPtr<LSkinIdentifier>& owner);

    // Null for an empty control name (nothing is registered then); otherwise the registered
    // identifier of that identity text.
    static void GetIdentifier(RCPtr<LControlIdentifier>& out, const WString& ownerClassName,
                              const WString& ownerSkinName, const WString& controlName);

    const WString& GetControlName() const { return mControlName; }
    const ConstRCPtr<LSkinIdentifier>& GetOwner() const { return mOwner; }
    const WString& GetOwnerClassName() const { return mOwner->GetClassName(); }
    const WString& GetOwnerSkinName() const { return mOwner->GetSkinName(); }
    // "class:skin:name".
    const WString& GetIdentityText() const { return mText; }
    WString ToString() const override { return mText; }

    bool operator==(const ConstRCPtr<LControlIdentifier>& other) const;

    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    WString mControlName;
    ConstRCPtr<LSkinIdentifier> mOwner;
    WString mText;
};

struct LControlIdentifier::RegistryTraits {
    using Object = LControlIdentifier;
    static bool IsLess(const Object& a, const Object& b) { return a.mText < b.mText; }
    static bool IsEqual(const Object& a, const Object& b) { return a.mText == b.mText; }
    static bool NamesMatch(const WString&, const WString&) { return true; }
    static bool IsValidNamed(const Object&) { return false; }
    static bool IsValidAnonymous(const Object&) { return true; }
    static const WString& GetName(const Object& identifier) { return identifier.mText; }
    static void SetName(Object&, const WString&) {}
};

}  // namespace ZQ
