// ZQ::LSkinDescriptor queries and the edits that reach every instance of a skin at once.
#include <algorithm>
#include <climits>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"

namespace ZQ {

namespace {

// Linear search by pointer identity, so a descriptor counts as done only when that exact object is
// in the list. An equal but distinct descriptor does not count.
bool IsDone(const LSkinDescriptor::DoneList& done, const LControlDescriptor* descriptor)
{
    for (const RCPtr<LControlDescriptor>& entry : done) {
        if (entry.Get() == descriptor)
            return true;
    }
    return false;
}

}  // namespace

// Only sub-controls that have a layout take part. Each order gets its own maximum, so the three
// results may come from different sub-controls. With no such sub-control all three are 0. For
// example, layout orders 2 and 5 with tab stops -1 and -3 give layoutOrder 5 and tabStop 0.
ZQRESULT LSkinDescriptor::GetMaxLayoutOrders(int32_t& layoutOrder, int32_t& tabStop, int32_t& zOrder) const
{
    bool any = false;
    // The minimum start lets any real value, even a negative one, win; the any flag then tells
    // "none found" apart from genuine minimum values.
    int32_t maxLayoutOrder = INT32_MIN;
    int32_t maxTabStop = INT32_MIN;
    int32_t maxZOrder = INT32_MIN;
    for (uint32_t i = 0; i < GetSubControlCount(); ++i) {
        const RCPtr<LControlDescriptor>& subControl = mSubControls->GetAt(i);
        // A sub-control without layout has no place in any order.
        if (!subControl || !subControl->GetLayout())
            continue;
        const LLayoutDescriptor& layout = *subControl->GetLayout();
        any = true;
        maxLayoutOrder = std::max(maxLayoutOrder, layout.GetLayoutOrder());
        maxTabStop = std::max(maxTabStop, layout.GetTabStop());
        maxZOrder = std::max(maxZOrder, layout.GetZOrder());
    }
    layoutOrder = any ? maxLayoutOrder : 0;
    zOrder = any ? maxZOrder : 0;
    // Unlike the other two, a largest tab stop below zero reports 0, while negative layout and z
    // orders come back as they are.
    tabStop = any && maxTabStop >= 0 ? maxTabStop : 0;
    return S_OK;
}

ZQRESULT LSkinDescriptor::SetSubControls(const IIterable<RCPtr<LControlDescriptor>>& subControls)
{
    // Taken first: the source may be this very list.
    std::vector<RCPtr<LControlDescriptor>> given;
    for (const RCPtr<LControlDescriptor>& subControl : subControls)
        given.push_back(subControl);
    // The existing list object is emptied and refilled rather than replaced, so anything holding
    // that same list sees the new contents. Order, nulls and duplicates are kept as given.
    if (!mSubControls)
        mSubControls = SubControlList::Create();
    (void)mSubControls->SetCount(0);
    for (const RCPtr<LControlDescriptor>& subControl : given)
        (void)mSubControls->AddItem(subControl);
    return S_OK;
}

// A pointer comparison is enough because identifiers are interned, one object per identity text.
// The first match in registry order wins; with no match the output is reset to null.
void LSkinDescriptor::FindByIdentifier(RCPtr<LSkinDescriptor>& out,
                                       const ConstRCPtr<LSkinIdentifier>& identifier)
{
    for (uint32_t i = 0; i < Registry::GetCount(); ++i) {
        const RCPtr<LSkinDescriptor>& skin = Registry::GetAt(i);
        if (skin->GetSkinIdentifier().Get() == identifier.Get()) {
            out = skin;
            return;
        }
    }
    out = RCPtr<LSkinDescriptor>();
}

// Only skins that carry an identifier and whose class name matches exactly are collected. Sorting
// then removing adjacent duplicates lists each skin name once: "b", "a", "b" gives "a", "b" and
// returns 2. The caller's array is replaced, not appended to.
int32_t LSkinDescriptor::GetSkinNamesOfClass(const WString& className, WStringArray& names)
{
    std::vector<WString> found;
    for (uint32_t i = 0; i < Registry::GetCount(); ++i) {
        const RCPtr<LSkinDescriptor>& skin = Registry::GetAt(i);
        if (skin->GetSkinIdentifier() && skin->GetClassName() == className)
            found.push_back(skin->GetSkinName());
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    (void)names.Clear();
    for (const WString& name : found)
        (void)names.Add(name);
    return static_cast<int32_t>(names.GetCount());
}

ZQRESULT LSkinDescriptor::CopyLookOverrides(const RCPtr<LookList>& other)
{
    if (!other)
        return E_INVALIDARG;
    // Every index, so the editor's copy reaches every look of the control.
    for (uint32_t i = 0; i < GetLookCount(); ++i) {
        const RCPtr<LLookDescriptor>& look = mLookList->GetAt(i);
        if (!look)
            continue;
        const LLookDescriptor* from = i < other->GetCount() ? other->GetAt(i).Get() : nullptr;
        if (from)
            (void)look->SetOverrides(from->GetClientPartOverride(), from->GetNonClientListOverride(),
                                     from->GetTextDescriptorOverride());
        else
            (void)look->SetOverrides({}, {}, {});
    }
    return S_OK;
}

// Each registered control descriptor whose skin carries the identity, by pointer, and is not in
// the done list gets a rebuilt look list and shares the source's sub-control list. The result
// counts descriptors, so a skin reached through two descriptors is rebuilt twice and counted
// twice.
int32_t LSkinDescriptor::CopyLooksToAllInstances(const ConstRCPtr<LSkinIdentifier>& identity,
                                                 const RCPtr<LSkinDescriptor>& source, const DoneList& done)
{
    if (!source)
        return 0;
    // The sub-control lists given up stay alive until the walk is over, so no descriptor dies
    // while the list of descriptors is walked.
    std::vector<RCPtr<SubControlList>> released;
    int32_t count = 0;
    const uint32_t total = LControlDescriptor::Registry::GetCount();
    // The start count keeps descriptors registered during the walk out of it. The live count stops
    // the loop before indexing past the end if the registry shrinks.
    for (uint32_t index = 0; index < total && index < LControlDescriptor::Registry::GetCount(); ++index) {
        // Held by value so the descriptor stays alive for this iteration even if the registry
        // drops it.
        const RCPtr<LControlDescriptor> descriptor = LControlDescriptor::Registry::GetAt(index);
        const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
        if (!skin || skin->GetSkinIdentifier().Get() != identity.Get() || IsDone(done, descriptor.Get()))
            continue;
        const RCPtr<LookList> previous = skin->GetLookList();
        const uint32_t previousCount = previous ? previous->GetCount() : 0;
        const RCPtr<LookList> looks = LookList::Create();
        for (uint32_t i = 0; i < source->GetLookCount(); ++i) {
            const RCPtr<LLookDescriptor>& sourceLook = source->GetLookList()->GetAt(i);
            ConstRCPtr<LLookDescriptor> look;
            // A null source look still adds a null entry, keeping indexes aligned with the source
            // and the previous list; that entry then takes no overrides.
            if (sourceLook)
                LLookDescriptor::Create(look, sourceLook->GetBase());
            (void)looks->AsConstArray().AddItem(look);
            const RCPtr<LLookDescriptor>& added = looks->GetAt(i);
            // Each fresh look starts from the source look's base but keeps the overrides the same
            // index had before, so per-instance overrides survive the copy.
            if (added && i < previousCount && previous->GetAt(i)) {
                const LLookDescriptor& old = *previous->GetAt(i);
                (void)added->SetOverrides(old.GetClientPartOverride(), old.GetNonClientListOverride(),
                                          old.GetTextDescriptorOverride());
            }
        }
        skin->SetLookList(looks);
        // The old sub-control list is parked before being replaced, which keeps its descriptors
        // from dying mid-walk.
        released.push_back(skin->GetSubControlList());
        skin->SetSubControlList(source->GetSubControlList());
        ++count;
    }
    return count;
}

// The new identifier keeps the old class name. For every descriptor not done, a skin with the old
// identity gets the renamed one, and only these are counted. Separately, a control identifier
// owned by the old identity is re-interned under the new skin name with the same control name.
int32_t LSkinDescriptor::RenameSkin(const ConstRCPtr<LSkinIdentifier>& old, const WString& newSkinName,
                                    const DoneList& done)
{
    if (!old)
        return 0;
    RCPtr<LSkinIdentifier> renamed;
    LSkinIdentifier::GetIdentifier(renamed, old->GetClassName(), newSkinName);
    int32_t count = 0;
    for (const RCPtr<LControlDescriptor>& descriptor : LControlDescriptor::Registry::Snapshot()) {
        if (IsDone(done, descriptor.Get()))
            continue;
        const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
        if (skin && skin->GetSkinIdentifier().Get() == old.Get()) {
            // If no renamed identifier is obtained, the match is still counted but the skin keeps
            // its old identity.
            if (renamed)
                skin->SetSkinIdentifier(renamed);
            ++count;
        }
        const ConstRCPtr<LControlIdentifier>& identifier = descriptor->GetIdentifier();
        if (identifier && identifier->GetOwner().Get() == old.Get()) {
            RCPtr<LControlIdentifier> moved;
            LControlIdentifier::GetIdentifier(moved, old->GetClassName(), newSkinName,
                                              descriptor->GetControlName());
            if (moved)
                (void)descriptor->SetIdentifier(moved);
        }
    }
    return count;
}

}  // namespace ZQ
