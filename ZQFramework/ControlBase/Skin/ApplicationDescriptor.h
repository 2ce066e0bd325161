// ZQ::LApplicationDescriptor: the root of the in-memory skin model: name, offered languages and app skins.
#pragma once

#include <cstdint>
#include <set>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/AppSkinName.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LControlDescriptor;

// Built by the loaders or the skin editor and held by the control factory. User-interface thread only.
class LApplicationDescriptor : public virtual LRefCountedObject {
public:
    using AppSkinList = RCPtrArray<LAppSkin, 1, 0>;
    using LocaleList = Array<uint32_t>;
    // String tables by (class part or "", control name or app skin name).
    using StringTableMap = ZQ::StringTableMap;
    using StringTableEntry = StringTableMap::value_type;
    using StringIdSet = std::set<WString>;

    explicit LApplicationDescriptor(const WString& name);

    // The name, the app skins given, locales {9} and current LCID 9.
    static void Create(RCPtr<LApplicationDescriptor>& out, const WString& name,
                       const IIterable<RCPtr<LAppSkin>>& appSkins);

    // From the last app skin to the first: the first with as many suffixes and name and suffixes
    // equal ignoring case; else the shared null app skin.
    const ConstRCPtr<LAppSkin>& FindAppSkin(const AppSkinName& name) const;

    // Every string table of the application under its key; the first table found for a key wins.
    void CollectStringTables(StringTableMap& tables) const;
    // Every string id of every collected table, once each, by code units.
    void GetAllStringIDs(StringIdSet& ids) const;
    // Resolves (app skin text, top-level name, sub-control names...) in the control factory's
    // descriptor into the chain of descriptors. E_INVALIDARG for fewer than two names; E_FAIL when
    // a name is not found (the chain keeps what was found) or there is no descriptor.
    static ZQRESULT ResolvePath(const WStringArray& path, IArray<RCPtr<LControlDescriptor>>& chain);
    // Names exact, locales as sets, app skins pairwise (names and suffixes ignoring case, fonts,
    // string tables, the same top-level descriptor objects).
    bool IsEqual(const LApplicationDescriptor& other) const;

    const WString& GetName() const { return mName; }
    void SetName(const WString& name) { mName = name; }
    AppSkinList& GetAppSkins() { return mAppSkins; }
    const AppSkinList& GetAppSkins() const { return mAppSkins; }
    LocaleList& GetLocales() { return mLocales; }
    const LocaleList& GetLocales() const { return mLocales; }
    uint32_t GetCurrentLcid() const { return mCurrentLcid; }
    void SetCurrentLcid(uint32_t lcid) { mCurrentLcid = lcid; }

private:
    WString mName;
    AppSkinList mAppSkins;
    LocaleList mLocales;
    uint32_t mCurrentLcid = LStringTable::kEnglish;
};

}  // namespace ZQ
