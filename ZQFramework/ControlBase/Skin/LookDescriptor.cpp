// Look descriptors: creation over a base look, overrides, clones and the skin reader's current-look slot.
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"

namespace ZQ {

namespace {

// Immortal, so a look left in the slot at exit is never released late.
ConstRCPtr<LLookDescriptor>& CurrentLookSlot()
{
    static auto* const slot = new ConstRCPtr<LLookDescriptor>;
    return *slot;
}

}  // namespace

LLookDescriptor::LLookDescriptor(const ConstRCPtr<LLookDescriptorBase>& base) : mBase(base)
{
}

void LLookDescriptor::Create(ConstRCPtr<LLookDescriptor>& out, const ConstRCPtr<LLookDescriptorBase>& base)
{
    // Clearing the output first means each refused case below returns with out set to null.
    out = ConstRCPtr<LLookDescriptor>();
    // Creation is refused while the skin reader's current-look slot holds any look, not only while
    // it holds one with this base.
    if (!base || CurrentLookSlot())
        return;
    out = ConstRCPtr<LLookDescriptor>(new LLookDescriptor(base));
}

ZQRESULT LLookDescriptor::SetOverrides(const ConstRCPtr<LDockedPart>& clientPart,
                                       const ConstRCPtr<LNonClientList>& nonClientList,
                                       const ConstRCPtr<LLookTextDescriptor>& textDescriptor)
{
    mClientPart = clientPart;
    mNonClientList = nonClientList;
    mTextDescriptor = textDescriptor;
    return S_OK;
}

void LLookDescriptor::Clone(ConstRCPtr<LLookDescriptor>& out, bool withoutOverrides) const
{
    out = ConstRCPtr<LLookDescriptor>();
    if (CurrentLookSlot() || !mBase)
        return;
    // The clone is built over the same base object; with overrides wanted, the same three override
    // pointers are handed to SetOverrides rather than copies of what they point to.
    RCPtr<LLookDescriptor> clone(new LLookDescriptor(mBase));
    if (!withoutOverrides)
        (void)clone->SetOverrides(mClientPart, mNonClientList, mTextDescriptor);
    out = clone;
}

void LLookDescriptor::SetCurrentLook(const ConstRCPtr<LLookDescriptor>& look)
{
    CurrentLookSlot() = look;
}

const ConstRCPtr<LLookDescriptor>& LLookDescriptor::GetCurrentLook()
{
    return CurrentLookSlot();
}

WString LLookDescriptor::ToString() const
{
    return mBase ? mBase->ToString() : WString();
}

ZQRESULT LLookDescriptor::ReleaseInternalReferences()
{
    // Only the counts are checked: the result is S_OK when no internal reference exists and
    // exactly one reference holds this look, and E_FAIL otherwise.
    return GetInternalReferenceCount() == 0 && GetReferenceCount() == 1 ? S_OK : E_FAIL;
}

}  // namespace ZQ
