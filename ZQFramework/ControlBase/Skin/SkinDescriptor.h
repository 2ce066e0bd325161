// ZQ::LSkinDescriptor: what one skin identity looks like: its look list and its sub-control descriptors.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/ControlIdentifier.h"
#include "ZQFramework/ControlBase/Skin/InstanceRegistry.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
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
    // E_INVALIDARG for null (the old owner stays); else stores it and returns 0.
    ZQRESULT SetOwnerIdentifier(const ConstRCPtr<LControlIdentifier>& identifier)
    {
        if (!identifier)
            return E_INVALIDARG;
        mOwnerIdentifier = identifier;
        return S_OK;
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

    // Queries and edits across instances (SkinDescriptorEdits.cpp). A done list names control
    // descriptors (by object) that the instance-wide edits pass over; they return how many they changed.
    using DoneList = IIterable<RCPtr<LControlDescriptor>>;
    // The largest layout order, tab stop and z-order among the sub-controls that have a layout;
    // the tab stop is 0 when its largest is negative; 0, 0, 0 without such sub-controls. Returns 0.
    ZQRESULT GetMaxLayoutOrders(int32_t& layoutOrder, int32_t& tabStop, int32_t& zOrder) const;
    // Empties the sub-control list object (shared with every branch) and fills it. Returns 0.
    ZQRESULT SetSubControls(const IIterable<RCPtr<LControlDescriptor>>& subControls);
    // The first live skin descriptor of that identifier object; null when none.
    static void FindByIdentifier(RCPtr<LSkinDescriptor>& out, const ConstRCPtr<LSkinIdentifier>& identifier);
    // The skin names of the live skin descriptors of the class, sorted, each once. Returns the count.
    static int32_t GetSkinNamesOfClass(const WString& className, WStringArray& names);
    // Every look takes the overrides of other's look at its index; looks past other's end lose
    // theirs. E_INVALIDARG for null, else 0.
    ZQRESULT CopyLookOverrides(const RCPtr<LookList>& other);
    // Every descriptor whose skin has the identity gets new looks over source's base looks, keeping
    // its own overrides index by index, and shares source's sub-control list.
    static int32_t CopyLooksToAllInstances(const ConstRCPtr<LSkinIdentifier>& identity,
                                           const RCPtr<LSkinDescriptor>& source, const DoneList& done);
    // Moves every skin of the identity, and every control identified under it, to the new skin name.
    // Counts the skins moved.
    static int32_t RenameSkin(const ConstRCPtr<LSkinIdentifier>& old, const WString& newSkinName,
                              const DoneList& done);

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
