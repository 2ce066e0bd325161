// The list box and its row built bare (looks only, no template, rows, parameters or strings) survive the standard script.
#include <gtest/gtest.h>

#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/ListBox.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

using namespace ZQ;
using namespace ZQTest;

// Without rows, items still sort and the selection moves with them. Items are b, a; selecting
// index 1 ("a") and sorting gives a, b, so focus reads 0. Index 2 is past the two items.
// EnsureItemVisible answers S_FALSE, and no point maps to an item.
TEST_F(NoChildrenTest, ABareListBoxKeepsItemsWithoutRowsAndChecksItsIndices)
{
    // RunNoChildrenCase builds the named class bare and runs the lambda on the control it made.
    RunNoChildrenCase({u"Framework.ListBox", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* list = dynamic_cast<LListBox*>(control.Get());
                           ASSERT_TRUE(list);
                           WStringArray texts;
                           (void)texts.Add(WString(u"b"));
                           (void)texts.Add(WString(u"a"));
                           EXPECT_EQ(S_OK, list->SetItemTexts(texts));
                           EXPECT_EQ(0u, list->GetRowCount());
                           // The answer 1 is the index now selected.
                           EXPECT_EQ(1, list->SetSelection(1, -1, true));
                           EXPECT_TRUE(list->SortItems());
                           EXPECT_EQ(0, list->GetFocusIndex());
                           EXPECT_EQ(E_INVALIDARG, list->SetSelection(2, -1, true));
                           EXPECT_EQ(S_FALSE, list->EnsureItemVisible(0));
                           EXPECT_EQ(-1, list->GetItemIndexAtPoint({5.0, 5.0}));
                           EXPECT_EQ(S_OK, list->RemoveAllItems());
                       }});
}

// A bare row still takes records, keeps its equal-record check, and names its looks without any
// template.
TEST_F(NoChildrenTest, ABareListRowTakesRecordsAndNamesItsLooks)
{
    RunNoChildrenCase({u"Framework.ListBoxItem", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* row = dynamic_cast<LListBoxItem*>(control.Get());
                           ASSERT_TRUE(row);
                           LListBoxItem::ItemRecord record;
                           record.data = LStringWrapper::CreateTaggable(WString(u"Bare"));
                           record.value = 1.0;
                           // Value 1.0 marks the record selected, so only the selected plain or
                           // selected hover look can follow.
                           EXPECT_EQ(S_OK, row->SetItem(&record, true));
                           // Selected, plain or under the pointer the script left there.
                           EXPECT_GE(row->GetCurrentLookIndex(), 7);
                           EXPECT_LE(row->GetCurrentLookIndex(), 8);
                           // The same record again changes nothing, so S_FALSE.
                           EXPECT_EQ(S_FALSE, row->SetItem(&record, true));
                           // A null record counts as a change, and the row then reports itself not
                           // enabled, as a row without data does.
                           EXPECT_EQ(S_OK, row->SetItem(nullptr, true));
                           EXPECT_FALSE(row->IsEnabled(false));
                           WString name;
                           // Look 2 is the unselected pressed look of the row's own name table.
                           row->GetLookIndexName(name, 2);
                           EXPECT_EQ("LB_ITEM_UNSELECTED_PRESSED", Narrow(name));
                       }});
}

// None of the three editable row kinds, built bare, has an editor. Editor text is refused with
// E_FAIL, a record's text still shows on the row itself, and the escape key goes unhandled
// (S_FALSE).
TEST_F(NoChildrenTest, ABareEditableRowHasNoEditorTakesNoFocusAndLoadsNothing)
{
    for (const char16_t* name : {u"Framework.EditableListBoxItem", u"Framework.TextBoxEditableListBoxItem",
                                 u"Framework.ComboBoxEditableListBoxItem"}) {
        // The trace names which of the three row kinds failed.
        SCOPED_TRACE(Narrow(WString(name)));
        RunNoChildrenCase({name, [](NoChildrenTest&, const ControlRCPtr& control) {
                               auto* row = dynamic_cast<LListBoxItem*>(control.Get());
                               ASSERT_TRUE(row);
                               EXPECT_FALSE(row->GetEditor());
                               EXPECT_FALSE(row->HasComboEditor());
                               EXPECT_TRUE(row->IsNotFocusable());
                               EXPECT_EQ(E_FAIL, row->SetEditorText(WString(u"text")));
                               LListBoxItem::ItemRecord record;
                               record.data = LStringWrapper::CreateTaggable(WString(u"Bare"));
                               EXPECT_EQ(S_OK, row->SetItem(&record, true));
                               EXPECT_EQ("Bare", Narrow(row->GetText()));
                               // Keys that would close an editor are the control base's.
                               RCPtr<LKeyParam> escape;
                               LKeyParam::Create(escape, KeyCode::FromVirtualKey(0x1B, 0), true);
                               EXPECT_EQ(S_FALSE, row->ProcessUnhandledKey(escape));
                           }});
    }
}
