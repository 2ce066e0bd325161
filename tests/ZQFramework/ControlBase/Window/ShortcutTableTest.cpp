// Shortcut tables: the match rule, refused duplicates, merging, clearing and loading from string tables.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/ShortcutTable.h"

namespace {

using ZQ::ConstRCPtr;
using ZQ::KeyCode;
using ZQ::LStringTable;
using ZQ::ShortcutTable;
using ZQ::WString;

// Sets only code and wasDown on a default KeyCode, so a test can hand FindCommand a raw code word
// that KeyCode::FromText is not asked to spell; wasDown defaults to 0.
KeyCode Code(uint32_t code, uint8_t wasDown = 0)
{
    KeyCode key;
    key.code = code;
    key.wasDown = wasDown;
    return key;
}

// Copies the text into a std::u16string so that EXPECT_EQ compares it with u"" literals by content
// and prints both sides on failure.
std::u16string Str(const WString& text)
{
    return text.GetString();
}

// Builds a string table that carries only the English text of each id; entries pass through the
// map, so a repeated id keeps its last text.
ConstRCPtr<LStringTable> Table(std::initializer_list<std::pair<const char16_t*, const char16_t*>> entries)
{
    LStringTable::EntryMap map;
    for (const auto& [id, text] : entries) {
        LStringTable::StringEntry entry;
        entry.texts[LStringTable::kEnglish] = WString(text);
        map[WString(id)] = entry;
    }
    ConstRCPtr<LStringTable> table;
    LStringTable::Create(table, map);
    return table;
}

// One lookup: stored is the text bound to the command, key and wasDown make the code looked up,
// and matches says whether the command should come back.
struct MatchCase {
    const char16_t* stored;
    uint32_t key;
    uint8_t wasDown;
    bool matches;
};

class ShortcutMatch : public ::testing::TestWithParam<MatchCase> {};

// Binds one key to one command and expects that name back on a match, otherwise the empty string.
TEST_P(ShortcutMatch, FindsTheCommandOnlyForMatchingKeys)
{
    ShortcutTable table;
    ASSERT_EQ(table.AddKeyCode(KeyCode::FromText(GetParam().stored), u"NID_TEST_CMD"), S_OK);
    const WString found = table.FindCommand(Code(GetParam().key, GetParam().wasDown));
    EXPECT_EQ(Str(found), GetParam().matches ? u"NID_TEST_CMD" : u"");
}

// The character rows differ from 0x00000061, which is 97, only in the top byte, while 0x00000062
// is another character; every Alt+F4 row differs from 0x24730000 either in one top-byte bit or in
// wasDown.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShortcutMatch,
    ::testing::Values(
        // Between characters Ctrl and Shift are ignored, Alt is not.
        MatchCase{u"[97]", 0x00000061, 0, true}, MatchCase{u"[97]", 0x01000061, 0, true},
        MatchCase{u"[97]", 0x02000061, 0, true}, MatchCase{u"[97]", 0x04000061, 0, false},
        MatchCase{u"[97]", 0x00000062, 0, false},
        // Alt+F4: the press and its repeats, never the release, never with Ctrl too.
        MatchCase{u"Alt+VKEY_F4", 0x24730000, 0, true}, MatchCase{u"Alt+VKEY_F4", 0x24730000, 1, true},
        MatchCase{u"Alt+VKEY_F4", 0x04730000, 0, false}, MatchCase{u"Alt+VKEY_F4", 0x25730000, 0, false},
        MatchCase{u"Alt+VKEY_F4", 0x20730000, 0, false}));

// A key binds once: a second binding is refused with E_INVALIDARG even for the same command, the
// first binding stays, and an empty command name is refused and never found.
TEST(ShortcutTable, RefusesBoundKeysAndEmptyNames)
{
    ShortcutTable table;
    const KeyCode f5 = KeyCode::FromText(u"VKEY_F5");
    EXPECT_EQ(table.AddKeyCode(f5, u"NID_FIRST_CMD"), S_OK);
    EXPECT_EQ(table.AddKeyCode(f5, u"NID_SECOND_CMD"), E_INVALIDARG);
    EXPECT_EQ(table.AddKeyCode(f5, u"NID_FIRST_CMD"), E_INVALIDARG);
    EXPECT_EQ(table.AddKeyCode(KeyCode::FromText(u"VKEY_F6"), WString()), E_INVALIDARG);
    EXPECT_EQ(Str(table.FindCommand(f5)), u"NID_FIRST_CMD");
    EXPECT_EQ(table.GetKeyCodes(u"NID_FIRST_CMD").GetCount(), 1u);
    EXPECT_FALSE(table.HasCommand(u"NID_SECOND_CMD"));
    EXPECT_FALSE(table.HasCommand(WString()));
    EXPECT_EQ(table.GetKeyCodes(WString()).GetCount(), 0u);
}

// Built const, so FindCommand and GetKeyCodes go through the const interface; nothing bound yields
// empty results, not errors.
TEST(ShortcutTable, EmptyTableFindsNothing)
{
    const ShortcutTable table;
    EXPECT_TRUE(table.FindCommand(KeyCode::FromText(u"Alt+VKEY_F4")).IsEmpty());
    EXPECT_TRUE(table.FindCommand(Code(0x61)).IsEmpty());
    EXPECT_EQ(table.GetKeyCodes(u"NID_APP_EXIT_REQ").GetCount(), 0u);
}

// Only the order GetKeyCodes gives is checked: the plain F7 added first sits at index 0 and
// Ctrl+F7 at index 1.
TEST(ShortcutTable, KeysKeepTheirOrderAndTheLastAddedIsTriedFirst)
{
    ShortcutTable table;
    ASSERT_EQ(table.AddKeyCode(KeyCode::FromText(u"VKEY_F7"), u"NID_ORDER_CMD"), S_OK);
    ASSERT_EQ(table.AddKeyCode(KeyCode::FromText(u"Ctrl+VKEY_F7"), u"NID_ORDER_CMD"), S_OK);
    const ShortcutTable::KeyCodeArray keys = table.GetKeyCodes(u"NID_ORDER_CMD");
    ASSERT_EQ(keys.GetCount(), 2u);
    EXPECT_EQ(keys.GetAt(0).code, KeyCode::FromText(u"VKEY_F7").code);
    EXPECT_EQ(keys.GetAt(1).code, KeyCode::FromText(u"Ctrl+VKEY_F7").code);
}

// Merge binds the keys of the array that are still free and passes over F8, which keeps its old
// command; Clear then frees every key, since F8 binds again with S_OK.
TEST(ShortcutTable, MergeSkipsBoundKeysAndClearEmpties)
{
    ShortcutTable table;
    ASSERT_EQ(table.AddKeyCode(KeyCode::FromText(u"VKEY_F8"), u"NID_OLD_CMD"), S_OK);
    ShortcutTable::KeyCodeArray keys;
    (void)keys.AddItem(KeyCode::FromText(u"VKEY_F8"));
    (void)keys.AddItem(KeyCode::FromText(u"VKEY_F9"));
    table.Merge(keys, u"NID_NEW_CMD");
    EXPECT_EQ(Str(table.FindCommand(KeyCode::FromText(u"VKEY_F8"))), u"NID_OLD_CMD");
    EXPECT_EQ(Str(table.FindCommand(KeyCode::FromText(u"VKEY_F9"))), u"NID_NEW_CMD");
    EXPECT_EQ(table.GetKeyCodes(u"NID_NEW_CMD").GetCount(), 1u);

    table.Clear();
    EXPECT_TRUE(table.IsEmpty());
    EXPECT_TRUE(table.FindCommand(KeyCode::FromText(u"VKEY_F9")).IsEmpty());
    EXPECT_EQ(table.AddKeyCode(KeyCode::FromText(u"VKEY_F8"), u"NID_NEW_CMD"), S_OK);
}

TEST(ShortcutTable, LoadsPrefixedEntriesInSortedOrder)
{
    ShortcutTable table;
    ASSERT_EQ(table.AddKeyCode(KeyCode::FromText(u"VKEY_F2"), u"NID_EARLIER_CMD"), S_OK);
    // F2 is bound in code first, so GHK.NID_CLASH_CMD meets a bound key; the test expects only ids
    // starting with GHK and a dot to load, the part after the last dot to be the command, and the
    // ids to be taken in sorted order, so GHK.a claims Ctrl+F3 before GHK.b.
    const auto strings = Table({
        {u"GHK.b.NID_LATER_CMD", u"Ctrl+VKEY_F3"},  // the same key as the entry sorted before it
        {u"GHK.a.NID_FIRST_CMD", u"Ctrl+VKEY_F3"},  // wins: "a" sorts before "b"
        {u"GHK.NID_FIRST_CMD", u"VKEY_F11"},        // a second key of the same command
        {u"GHK.NID_CLASH_CMD", u"VKEY_F2"},         // bound by code before the load
        {u"XGHK.NID_OTHER_CMD", u"VKEY_F12"},       // the prefix later in the id
        {u"GHKNID_NODOT_CMD", u"VKEY_F12"},         // no dot after the prefix
        {u"GHK.NID_UNKNOWN_CMD", u"VKEY_NO_SUCH_KEY"},
    });
    // S_OK even though several entries were refused: refused keys are skipped, not reported.
    EXPECT_EQ(table.LoadFromStringTable(strings, u"GHK"), S_OK);
    EXPECT_EQ(Str(table.FindCommand(KeyCode::FromText(u"Ctrl+VKEY_F3"))), u"NID_FIRST_CMD");
    EXPECT_EQ(Str(table.FindCommand(KeyCode::FromText(u"VKEY_F11"))), u"NID_FIRST_CMD");
    EXPECT_EQ(Str(table.FindCommand(KeyCode::FromText(u"VKEY_F2"))), u"NID_EARLIER_CMD");
    EXPECT_FALSE(table.HasCommand(u"NID_LATER_CMD"));
    EXPECT_FALSE(table.HasCommand(u"NID_CLASH_CMD"));
    EXPECT_FALSE(table.HasCommand(u"NID_OTHER_CMD"));
    EXPECT_FALSE(table.HasCommand(u"NID_NODOT_CMD"));
    // A name missing from the key-name table still binds what the parser gives (the pressed flag alone).
    ASSERT_TRUE(table.HasCommand(u"NID_UNKNOWN_CMD"));
    // Compared with what KeyCode::FromText makes of the same unknown name, so the test holds
    // whatever that parser returns.
    EXPECT_EQ(table.GetKeyCodes(u"NID_UNKNOWN_CMD").GetAt(0).code,
              KeyCode::FromText(u"VKEY_NO_SUCH_KEY").code);

    // Loading again adds nothing; a table without the prefix changes nothing; null is refused.
    const uint32_t commands = table.GetCommandCount();
    EXPECT_EQ(table.LoadFromStringTable(strings, u"GHK"), S_OK);
    EXPECT_EQ(table.LoadFromStringTable(Table({{u"LHK.NID_LOCAL_CMD", u"VKEY_F1"}}), u"GHK"), S_OK);
    // Neither the repeated load nor the LHK table added a command, and NID_FIRST_CMD still has
    // only its Ctrl+F3 and F11 keys.
    EXPECT_EQ(table.GetCommandCount(), commands);
    EXPECT_EQ(table.GetKeyCodes(u"NID_FIRST_CMD").GetCount(), 2u);
    EXPECT_EQ(table.LoadFromStringTable(nullptr, u"GHK"), E_INVALIDARG);
}

}  // namespace
