// Key codes: the builders' bit layout, both text forms, the parser and reading every identifier back.
#include "ZQFramework/ControlBase/Window/KeyCode.h"

#include <gtest/gtest.h>

#include <string>

namespace ZQ {
namespace {

// Copies the WString's char16_t buffer into a std::u16string so it can be compared with literals.
std::u16string Str(const WString& text)
{
    return std::u16string(text.GetString());
}

// The default code 0x80000000 is the no-key value; parsing an empty text yields the same code, as
// the parse cases show.
TEST(KeyCodeBuild, DefaultIsNoKey)
{
    const KeyCode key;
    EXPECT_EQ(key.code, 0x80000000u);
    EXPECT_EQ(key.sideModifiers, 0u);
    EXPECT_EQ(key.wasDown, 0u);
    EXPECT_TRUE(key.IsNoKey());
}

TEST(KeyCodeBuild, ShiftedCharacterHasNoPressedBit)
{
    // The expected code is the character 0x41 plus 0x02000000 from kKeyModifierShift, with no
    // 0x20000000 bit; GetCharacter still reads 'A' back.
    const KeyCode key = KeyCode::FromCharacter(u'A', kKeyModifierShift);
    EXPECT_EQ(key.code, 0x02000041u);
    EXPECT_EQ(key.GetCharacter(), u'A');
    EXPECT_FALSE(key.IsPressed());
}

TEST(KeyCodeBuild, ReleaseRepeatAndFirstPressOfF4)
{
    // The virtual key lands in bits 16 to 23 (0x73 becomes 0x00730000), and a press adds
    // 0x20000000. wasDown is kept outside code, so a repeat and a first press share a code.
    const KeyCode release(0x73, false, 1, 0);
    EXPECT_EQ(release.code, 0x00730000u);
    EXPECT_EQ(release.wasDown, 1u);
    const KeyCode repeat(0x73, true, 1, 0);
    EXPECT_EQ(repeat.code, 0x20730000u);
    EXPECT_EQ(repeat.wasDown, 1u);
    const KeyCode first(0x73, true, 0, 0);
    EXPECT_EQ(first.code, 0x20730000u);
    EXPECT_EQ(first.wasDown, 0u);
}

TEST(KeyCodeBuild, SideFlagNeedsItsGeneralFlag)
{
    // Modifier 0x2 adds side bit 0x04 and code bit 0x01000000 only when 0x1 is also given; on its
    // own it adds neither.
    const KeyCode both = KeyCode::FromVirtualKey(0x25, 0x1 | 0x2);
    EXPECT_EQ(both.code, 0x21250000u);
    EXPECT_EQ(both.sideModifiers, 0x04u);
    const KeyCode sideOnly = KeyCode::FromVirtualKey(0x25, 0x2);
    EXPECT_EQ(sideOnly.code, 0x20250000u);
    EXPECT_EQ(sideOnly.sideModifiers, 0u);
}

TEST(KeyCodeBuild, EverySideFlagMapsToItsBit)
{
    // 0xFFF sets all eight side bits (0xFF) and adds 0x0F000000 to the code; 0x1000 alone adds
    // 0x10000000.
    const KeyCode key = KeyCode::FromVirtualKey(0x41, 0xFFF);
    EXPECT_EQ(key.sideModifiers, 0xFFu);
    EXPECT_EQ(key.code, 0x2F410000u);
    EXPECT_EQ(KeyCode::FromVirtualKey(0x41, 0x1000).code, 0x30410000u);
}

TEST(KeyCodeCompare, CharactersIgnoreCtrlAndShiftOnly)
{
    // For characters, modifiers 0x1 and 0x8 compare equal while 0x40 against none does not.
    // Virtual keys differing only by 0x1 are never equal.
    EXPECT_TRUE(KeyCode::FromCharacter(u'a', 0x1) == KeyCode::FromCharacter(u'a', 0x8));
    EXPECT_FALSE(KeyCode::FromCharacter(u'a', 0x40) == KeyCode::FromCharacter(u'a', 0));
    EXPECT_FALSE(KeyCode::FromVirtualKey(0x41, 0x1) == KeyCode::FromVirtualKey(0x41, 0));
}

// A raw code with its expected ToText display form and its ToString identifier form.
struct TextCase {
    uint32_t code;
    const char16_t* display;
    const char16_t* identifier;
};

class KeyCodeTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(KeyCodeTexts, DisplayAndIdentifierTexts)
{
    // Sets code directly, bypassing the builders, so any bit pattern can be checked.
    KeyCode key;
    key.code = GetParam().code;
    EXPECT_EQ(Str(key.ToText()), GetParam().display);
    EXPECT_EQ(Str(key.ToString()), GetParam().identifier);
}

// The data shows that codes below 0x20 display as Ctrl plus a letter but are written as [n]
// identifiers, e.g. 0x1A gives "Ctrl+Z" and "[26]". Unnamed characters and keys may give empty
// display text.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodeTexts,
    ::testing::Values(
        // Ctrl, Shift and Alt with the left arrow: Alt is written before Shift.
        TextCase{0x27250000, u"Ctrl+Alt+Shift+Left Arrow", u"Ctrl+Alt+Shift+VKEY_LEFT"},
        TextCase{0x21080000, u"Ctrl+", u"Ctrl+VKEY_BACK"}, TextCase{0x00000001, u"Ctrl+A", u"[1]"},
        TextCase{0x0000001A, u"Ctrl+Z", u"[26]"}, TextCase{0x01000001, u"Ctrl+Ctrl+A", u"Ctrl+[1]"},
        TextCase{0x00000020, u"", u"[32]"}, TextCase{0x00000041, u"A", u"[65]"},
        TextCase{0x0000007F, u"", u"[127]"}, TextCase{0x08000000, u"Cmd+", u"Cmd+[0]"},
        TextCase{0x20150000, u"Kana", u"VKEY_HANGEUL"}, TextCase{0x20190000, u"Hanja", u"VKEY_HANJA"},
        TextCase{0x20920000, u"NEC Equal", u"VKEY_OEM_FJ_JISHO"}, TextCase{0x20090000, u"", u"VKEY_TAB"},
        TextCase{0x202E0000, u"Del", u"VKEY_DELETE"}, TextCase{0x20BA0000, u"", u""},
        TextCase{0x10000041, u"A", u"[65]"}, TextCase{0x84000041, u"Alt+", u"Alt+"},
        TextCase{0x20220000, u"Page Down", u"VKEY_PAGEDN"}));

struct ParseCase {
    const char16_t* text;
    uint32_t code;
};

class KeyCodeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(KeyCodeParse, ReadsTheCode)
{
    // Every parsed key also has wasDown 0.
    const KeyCode key = KeyCode::FromText(WString(GetParam().text));
    EXPECT_EQ(key.code, GetParam().code);
    EXPECT_EQ(key.wasDown, 0u);
}

// Parsing ignores case. An unknown name or an unclosed bracket leaves only 0x20000000. In
// "VKEY_F4+Alt" only Alt survives. "[65537]" keeps the low 16 bits (0x10001 gives 1), and the
// empty text gives the no-key code.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyCodeParse,
    ::testing::Values(ParseCase{u"Alt+VKEY_F4", 0x24730000}, ParseCase{u"alt+vkey_f4", 0x24730000},
                      ParseCase{u"VKEY_SHIFT", 0x22100000}, ParseCase{u"VKEY_LSHIFT", 0x22A00000},
                      ParseCase{u"VKEY_RSHIFT", 0x22A10000}, ParseCase{u"Ctrl+A", 0x00000041},
                      ParseCase{u"Ctrl+a", 0x00000061}, ParseCase{u"Alt+[65]", 0x04000041},
                      ParseCase{u"[65537]", 0x00000001}, ParseCase{u"VKEY_NOSUCHKEY", 0x20000000},
                      ParseCase{u"Ctrl+Alt+[12", 0x20000000}, ParseCase{u"VKEY_F4+Alt", 0x24000000},
                      ParseCase{u"Command+Ctrl+VKEY_PAGEUP", 0x29210000},
                      ParseCase{u"Cmd+VKEY_UP", 0x20260000}, ParseCase{u"", 0x80000000}));

TEST(KeyCodeNames, HoldsEveryNameWithItsCode)
{
    // The table holds 149 names. The checks pin a few codes, including two names for neighbouring
    // codes 0x21 and 0x22.
    const auto& names = KeyCode::GetKeyNames();
    EXPECT_EQ(names.size(), 149u);
    EXPECT_EQ(names.at(u"VKEY_PAGEUP"), 0x21);
    EXPECT_EQ(names.at(u"VKEY_PAGEDN"), 0x22);
    EXPECT_EQ(names.at(u"VKEY_Z"), 0x5A);
    EXPECT_EQ(names.at(u"VKEY_LAUNCH_APP2"), 0xB7);
}

// Every named virtual key with every Ctrl/Alt/Shift combination reads back from its identifier text.
TEST(KeyCodeRoundTrip, EveryNamedKeyWithEveryModifierCombination)
{
    // Each named key is tried with all 8 subsets of Ctrl (bit 0), Alt (bit 1) and Shift (bit 2).
    // ToString followed by FromText must give back the same code.
    int checked = 0;
    for (const auto& [name, virtualKey] : KeyCode::GetKeyNames()) {
        const bool namesShift = name.find(u"SHIFT") != std::u16string::npos;
        for (uint32_t combination = 0; combination < 8; ++combination) {
            const uint32_t modifiers = ((combination & 1) ? kKeyModifierCtrl : 0u) |
                                       ((combination & 2) ? kKeyModifierAlt : 0u) |
                                       ((combination & 4) ? kKeyModifierShift : 0u);
            const KeyCode key = KeyCode::FromVirtualKey(virtualKey, modifiers);
            const KeyCode back = KeyCode::FromText(key.ToString());
            // Names containing "SHIFT" read back with kShiftBit added, as VKEY_SHIFT parses to
            // 0x22100000 in the parse cases.
            const uint32_t expected = key.code | (namesShift ? KeyCode::kShiftBit : 0u);
            EXPECT_EQ(back.code, expected) << std::string(name.begin(), name.end()) << " mods " << modifiers;
            ++checked;
        }
    }
    // 149 names times 8 combinations, 1192 in all, confirms that the loop covered every name.
    EXPECT_EQ(checked, 149 * 8);
}

TEST(KeyCodeRoundTrip, WinIsLostAndCharacterKeepsOnlyAlt)
{
    // The round trip drops the Win modifier, so A with Win and Ctrl reads back as 0x21410000. The
    // character 'x' (0x78) with Ctrl, Alt and Shift keeps only 0x04000000.
    const KeyCode win = KeyCode::FromVirtualKey(0x41, kKeyModifierWin | kKeyModifierCtrl);
    EXPECT_EQ(KeyCode::FromText(win.ToString()).code, 0x21410000u);
    const KeyCode character = KeyCode::FromCharacter(u'x',
                                                     kKeyModifierCtrl | kKeyModifierAlt | kKeyModifierShift);
    EXPECT_EQ(KeyCode::FromText(character.ToString()).code, 0x04000078u);
}

}  // namespace
}  // namespace ZQ
