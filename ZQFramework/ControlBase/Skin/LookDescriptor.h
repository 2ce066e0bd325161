// ZQ::LLookDescriptor: the look of one state of a control skin: a shared base look and optional overrides.
#pragma once

#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ObjectBase/TaggableObject.h"

namespace ZQ {

// Shareable: every pointer store shares it; only Clone copies. Never registered.
class LLookDescriptor : public LTaggableObject {
public:
    explicit LLookDescriptor(const ConstRCPtr<LLookDescriptorBase>& base);

    // A new look over the base without overrides; null when the base is null or while the
    // current-look slot is set.
    static void Create(ConstRCPtr<LLookDescriptor>& out, const ConstRCPtr<LLookDescriptorBase>& base);
    // Replaces all three overrides (each may be null). Returns 0.
    ZQRESULT SetOverrides(const ConstRCPtr<LDockedPart>& clientPart,
                          const ConstRCPtr<LNonClientList>& nonClientList,
                          const ConstRCPtr<LLookTextDescriptor>& textDescriptor);
    // A new look over the same base with the same override objects (or none); null while the
    // current-look slot is set or when this look has no base.
    void Clone(ConstRCPtr<LLookDescriptor>& out, bool withoutOverrides) const;

    // The XML skin reader's slot for the look it is loading; it alone sets and clears it.
    static void SetCurrentLook(const ConstRCPtr<LLookDescriptor>& look);
    static const ConstRCPtr<LLookDescriptor>& GetCurrentLook();

    const ConstRCPtr<LLookDescriptorBase>& GetBase() const { return mBase; }
    const ConstRCPtr<LDockedPart>& GetClientPartOverride() const { return mClientPart; }
    const ConstRCPtr<LNonClientList>& GetNonClientListOverride() const { return mNonClientList; }
    const ConstRCPtr<LLookTextDescriptor>& GetTextDescriptorOverride() const { return mTextDescriptor; }

    // The base look's identity text (empty without base).
    WString ToString() const override;
    // S_OK only with no internal reference and a single holder; nothing is released.
    ZQRESULT ReleaseInternalReferences() override;

private:
    ConstRCPtr<LLookDescriptorBase> mBase;
    ConstRCPtr<LDockedPart> mClientPart;
    ConstRCPtr<LNonClientList> mNonClientList;
    ConstRCPtr<LLookTextDescriptor> mTextDescriptor;
};

}  // namespace ZQ
