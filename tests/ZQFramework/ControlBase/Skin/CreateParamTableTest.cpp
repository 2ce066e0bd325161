// Create-parameter tables: set and take codes, type names, and the process-wide list of known ids.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"

namespace {

using ZQ::LCreateParamTable;
using ZQ::RCPtr;
using ZQ::WString;

// Converts a WString to UTF-8 so gtest can compare it with string literals and print it in failure
// messages.
std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Builds a table from an empty initial map, so each test starts with a count of zero.
RCPtr<LCreateParamTable> EmptyTable()
{
    RCPtr<LCreateParamTable> table;
    LCreateParamTable::Create(table, {});
    return table;
}

// Copies the process-wide known-id list into a std::vector so the tests can run std::count,
// std::is_sorted and std::binary_search over it; each call is a snapshot taken at that moment.
std::vector<std::string> KnownIds()
{
    std::vector<std::string> ids;
    const auto& known = LCreateParamTable::GetKnownIds();
    for (uint32_t i = 0; i < known.GetCount(); ++i)
        ids.push_back(Utf8(known.GetAt(i)));
    return ids;
}

// SetParam returns S_OK for a new id and S_FALSE when the id already exists, and a replacement
// overwrites both the value and the stored type name, so "1"/Integer becomes "2.5"/Real while the
// count stays 1.
TEST(CreateParamTableTest, SetParamAddsThenReplaces)
{
    const auto table = EmptyTable();
    EXPECT_EQ(table->SetParam(u"CPT_INITIAL_VALUE", WString(u"1"), LCreateParamTable::kInteger), S_OK);
    EXPECT_EQ(table->SetParam(u"CPT_INITIAL_VALUE", WString(u"2.5"), LCreateParamTable::kReal), S_FALSE);
    ASSERT_EQ(table->GetCount(), 1u);
    // Each entry is a pair of value text and type-name text, keyed by id.
    const auto& entry = table->GetParams().at(WString(u"CPT_INITIAL_VALUE"));
    EXPECT_EQ(Utf8(entry.first), "2.5");
    EXPECT_EQ(Utf8(entry.second), "Real");

    // An empty id and a null id are both rejected with E_INVALIDARG and add nothing, so the count
    // is still 1.
    EXPECT_EQ(table->SetParam(u"", WString(u"x"), LCreateParamTable::kString), E_INVALIDARG);
    EXPECT_EQ(table->SetParam(nullptr, WString(u"x"), LCreateParamTable::kString), E_INVALIDARG);
    EXPECT_EQ(table->GetCount(), 1u);
}

// Code 7 is none of the four named types, yet SetParam still stores the value with an empty type
// name; TakeParam then hands out the value and removes the entry but leaves the caller's type as
// it was.
TEST(CreateParamTableTest, UnknownTypeIsStoredWithoutNameAndTakeKeepsCallersType)
{
    const auto table = EmptyTable();
    EXPECT_EQ(
        table->SetParam(u"CPT_ODD_TYPE", WString(u"value"), static_cast<LCreateParamTable::ParamType>(7)),
        S_OK);
    EXPECT_TRUE(table->GetParams().at(WString(u"CPT_ODD_TYPE")).second.IsEmpty());

    WString value;
    // kBoolean is preset here only to show that TakeParam leaves the type unwritten when the
    // stored name is empty.
    LCreateParamTable::ParamType type = LCreateParamTable::kBoolean;
    EXPECT_EQ(table->TakeParam(u"CPT_ODD_TYPE", value, type), S_OK);
    EXPECT_EQ(Utf8(value), "value");
    EXPECT_EQ(type, LCreateParamTable::kBoolean);
    EXPECT_EQ(table->GetCount(), 0u);
}

TEST(CreateParamTableTest, TakeParamHandsOutAndRemoves)
{
    const auto table = EmptyTable();
    ASSERT_EQ(table->SetParam(u"CPT_NOT_FOCUSABLE", WString(u"true"), LCreateParamTable::kBoolean), S_OK);
    ASSERT_EQ(table->SetParam(u"CPT_LABEL", WString(u"Exit"), LCreateParamTable::kString), S_OK);

    // These preset values show that a failed TakeParam writes neither output.
    WString value(u"untouched");
    LCreateParamTable::ParamType type = LCreateParamTable::kReal;
    // An absent id and an empty id both fail with E_INVALIDARG, and the table keeps both entries.
    EXPECT_EQ(table->TakeParam(u"CPT_ABSENT", value, type), E_INVALIDARG);
    EXPECT_EQ(table->TakeParam(u"", value, type), E_INVALIDARG);
    EXPECT_EQ(Utf8(value), "untouched");
    EXPECT_EQ(type, LCreateParamTable::kReal);
    EXPECT_EQ(table->GetCount(), 2u);

    // Each successful take removes its entry, so the count goes from 2 to 1 to 0.
    EXPECT_EQ(table->TakeParam(u"CPT_LABEL", value, type), S_OK);
    EXPECT_EQ(Utf8(value), "Exit");
    EXPECT_EQ(type, LCreateParamTable::kString);
    EXPECT_EQ(table->TakeParam(u"CPT_NOT_FOCUSABLE", value, type), S_OK);
    EXPECT_EQ(type, LCreateParamTable::kBoolean);
    EXPECT_EQ(table->GetCount(), 0u);
}

// ParseParamType accepts only the four exact, case-sensitive names; on failure it leaves the
// output type alone, which is why the failing rows expect the preset kString. Each accepted name
// must map back to the same text through GetParamTypeName.
TEST(CreateParamTableTest, TypeNamesBothWays)
{
    struct Case {
        const char16_t* name;
        ZQRESULT result;
        LCreateParamTable::ParamType type;
    };
    const Case cases[] = {
        {u"Boolean", S_OK, LCreateParamTable::kBoolean},
        {u"Integer", S_OK, LCreateParamTable::kInteger},
        {u"Real", S_OK, LCreateParamTable::kReal},
        {u"String", S_OK, LCreateParamTable::kString},
        {u"boolean", E_INVALIDARG, LCreateParamTable::kString},
        {u"integer", E_INVALIDARG, LCreateParamTable::kString},
        {u"bool", E_INVALIDARG, LCreateParamTable::kString},
        {u"", E_INVALIDARG, LCreateParamTable::kString},
    };
    for (const Case& c : cases) {
        LCreateParamTable::ParamType type = LCreateParamTable::kString;
        EXPECT_EQ(LCreateParamTable::ParseParamType(WString(c.name), type), c.result)
            << Utf8(WString(c.name));
        EXPECT_EQ(type, c.type) << Utf8(WString(c.name));
        if (c.result == S_OK) {
            WString name;
            EXPECT_EQ(LCreateParamTable::GetParamTypeName(c.type, name), S_OK);
            EXPECT_EQ(Utf8(name), Utf8(WString(c.name)));
        }
    }
    // Codes outside the four named types make GetParamTypeName return E_FAIL and leave the name
    // untouched.
    for (const int32_t code : {-1, 4, 7}) {
        WString name(u"untouched");
        EXPECT_EQ(LCreateParamTable::GetParamTypeName(static_cast<LCreateParamTable::ParamType>(code), name),
                  E_FAIL);
        EXPECT_EQ(Utf8(name), "untouched");
    }
}

// The known-id list holds each id only once, even after three rounds of Create and SetParam. Ids
// that differ only in case are kept as separate entries. The list stays sorted and only grows:
// every id seen before is still found afterwards.
TEST(CreateParamTableTest, KnownIdsKeepEachIdOnceAndBothSpellingsOfACase)
{
    const auto before = KnownIds();
    // The two keys differ only in case, so the map keeps both and the table's count is 2.
    LCreateParamTable::ParamMap entries{{WString(u"WANTS_TAB"), {WString(u"true"), WString(u"Boolean")}},
                                        {WString(u"Wants_Tab"), {WString(u"false"), WString(u"Boolean")}}};
    for (int i = 0; i < 3; ++i) {
        RCPtr<LCreateParamTable> table;
        LCreateParamTable::Create(table, entries);
        EXPECT_EQ(table->GetCount(), 2u);
        // Create already put WANTS_TAB into this table, so setting it again is a replacement and
        // returns S_FALSE.
        EXPECT_EQ(table->SetParam(u"WANTS_TAB", WString(u"false"), LCreateParamTable::kBoolean), S_FALSE);
        // A fresh table takes the id as new, yet the known-id list still records it just once.
        EXPECT_EQ(EmptyTable()->SetParam(u"WANTS_TAB", WString(u"true"), LCreateParamTable::kBoolean), S_OK);
    }
    const auto after = KnownIds();
    EXPECT_EQ(std::count(after.begin(), after.end(), "WANTS_TAB"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "Wants_Tab"), 1);
    EXPECT_TRUE(std::is_sorted(after.begin(), after.end()));
    // No two neighbours are equal, and the list is sorted, so there are no duplicates at all.
    EXPECT_EQ(std::adjacent_find(after.begin(), after.end()), after.end());
    for (const std::string& id : before)
        EXPECT_TRUE(std::binary_search(after.begin(), after.end(), id)) << id;
}

// Create copies the caller's map: clearing the map afterwards leaves the table's count at 1. Ids
// passed through Create are also registered in the known-id list.
TEST(CreateParamTableTest, CreateCopiesTheMap)
{
    LCreateParamTable::ParamMap entries{{WString(u"CPT_COPIED"), {WString(u"1"), WString(u"Integer")}}};
    RCPtr<LCreateParamTable> table;
    LCreateParamTable::Create(table, entries);
    entries.clear();
    EXPECT_EQ(table->GetCount(), 1u);
    const auto known = KnownIds();
    EXPECT_TRUE(std::binary_search(known.begin(), known.end(), std::string("CPT_COPIED")));
}

// IsEqual compares the stored entries, so changing only the type name from Integer to String makes
// the tables unequal; a null argument compares unequal too.
TEST(CreateParamTableTest, EqualityByEntriesInKeyOrder)
{
    const auto a = EmptyTable();
    const auto b = EmptyTable();
    ASSERT_EQ(a->SetParam(u"CPT_EQ", WString(u"1"), LCreateParamTable::kInteger), S_OK);
    ASSERT_EQ(b->SetParam(u"CPT_EQ", WString(u"1"), LCreateParamTable::kInteger), S_OK);
    EXPECT_TRUE(a->IsEqual(b.Get()));
    ASSERT_EQ(b->SetParam(u"CPT_EQ", WString(u"1"), LCreateParamTable::kString), S_FALSE);
    EXPECT_FALSE(a->IsEqual(b.Get()));
    EXPECT_FALSE(a->IsEqual(nullptr));
}

}  // namespace
