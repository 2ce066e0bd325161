// Skin descriptors: creation under an owner, sub-control search and skin branches.
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

// Explicit instantiations of the look and control-descriptor array templates, so their code is
// emitted here.
template class ConstRCPtrArray<LLookDescriptor, 1, 0>;
template class RCPtrArray<LLookDescriptor, 1, 0>;
template class LRCPtrArray<LLookDescriptor, 1, 0>;
template class ConstRCPtrArray<LControlDescriptor, 1, 0>;
template class RCPtrArray<LControlDescriptor, 1, 0>;
template class LRCPtrArray<LControlDescriptor, 1, 0>;

LSkinDescriptor::LSkinDescriptor(const ConstRCPtr<LSkinIdentifier>& skinIdentifier,
                                 const ConstRCPtr<LControlIdentifier>& ownerIdentifier)
    : mSkinIdentifier(skinIdentifier),
      mOwnerIdentifier(ownerIdentifier),
      mSubControls(SubControlList::Create())
{
    // Every descriptor enters the list as it is built, branches included, and leaves only through
    // ReleaseInternalReferences.
    Registry::Enter(*this);
}

LSkinDescriptor::~LSkinDescriptor() = default;

void LSkinDescriptor::Create(RCPtr<LSkinDescriptor>& out, const WString& skinPart, const WString& classPart,
                             const WString& ownerClassPart, const WString& ownerSkinPart,
                             const WString& ownerControlName)
{
    RCPtr<LControlIdentifier> owner;
    // The owner stays null when ownerSkinPart is empty, even if the other owner parts are given.
    if (!ownerSkinPart.IsEmpty())
        LControlIdentifier::GetIdentifier(owner, ownerClassPart, ownerSkinPart, ownerControlName);
    RCPtr<LSkinIdentifier> skinIdentifier;
    LSkinIdentifier::GetIdentifier(skinIdentifier, classPart, skinPart);
    out = RCPtr<LSkinDescriptor>(new LSkinDescriptor(skinIdentifier, owner));
}

const WString& LSkinDescriptor::GetClassName() const
{
    // Without a skin identifier the shared empty string is returned.
    return mSkinIdentifier ? mSkinIdentifier->GetClassName() : WString::GetEmpty();
}

const WString& LSkinDescriptor::GetSkinName() const
{
    return mSkinIdentifier ? mSkinIdentifier->GetSkinName() : WString::GetEmpty();
}

uint32_t LSkinDescriptor::GetLookCount() const
{
    return mLookList ? mLookList->GetCount() : 0;
}

uint32_t LSkinDescriptor::GetSubControlCount() const
{
    return mSubControls ? mSubControls->GetCount() : 0;
}

int32_t LSkinDescriptor::FindSubControlIndex(const WString& controlName) const
{
    // The search runs backwards, so with duplicate names the last sub-control wins.
    for (uint32_t i = GetSubControlCount(); i > 0; --i) {
        const RCPtr<LControlDescriptor>& subControl = mSubControls->GetAt(i - 1);
        if (subControl && subControl->GetControlName() == controlName)
            return static_cast<int32_t>(i - 1);
    }
    return -1;
}

void LSkinDescriptor::BranchToSkin(RCPtr<LSkinDescriptor>& out, const WString& skinName,
                                   bool withoutOverrides) const
{
    RCPtr<LSkinIdentifier> identifier;
    // An empty skinName keeps this skin's name, so the branch can have the same identity as this
    // descriptor.
    LSkinIdentifier::GetIdentifier(identifier, GetClassName(), skinName.IsEmpty() ? GetSkinName() : skinName);
    RCPtr<LSkinDescriptor> branch(new LSkinDescriptor(identifier, mOwnerIdentifier));
    const RCPtr<LookList> looks = LookList::Create();
    // Null looks stay as null entries, so look indexes match the source.
    for (uint32_t i = 0; i < GetLookCount(); ++i) {
        const RCPtr<LLookDescriptor>& look = mLookList->GetAt(i);
        ConstRCPtr<LLookDescriptor> clone;
        if (look)
            look->Clone(clone, withoutOverrides);
        (void)looks->AsConstArray().AddItem(clone);
    }
    branch->mLookList = looks;
    // This replaces the empty list the constructor made, so edits to the sub-controls are seen by
    // both descriptors.
    branch->mSubControls = mSubControls;
    out = branch;
}

ZQRESULT LSkinDescriptor::ReleaseInternalReferences()
{
    return Registry::Leave(*this);
}

}  // namespace ZQ
