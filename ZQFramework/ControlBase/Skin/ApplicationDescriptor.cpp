// The application descriptor: app-skin look-up, string-table collection, path resolution and comparison.
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"

#include <algorithm>
#include <unordered_set>

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

namespace {

// Adds the tables of a descriptor and of its sub-controls, depth first, each descriptor once
// (branches share sub-control lists, and an edited tree could hold a descriptor inside itself).
void CollectFromTree(const RCPtr<LControlDescriptor>& descriptor,
                     LApplicationDescriptor::StringTableMap& tables,
                     std::unordered_set<const LControlDescriptor*>& seen)
{
    // A null descriptor or one already in seen stops this branch, which also ends recursion
    // through a descriptor that contains itself.
    if (!descriptor || !seen.insert(descriptor.Get()).second)
        return;
    if (descriptor->GetStringTable()) {
        // emplace keeps the table already under the key: the first one found wins.
        (void)tables.emplace(StringTableKey(descriptor->GetIdentityClassName(), descriptor->GetControlName()),
                             descriptor->GetStringTable());
    }
    // Without a skin descriptor or a sub-control list the descriptor is a leaf.
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    if (!skin || !skin->GetSubControlList())
        return;
    const LSkinDescriptor::SubControlList& list = *skin->GetSubControlList();
    // The sub-control references are copied out before recursing, so the walk runs over a snapshot
    // of the list.
    std::vector<RCPtr<LControlDescriptor>> subControls;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        subControls.push_back(list.GetAt(i));
    for (const RCPtr<LControlDescriptor>& subControl : subControls)
        CollectFromTree(subControl, tables, seen);
}

// Both missing, or both present and equal.
template <class T>
bool BothMissingOrEqual(const T* a, const T* b)
{
    // Example: (null, null) gives true, (table, null) false, and two present objects go to
    // IsEqual.
    if (!a || !b)
        return !a && !b;
    return a->IsEqual(b);
}

}  // namespace

// Every descriptor starts with English as its one locale.
LApplicationDescriptor::LApplicationDescriptor(const WString& name) : mName(name)
{
    (void)mLocales.AddItem(LStringTable::kEnglish);
}

void LApplicationDescriptor::Create(RCPtr<LApplicationDescriptor>& out, const WString& name,
                                    const IIterable<RCPtr<LAppSkin>>& appSkins)
{
    RCPtr<LApplicationDescriptor> descriptor(new LApplicationDescriptor(name));
    (void)descriptor->mAppSkins.AsArray().AppendItems(appSkins);
    out = descriptor;
}

const ConstRCPtr<LAppSkin>& LApplicationDescriptor::FindAppSkin(const AppSkinName& name) const
{
    // Searching from the last skin makes a later skin whose name and suffixes match ignoring case
    // win over an earlier one; with none, the shared null reference is returned.
    for (uint32_t i = mAppSkins.GetCount(); i > 0; --i) {
        const RCPtr<LAppSkin>& appSkin = mAppSkins.GetAt(i - 1);
        if (appSkin && appSkin->GetName().MatchesIgnoringCase(name))
            return appSkin;
    }
    return NullRCPtr<LAppSkin>();
}

void LApplicationDescriptor::CollectStringTables(StringTableMap& tables) const
{
    tables.clear();
    // seen is shared by all app skins, so a descriptor reachable from two skins adds its table
    // only once, under the first skin visited.
    std::unordered_set<const LControlDescriptor*> seen;
    for (const RCPtr<LAppSkin>& appSkin : mAppSkins) {
        if (!appSkin)
            continue;
        // An app skin's own table is keyed by an empty class name and the bare name without
        // suffixes, so of two skins differing only by suffixes, the earlier one's table is kept.
        if (appSkin->GetStringTable())
            (void)tables.emplace(StringTableKey(WString(), appSkin->GetName().GetName()),
                                 appSkin->GetStringTable());
        for (const RCPtr<LControlDescriptor>& topLevel : appSkin->GetControls())
            CollectFromTree(topLevel, tables, seen);
    }
}

void LApplicationDescriptor::GetAllStringIDs(StringIdSet& ids) const
{
    ids.clear();
    StringTableMap tables;
    CollectStringTables(tables);
    // Ids from every collected table go into ids; a table that lost its key to an earlier one adds
    // none.
    for (const auto& [key, table] : tables) {
        for (const auto& [id, entry] : table->GetEntries())
            ids.insert(id);
    }
}

// Works on the application descriptor the source returns: path[0] is an app skin's full text form
// with suffixes, path[1] a top-level control name, each later element a sub-control name. chain
// keeps what was resolved before an E_FAIL; for ["Skin1--Dark", "Main", "Panel"] it ends as [Main,
// Panel].
ZQRESULT LApplicationDescriptor::ResolvePath(const WStringArray& path,
                                             IArray<RCPtr<LControlDescriptor>>& chain)
{
    (void)chain.Clear();
    if (path.GetCount() < 2)
        return E_INVALIDARG;
    const ConstRCPtr<LApplicationDescriptor> application = GetApplicationDescriptorFromSource();
    if (!application)
        return E_FAIL;
    const AppSkinList& appSkins = application->mAppSkins;
    const LAppSkin* appSkin = nullptr;
    // Skins are searched from the last and matched with == on the full text form, not with
    // MatchesIgnoringCase as in FindAppSkin.
    for (uint32_t i = appSkins.GetCount(); i > 0 && !appSkin; --i) {
        const RCPtr<LAppSkin>& candidate = appSkins.GetAt(i - 1);
        if (candidate && candidate->GetName().ToString() == path.GetAt(0))
            appSkin = candidate.Get();
    }
    if (!appSkin)
        return E_FAIL;
    const int32_t topIndex = appSkin->FindControlIndex(path.GetAt(1));
    if (topIndex < 0)
        return E_FAIL;
    RCPtr<LControlDescriptor> current = appSkin->GetControls().GetAt(static_cast<uint32_t>(topIndex));
    (void)chain.AddItem(current);
    for (uint32_t i = 2; i < path.GetCount(); ++i) {
        const RCPtr<LSkinDescriptor>& skin = current->GetSkinDescriptor();
        const int32_t index = skin ? skin->FindSubControlIndex(path.GetAt(i)) : -1;
        if (index < 0)
            return E_FAIL;
        current = skin->GetSubControlList()->GetAt(static_cast<uint32_t>(index));
        (void)chain.AddItem(current);
    }
    return S_OK;
}

bool LApplicationDescriptor::IsEqual(const LApplicationDescriptor& other) const
{
    // Name, locale count and skin count are checked first; locales then match in any order, while
    // app skins must line up position by position.
    if (mName != other.mName || mLocales.GetCount() != other.mLocales.GetCount() ||
        mAppSkins.GetCount() != other.mAppSkins.GetCount())
        return false;
    for (uint32_t i = 0; i < mLocales.GetCount(); ++i) {
        bool found = false;
        for (uint32_t j = 0; j < other.mLocales.GetCount() && !found; ++j)
            found = other.mLocales.GetAt(j) == mLocales.GetAt(i);
        if (!found)
            return false;
    }
    for (uint32_t i = 0; i < mAppSkins.GetCount(); ++i) {
        const LAppSkin* skin = mAppSkins.GetAt(i).Get();
        const LAppSkin* otherSkin = other.mAppSkins.GetAt(i).Get();
        if (!skin || !otherSkin) {
            if (skin || otherSkin)
                return false;
            continue;
        }
        if (!skin->GetName().MatchesIgnoringCase(otherSkin->GetName()))
            return false;
        // A missing default font or string table equals only a missing one.
        if (!BothMissingOrEqual(skin->GetDefaultFont().Get(), otherSkin->GetDefaultFont().Get()) ||
            !BothMissingOrEqual(skin->GetStringTable().Get(), otherSkin->GetStringTable().Get()))
            return false;
        const LAppSkin::ControlList& controls = skin->GetControls();
        const LAppSkin::ControlList& otherControls = otherSkin->GetControls();
        if (controls.GetCount() != otherControls.GetCount())
            return false;
        for (uint32_t j = 0; j < controls.GetCount(); ++j) {
            // Top-level controls are compared by identity, not content: two descriptors with equal
            // settings but different objects make the application descriptors unequal.
            if (controls.GetAt(j).Get() != otherControls.GetAt(j).Get())
                return false;
        }
    }
    return true;
}

}  // namespace ZQ
