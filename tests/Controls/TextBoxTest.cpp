// The text box's model: the key table with its edge cases, maximum length, read-only and filter with paste, and validation with its veto.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ControlsTestKit.h"
#include "Platform/Window/HeadlessWindowSystem.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/ControlBase/Window/MouseButton.h"
#include "ZQFramework/Controls/PopupMenu.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Each modifier is a separate bit that is ORed into the low bits of a key code, next to the
// pressed bit that Vk adds.
constexpr uint32_t kCtrl = KeyCode::kCtrlBit;
constexpr uint32_t kShift = KeyCode::kShiftBit;
constexpr uint32_t kAlt = KeyCode::kAltBit;

// A press of a virtual key with modifier bits, as the control base hands it over.
uint32_t Vk(uint32_t vk, uint32_t modifiers = 0)
{
    // The virtual key sits in bits 16 and up. Vk(k, kShift) therefore carries k, the pressed bit
    // and the shift bit in one word, and Press hands that word to the box unchanged.
    return (vk << 16) | KeyCode::kPressedBit | modifiers;
}

// A typed character.
uint32_t Ch(char16_t c)
{
    // A character is the bare code value, with no pressed bit and no virtual key in the upper
    // half.
    return c;
}

// Sets valid or the text of every validation it sees, and records its order among the box's notices.
class Validator : public LNotificationClient {
public:
    // The event list is borrowed, not owned, so it must outlive the validator. Here it is the
    // fixture's Events(), which also holds the listener's entries, so one vector records the order
    // of both.
    Validator(std::vector<std::string>* events) : mEvents(events) {}
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification) override
    {
        // The attached object is cast down to the validation parameters. Any other notification
        // gives null and is only forwarded. The const is cast away because the verdict and any
        // replacement are written back into the same parameters the box reads afterwards.
        auto* params = const_cast<LTextValidationParams*>(
            dynamic_cast<const LTextValidationParams*>(notification->GetAttachedObject().Get()));
        if (params) {
            // Each entry shows the proposed text and the text it would replace, for example
            // "validator:oldx<-old".
            mEvents->push_back("validator:" + Narrow(params->text) + "<-" + Narrow(params->previousText));
            if (refuse)
                params->valid = false;
            // An empty replacement leaves the proposed text as it is. Only a non-empty one
            // overwrites it.
            if (!replacement.IsEmpty())
                params->text = replacement;
        }
        // The veto travels only through params. The return value still leaves the notification to
        // the base handling.
        return NH_FORWARD_TO_BASE;
    }
    bool refuse = false;
    WString replacement;

private:
    std::vector<std::string>* mEvents;
};

class TextBoxTest : public ControlsTest {
protected:
    // The clipboard is bound to the headless window system, so copy and paste read and write
    // mSystem's text, which tests check with GetClipboardText. A 200 by 26 text box is then added
    // at (20, 20).
    void SetUp() override
    {
        ControlsTest::SetUp();
        mApp.GetClipboard()->SetWindowSystem(&mSystem);
        mControl = Add(u"textBox", 20, 20, 200, 26);
        mBox = dynamic_cast<LTextBox*>(mControl.Get());
        // An assert here stops the test if the factory made some other kind of control.
        ASSERT_NE(nullptr, mBox);
    }
    void TearDown() override
    {
        // The clipboard is detached before the base tear-down so the application keeps no pointer
        // to mSystem, which goes away with the fixture.
        mApp.GetClipboard()->SetWindowSystem(nullptr);
        ControlsTest::TearDown();
    }
    ZQRESULT Press(uint32_t code)
    {
        // Press wraps a raw code in a key parameter and calls ProcessKey on the box directly,
        // bypassing the window's focus routing. The tables read its result as S_OK when the box
        // used the key up and S_FALSE when it passed the key on.
        KeyCode key;
        key.code = code;
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, key, true);
        return mBox->ProcessKey(param);
    }
    void PutOnClipboard(const char16_t* text)
    {
        // The text is wrapped as a ref-counted string object. The assert ends the calling test if
        // the clipboard does not take it.
        ASSERT_EQ(S_OK, mApp.GetClipboard()->SetText(RCPtr<LRefCountedObject>(LStringWrapper::Create(text))));
    }
    std::string Text() const { return Narrow(mBox->GetText()); }

    Platform::HeadlessWindowSystem mSystem;
    ControlRCPtr mControl;
    LTextBox* mBox = nullptr;
};

// A row holds the starting text, the caret and the keep-display-text flag, then the keys pressed
// in order. After that come the result of the last press only and the text, caret and selection
// expected at the end.
struct KeyRow {
    const char* name;
    const char16_t* text;
    int32_t caret;
    bool keepDisplayText;
    std::vector<uint32_t> keys;
    ZQRESULT lastResult;
    const char* expectText;
    int32_t expectCaret;
    // A zero length can come with a non-zero start. In ShiftLeftThenEmptiesTheSelection the caret
    // starts at 2, the first key gives caret 3 with start 2 and length 1, and the second gives
    // caret 2 with start 2 and length 0. A third key, in the next row, gives caret 1 with start 1
    // and length 1.
    int32_t expectStart;
    int32_t expectLength;
};

const std::vector<KeyRow>& KeyRows()
{
    // The vector is static so that ValuesIn and the name generator read the same rows for the
    // whole run. The Ctrl rows show that edit shortcuts return S_FALSE and leave the text alone.
    // CtrlASelectsAllAndPassesTheKeyOn selects 0 to 3 but leaves the caret at 1, and
    // CtrlXChangesNothing keeps that selection and the text.
    static const std::vector<KeyRow> rows = {
        {"ShiftRightSelectsTheNextCharacter", u"abcd", 2, false, {Vk(0x27, kShift)}, S_OK, "abcd", 3, 2, 1},
        {"ShiftLeftThenEmptiesTheSelection",
         u"abcd",
         2,
         false,
         {Vk(0x27, kShift), Vk(0x25, kShift)},
         S_OK,
         "abcd",
         2,
         2,
         0},
        {"ShiftLeftAgainSelectsTheCharacterBefore",
         u"abcd",
         2,
         false,
         {Vk(0x27, kShift), Vk(0x25, kShift), Vk(0x25, kShift)},
         S_OK,
         "abcd",
         1,
         1,
         1},
        {"CtrlRightFromInsideAWord", u"foo bar", 1, false, {Vk(0x27, kCtrl)}, S_OK, "foo bar", 4, 0, 0},
        {"CtrlRightToTheEnd", u"foo bar", 4, false, {Vk(0x27, kCtrl)}, S_OK, "foo bar", 7, 0, 0},
        {"CtrlLeftFromTheEnd", u"foo bar", 7, false, {Vk(0x25, kCtrl)}, S_OK, "foo bar", 4, 0, 0},
        {"CtrlLeftToTheStart", u"foo bar", 4, false, {Vk(0x25, kCtrl)}, S_OK, "foo bar", 0, 0, 0},
        {"CtrlLeftAfterLeadingBlanksReachesZero",
         u" foo",
         1,
         false,
         {Vk(0x25, kCtrl)},
         S_OK,
         " foo",
         0,
         0,
         0},
        {"CtrlShiftRightSelectsAWord",
         u"foo bar",
         0,
         false,
         {Vk(0x27, kCtrl | kShift)},
         S_OK,
         "foo bar",
         4,
         0,
         4},
        {"CtrlASelectsAllAndPassesTheKeyOn", u"abc", 1, false, {Vk(0x41, kCtrl)}, S_FALSE, "abc", 1, 0, 3},
        {"CtrlCChangesNothing", u"abc", 1, false, {Vk(0x43, kCtrl)}, S_FALSE, "abc", 1, 0, 0},
        {"CtrlXChangesNothing",
         u"abc",
         1,
         false,
         {Vk(0x41, kCtrl), Vk(0x58, kCtrl)},
         S_FALSE,
         "abc",
         1,
         0,
         3},
        {"CtrlVChangesNothing", u"abc", 1, false, {Vk(0x56, kCtrl)}, S_FALSE, "abc", 1, 0, 0},
        {"CtrlZChangesNothing", u"abc", 1, false, {Vk(0x5A, kCtrl)}, S_FALSE, "abc", 1, 0, 0},
        {"UpIsPassedOn", u"abc", 1, false, {Vk(0x26)}, S_FALSE, "abc", 1, 0, 0},
        {"CtrlShiftDownIsPassedOn", u"abc", 1, false, {Vk(0x28, kCtrl | kShift)}, S_FALSE, "abc", 1, 0, 0},
        {"UpIsSwallowedWithKeepDisplayText", u"abc", 1, true, {Vk(0x26)}, S_OK, "abc", 1, 0, 0},
        {"DownIsSwallowedWithKeepDisplayText", u"abc", 1, true, {Vk(0x28, kShift)}, S_OK, "abc", 1, 0, 0},
        {"LeftClearsTheSelectionAndMoves",
         u"abc",
         3,
         false,
         {Vk(0x24, kShift), Vk(0x25)},
         S_OK,
         "abc",
         0,
         0,
         0},
        {"HomeAndEnd", u"abc", 1, false, {Vk(0x23)}, S_OK, "abc", 3, 0, 0},
        {"ShiftHomeSelectsToTheStart", u"abcd", 3, false, {Vk(0x24, kShift)}, S_OK, "abcd", 0, 0, 3},
        {"ShiftEndSelectsToTheEnd", u"abcd", 1, false, {Vk(0x23, kShift)}, S_OK, "abcd", 4, 1, 3},
        {"BackspaceDeletesBefore", u"abcd", 2, false, {Vk(0x08)}, S_OK, "acd", 1, 0, 0},
        {"ShiftDeleteIsBackspace", u"abcd", 2, false, {Vk(0x2E, kShift)}, S_OK, "acd", 1, 0, 0},
        {"DeleteDeletesAfter", u"abcd", 2, false, {Vk(0x2E)}, S_OK, "abd", 2, 0, 0},
        {"DeleteRemovesTheSelection",
         u"abcd",
         1,
         false,
         {Vk(0x27, kShift), Vk(0x27, kShift), Vk(0x2E)},
         S_OK,
         "ad",
         1,
         0,
         0},
        {"CtrlDeleteDeletesToTheEnd", u"abcd", 1, false, {Vk(0x2E, kCtrl)}, S_OK, "a", 1, 0, 0},
        {"BackspaceAtTheStartDoesNothing", u"abcd", 0, false, {Vk(0x08)}, S_OK, "abcd", 0, 0, 0},
        {"EnterWithoutValidatorsIsPassedOn", u"abc", 1, false, {Vk(0x0D)}, S_FALSE, "abc", 1, 0, 0},
        {"ALetterKeyIsUsedUp", u"abc", 1, false, {Vk(0x41)}, S_OK, "abc", 1, 0, 0},
        {"AltLetterIsPassedOn", u"abc", 1, false, {Vk(0x41, kAlt)}, S_FALSE, "abc", 1, 0, 0},
        {"AFunctionKeyIsPassedOn", u"abc", 1, false, {Vk(0x74)}, S_FALSE, "abc", 1, 0, 0},
        {"TypingInsertsAtTheCaret", u"abc", 1, false, {Ch(u'x')}, S_OK, "axbc", 2, 0, 0},
        {"TypingReplacesTheSelection",
         u"abcd",
         1,
         false,
         {Vk(0x27, kShift), Vk(0x27, kShift), Ch(u'x')},
         S_OK,
         "axd",
         2,
         0,
         0},
        {"ATabCharacterIsPassedOn", u"abc", 1, false, {Ch(u'\t')}, S_FALSE, "abc", 1, 0, 0},
        {"TheBackspaceCharacterIsUsedUp", u"abc", 1, false, {Ch(8)}, S_OK, "abc", 1, 0, 0},
        {"AControlCharacterIsPassedOn", u"abc", 1, false, {Ch(0x85)}, S_FALSE, "abc", 1, 0, 0},
    };
    return rows;
}

// Each row runs as its own test on a fresh fixture, so no row can affect another.
class TextBoxKeyTable : public TextBoxTest, public ::testing::WithParamInterface<KeyRow> {};

}  // namespace

TEST_P(TextBoxKeyTable, KeyGivesTextCaretAndSelection)
{
    const KeyRow& row = GetParam();
    // The text is set before the caret because a SetText that changes the text resets the caret to
    // 0, as SetTextAnswersWhetherTheTextChanged shows.
    ASSERT_EQ(S_OK, mBox->SetText(row.text));
    ASSERT_EQ(S_OK, mBox->SetKeepDisplayText(row.keepDisplayText));
    (void)mBox->SetCaretIndex(row.caret, false);
    // E_FAIL is the starting value, so a row without keys would match neither S_OK nor S_FALSE.
    ZQRESULT result = E_FAIL;
    for (uint32_t key : row.keys)
        result = Press(key);
    EXPECT_EQ(row.lastResult, result);
    EXPECT_EQ(row.expectText, Text());
    EXPECT_EQ(row.expectCaret, mBox->GetCaretIndex());
    EXPECT_EQ(row.expectStart, mBox->GetSelectionStart());
    EXPECT_EQ(row.expectLength, mBox->GetSelectionLength());
}

// The generator turns each row's name into its test name, so every name must be unique and made
// only of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(TextBox, TextBoxKeyTable, ::testing::ValuesIn(KeyRows()),
                         [](const ::testing::TestParamInfo<KeyRow>& info) {
                             return std::string(info.param.name);
                         });

// The anchor stays where the selection began. With the caret at 2, one shifted step right moves
// the caret to 3 while the anchor remains 2.
TEST_F(TextBoxTest, ShiftRightKeepsTheAnchorAtTheStartCaret)
{
    ASSERT_EQ(S_OK, mBox->SetText(u"abcd"));
    (void)mBox->SetCaretIndex(2, false);
    EXPECT_EQ(S_OK, Press(Vk(0x27, kShift)));
    EXPECT_EQ(2, mBox->GetSelectionAnchor());
}

TEST_F(TextBoxTest, MaximumLengthStopsTypingAndLongPastes)
{
    // Only text-change notices are recorded, and they are cleared after setup so the notice from
    // SetText does not count.
    Listen(mControl, {u"NID_TEXTBOX_TEXT_CHANGE"});
    ASSERT_EQ(S_OK, mBox->SetText(u"abc"));
    // A limit of 3 on "abc" leaves no room. The typed "d" is dropped and no change notice goes
    // out, yet Press still reports S_OK.
    mBox->SetMaxLength(3);
    Events().clear();
    (void)mBox->SetCaretIndex(3, false);
    EXPECT_EQ(S_OK, Press(Ch(u'd')));
    EXPECT_EQ("abc", Text());
    EXPECT_TRUE(Events().empty());

    // SetSelection(1, 1) selects the single "b", so a paste can add 3 - 3 + 1 = 1 character. "xy"
    // is refused by both CanPerformEdit and PerformEdit. "x" fits and gives "axc", with the caret
    // after the pasted text and nothing selected.
    mBox->SetSelection(1, 1);
    PutOnClipboard(u"xy");
    EXPECT_FALSE(mBox->CanPerformEdit(kEditPaste));
    EXPECT_EQ(E_FAIL, mBox->PerformEdit(kEditPaste));
    EXPECT_EQ("abc", Text());

    PutOnClipboard(u"x");
    EXPECT_TRUE(mBox->CanPerformEdit(kEditPaste));
    EXPECT_EQ(S_OK, mBox->PerformEdit(kEditPaste));
    EXPECT_EQ("axc", Text());
    EXPECT_EQ(2, mBox->GetCaretIndex());
    EXPECT_EQ(0, mBox->GetSelectionLength());
}

TEST_F(TextBoxTest, ShorterMaximumCutsTheTextAndZeroRemovesTheLimit)
{
    ASSERT_EQ(S_OK, mBox->SetText(u"abcd"));
    // Lowering the limit below the length cuts "abcd" to "ab" and pulls the caret to the new end
    // at 2. Setting 0 does not bring the cut text back; it only lifts the limit, so typing can
    // grow the text again.
    mBox->SetMaxLength(2);
    EXPECT_EQ("ab", Text());
    EXPECT_EQ(2, mBox->GetCaretIndex());
    mBox->SetMaxLength(0);
    EXPECT_EQ("ab", Text());
    EXPECT_EQ(S_OK, Press(Ch(u'c')));
    EXPECT_EQ(S_OK, Press(Ch(u'd')));
    EXPECT_EQ("abcd", Text());
}

namespace {

// An empty filter accepts every printable character, as NoGuard shows. allowOnly chooses whether a
// non-empty filter lists the only permitted characters or the refused ones.
struct GuardRow {
    const char* name;
    bool readOnly;
    const char16_t* filter;
    bool allowOnly;
    // Typed into "12|" (caret at the end) or pasted there.
    uint32_t typed;
    const char16_t* pasted;
    const char* expectAfterTyping;
    // The same value is the expected PerformEdit result, and S_OK or not is the expected
    // CanPerformEdit answer.
    ZQRESULT expectPaste;
    const char* expectAfterPaste;
};

class TextBoxGuardTable : public TextBoxTest, public ::testing::WithParamInterface<GuardRow> {};

const std::vector<GuardRow>& GuardRows()
{
    // Pasting filters character by character rather than all or nothing. "7a8" under a digits-only
    // filter adds "78", and the paste fails only when nothing survives, as with "ab". Control
    // characters are dropped from a paste even with no filter, so "a\tb\nc" adds "abc", and a
    // typed 0x01 changes nothing.
    static const std::vector<GuardRow> rows = {
        {"NoGuard", false, u"", true, Ch(u'a'), u"x y", "12a", S_OK, "12ax y"},
        {"ReadOnlyRefusesTypingAndPaste", true, u"", true, Ch(u'a'), u"x", "12", E_FAIL, "12"},
        {"AllowFilterTakesDigitsOnly", false, u"0123456789", true, Ch(u'a'), u"7a8", "12", S_OK, "1278"},
        {"AllowFilterTypesADigit", false, u"0123456789", true, Ch(u'7'), u"ab", "127", E_FAIL, "127"},
        {"RefuseFilterDropsDigits", false, u"0123456789", false, Ch(u'7'), u"a7b", "12", S_OK, "12ab"},
        {"PasteDropsControlCharacters", false, u"", true, Ch(0x01), u"a\tb\nc", "12", S_OK, "12abc"},
    };
    return rows;
}

}  // namespace

TEST_P(TextBoxGuardTable, TypingAndPasteAcceptTheSameCharacters)
{
    const GuardRow& row = GetParam();
    // The starting "12" is set before any guard is applied.
    ASSERT_EQ(S_OK, mBox->SetText(u"12"));
    mBox->SetCharacterFilter(row.filter, row.allowOnly);
    ASSERT_EQ(S_OK, mBox->SetReadOnly(row.readOnly));
    (void)mBox->SetCaretIndex(2, false);
    (void)Press(row.typed);
    EXPECT_EQ(row.expectAfterTyping, Text());
    PutOnClipboard(row.pasted);
    (void)mBox->SetCaretIndex(mBox->GetTextLength(), false);
    EXPECT_EQ(row.expectPaste == S_OK, mBox->CanPerformEdit(kEditPaste));
    EXPECT_EQ(row.expectPaste, mBox->PerformEdit(kEditPaste));
    EXPECT_EQ(row.expectAfterPaste, Text());
}

INSTANTIATE_TEST_SUITE_P(TextBox, TextBoxGuardTable, ::testing::ValuesIn(GuardRows()),
                         [](const ::testing::TestParamInfo<GuardRow>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(TextBoxTest, ReadOnlyBoxCopiesButRefusesCutAndDelete)
{
    ASSERT_EQ(S_OK, mBox->SetText(u"abc"));
    ASSERT_EQ(S_OK, mBox->SetReadOnly(true));
    // SetSelection includes both ends, so (0, 1) selects "ab", and that is what the copy puts on
    // the clipboard. Backspace is still used up with S_OK, but it leaves the read-only text whole.
    mBox->SetSelection(0, 1);
    EXPECT_FALSE(mBox->CanPerformEdit(kEditCut));
    EXPECT_FALSE(mBox->CanPerformEdit(kEditDelete));
    EXPECT_TRUE(mBox->CanPerformEdit(kEditCopy));
    EXPECT_EQ(E_FAIL, mBox->PerformEdit(kEditCut));
    EXPECT_EQ(E_FAIL, mBox->PerformEdit(kEditDelete));
    EXPECT_EQ(S_OK, mBox->PerformEdit(kEditCopy));
    EXPECT_EQ("ab", mSystem.GetClipboardText());
    EXPECT_EQ(S_OK, Press(Vk(0x08)));
    EXPECT_EQ("abc", Text());
}

TEST_F(TextBoxTest, CutCopiesAndRemovesTheSelection)
{
    ASSERT_EQ(S_OK, mBox->SetText(u"hello"));
    // (1, 3) selects "ell" in "hello". The cut leaves "ho" with the caret at 1. Copy then fails
    // because nothing is selected, and the unknown edit code 7 also gives E_FAIL.
    mBox->SetSelection(1, 3);
    EXPECT_EQ(S_OK, mBox->PerformEdit(kEditCut));
    EXPECT_EQ("ell", mSystem.GetClipboardText());
    EXPECT_EQ("ho", Text());
    EXPECT_EQ(1, mBox->GetCaretIndex());
    EXPECT_EQ(E_FAIL, mBox->PerformEdit(kEditCopy));
    EXPECT_EQ(E_FAIL, mBox->PerformEdit(7));
}

TEST_F(TextBoxTest, SetTextAnswersWhetherTheTextChanged)
{
    Listen(mControl, {u"NID_TEXTBOX_TEXT_CHANGE"});
    ASSERT_EQ(S_OK, mBox->SetText(u"abc"));
    (void)mBox->SetCaretIndex(2, false);
    mBox->SetSelection(0, 0);
    EXPECT_EQ(S_FALSE, mBox->SetText(u"abc"));
    EXPECT_EQ(2, mBox->GetCaretIndex());
    EXPECT_EQ(1, mBox->GetSelectionLength());
    EXPECT_EQ(S_OK, mBox->SetText(u"xyz"));
    EXPECT_EQ(0, mBox->GetCaretIndex());
    // The two notices come from the first "abc" and from "xyz". The repeated "abc" adds none.
    EXPECT_EQ(
        (std::vector<std::string>{"textBox:NID_TEXTBOX_TEXT_CHANGE", "textBox:NID_TEXTBOX_TEXT_CHANGE"}),
        Events());
    // A caret index must lie within 0 to the length, so 4 on "xyz" and -1 are both refused.
    EXPECT_EQ(E_INVALIDARG, mBox->SetCaretIndex(4, false));
    EXPECT_EQ(E_INVALIDARG, mBox->SetCaretIndex(-1, false));
}

TEST_F(TextBoxTest, EnterValidatesInOrderWithTheReplacedText)
{
    ASSERT_EQ(S_OK, mBox->SetText(u"old"));
    // Listening starts after "old" is set, and the events are cleared after typing, so only what
    // Enter causes is recorded.
    Listen(mControl, {u"NID_TEXTBOX_VALIDATING", u"NID_TEXTBOX_TEXT_CHANGE", u"NID_TEXTBOX_VALIDATED"});
    const RCPtr<Validator> validator(new Validator(&Events()));
    validator->replacement = u"10";
    ASSERT_NE(0u, validator->RegisterForNotification(NotificationDistributorRCPtr(mControl.Get()),
                                                     u"NID_TEXTBOX_VALIDATING", 0));
    (void)mBox->SetCaretIndex(3, false);
    (void)Press(Ch(u'x'));
    Events().clear();
    // An accepted validation passes Enter on with S_FALSE. The validator's "10" becomes both the
    // text and the validated text. The validator is called before the listener records VALIDATING,
    // the replacement raises a text change, and VALIDATED comes last.
    EXPECT_EQ(S_FALSE, Press(Vk(0x0D)));
    EXPECT_EQ("10", Text());
    EXPECT_EQ("10", Narrow(mBox->GetValidatedText()));
    EXPECT_EQ((std::vector<std::string>{"validator:oldx<-old", "textBox:NID_TEXTBOX_VALIDATING",
                                        "textBox:NID_TEXTBOX_TEXT_CHANGE", "textBox:NID_TEXTBOX_VALIDATED"}),
              Events());
    (void)validator->UnregisterForAllNotifications();
}

TEST_F(TextBoxTest, RefusedTextStaysAndKeepsTheFocus)
{
    const ControlRCPtr other = Add(u"textBox", 20, 80, 200, 26, u"otherBox");
    ASSERT_EQ(S_OK, mBox->SetText(u"ok"));
    ASSERT_EQ(S_OK, mBox->SetFocus(true));
    ASSERT_TRUE(mBox->HasFocus());
    Listen(mControl, {u"NID_TEXTBOX_VALIDATED"});
    const RCPtr<Validator> validator(new Validator(&Events()));
    validator->refuse = true;
    ASSERT_NE(0u, validator->RegisterForNotification(NotificationDistributorRCPtr(mControl.Get()),
                                                     u"NID_TEXTBOX_VALIDATING", 0));
    (void)mBox->SetCaretIndex(2, false);
    (void)Press(Ch(u'!'));
    // A refusal makes Enter return S_OK. It keeps "ok!" in the box but leaves the validated text
    // at "ok", sends no VALIDATED, and makes another control's SetFocus fail, so the focus stays.
    EXPECT_EQ(S_OK, Press(Vk(0x0D)));
    EXPECT_EQ(E_FAIL, other->SetFocus(true));
    EXPECT_TRUE(mBox->HasFocus());
    EXPECT_EQ("ok!", Text());
    EXPECT_EQ("ok", Narrow(mBox->GetValidatedText()));
    for (const std::string& event : Events())
        EXPECT_NE("textBox:NID_TEXTBOX_VALIDATED", event);

    validator->refuse = false;
    // Moving the focus away runs validation again, and with no veto it commits "ok!" as the
    // validated text.
    EXPECT_EQ(S_OK, other->SetFocus(true));
    EXPECT_TRUE(other->HasFocus());
    EXPECT_EQ("ok!", Narrow(mBox->GetValidatedText()));
    (void)validator->UnregisterForAllNotifications();
}

namespace {

// A text box that joined its window after the application got its framework strings, with the
// clipboard service listening to the edit commands.
class TextBoxMenuTest : public TextBoxTest {
protected:
    void SetUp() override
    {
        // The framework strings are set before the new tree is created. The clipboard is
        // initialised only if an earlier setup has not already done so.
        TextBoxTest::SetUp();
        ConstRCPtr<LStringTable> strings;
        LControlFactory::CreateFrameworkStringTable(strings);
        mApp.SetFrameworkStringTable(strings);
        if (!mApp.GetClipboard()->IsInitialized())
            mApp.GetClipboard()->Initialize();
        // A new tree with the box joins the window, as a dialog's tree does.
        ControlRCPtr scene;
        mApp.mFactory->CreateControl(scene, SkinDescriptor(u"scene"), ConstRCPtr<LControl>());
        ASSERT_TRUE(scene);
        mMenuControl = Add(u"textBox", 20, 80, 200, 26, u"menuBox", scene);
        // The box has no context menu until its tree is made the window's root. The menu tests
        // then find one.
        ASSERT_FALSE(mMenuControl->GetContextMenu());
        ASSERT_EQ(S_OK, mRootWindow->SetRootControl(scene));
        (void)scene->UpdateLayout();
        mMenuBox = dynamic_cast<LTextBox*>(mMenuControl.Get());
        ASSERT_NE(nullptr, mMenuBox);
        ASSERT_EQ(S_OK, mMenuBox->SetText(u"hello world"));
        ASSERT_EQ(S_OK, mMenuBox->SetFocus(true));
    }
    // The enabled flag each command's item gets now.
    std::string EnabledStates()
    {
        std::string states;
        for (const char16_t* command :
             {u"NID_EDIT_CUT_REQ", u"NID_EDIT_COPY_REQ", u"NID_EDIT_PASTE_REQ", u"NID_EDIT_DELETE_REQ"}) {
            MenuItemInfo info;
            info.enabled = true;
            EXPECT_EQ(S_OK,
                      mMenuBox->UpdateMenuItemState(mMenuBox->GetContextMenu(), 0, WString(command), info));
            states += info.enabled ? '1' : '0';
        }
        return states;
    }
    ControlRCPtr mMenuControl;
    LTextBox* mMenuBox = nullptr;
};

}  // namespace

TEST_F(TextBoxMenuTest, TheContextMenuHoldsTheFourEditCommandsInTheFrameworksWords)
{
    const ConstRCPtr<LMenuDescriptor>& menu = mMenuBox->GetContextMenu();
    ASSERT_TRUE(menu);
    // The four items appear in that order, take their texts from the framework string table and
    // carry the request commands as their ids. The first reads "Cut".
    ASSERT_EQ(4u, menu->GetItemCount());
    const char16_t* ids[] = {u"EDIT_CUT", u"EDIT_COPY", u"EDIT_PASTE", u"EDIT_DELETE"};
    const char* commands[] = {"NID_EDIT_CUT_REQ", "NID_EDIT_COPY_REQ", "NID_EDIT_PASTE_REQ",
                              "NID_EDIT_DELETE_REQ"};
    for (uint32_t i = 0; i < 4; ++i) {
        const RCPtr<LMenuItemDescriptor>& item = menu->GetItem(i);
        EXPECT_EQ(Narrow(ControlsTestApp::FrameworkString(ids[i])), Narrow(item->GetText()));
        EXPECT_EQ(commands[i], Narrow(item->GetId()));
        EXPECT_TRUE(item->IsEnabled());
    }
    EXPECT_EQ("Cut", Narrow(menu->GetItem(0)->GetText()));
}

TEST_F(TextBoxMenuTest, ItemStatesFollowTheSelectionTheClipboardAndReadOnly)
{
    // SetSelection(-1, 0) leaves nothing selected, so with an empty clipboard all four are off.
    // Clipboard text enables only paste. Selecting 0 to 4 enables all four. Read-only then leaves
    // only copy.
    mSystem.SetClipboardText("");
    mMenuBox->SetSelection(-1, 0);
    EXPECT_EQ("0000", EnabledStates());
    PutOnClipboard(u"xy");
    EXPECT_EQ("0010", EnabledStates());
    mMenuBox->SetSelection(0, 4);
    EXPECT_EQ("1111", EnabledStates());
    ASSERT_EQ(S_OK, mMenuBox->SetReadOnly(true));
    EXPECT_EQ("0100", EnabledStates());

    // Another command is left alone.
    MenuItemInfo info;
    info.enabled = true;
    // A command the box does not know returns S_FALSE and leaves the item's flag as it was.
    EXPECT_EQ(S_FALSE, mMenuBox->UpdateMenuItemState(mMenuBox->GetContextMenu(), 0,
                                                     WString(u"NID_SOMETHING_ELSE"), info));
    EXPECT_TRUE(info.enabled);
}

TEST_F(TextBoxMenuTest, ARightClickShowsTheMenuWithItsStatesAndAChosenCommandIsPerformed)
{
    mMenuBox->SetSelection(0, 4);
    PutOnClipboard(u"xy");
    // A right press and release at the centre opens a popup child named "contextMenu", whose items
    // carry the same states that UpdateMenuItemState gives.
    const PointL centre = CentreOf(mMenuControl);
    (void)MoveTo(centre.x, centre.y);
    (void)PressAt(centre.x, centre.y, kMouseButtonRight);
    (void)ReleaseAt(centre.x, centre.y, kMouseButtonRight);
    const RCPtr<LPopupMenu> popup(
        dynamic_cast<LPopupMenu*>(mMenuBox->FindChild(WString(u"contextMenu")).Get()));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->GetMenuDescriptor());
    std::string shown;
    for (int32_t i = 0; i < 4; ++i)
        shown += popup->GetMenuItem(i)->IsEnabled() ? '1' : '0';
    EXPECT_EQ("1111", shown);
    // Two idle passes let the popup settle before the scene is rendered and compared with the
    // stored image.
    Idle(2);
    const PixelImage image = Render();
    WriteScene(image, "TextBoxContextMenu.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "TextBoxContextMenu.png"));

    // What the popup hands its owner when "Cut" is chosen.
    const ConstNotificationRCPtr cut(LNotification::Create(u"NID_EDIT_CUT_REQ", nullptr));
    // The box handles the request and returns something other than NH_FORWARD_TO_BASE. The
    // selection 0 to 4 was "hello", so the cut leaves " world" and puts "hello" on the clipboard.
    EXPECT_NE(NH_FORWARD_TO_BASE, mMenuBox->ReceiveNotification(nullptr, cut));
    EXPECT_EQ(" world", Narrow(mMenuBox->GetText()));
    EXPECT_EQ("hello", mSystem.GetClipboardText());
}
