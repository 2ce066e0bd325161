// Skin identifiers: interning by identity text and leaving the registry.
#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"

namespace ZQ {

LSkinIdentifier::LSkinIdentifier(const WString& className, const WString& skinName)
    : mClassName(className), mSkinName(skinName), mText(className + WString(u":") + skinName)
{
}

void LSkinIdentifier::GetIdentifier(RCPtr<LSkinIdentifier>& out, const WString& className,
                                    const WString& skinName)
{
    // The registry hands back the entry of equal text, or takes the candidate.
    out = Registry::CreateAnonymous(RCPtr<LSkinIdentifier>(new LSkinIdentifier(className, skinName)));
}

bool LSkinIdentifier::operator==(const ConstRCPtr<LSkinIdentifier>& other) const
{
    return other && mText == other->mText;
}

ZQRESULT LSkinIdentifier::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

}  // namespace ZQ
