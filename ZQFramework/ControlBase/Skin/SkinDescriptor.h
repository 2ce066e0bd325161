// ZQ::LSkinDescriptor: what one skin identity looks like: its look list and its sub-control descriptors.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/InstanceRegistry.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControlDescriptor;

// Shareable. The sub-control list object may be shared by several skin descriptors (branches of
// one skin), so a change to it is seen by all of them. Every live skin descriptor is in the
// skin-descriptor list (creation order, internal references). User-interface thread only.
class LSkinDescriptor : public virtual LRefCountedObject {
public:
    using LookList = LRCPtrArray<LLookDescriptor, 1, 0>;
    using SubControlList = LRCPtrArray<LControlDescriptor, 1, 0>;
    using Registry = InstanceRegistry<LSkinDescriptor>;

    // No look list, a new empty sub-control list, flag 0, no active suffixes; enters the list.
    LSkinDescriptor(const ConstRCPtr<LSkinIdentifier>& skinIdentifier,
                    const ConstRCPtr<LControlIdentifier>& ownerIdentifier);
    ~LSkinDescriptor() override;

    // A new skin descriptor of the skin identifier (classPart, skinPart), owned by the control
    // (ownerClassPart, ownerSkinPart, ownerControlName) when ownerSkinPart is not empty. The skin
    // part comes before the class part.
    static void Create(RCPtr<LSkinDescriptor>& out, const WString& skinPart, const WString& classPart,
                       const WString& ownerClassPart, const WString& ownerSkinPart,
                       const WString& ownerControlName);

    // Searching from the last sub-control to the first: the first whose control name equals the
    // name exactly (a sub-control without identity has the empty name); -1 when none.
    int32_t FindSubControlIndex(const WString& controlName) const;
    // A new skin descriptor of this class under skinName (this skin name when empty), with this
    // owner, clones of the looks (without their overrides when asked) and this sub-control list
    // object itself.
    void BranchToSkin(RCPtr<LSkinDescriptor>& out, const WString& skinName, bool withoutOverrides) const;

    const ConstRCPtr<LSkinIdentifier>& GetSkinIdentifier() const { return mSkinIdentifier; }
    void SetSkinIdentifier(const ConstRCPtr<LSkinIdentifier>& identifier) { mSkinIdentifier = identifier; }
    const WString& GetClassName() const;
    const WString& GetSkinName() const;
    const ConstRCPtr<LControlIdentifier>& GetOwnerIdentifier() const { return mOwnerIdentifier; }
    void SetOwnerIdentifier(const ConstRCPtr<LControlIdentifier>& identifier)
    {
        mOwnerIdentifier = identifier;
    }
    const RCPtr<LookList>& GetLookList() const { return mLookList; }
    void SetLookList(const RCPtr<LookList>& looks) { mLookList = looks; }
    const RCPtr<SubControlList>& GetSubControlList() const { return mSubControls; }
    void SetSubControlList(const RCPtr<SubControlList>& subControls) { mSubControls = subControls; }
    uint32_t GetLookCount() const;
    uint32_t GetSubControlCount() const;
    // Read by the skin editor only.
    uint8_t GetFlag() const { return mFlag; }
    void SetFlag(uint8_t flag) { mFlag = flag; }
    WStringArray& GetActiveSuffixes() { return mActiveSuffixes; }
    const WStringArray& GetActiveSuffixes() const { return mActiveSuffixes; }

    // Leaves the skin-descriptor list.
    ZQRESULT ReleaseInternalReferences() override;

private:
    ConstRCPtr<LSkinIdentifier> mSkinIdentifier;
    ConstRCPtr<LControlIdentifier> mOwnerIdentifier;
    RCPtr<LookList> mLookList;
    RCPtr<SubControlList> mSubControls;
    uint8_t mFlag = 0;
    WStringArray mActiveSuffixes;
};

}  // namespace ZQ
