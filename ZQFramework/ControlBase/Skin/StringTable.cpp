// String tables: look-ups in the current language, edits, the known-id list and the language choice.
#include "ZQFramework/ControlBase/Skin/StringTable.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/SortedIdList.h"

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Immortal, so tables made late at exit can still register.
WStringArray& KnownIds()
{
    static auto* const ids = new WStringArray;
    return *ids;
}

// Entries are equal when their help texts and their whole LCID-to-text maps match.
bool IsEqualEntry(const LStringTable::StringEntry& a, const LStringTable::StringEntry& b)
{
    return a.helpText == b.helpText && a.texts == b.texts;
}

// Compares the first prefix-length code units. An empty prefix therefore matches every id, and an
// id shorter than the prefix never does: "btn.ok" begins with "btn.", while "bt" does not.
bool StartsWith(const WString& id, const WString& prefix)
{
    const uint32_t length = prefix.GetLength();
    if (id.GetLength() < length)
        return false;
    return std::char_traits<char16_t>::compare(id.GetString(), prefix.GetString(), length) == 0;
}

}  // namespace

LStringTable::LStringTable(const EntryMap& entries) : mEntries(entries)
{
}

// Ids are registered before the table exists; a table built directly with the constructor
// registers none of its starting ids.
void LStringTable::Create(ConstRCPtr<LStringTable>& out, const EntryMap& entries)
{
    for (const auto& [id, entry] : entries)
        RegisterKnownId(id);
    out = ConstRCPtr<LStringTable>(new LStringTable(entries));
}

bool LStringTable::GetString(const char16_t* id, WString& text) const
{
    if (!id)
        return false;
    const auto found = mEntries.find(WString(id));
    if (found == mEntries.end())
        return false;
    // There is no fallback to another language: with no text in the current LCID, the caller's
    // text stays as it was.
    const auto language = found->second.texts.find(mLcid);
    if (language != found->second.texts.end())
        text = language->second;
    return true;
}

bool LStringTable::GetEntry(const char16_t* id, StringEntry& entry) const
{
    if (!id)
        return false;
    const auto found = mEntries.find(WString(id));
    if (found == mEntries.end())
        return false;
    entry = found->second;
    return true;
}

bool LStringTable::GetHelp(const char16_t* id, WString& help) const
{
    if (!id)
        return false;
    const auto found = mEntries.find(WString(id));
    if (found == mEntries.end())
        return false;
    help = found->second.helpText;
    return true;
}

ZQRESULT LStringTable::GetStringPairs(StringPairArray& pairs) const
{
    return GetStringPairsWithPrefix(WString(), pairs);
}

ZQRESULT LStringTable::GetStringPairsWithPrefix(const WString& prefix, StringPairArray& pairs) const
{
    (void)pairs.Clear();
    std::vector<StringPair> found;
    for (const auto& [id, entry] : mEntries) {
        if (!StartsWith(id, prefix))
            continue;
        const auto language = entry.texts.find(mLcid);
        found.emplace_back(id, language != entry.texts.end() ? language->second : WString());
    }
    std::sort(found.begin(), found.end(), StringPairLess());
    for (const StringPair& pair : found)
        (void)pairs.AddItem(pair);
    return S_OK;
}

ZQRESULT LStringTable::SetString(const char16_t* id, const StringEntry& entry)
{
    if (!id || id[0] == 0)
        return E_INVALIDARG;
    const WString key(id);
    const auto found = mEntries.find(key);
    // Replacing an existing id does not touch the known-id list, so an id that came in through the
    // constructor stays unregistered.
    if (found != mEntries.end()) {
        found->second = entry;
        return S_FALSE;
    }
    mEntries.emplace(key, entry);
    RegisterKnownId(key);
    return S_OK;
}

// The id stays in the known-id list, which never shrinks.
ZQRESULT LStringTable::RemoveString(const char16_t* id, StringEntry& removed)
{
    if (!id || id[0] == 0)
        return E_INVALIDARG;
    const auto found = mEntries.find(WString(id));
    if (found == mEntries.end())
        return E_INVALIDARG;
    removed = found->second;
    mEntries.erase(found);
    return S_OK;
}

bool LStringTable::IsEqual(const LStringTable* other) const
{
    // Equal sizes let std::equal walk both maps in step; both are ordered by the same key
    // comparison, so equal tables line up pair by pair.
    if (!other || mEntries.size() != other->mEntries.size())
        return false;
    return std::equal(
        mEntries.begin(), mEntries.end(), other->mEntries.begin(),
        [](const auto& a, const auto& b) { return a.first == b.first && IsEqualEntry(a.second, b.second); });
}

const WStringArray& LStringTable::GetKnownIds()
{
    return KnownIds();
}

void LStringTable::RegisterKnownId(const WString& id)
{
    InsertSortedUnique(KnownIds(), id);
}

bool LStringTable::IsLanguageAvailable(const StringTableMap& tables, uint32_t lcid)
{
    // A single entry lacking the LCID in any table makes the language unavailable. Null tables are
    // skipped, and a table with no entries never rules a language out.
    for (const auto& [key, table] : tables) {
        if (!table)
            continue;
        for (const auto& [id, entry] : table->mEntries) {
            if (entry.texts.find(lcid) == entry.texts.end())
                return false;
        }
    }
    return true;
}

// The wanted LCID must be available in every entry of every table. If it is not, one fallback
// candidate is tried, then English.
uint32_t LStringTable::ChooseLanguage(const StringTableMap& tables, uint32_t wanted)
{
    constexpr uint32_t kChineseTaiwan = 0x0404;
    constexpr uint32_t kChineseHongKong = 0x0C04;
    constexpr uint32_t kChineseMacao = 0x1404;
    constexpr uint32_t kChineseTraditional = 0x7C04;
    if (IsLanguageAvailable(tables, wanted))
        return wanted;
    // Taiwan and Hong Kong skip the low-byte step and go straight to 0x7C04 or English.
    if (wanted == kChineseTaiwan || wanted == kChineseHongKong)
        return IsLanguageAvailable(tables, kChineseTraditional) ? kChineseTraditional : kEnglish;
    // Any other LCID keeps only its low byte: 0x0407 becomes 0x07, which is chosen if available
    // and otherwise gives English.
    const uint32_t candidate = wanted == kChineseMacao ? kChineseTraditional : (wanted & 0xFFu);
    return IsLanguageAvailable(tables, candidate) ? candidate : kEnglish;
}

}  // namespace ZQ
