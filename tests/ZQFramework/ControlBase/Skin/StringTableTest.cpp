// String tables: look-ups in the current language, pairs with and without prefix, edits, the known-id list, language choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/StringTable.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::LStringTable;
using ZQ::StringTableKey;
using ZQ::StringTableMap;
using ZQ::WString;

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Builds an entry with one text per LCID and an optional help text; an empty list gives an entry
// with no texts.
LStringTable::StringEntry Entry(std::initializer_list<std::pair<uint32_t, const char16_t*>> texts,
                                const char16_t* help = u"")
{
    LStringTable::StringEntry entry;
    entry.helpText = WString(help);
    for (const auto& [lcid, text] : texts)
        entry.texts[lcid] = WString(text);
    return entry;
}

ConstRCPtr<LStringTable> MakeTable(const LStringTable::EntryMap& entries)
{
    ConstRCPtr<LStringTable> table;
    // Goes through LStringTable::Create, which yields the table only as a ConstRCPtr; tests that
    // edit a table use MakeWritableTable instead.
    LStringTable::Create(table, entries);
    return table;
}

ZQ::RCPtr<LStringTable> MakeWritableTable(const LStringTable::EntryMap& entries)
{
    return ZQ::RCPtr<LStringTable>(new LStringTable(entries));
}

std::vector<std::string> KnownIds()
{
    std::vector<std::string> ids;
    // Every table reads and adds to the same list of known ids, so ids accumulate across tests in
    // one run. The tests check only presence, order and uniqueness, never the exact contents.
    const auto& known = LStringTable::GetKnownIds();
    for (uint32_t i = 0; i < known.GetCount(); ++i)
        ids.push_back(Utf8(known.GetAt(i)));
    return ids;
}

std::vector<std::pair<std::string, std::string>> Pairs(const LStringTable::StringPairArray& pairs)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (uint32_t i = 0; i < pairs.GetCount(); ++i)
        out.emplace_back(Utf8(pairs.GetAt(i).first), Utf8(pairs.GetAt(i).second));
    return out;
}

TEST(StringTableTest, NewTableAnswersInEnglish)
{
    const auto table = MakeTable({{WString(u"ST_GREETING"), Entry({{9, u"Hello"}, {7, u"Hallo"}})}});
    // A fresh table starts at LCID 9 and answers with the LCID 9 text, ignoring the LCID 7 text.
    EXPECT_EQ(table->GetLcid(), 9u);
    WString text(u"default");
    EXPECT_TRUE(table->GetString(u"ST_GREETING", text));
    EXPECT_EQ(Utf8(text), "Hello");
}

TEST(StringTableTest, GetStringKeepsCallersTextForMissingLanguage)
{
    const auto table = MakeWritableTable({{WString(u"ST_ONLY_GERMAN"), Entry({{7, u"Nur Deutsch"}})}});
    WString text(u"caller's default");
    // A known id with no text in the current language still returns true, but leaves the caller's
    // text as it was.
    EXPECT_TRUE(table->GetString(u"ST_ONLY_GERMAN", text));
    EXPECT_EQ(Utf8(text), "caller's default");

    // An unknown id and a null id both return false and also leave the text alone.
    EXPECT_FALSE(table->GetString(u"ST_ABSENT", text));
    EXPECT_FALSE(table->GetString(nullptr, text));
    EXPECT_EQ(Utf8(text), "caller's default");

    // After SetLcid(7) the same call fills in the LCID 7 text.
    table->SetLcid(7);
    EXPECT_TRUE(table->GetString(u"ST_ONLY_GERMAN", text));
    EXPECT_EQ(Utf8(text), "Nur Deutsch");
}

TEST(StringTableTest, GetEntryAndHelpCopyTheWholeEntry)
{
    const auto table = MakeTable(
        {{WString(u"ST_HELPED"), Entry({{9, u"Text"}, {12, u"Texte"}}, u"shown by the editor")}});
    LStringTable::StringEntry entry;
    // GetEntry copies the help text and every language, not only the current one.
    ASSERT_TRUE(table->GetEntry(u"ST_HELPED", entry));
    EXPECT_EQ(Utf8(entry.helpText), "shown by the editor");
    ASSERT_EQ(entry.texts.size(), 2u);
    EXPECT_EQ(Utf8(entry.texts.at(12)), "Texte");
    WString help(u"unchanged");
    // Like GetString, GetHelp leaves its output unchanged for an unknown id.
    EXPECT_FALSE(table->GetHelp(u"ST_NOT_THERE", help));
    EXPECT_EQ(Utf8(help), "unchanged");
    EXPECT_TRUE(table->GetHelp(u"ST_HELPED", help));
    EXPECT_EQ(Utf8(help), "shown by the editor");
}

TEST(StringTableTest, EntriesAreCopiedAtConstruction)
{
    LStringTable::EntryMap source{{WString(u"ST_COPY"), Entry({{9, u"One"}})}};
    const auto first = MakeWritableTable(source);
    const auto second = MakeWritableTable(source);
    // Changing the source map after construction affects neither table.
    source[WString(u"ST_COPY")].texts[9] = WString(u"Changed");
    // S_FALSE marks replacing an existing id. Editing first must not show in second, so each table
    // holds its own copy of the entries.
    ASSERT_EQ(first->SetString(u"ST_COPY", Entry({{9, u"Two"}})), S_FALSE);

    WString text;
    EXPECT_TRUE(first->GetString(u"ST_COPY", text));
    EXPECT_EQ(Utf8(text), "Two");
    EXPECT_TRUE(second->GetString(u"ST_COPY", text));
    EXPECT_EQ(Utf8(text), "One");
}

TEST(StringTableTest, StringPairsAreSortedWithEmptyTextsForMissingLanguage)
{
    const auto table = MakeTable({
        {WString(u"ST_B"), Entry({{9, u"bee"}})},
        {WString(u"ST_A"), Entry({{7, u"nur deutsch"}})},
        {WString(u"ST_C"), Entry({{9, u"sea"}})},
        {WString(u"St_A"), Entry({{9, u"lower case sorts after upper"}})},
    });
    // A leftover item is absent from the expectation below, so GetStringPairs replaces the array's
    // contents.
    LStringTable::StringPairArray pairs;
    (void)pairs.AddItem(LStringTable::StringPair(WString(u"stale"), WString(u"entry")));
    EXPECT_EQ(table->GetStringPairs(pairs), S_OK);
    // Pairs are sorted by id in code-unit order, so "St_A" follows "ST_C" because 't' comes after
    // 'T'. "ST_A", which has only an LCID 7 text, pairs with an empty string rather than being
    // left out.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"ST_A", ""}, {"ST_B", "bee"}, {"ST_C", "sea"}, {"St_A", "lower case sorts after upper"}};
    EXPECT_EQ(Pairs(pairs), expected);
}

TEST(StringTableTest, PairsWithPrefixMatchExactLeadingCharacters)
{
    const auto table = MakeTable({
        {WString(u"CONTEXT_MENU"), Entry({{9, u"itself"}})},
        {WString(u"CONTEXT_MENU.01"), Entry({{9, u"Open"}})},
        {WString(u"CONTEXT_MENU0.00"), Entry({{9, u"Numbered"}})},
        {WString(u"CONTEXT_MEN"), Entry({{9, u"shorter than the prefix"}})},
        {WString(u"context_menu.00"), Entry({{9, u"other case"}})},
        {WString(u"MENU_LABEL.00"), Entry({{9, u"File"}})},
    });
    struct Case {
        const char16_t* prefix;
        std::vector<std::string> ids;
    };
    // Matching is exact and case-sensitive on leading characters only. "CONTEXT_MENU" matches
    // itself, "CONTEXT_MENU.01" and "CONTEXT_MENU0.00", but not the shorter "CONTEXT_MEN" or
    // "context_menu.00". An empty prefix matches every id, in sorted order.
    const Case cases[] = {
        {u"CONTEXT_MENU", {"CONTEXT_MENU", "CONTEXT_MENU.01", "CONTEXT_MENU0.00"}},
        {u"MENU_LABEL", {"MENU_LABEL.00"}},
        {u"NOTHING", {}},
        {u"",
         {"CONTEXT_MEN", "CONTEXT_MENU", "CONTEXT_MENU.01", "CONTEXT_MENU0.00", "MENU_LABEL.00",
          "context_menu.00"}},
    };
    for (const Case& c : cases) {
        // A stale item goes into each case's output, as in the unprefixed test, to show it is
        // cleared.
        LStringTable::StringPairArray pairs;
        (void)pairs.AddItem(LStringTable::StringPair(WString(u"stale"), WString(u"entry")));
        EXPECT_EQ(table->GetStringPairsWithPrefix(WString(c.prefix), pairs), S_OK);
        std::vector<std::string> ids;
        for (const auto& pair : Pairs(pairs))
            ids.push_back(pair.first);
        EXPECT_EQ(ids, c.ids) << Utf8(WString(c.prefix));
    }
}

TEST(StringTableTest, SetStringCodesAndKnownIds)
{
    const auto table = MakeWritableTable({});
    const auto other = MakeWritableTable({});
    // A null or empty id is refused and adds nothing to the table.
    EXPECT_EQ(table->SetString(nullptr, Entry({{9, u"x"}})), E_INVALIDARG);
    EXPECT_EQ(table->SetString(u"", Entry({{9, u"x"}})), E_INVALIDARG);
    EXPECT_EQ(table->GetCount(), 0u);

    // The same id set in two tables must appear only once in the known-id list.
    EXPECT_EQ(other->SetString(u"ST_SET_SHARED", Entry({{9, u"other"}})), S_OK);
    EXPECT_EQ(table->SetString(u"ST_SET_SHARED", Entry({{9, u"first"}, {7, u"erste"}}, u"help")), S_OK);
    const auto known = KnownIds();
    EXPECT_EQ(std::count(known.begin(), known.end(), "ST_SET_SHARED"), 1);

    // Replacing takes the whole entry: help text and every language.
    EXPECT_EQ(table->SetString(u"ST_SET_SHARED", Entry({{12, u"second"}})), S_FALSE);
    // Replacing an id returns S_FALSE and leaves the known-id list as it was.
    EXPECT_EQ(KnownIds(), known);
    LStringTable::StringEntry entry;
    ASSERT_TRUE(table->GetEntry(u"ST_SET_SHARED", entry));
    EXPECT_TRUE(entry.helpText.IsEmpty());
    ASSERT_EQ(entry.texts.size(), 1u);
    EXPECT_EQ(Utf8(entry.texts.at(12)), "second");
}

TEST(StringTableTest, RemoveStringCodesKeepTheKnownId)
{
    const auto table = MakeWritableTable({});
    ASSERT_EQ(table->SetString(u"ST_REMOVED", Entry({{9, u"gone soon"}}, u"help")), S_OK);
    LStringTable::StringEntry removed = Entry({{9, u"untouched"}});
    // Removing an absent or empty id gives E_INVALIDARG and leaves the output entry untouched.
    EXPECT_EQ(table->RemoveString(u"ST_NEVER_SET", removed), E_INVALIDARG);
    EXPECT_EQ(table->RemoveString(u"", removed), E_INVALIDARG);
    EXPECT_EQ(Utf8(removed.texts.at(9)), "untouched");

    // A successful removal hands the old entry back through the output, help text included.
    EXPECT_EQ(table->RemoveString(u"ST_REMOVED", removed), S_OK);
    EXPECT_EQ(Utf8(removed.texts.at(9)), "gone soon");
    EXPECT_EQ(Utf8(removed.helpText), "help");
    EXPECT_EQ(table->GetCount(), 0u);
    const auto known = KnownIds();
    // The id stays known after its entry is removed.
    EXPECT_NE(std::find(known.begin(), known.end(), "ST_REMOVED"), known.end());
}

TEST(StringTableTest, KnownIdsStaySortedUniqueAndNeverShrink)
{
    // Captured first because earlier tests may already have added ids.
    const auto before = KnownIds();
    {
        // Both tables are destroyed at the end of this block, yet their ids must remain known.
        // This includes the empty id, which construction accepts although SetString refuses it.
        const auto first = MakeTable(
            {{WString(u"ST_KNOWN_Z"), Entry({})}, {WString(u"ST_KNOWN_A"), Entry({})}});
        const auto second = MakeTable({{WString(u"ST_KNOWN_A"), Entry({})}, {WString(u""), Entry({})}});
    }
    const auto after = KnownIds();
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    // ST_KNOWN_A came from two tables but must appear once.
    EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end());
    for (const std::string& id : before)
        EXPECT_TRUE(std::binary_search(after.begin(), after.end(), id)) << id;
    for (const char* id : {"ST_KNOWN_A", "ST_KNOWN_Z", ""})
        EXPECT_TRUE(std::binary_search(after.begin(), after.end(), std::string(id))) << id;
}

TEST(StringTableTest, EqualityComparesEntriesNotLanguage)
{
    const auto a = MakeWritableTable({{WString(u"ST_EQ"), Entry({{9, u"x"}}, u"h")}});
    const auto b = MakeWritableTable({{WString(u"ST_EQ"), Entry({{9, u"x"}}, u"h")}});
    b->SetLcid(7);
    // IsEqual compares entries only: a different current LCID does not matter, and a null table is
    // unequal.
    EXPECT_TRUE(a->IsEqual(b.Get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
    ASSERT_EQ(b->SetString(u"ST_EQ", Entry({{9, u"x"}}, u"other help")), S_FALSE);
    // Changing only the help text is enough to make the tables unequal.
    EXPECT_FALSE(a->IsEqual(b.Get()));
}

// A table whose ids each have texts in the given languages.
ConstRCPtr<LStringTable> TableIn(std::initializer_list<std::initializer_list<uint32_t>> languagesPerId)
{
    LStringTable::EntryMap entries;
    int n = 0;
    // Ids are "0", "1" and so on in order. Each entry gets the same placeholder text in every
    // listed language, so only which languages are present matters.
    for (const auto& languages : languagesPerId) {
        LStringTable::StringEntry entry;
        for (uint32_t lcid : languages)
            entry.texts[lcid] = WString(u"text");
        entries[WString::FromInteger(n++)] = entry;
    }
    return ConstRCPtr<LStringTable>(new LStringTable(entries));
}

StringTableMap Collection(std::initializer_list<ConstRCPtr<LStringTable>> tables)
{
    StringTableMap collection;
    int n = 0;
    for (const auto& table : tables)
        collection[StringTableKey(WString(u"Owner"), WString::FromInteger(n++))] = table;
    return collection;
}

TEST(StringTableTest, ChooseLanguageTable)
{
    // Both entries of fullChinese have LCIDs 9, 4 and 0x7C04. simplifiedOnly lacks 0x7C04 in its
    // second entry, so only 9 and 4 are complete there.
    const auto fullChinese = TableIn({{9, 4, 0x7C04}, {9, 4, 0x7C04}});
    const auto simplifiedOnly = TableIn({{9, 4, 0x7C04}, {9, 4}});
    const auto german = TableIn({{9, 7}, {9, 7}});
    struct Case {
        const char* name;
        StringTableMap tables;
        uint32_t wanted;
        uint32_t chosen;
    };
    // A language counts only when every entry of every table has it; otherwise the choice falls
    // back to 9. In "German incomplete in one table", the second table's only entry lacks 7, so
    // 0x0407 gives 9. Where 0x0407 itself is present, it wins over 7. With no tables, or only
    // empty and null ones, the wanted LCID comes back unchanged.
    const Case cases[] = {
        {"PRC gives simplified Chinese when complete", Collection({fullChinese}), 0x0804, 4},
        {"PRC falls back to English", Collection({TableIn({{9, 4}, {9}})}), 0x0804, 9},
        {"Hong Kong gives traditional Chinese", Collection({fullChinese}), 0x0C04, 0x7C04},
        {"Hong Kong never tries simplified Chinese", Collection({simplifiedOnly}), 0x0C04, 9},
        {"Taiwan gives traditional Chinese", Collection({fullChinese}), 0x0404, 0x7C04},
        {"Taiwan never tries simplified Chinese", Collection({simplifiedOnly}), 0x0404, 9},
        {"Macao gives traditional Chinese", Collection({fullChinese}), 0x1404, 0x7C04},
        {"Macao falls back to English", Collection({simplifiedOnly}), 0x1404, 9},
        {"German complete", Collection({german, TableIn({{7}})}), 0x0407, 7},
        {"German incomplete in one table", Collection({german, TableIn({{9}})}), 0x0407, 9},
        {"the wanted LCID itself first", Collection({TableIn({{0x0407, 7}})}), 0x0407, 0x0407},
        {"an empty collection returns the wanted LCID", Collection({}), 0x0411, 0x0411},
        {"an empty collection returns Hong Kong unchanged", Collection({}), 0x0C04, 0x0C04},
        {"empty and null tables have every language", Collection({TableIn({}), ConstRCPtr<LStringTable>()}),
         0x040C, 0x040C},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LStringTable::ChooseLanguage(c.tables, c.wanted), c.chosen) << c.name;
}

TEST(StringTableTest, LanguageAvailabilityNeedsEveryEntryOfEveryTable)
{
    // The second table's second entry has only LCID 9, so 12 fails for the whole collection
    // although the first table has it throughout.
    const auto collection = Collection({TableIn({{9, 12}}), TableIn({{9, 12}, {9}})});
    EXPECT_TRUE(LStringTable::IsLanguageAvailable(collection, 9));
    EXPECT_FALSE(LStringTable::IsLanguageAvailable(collection, 12));
    // An empty collection counts as having every language.
    EXPECT_TRUE(LStringTable::IsLanguageAvailable(Collection({}), 12));
}

}  // namespace
