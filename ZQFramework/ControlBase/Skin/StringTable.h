// ZQ::LStringTable: texts by string id in every language it was loaded with, answering in its current one.
#pragma once

#include <cstdint>
#include <map>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/NamedStringMap.h"
#include "ZQFramework/Utilities/Storage/Pair.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringPairLess.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LStringTable;

// String tables under an (owner name, control name) key, ordered by code units, each key once:
// what the application descriptor collects and what the language choice scans.
using StringTableKey = Pair<WString, WString>;
using StringTableMap = std::map<StringTableKey, ConstRCPtr<LStringTable>, StringPairLess>;

// Shared by reference count; the entries are deep-copied at construction, so two tables never
// share an entry map. User-interface thread only: neither the tables nor the known-id list lock.
class LStringTable : public virtual LRefCountedObject {
public:
    // The help text of an id and its texts by LCID.
    using StringEntry = NamedStringMap;
    // Ids ordered by UTF-16 code units, case-sensitive.
    using EntryMap = std::map<WString, StringEntry>;
    using StringPair = Pair<WString, WString>;
    using StringPairArray = Array<StringPair>;
    // One record as the XML skin reader hands it over; destroyed map first, then help text, then id.
    struct StringRecord {
        WString id;
        WString helpText;
        std::map<uint32_t, WString> texts;
    };

    static constexpr uint32_t kEnglish = 9;

    // A deep copy of the entries, answering in English.
    explicit LStringTable(const EntryMap& entries);

    // Registers every id in the known-id list, then makes a table of a copy of the entries.
    static void Create(ConstRCPtr<LStringTable>& out, const EntryMap& entries);
    // The one built-in framework table; every call hands out the same object.
    static void CreateFrameworkStringTable(ConstRCPtr<LStringTable>& out);

    // True when the id exists. The text is written only when the entry has one in the current
    // LCID, so a caller's default text survives a missing language.
    bool GetString(const char16_t* id, WString& text) const;
    bool GetEntry(const char16_t* id, StringEntry& entry) const;
    bool GetHelp(const char16_t* id, WString& help) const;
    // (id, text in the current LCID or empty) per entry, sorted by id then text. Returns 0.
    ZQRESULT GetStringPairs(StringPairArray& pairs) const;
    // As GetStringPairs, for the ids that begin with the prefix (the empty prefix matches all).
    ZQRESULT GetStringPairsWithPrefix(const WString& prefix, StringPairArray& pairs) const;
    // E_INVALIDARG for a null or empty id; S_FALSE when an existing entry was replaced whole;
    // S_OK when the id is new (and then in the known-id list).
    ZQRESULT SetString(const char16_t* id, const StringEntry& entry);
    // E_INVALIDARG for an empty or absent id (out untouched); else S_OK with the entry moved out.
    ZQRESULT RemoveString(const char16_t* id, StringEntry& removed);

    uint32_t GetLcid() const { return mLcid; }
    void SetLcid(uint32_t lcid) { mLcid = lcid; }
    const EntryMap& GetEntries() const { return mEntries; }
    uint32_t GetCount() const { return static_cast<uint32_t>(mEntries.size()); }

    // The same number of entries with equal ids, help texts and texts by LCID; the current LCID
    // is not compared. False against null.
    bool IsEqual(const LStringTable* other) const;

    // Every id ever put into a table by Create or SetString: sorted by code units, each once,
    // never shrinking; lives until the process ends.
    static const WStringArray& GetKnownIds();

    // The language choice behind ZQ::LControlFactory: every entry of every table has a text in the
    // LCID (an empty collection has every language).
    static bool IsLanguageAvailable(const StringTableMap& tables, uint32_t lcid);
    // The wanted LCID when available; Chinese of Taiwan and Hong Kong then try 0x7C04, Macao
    // 0x7C04 too, any other the neutral primary language; English when the candidate is missing.
    static uint32_t ChooseLanguage(const StringTableMap& tables, uint32_t wanted);

private:
    static void RegisterKnownId(const WString& id);

    EntryMap mEntries;
    uint32_t mLcid = kEnglish;
};

}  // namespace ZQ
