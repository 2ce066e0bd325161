// Control identifiers: interning by identity text under an interned owner, and leaving the registry.
#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"

namespace ZQ {

// The identity text joins the owner's identity text and the control name with a colon, so an owner
// text T and the name ok give T:ok; the owner must not be null, since it is dereferenced here.
LControlIdentifier::LControlIdentifier(const WString& controlName, const ConstRCPtr<LSkinIdentifier>& owner)
    : mControlName(controlName), mOwner(owner), mText(owner->GetIdentityText() + WString(u":") + controlName)
{
}

void LControlIdentifier::GetIdentifier(RCPtr<LControlIdentifier>& out, const WString& ownerClassName,
                                       const WString& ownerSkinName, const WString& controlName)
{
    // Cleared first, so an empty control name returns null without touching either registry.
    out = RCPtr<LControlIdentifier>();
    if (controlName.IsEmpty())
        return;
    RCPtr<LSkinIdentifier> owner;
    LSkinIdentifier::GetIdentifier(owner, ownerClassName, ownerSkinName);
    // The registry traits order and match identifiers by mText alone, so two identifiers with the
    // same text count as the same identity.
    out = Registry::CreateAnonymous(RCPtr<LControlIdentifier>(new LControlIdentifier(controlName, owner)));
}

bool LControlIdentifier::operator==(const ConstRCPtr<LControlIdentifier>& other) const
{
    // A null other is never equal; otherwise only the identity texts are compared.
    return other && mText == other->mText;
}

ZQRESULT LControlIdentifier::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

}  // namespace ZQ
