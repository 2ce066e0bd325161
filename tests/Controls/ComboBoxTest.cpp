// The combo box: initial selection, selection and texts in step, inserting and counting, placing the list above or below, matching and auto-adding typed texts, keys and looks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/ComboBox.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Windows-style virtual-key codes that the tests hand to Key to press Enter, Escape and Down.
constexpr uint32_t kVkEnter = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kVkDown = 0x28;
// Passed as the second argument of Key, next to Down, to show that Down with this modifier does
// not open the list.
constexpr uint32_t kAlt = 64;

using DescriptorEdit = std::function<void(const RCPtr<LControlDescriptor>&)>;

// Builds each combo box from a named skin descriptor, placed under Root, and holds every built
// control in mKeep. The raw LComboBox pointers that the tests use therefore keep pointing at live
// controls until the fixture ends.
class ComboBoxTest : public ControlsTest {
protected:
    // A combo box of the skin at (x, y), 180 x 28, after the edit of its descriptor.
    LComboBox* Make(const char16_t* skinName, double x = 20, double y = 20, const DescriptorEdit& edit = {},
                    const char16_t* name = u"combo")
    {
        // An unknown skin name gives a null descriptor and Make returns nullptr, which the tests'
        // ASSERT_NE(nullptr, ...) turns into a failure.
        const RCPtr<LControlDescriptor> source = SkinDescriptor(skinName);
        if (!source)
            return nullptr;
        // The place and size are written into a copy made by CreateCopy, so the skin's own layout
        // object is not edited.
        RCPtr<LLayoutDescriptor> layout;
        source->GetLayout()->CreateCopy(layout);
        // The table is indexed by the axis value, so kX and kY act as rows 0 and 1.
        // Make(u"comboBox", 20, 220) gives x 20 with width 180 and y 220 with height 28.
        const double place[2][2] = {{x, 180}, {y, 28}};
        for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
            // Only the absolute part of each position and size spec is replaced; every other field
            // read from the skin's layout is written back as it was.
            LayoutPositionSpec position = layout->GetPosition(axis);
            position.absolute = place[axis][0];
            layout->SetPosition(axis, position);
            LayoutSizeSpec size = layout->GetSize(axis);
            size.absolute = place[axis][1];
            layout->SetSize(axis, size);
        }
        RCPtr<LControlDescriptor> descriptor;
        // The name becomes the control's name, which appears in the recorded events as
        // "combo:...". Tests that build a second combo box pass "other" or "plain".
        mApp.mFactory->CreateDerivedDescriptor(descriptor, source, layout, WString(name));
        // The edit runs on the derived descriptor before CreateControl, so the ITEM.n strings and
        // parameters it sets are there when the control is created.
        if (edit)
            edit(descriptor);
        ControlRCPtr control;
        mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(Root().Get()));
        if (!control)
            return nullptr;
        (void)control->UpdateLayout();
        mKeep.push_back(control);
        // This is null when the skin creates a control that is not an LComboBox, even though the
        // control stays in mKeep.
        return dynamic_cast<LComboBox*>(control.Get());
    }
    // Returns an edit that writes the texts as ITEM.0, ITEM.1, … strings and, when an index string
    // is given, the INITIAL_SELECTED_INDEX parameter.
    static DescriptorEdit Entries(std::vector<const char16_t*> texts, const char16_t* initialIndex = nullptr)
    {
        return [texts, initialIndex](const RCPtr<LControlDescriptor>& descriptor) {
            for (size_t i = 0; i < texts.size(); ++i) {
                // The id gets one character per index: entry 2 becomes "ITEM.2". The tests pass
                // three texts, so each suffix is a single digit.
                const std::u16string id = u"ITEM." + std::u16string(1, static_cast<char16_t>(u'0' + i));
                SetString(descriptor, id.c_str(), texts[i]);
            }
            // A null index leaves the parameter out of the descriptor. The "Absent" row relies on
            // this to see the default.
            if (initialIndex)
                SetParam(descriptor, u"INITIAL_SELECTED_INDEX", initialIndex);
        };
    }
    // AddItem answers with the new entry's index, or a negative code on failure; either one ends
    // the fill through the assertion.
    static void Fill(LComboBox* combo, std::initializer_list<const char16_t*> texts)
    {
        for (const char16_t* text : texts)
            ASSERT_GE(combo->AddItem(WString(text)), 0);
    }
    static std::string Text(const LControl* control) { return Narrow(control->GetText()); }
    std::vector<ControlRCPtr> mKeep;
};

// One case of the initial-selection table: the INITIAL_SELECTED_INDEX string, and the index and
// combo text expected after creation.
struct InitialRow {
    const char* name;
    const char16_t* parameter;  // null: absent
    int32_t expectIndex;
    const char* expectText;
};

class ComboInitialSelection : public ComboBoxTest, public ::testing::WithParamInterface<InitialRow> {};

}  // namespace

// Three entries, indices 0 to 2, plus a LABEL of "typed". Without the parameter, entry 0 is
// selected. With "2", "Gamma" is selected. With "-1", or "3" (past the last entry), nothing is
// selected and the combo box's text is the label.
TEST_P(ComboInitialSelection, SelectsTheSkinsEntryOrNothing)
{
    const InitialRow& row = GetParam();
    LComboBox* combo = Make(u"comboTextBox", 20, 20, [&row](const RCPtr<LControlDescriptor>& descriptor) {
        Entries({u"Alpha", u"Beta", u"Gamma"}, row.parameter)(descriptor);
        SetString(descriptor, u"LABEL", u"typed");
    });
    ASSERT_NE(nullptr, combo);
    EXPECT_EQ(row.expectIndex, combo->GetSelectedIndex());
    EXPECT_EQ(row.expectText, Text(combo));
    // The text box keeps its own text until the next selection.
    EXPECT_EQ("", Text(combo->GetTextBox().Get()));
    EXPECT_FALSE(combo->IsDroppedDown());
}

// The fourth argument names each instance after the row's name, for example
// Parameter/ComboInitialSelection.SelectsTheSkinsEntryOrNothing/TooBig.
INSTANTIATE_TEST_SUITE_P(
    Parameter, ComboInitialSelection,
    ::testing::Values(InitialRow{"Absent", nullptr, 0, "Alpha"}, InitialRow{"Second", u"2", 2, "Gamma"},
                      InitialRow{"MinusOne", u"-1", -1, "typed"}, InitialRow{"TooBig", u"3", -1, "typed"}),
    [](const ::testing::TestParamInfo<InitialRow>& info) { return std::string(info.param.name); });

// Listening starts after Fill, so only the notices caused by the selections below are recorded.
TEST_F(ComboBoxTest, SelectingCopiesTheEntryIntoBothTextsAndMinusOneIsSilent)
{
    LComboBox* combo = Make(u"comboTextBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta", u"Gamma"});
    Listen(ControlRCPtr(combo), {u"NID_SELECTION_CHANGE", u"NID_TEXTBOX_TEXT_CHANGE"});

    EXPECT_EQ(1, combo->SetSelectedIndex(1));
    EXPECT_EQ("Beta", Text(combo));
    EXPECT_EQ("Beta", Text(combo->GetTextBox().Get()));
    EXPECT_TRUE(combo->GetListBox()->IsItemSelected(1));
    // The text box's change notice is recorded before the selection change notice.
    EXPECT_EQ((std::vector<std::string>{"combo:NID_TEXTBOX_TEXT_CHANGE", "combo:NID_SELECTION_CHANGE"}),
              Events());

    Events().clear();
    // Selecting the index that is already selected returns it and records no notice. The streamed
    // front() is only evaluated when the expectation fails, which means the list is not empty
    // then.
    EXPECT_EQ(1, combo->SetSelectedIndex(1));
    EXPECT_TRUE(Events().empty()) << Events().front();

    // -1 clears the list box's selection but leaves both texts at "Beta" and sends nothing.
    EXPECT_EQ(-1, combo->SetSelectedIndex(-1));
    EXPECT_EQ(-1, combo->GetSelectedIndex());
    EXPECT_EQ(0, combo->GetListBox()->GetSelectedCount());
    EXPECT_EQ("Beta", Text(combo));
    EXPECT_EQ("Beta", Text(combo->GetTextBox().Get()));
    EXPECT_TRUE(Events().empty());
    // With three entries, index 7 is refused: the call returns -1.
    EXPECT_EQ(-1, combo->SetSelectedIndex(7));
}

TEST_F(ComboBoxTest, InsertingShiftsTheSelectionAndCountingClearsIt)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta", u"Gamma"});
    ASSERT_EQ(1, combo->SetSelectedIndex(1));

    // "Before" goes in at 1, at or ahead of the selected "Beta", so the selection moves from 1 to
    // 2. "First" at 0 moves it to 3.
    EXPECT_EQ(1, combo->InsertItem(1, LStringWrapper::CreateTaggable(WString(u"Before"))));
    EXPECT_EQ(2, combo->GetSelectedIndex());
    EXPECT_EQ(0, combo->InsertItem(0, LStringWrapper::CreateTaggable(WString(u"First"))));
    EXPECT_EQ(3, combo->GetSelectedIndex());
    // The list is now First, Alpha, Before, Beta, Gamma, so "After" lands at index 5. Appending
    // after the selection leaves it at 3, which still holds "Beta".
    EXPECT_EQ(5, combo->AppendItem(u"After"));
    EXPECT_EQ(3, combo->GetSelectedIndex());
    EXPECT_EQ("Beta", Narrow(combo->GetItem(3)->ToString()));
    EXPECT_EQ(E_INVALIDARG, combo->InsertItem(0, nullptr));

    // The list's own answer is passed on.
    EXPECT_GE(combo->SetItemCount(4), 0);
    // Cutting to four entries keeps indices 0 to 3, so "Beta" and the selection remain. Cutting to
    // three removes index 3: the selection becomes -1, while the combo text stays "Beta".
    EXPECT_EQ(3, combo->GetSelectedIndex());
    EXPECT_GE(combo->SetItemCount(3), 0);
    EXPECT_EQ(-1, combo->GetSelectedIndex());
    EXPECT_EQ("Beta", Text(combo));

    // With nothing selected, an entry carrying the combo box's text is selected when it arrives.
    EXPECT_EQ(3, combo->AddItem(u"Beta"));
    EXPECT_EQ(3, combo->GetSelectedIndex());
}

// The texts hold "Green" twice, at indices 1 and 3. Setting the text selects 3, the later one.
// Setting the same text again changes nothing and answers S_FALSE.
TEST_F(ComboBoxTest, SetTextAndSetItemsSelectTheMatchingEntry)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    WStringArray texts;
    for (const char16_t* text : {u"Red", u"Green", u"Blue", u"Green"})
        (void)texts.AddItem(WString(text));
    ASSERT_EQ(S_OK, combo->SetItemTexts(texts));
    // A fresh list's own text is empty: nothing is selected.
    EXPECT_EQ(-1, combo->GetSelectedIndex());
    // Without a text box the last entry of that text is selected.
    EXPECT_EQ(S_OK, combo->SetText(u"Green"));
    EXPECT_EQ(3, combo->GetSelectedIndex());
    EXPECT_EQ(S_FALSE, combo->SetText(u"Green"));
    // A null items argument is refused as E_INVALIDARG.
    EXPECT_EQ(E_INVALIDARG, combo->SetItems(nullptr));
}

// Validating the typed text looks for an entry whose text matches without regard to case. "bEtA"
// selects entry 1 and writes its spelling, "Beta", into both texts. The validating notice comes
// before the validated one.
TEST_F(ComboBoxTest, ValidatedTextsMatchIgnoringCaseAndAutoAddNonEmptyOnes)
{
    LComboBox* combo = Make(u"comboTextBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta"});
    const RCPtr<LTextBox> box = combo->GetTextBox();
    ASSERT_TRUE(box);
    Listen(ControlRCPtr(combo), {u"NID_TEXTBOX_VALIDATING", u"NID_TEXTBOX_VALIDATED"});

    (void)box->ReplaceText(u"bEtA", false);
    (void)box->Validate();
    EXPECT_EQ(1, combo->GetSelectedIndex());
    EXPECT_EQ("Beta", Text(combo));
    EXPECT_EQ("Beta", Text(box.Get()));
    EXPECT_EQ((std::vector<std::string>{"combo:NID_TEXTBOX_VALIDATING", "combo:NID_TEXTBOX_VALIDATED"}),
              Events());

    // Without auto-add an unknown text selects nothing and stays typed.
    (void)box->ReplaceText(u"Delta", false);
    (void)box->Validate();
    EXPECT_EQ(-1, combo->GetSelectedIndex());
    EXPECT_EQ(2, combo->GetListBox()->GetItemCount());

    // The public flag is set and the box is validated again without retyping. The still-typed
    // "Delta" is appended as entry 2 and selected.
    combo->mAutoAddItems = true;
    (void)box->Validate();
    ASSERT_EQ(3, combo->GetListBox()->GetItemCount());
    EXPECT_EQ("Delta", Narrow(combo->GetItem(2)->ToString()));
    EXPECT_EQ(2, combo->GetSelectedIndex());

    (void)box->ReplaceText(u"", false);
    (void)box->Validate();
    EXPECT_EQ(3, combo->GetListBox()->GetItemCount());
    EXPECT_EQ(-1, combo->GetSelectedIndex());

    // SetText goes the same way; the selection already gave the combo box the text, so it answers 1.
    EXPECT_EQ(S_FALSE, combo->SetText(u"Epsilon"));
    EXPECT_EQ(4, combo->GetListBox()->GetItemCount());
    EXPECT_EQ(3, combo->GetSelectedIndex());
    EXPECT_EQ("Epsilon", Text(box.Get()));
}

TEST_F(ComboBoxTest, KeysOpenAndCloseAndAModifierDoesNothing)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta", u"Gamma"});
    // With focus and the list closed, the look is kLookClosedFocused.
    ASSERT_EQ(S_OK, combo->SetFocus(true));
    EXPECT_EQ(LComboBox::kLookClosedFocused, combo->GetCurrentLookIndex());

    (void)Key(kVkDown, kAlt);
    EXPECT_FALSE(combo->IsDroppedDown());
    (void)Key(kVkDown);
    ASSERT_TRUE(combo->IsDroppedDown());
    EXPECT_TRUE(combo->GetListBox()->HasFocus());
    EXPECT_EQ(LComboBox::kLookOpenFocused, combo->GetCurrentLookIndex());
    // The list holds the focus; Escape comes back to the combo box as a key its child left alone.
    (void)Key(kVkEscape);
    EXPECT_FALSE(combo->IsDroppedDown());

    // Escape left the focus back outside the list. The combo box gets it again so that Enter, as a
    // second opener, reaches it.
    ASSERT_EQ(S_OK, combo->SetFocus(true));
    (void)Key(kVkEnter);
    ASSERT_TRUE(combo->IsDroppedDown());
    // Down moves in the open list, Enter activates the row: it is selected and the list closes.
    (void)Key(kVkDown);
    (void)Key(kVkEnter);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(1, combo->GetSelectedIndex());
    EXPECT_EQ("Beta", Text(combo));
}

TEST_F(ComboBoxTest, ClickingOpensAndPickingARowSelectsIt)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta", u"Gamma"});
    Listen(ControlRCPtr(combo), {u"NID_DROPDOWN_OPENING", u"NID_SELECTION_CHANGE"});
    // Opening selects the current entry 0 in the list. The list's client height is exactly three
    // rows, so three entries need no scrolling.
    Click(ControlRCPtr(combo));
    ASSERT_TRUE(combo->IsDroppedDown());
    const RCPtr<LListBox> list = combo->GetListBox();
    // Below the combo box, as wide as it and exactly as high as its rows plus the frame.
    EXPECT_EQ(combo->GetRect().y + combo->GetRect().height, list->GetRootPosition().y);
    EXPECT_EQ(combo->GetRect().width, list->GetRect().width);
    EXPECT_EQ(3 * list->GetRowHeight(), list->GetClientRect().height);
    EXPECT_TRUE(list->IsItemSelected(0));

    // The row's rect is relative to the list. Adding the list's root origin and an inset of (20,
    // 5) gives a window point inside row 2.
    const RectD row = list->GetItemRect(2);
    const PointD origin = list->GetRootPosition();
    const PointL at{static_cast<int32_t>(origin.x + row.x + 20), static_cast<int32_t>(origin.y + row.y + 5)};
    (void)MoveTo(at.x, at.y);
    (void)PressAt(at.x, at.y);
    (void)ReleaseAt(at.x, at.y);
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(2, combo->GetSelectedIndex());
    EXPECT_EQ("Gamma", Text(combo));
    EXPECT_EQ((std::vector<std::string>{"combo:NID_DROPDOWN_OPENING", "combo:NID_SELECTION_CHANGE"}),
              Events());
}

TEST_F(ComboBoxTest, NearTheBottomTheListOpensAboveAndScrollsWhenTheRoomIsShort)
{
    // 20 px above the bottom of the 360 px window: more room above.
    LComboBox* combo = Make(u"comboBox", 20, kWindowHeight - 48);
    ASSERT_NE(nullptr, combo);
    for (int i = 0; i < 40; ++i)
        ASSERT_GE(combo->AddItem(WString::FromFormat(u"Entry %d", i)), 0);
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    const RCPtr<LListBox> list = combo->GetListBox();
    const double top = combo->GetRootPosition().y;
    // The list's bottom edge meets the combo box's top edge.
    EXPECT_EQ(top, list->GetRootPosition().y + list->GetRect().height);
    // The room above is the combo box's top less 5 px; whole rows of it.
    EXPECT_LE(list->GetRect().height, top - 5.0);
    EXPECT_GT(list->GetRect().height, top - 5.0 - list->GetRowHeight());
    EXPECT_LT(list->GetRect().height, 40.0 * list->GetRowHeight());
}

TEST_F(ComboBoxTest, ASkinMaximumThatFitsBelowOpensBelowEvenWithMoreRoomAbove)
{
    // At y 220 the combo's bottom is 248, leaving 112 px below against 215 above. This skin's list
    // is at most 80 px high, so it fits below and opens there.
    LComboBox* combo = Make(u"cappedComboBox", 20, 220);
    ASSERT_NE(nullptr, combo);
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(combo->AddItem(WString::FromFormat(u"Entry %d", i)), 0);
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    const RCPtr<LListBox> list = combo->GetListBox();
    EXPECT_EQ(combo->GetRootPosition().y + combo->GetRect().height, list->GetRootPosition().y);
    EXPECT_LE(list->GetRect().height, 80.0);

    // The plain skin, same place: no skin maximum, and the more roomy side above wins.
    LComboBox* plain = Make(u"comboBox", 300, 220, {}, u"plain");
    ASSERT_NE(nullptr, plain);
    for (int i = 0; i < 20; ++i)
        ASSERT_GE(plain->AddItem(WString::FromFormat(u"Entry %d", i)), 0);
    ASSERT_EQ(S_OK, plain->ShowDropDown(true));
    EXPECT_LT(plain->GetListBox()->GetRootPosition().y, plain->GetRootPosition().y);
}

TEST_F(ComboBoxTest, FocusingTheTextBoxByClickingItClosesTheList)
{
    LComboBox* combo = Make(u"comboTextBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha", u"Beta"});
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    ASSERT_TRUE(combo->IsDroppedDown());
    // Clicking the text box moves the focus out of the open list into the box, and the list
    // closes.
    Click(ControlRCPtr(combo->GetTextBox().Get()));
    EXPECT_TRUE(combo->GetTextBox()->HasFocus());
    EXPECT_FALSE(combo->IsDroppedDown());
}

TEST_F(ComboBoxTest, LooksFollowHoverFocusOpeningAndEnabling)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Alpha"});
    // Focusing the other combo box takes the focus from this one, so with no pointer over it the
    // look is plain kLookClosed.
    LComboBox* other = Make(u"comboBox", 300, 20, {}, u"other");
    ASSERT_NE(nullptr, other);
    ASSERT_EQ(S_OK, other->SetFocus(true));
    EXPECT_EQ(LComboBox::kLookClosed, combo->GetCurrentLookIndex());
    const PointL centre = CentreOf(ControlRCPtr(combo));
    (void)MoveTo(centre.x, centre.y);
    EXPECT_EQ(LComboBox::kLookClosedHover, combo->GetCurrentLookIndex());
    // UpdateLook is called after focusing so that the focused, hovered look is computed before it
    // is read.
    ASSERT_EQ(S_OK, combo->SetFocus(true));
    (void)combo->UpdateLook();
    EXPECT_EQ(LComboBox::kLookClosedHoverFocused, combo->GetCurrentLookIndex());
    ASSERT_EQ(S_OK, combo->ShowDropDown(true));
    EXPECT_EQ(LComboBox::kLookOpenHoverFocused, combo->GetCurrentLookIndex());
    ASSERT_EQ(S_OK, combo->ShowDropDown(false));
    // Disabling overrides hover and focus: the list was closed first, and the look is
    // kLookDisabled.
    combo->SetEnabled(false);
    EXPECT_EQ(LComboBox::kLookDisabled, combo->GetCurrentLookIndex());

    WString name;
    // Index 5 has a combo look name. Index 7 has no own name here; the name given for it contains
    // "07".
    combo->GetLookIndexName(name, 5);
    EXPECT_EQ("COMBO_OPEN_HOVER_FOCUSED", Narrow(name));
    combo->GetLookIndexName(name, 7);
    EXPECT_NE(std::string::npos, Narrow(name).find("07")) << Narrow(name);
}

TEST_F(ComboBoxTest, ATruncatedTextIsItsOwnToolTip)
{
    LComboBox* combo = Make(u"comboBox");
    ASSERT_NE(nullptr, combo);
    Fill(combo, {u"Short", u"A far longer entry than the closed combo box can show"});
    // "Short" fits in the closed combo box, so there is no tooltip. The long entry does not fit,
    // and its full text becomes the tooltip.
    ASSERT_EQ(0, combo->SetSelectedIndex(0));
    EXPECT_EQ("", Narrow(combo->GetToolTipText()));
    ASSERT_EQ(1, combo->SetSelectedIndex(1));
    EXPECT_EQ("A far longer entry than the closed combo box can show", Narrow(combo->GetToolTipText()));
}

TEST_F(NoChildrenTest, ABareComboBoxRefusesEveryListOperation)
{
    // Both combo box classes are created with no children, so there is no list box or text box
    // behind them.
    for (const char16_t* className : {u"Framework.ComboBox", u"Framework.ComboTextBox"}) {
        RunNoChildrenCase({className, [](NoChildrenTest&, const ControlRCPtr& control) {
                               auto* combo = dynamic_cast<LComboBox*>(control.Get());
                               ASSERT_TRUE(combo);
                               EXPECT_FALSE(combo->IsDroppedDown());
                               // Each list operation answers E_FAIL or an empty result.
                               // SetItems(nullptr) still answers E_INVALIDARG, because the null
                               // argument is refused before the missing list matters.
                               EXPECT_EQ(E_FAIL, combo->ShowDropDown(true));
                               EXPECT_EQ(E_FAIL, combo->SetItems(MakeTaggableStringArray(WStringArray())));
                               EXPECT_EQ(E_INVALIDARG, combo->SetItems(nullptr));
                               EXPECT_EQ(E_FAIL, combo->SetItemCount(2));
                               EXPECT_EQ(E_FAIL, combo->AddItem(u"x"));
                               EXPECT_EQ(E_FAIL, combo->SetReadOnly(true));
                               EXPECT_EQ(E_FAIL, combo->InitListSizeLimits());
                               EXPECT_EQ(-1, combo->SetSelectedIndex(0));
                               EXPECT_FALSE(combo->GetItem(0));
                               (void)control->Detach();
                           }});
    }
}
