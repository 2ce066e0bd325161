// Editable list rows: silent loads, one edit stored by the list, numeric edits without decimals, Tab between rows and out of the list, Return and Escape, combo choices under the wait cursor, the list's row parameters and editors of another class.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ListBoxTestSupport.h"
#include "ZQFramework/ControlBase/Skin/CreateParamTable.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/ComboBox.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/NumericUpDown.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Utilities/Storage/Holder.h"
#include "ZQFramework/Utilities/Storage/MakeTaggableStringArray.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Windows virtual-key codes, and modifier flags as passed to Key.
constexpr uint32_t kVkTab = 0x09;
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkEscape = 0x1B;
constexpr uint32_t kCtrl = 1;
constexpr uint32_t kShift = 8;

// Fixture for editable rows. It records NID_ITEM_EDITED both from the list and from each row, and
// moves the focus aside where filling a list would otherwise focus a row.
class ListBoxItemEditingTest : public ListBoxTest {
protected:
    // Typed characters through the root window, as the focus owner receives them.
    void Type(const char16_t* text)
    {
        // Each character becomes its own key param, routed through the root window to whatever
        // holds the focus.
        for (const char16_t* c = text; *c; ++c) {
            RCPtr<LKeyParam> typed;
            LKeyParam::Create(typed, KeyCode::FromCharacter(*c, 0), true);
            (void)mRootWindow->ProcessKey(typed);
        }
    }
    // Ctrl+A, then the text.
    void Retype(const char16_t* text)
    {
        (void)Key('A', kCtrl);
        Type(text);
    }
    // The move before the press lets the row see hover first, as real pointer input would.
    void ClickRow(LListBox& list, uint32_t position)
    {
        const PointL at = RowCentre(list, position);
        (void)MoveTo(at.x, at.y);
        (void)PressAt(at.x, at.y);
        (void)ReleaseAt(at.x, at.y);
    }
    // Records the list's "NID_ITEM_EDITED" (item index) and the rows' (edited text).
    void RecordEdits(LListBox& list)
    {
        mListEdits = new AttachmentRecorder;
        (void)mListEdits->RegisterForNotification(NotificationDistributorRCPtr(&list), u"NID_ITEM_EDITED", 0);
        mRowEdits = new AttachmentRecorder;
        for (uint32_t p = 0; p < list.GetRowCount(); ++p)
            (void)mRowEdits->RegisterForNotification(NotificationDistributorRCPtr(Row(list, p)),
                                                     u"NID_ITEM_EDITED", 0);
    }
    // Attachments that are not LStringWrapper show as "(none)", so a wrong payload type fails the
    // comparison instead of being dropped.
    std::vector<std::string> RowEditTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& attached : mRowEdits->attached) {
            const auto* text = dynamic_cast<const LStringWrapper*>(attached.Get());
            texts.push_back(text ? Narrow(text->GetValue()) : std::string("(none)"));
        }
        return texts;
    }
    // −100 marks an attachment that is not an LHolder<int32_t>, so it cannot pass for a real
    // index.
    std::vector<int32_t> ListEditIndices() const
    {
        std::vector<int32_t> indices;
        for (const auto& attached : mListEdits->attached) {
            const auto* holder = dynamic_cast<const LHolder<int32_t>*>(attached.Get());
            indices.push_back(holder ? holder->GetValue() : -100);
        }
        return indices;
    }
    static LControl* Editor(LListBox& list, uint32_t position)
    {
        return Row(list, position)->GetEditor().Get();
    }
    // A text box below the lists takes the focus: the rows of a focused list would take it as they fill.
    void FocusElsewhere()
    {
        const ControlRCPtr elsewhere = Add(u"textBox", 20, 300, 200, 26, u"elsewhere");
        ASSERT_EQ(S_OK, elsewhere->SetFocus(true));
    }
    // The control that holds the keyboard focus.
    LControl* FocusOwner() const { return mRootWindow->GetFocusControl().Get(); }

    RCPtr<AttachmentRecorder> mListEdits;
    RCPtr<AttachmentRecorder> mRowEdits;
};

}  // namespace

// A height of 74 gives three rows. Loading texts fills the hidden editors without any edit report.
// Typing changes only the box, and Tab validates it: the row sends the text, the list sends index
// 0 and stores the text, the box hides and the focus moves to row 1's editor.
TEST_F(ListBoxItemEditingTest, LoadingSendsNoEditAndOneEditIsSentOnceAndStoredByTheList)
{
    FocusElsewhere();
    const RCPtr<LListBox> list = AddList(u"editableTextList", 200, 74);
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->IsEditable());
    ASSERT_EQ(3u, list->GetRowCount());
    RecordEdits(*list);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"alpha", u"beta", u"gamma"})));

    auto* box = dynamic_cast<LTextBox*>(Editor(*list, 0));
    ASSERT_TRUE(box);
    EXPECT_EQ("alpha", Narrow(box->GetText()));
    EXPECT_FALSE(box->IsVisible(false)) << "an editor is hidden until its row takes the focus";
    EXPECT_TRUE(mRowEdits->names.empty());
    EXPECT_TRUE(mListEdits->names.empty());

    ClickRow(*list, 0);
    EXPECT_TRUE(box->IsVisible(false));
    EXPECT_EQ(box, FocusOwner());
    Retype(u"delta");
    EXPECT_EQ("delta", Narrow(box->GetText()));
    EXPECT_TRUE(mRowEdits->names.empty()) << "typing is no edit until the box validates";

    (void)Key(kVkTab);
    EXPECT_EQ(std::vector<std::string>{"delta"}, RowEditTexts());
    EXPECT_EQ(std::vector<int32_t>{0}, ListEditIndices());
    EXPECT_EQ("delta", ItemText(*list, 0));
    EXPECT_EQ("delta", Narrow(Row(*list, 0)->GetText()));
    EXPECT_FALSE(box->IsVisible(false));
    EXPECT_EQ(Editor(*list, 1), FocusOwner());

    // A new item in the row loads its text into the editor silently.
    ASSERT_EQ(S_OK, list->SetItemData(0, TextItem(u"epsilon")));
    EXPECT_EQ("epsilon", Narrow(box->GetText()));
    // The count stays at 1 because SetItemData loads the new text without sending an edit.
    EXPECT_EQ(1u, mRowEdits->names.size());
}

// Tab and Shift+Tab move between row editors, hiding the one left behind. At the last or first row
// they hand the focus to the text box after or before the list.
TEST_F(ListBoxItemEditingTest, TabMovesAlongTheEditableRowsAndLeavesTheListAtEitherEnd)
{
    const ControlRCPtr before = Add(u"textBox", 20, 10, 200, 26, u"before");
    const RCPtr<LListBox> list = AddList(u"editableTextList", 200, 74, 20, 50);
    const ControlRCPtr after = Add(u"textBox", 20, 140, 200, 26, u"after");
    ASSERT_TRUE(list);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"one", u"two", u"three"})));

    ClickRow(*list, 1);
    ASSERT_EQ(Editor(*list, 1), FocusOwner());
    (void)Key(kVkTab);
    EXPECT_EQ(Editor(*list, 2), FocusOwner());
    EXPECT_FALSE(Editor(*list, 1)->IsVisible(false));
    // Past the last row the Tab leaves the list instead of wrapping round to the first row.
    (void)Key(kVkTab);
    EXPECT_EQ(after.Get(), FocusOwner());
    EXPECT_FALSE(Editor(*list, 2)->IsVisible(false));
    EXPECT_FALSE(Editor(*list, 0)->IsVisible(false));

    ClickRow(*list, 1);
    (void)Key(kVkTab, kShift);
    EXPECT_EQ(Editor(*list, 0), FocusOwner());
    (void)Key(kVkTab, kShift);
    EXPECT_EQ(before.Get(), FocusOwner());
    EXPECT_FALSE(Editor(*list, 0)->IsVisible(false));
    EXPECT_FALSE(Editor(*list, 2)->IsVisible(false));
}

// Return and Escape both hide the editor, make it unfocusable and give the focus to the row
// itself. Clicking the focused row shows and focuses the editor again, and the loop's final Escape
// closes it before the next key.
TEST_F(ListBoxItemEditingTest, ReturnAndEscapeCloseTheEditorAndAClickOnTheFocusedRowReopensIt)
{
    const RCPtr<LListBox> list = AddList(u"editableTextList", 200, 74);
    ASSERT_TRUE(list);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"one", u"two"})));
    LListBoxItem* row = Row(*list, 0);
    LControl* editor = Editor(*list, 0);

    for (const uint32_t key : {kVkReturn, kVkEscape}) {
        SCOPED_TRACE(key);
        ClickRow(*list, 0);
        ASSERT_EQ(editor, FocusOwner());
        (void)Key(key);
        EXPECT_EQ(row, FocusOwner());
        EXPECT_FALSE(editor->IsVisible(false));
        EXPECT_TRUE(editor->IsNotFocusable());
        // The row has the focus itself: a click on it shows the editor again.
        ClickRow(*list, 0);
        EXPECT_TRUE(editor->IsVisible(false));
        EXPECT_EQ(editor, FocusOwner());
        (void)Key(kVkEscape);
    }
    // Other keys that reach the row are left to the control base.
    RCPtr<LKeyParam> other;
    LKeyParam::Create(other, KeyCode::FromVirtualKey(kVkReturn, kKeyModifierShift), true);
    // Shift+Return is not one of the row's keys, so ProcessUnhandledKey returns S_FALSE.
    EXPECT_EQ(S_FALSE, row->ProcessUnhandledKey(other));
}

// The number editor rounds 2.6 to 3 and sends it with no decimals, and the list stores "3". When
// the value is loaded back, the editor shows it with its own one decimal, as it already showed "1"
// as "1.0".
TEST_F(ListBoxItemEditingTest, ANumericEditOfTwoPointSixIsSentAsThree)
{
    const RCPtr<LListBox> list = AddList(u"editableNumberList", 160, 80);
    ASSERT_TRUE(list);
    ASSERT_EQ(S_OK, list->SetItemTexts(Texts({u"1", u"5"})));
    RecordEdits(*list);
    auto* upDown = dynamic_cast<LNumericUpDown*>(Editor(*list, 0));
    ASSERT_TRUE(upDown);
    EXPECT_EQ("1.0", Narrow(upDown->GetTextBox()->GetText()));
    EXPECT_TRUE(mRowEdits->names.empty());

    ClickRow(*list, 0);
    ASSERT_EQ(upDown->GetTextBox().Get(), FocusOwner());
    Retype(u"2.6");
    (void)Key(kVkTab);
    EXPECT_EQ(std::vector<std::string>{"3"}, RowEditTexts());
    EXPECT_EQ("3", ItemText(*list, 0));
    // The stored text comes back into the editor with the editor's own decimals.
    EXPECT_EQ("3.0", Narrow(upDown->GetTextBox()->GetText()));
    EXPECT_EQ(dynamic_cast<LNumericUpDown*>(Editor(*list, 1))->GetTextBox().Get(), FocusOwner());
}

// Parameters with the exact LIST_ITEM_ prefix reach every numeric editor: 2 decimals and a range
// of 1 to 100. RANGE_MAX and LIST_ITEMINCREMENT lack that prefix, so the maximum stays 100 and the
// increment stays 1.
TEST_F(ListBoxItemEditingTest, TheListsRowParametersReachTheNumericEditorsAndARangeTypeOfTwoChangesNothing)
{
    struct Case {
        const char16_t* rangeType;
        double middleValue;  // the value at half the range: linear 50.5, logarithmic 10
    };
    // Range types 2, 7 and 0 give a linear midpoint of 1 + 0.5 × 99 = 50.5, while type 1 gives the
    // logarithmic √(1 × 100) = 10.
    for (const Case& c : {Case{u"2", 50.5}, Case{u"7", 50.5}, Case{u"1", 10.0}, Case{u"0", 50.5}}) {
        SCOPED_TRACE(Narrow(WString(c.rangeType)));
        const RCPtr<LControlDescriptor> source = SkinDescriptor(u"editableNumberList");
        ASSERT_TRUE(source);
        RCPtr<LControlDescriptor> descriptor;
        mApp.mFactory->CreateDerivedDescriptor(descriptor, source, source->GetLayout(), WString(u"numbers"));
        // A table of its own, so the skin's stays as it is.
        RCPtr<LCreateParamTable> params;
        LCreateParamTable::Create(params, {});
        descriptor->SetCreateParams(params);
        for (const auto& [id, value] : std::initializer_list<std::pair<const char16_t*, const char16_t*>>{
                 {u"LIST_ITEM_DECIMAL_PLACES", u"2"},
                 {u"LIST_ITEM_RANGE_MIN", u"1"},
                 {u"LIST_ITEM_RANGE_MAX", u"100"},
                 {u"LIST_ITEM_RANGE_TYPE", c.rangeType},
                 {u"RANGE_MAX", u"5"},
                 {u"LIST_ITEMINCREMENT", u"9"}})
            SetParam(descriptor, id, value);
        // The list needs a layout of its own before UpdateLayout can create its rows.
        Place(descriptor, 20, 20, 160, 80);
        ControlRCPtr control;
        mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(Root().Get()));
        auto* list = dynamic_cast<LListBox*>(control.Get());
        ASSERT_TRUE(list);
        (void)list->UpdateLayout();
        ASSERT_GT(list->GetRowCount(), 0u);
        for (uint32_t p = 0; p < list->GetRowCount(); ++p) {
            auto* upDown = dynamic_cast<LNumericUpDown*>(Editor(*list, p));
            ASSERT_TRUE(upDown);
            EXPECT_EQ(2, upDown->GetDecimalPlaces());
            EXPECT_DOUBLE_EQ(1.0, upDown->GetIncrement()) << "only the exact prefix is taken off";
            EXPECT_DOUBLE_EQ(1.0, upDown->NormalizedToValue(0.0));
            EXPECT_DOUBLE_EQ(100.0, upDown->NormalizedToValue(1.0));
            EXPECT_NEAR(c.middleValue, upDown->NormalizedToValue(0.5), 1e-9);
        }
        (void)control->Detach();
    }
}

// An item whose data is a taggable string array makes the row hold its choices pending until the
// combo editor is first shown. Showing it sets an immediate status text and a wait cursor, then
// restores the previous cursor, loads the three choices and selects the current one. Choosing
// another sends it as an edit, while the array stays the item's data.
TEST_F(ListBoxItemEditingTest, AComboEditorLoadsTheItemsChoicesUnderTheWaitCursorAndSendsTheChosenOne)
{
    FocusElsewhere();
    const RCPtr<LListBox> list = AddList(u"editableComboList", 200, 86);
    ASSERT_TRUE(list);
    RecordEdits(*list);
    WStringArray texts;
    for (const char16_t* text : {u"Low", u"Mid", u"High"})
        (void)texts.Add(WString(text));
    const RCPtr<TaggableObjectArray> choices = MakeTaggableStringArray(texts);
    choices->SetText(WString(u"Mid"));
    ASSERT_EQ("Mid", Narrow(choices->ToString()));
    // The array's own text, "Mid", is what the row displays before any choices load.
    ASSERT_EQ(0, list->InsertItem(0, RCPtr<LTaggableObject>(choices.Get())));
    ASSERT_EQ(1, list->InsertItem(1, TextItem(u"Plain")));

    LListBoxItem* row = Row(*list, 0);
    auto* combo = dynamic_cast<LComboBox*>(Editor(*list, 0));
    ASSERT_TRUE(combo);
    EXPECT_TRUE(row->HasComboEditor());
    EXPECT_TRUE(row->IsChoicesPending());
    EXPECT_EQ(0, combo->GetListBox()->GetItemCount()) << "the choices wait until the editor shows";
    EXPECT_EQ("Mid", Narrow(row->GetText()));

    const size_t cursorsBefore = CountCalls("SetCursor:");
    ClickRow(*list, 0);
    EXPECT_TRUE(combo->IsVisible(false));
    EXPECT_FALSE(row->IsChoicesPending());
    ASSERT_FALSE(mApp.statusTexts.empty());
    EXPECT_EQ("Loading Editable List Item...", mApp.statusTexts.back().text);
    EXPECT_TRUE(mApp.statusTexts.back().immediate);
    // SetCursor is counted before and after the click, so calls made while building the list are
    // not included.
    EXPECT_EQ(2u, CountCalls("SetCursor:") - cursorsBefore) << "the wait cursor, then the one before";
    EXPECT_EQ(3, combo->GetListBox()->GetItemCount());
    EXPECT_EQ(1, combo->GetSelectedIndex());
    EXPECT_TRUE(mRowEdits->names.empty()) << "loading the choices is no edit";

    EXPECT_EQ(2, combo->SetSelectedIndex(2));
    EXPECT_EQ(std::vector<std::string>{"High"}, RowEditTexts());
    EXPECT_EQ(std::vector<int32_t>{0}, ListEditIndices());
    EXPECT_EQ(choices.Get(), list->GetItemData(0).Get()) << "the choices stay the item's data";
    EXPECT_EQ("High", ItemText(*list, 0));
    EXPECT_EQ("High", Narrow(row->GetText()));

    // A plain text item empties the combo's list and shows the text.
    auto* plainCombo = dynamic_cast<LComboBox*>(Editor(*list, 1));
    ASSERT_TRUE(plainCombo);
    EXPECT_FALSE(Row(*list, 1)->IsChoicesPending());
    EXPECT_EQ(0, plainCombo->GetListBox()->GetItemCount());
    EXPECT_EQ(-1, plainCombo->GetSelectedIndex());
    EXPECT_EQ("Plain", Narrow(plainCombo->GetText()));
    EXPECT_EQ(1u, mRowEdits->names.size());
}

// SetEditorText works while the row handles the editor's NID_TEXTBOX_VALIDATED. Once that handler
// is unregistered, the call throws FailedResultException, and the test checks the message's prefix
// and the CAutoNotificationDisabler and 247 texts.
TEST_F(ListBoxItemEditingTest, TheEditorSwitchRaisesWhenTheRowsHandlerIsGone)
{
    const RCPtr<LListBox> list = AddList(u"editableTextList", 200, 74);
    ASSERT_TRUE(list);
    LListBoxItem* row = Row(*list, 0);
    const NotificationDistributorRCPtr editor(row->GetEditor().Get());
    ASSERT_EQ(S_OK, row->SetEditorText(WString(u"fine")));
    (void)row->UnregisterForNotification(editor, u"NID_TEXTBOX_VALIDATED");
    try {
        (void)row->SetEditorText(WString(u"lost"));
        ADD_FAILURE() << "no exception";
    } catch (const FailedResultException& error) {
        const std::string text = error.what();
        EXPECT_EQ(0u, text.find("Failed Result : ")) << text;
        EXPECT_NE(std::string::npos, text.find("CAutoNotificationDisabler")) << text;
        EXPECT_NE(std::string::npos, text.find("247")) << text;
    }
}

// A row built with a label as its editor finds no editor notification and no combo, and keeps the
// label hidden yet stays focusable. SetEditorText fails with E_FAIL, and SetItem changes only the
// row's text. EndEdit returns 1 and sends an empty string.
TEST_F(ListBoxItemEditingTest, AnEditorOfAnotherClassLoadsNothingAndSendsAnEmptyText)
{
    const RCPtr<LControlDescriptor> source = SkinDescriptor(u"listRow");
    const RCPtr<LControlDescriptor> labelSource = SkinDescriptor(u"label");
    ASSERT_TRUE(source && labelSource);
    RCPtr<LControlDescriptor> descriptor;
    mApp.mFactory->CreateDerivedDescriptor(descriptor, source, source->GetLayout(), WString(u"row"));
    RCPtr<LControlDescriptor> editorDescriptor;
    mApp.mFactory->CreateDerivedDescriptor(editorDescriptor, labelSource, labelSource->GetLayout(),
                                           WString(u"editable"));
    AddChild(descriptor, editorDescriptor);
    Place(descriptor, 20, 20, 200, 20);
    ControlRCPtr control;
    mApp.mFactory->CreateControl(control, descriptor, ConstRCPtr<LControl>(Root().Get()));
    auto* row = dynamic_cast<LListBoxItem*>(control.Get());
    ASSERT_TRUE(row);
    auto* label = dynamic_cast<LLabel*>(row->GetEditor().Get());
    ASSERT_TRUE(label);
    EXPECT_EQ(nullptr, row->GetEditorNotificationName());
    EXPECT_FALSE(row->HasComboEditor());
    EXPECT_FALSE(label->IsVisible(false));
    EXPECT_FALSE(row->IsNotFocusable()) << "a row with an editor takes the focus";

    const WString labelText = label->GetText();
    EXPECT_EQ(E_FAIL, row->SetEditorText(WString(u"ignored")));
    LListBoxItem::ItemRecord record;
    record.data = ListBoxTest::TextItem(u"Item");
    // SetItem succeeds and updates the row text even though the label editor loads nothing.
    EXPECT_EQ(S_OK, row->SetItem(&record, true));
    EXPECT_EQ("Item", Narrow(row->GetText()));
    EXPECT_EQ(Narrow(labelText), Narrow(label->GetText()));

    const RCPtr<AttachmentRecorder> edits(new AttachmentRecorder);
    (void)edits->RegisterForNotification(NotificationDistributorRCPtr(row), u"NID_ITEM_EDITED", 0);
    EXPECT_EQ(1, row->EndEdit(nullptr, nullptr));
    ASSERT_EQ(1u, edits->attached.size());
    const auto* text = dynamic_cast<const LStringWrapper*>(edits->attached[0].Get());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->GetValue().IsEmpty());
    (void)edits->UnregisterForNotification(NotificationDistributorRCPtr(row), u"NID_ITEM_EDITED");
    // A row outside a list has no list parameters to read.
    EXPECT_EQ(S_FALSE, row->ReadCreateParams());
    (void)control->Detach();
}
