// The checked row: hover kept over its check box, the box hidden and cleared for an empty record, look selection before and after creation, rows without a box.
#include <gtest/gtest.h>

#include "CheckedListTestSupport.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Fixture for the row tests: it builds rows from the test skin at 40,40, sized 200 by 22, and
// supplies records and a 16-by-16 icon to feed them.
class CheckedRowTest : public CheckedListTest {
protected:
    // Adds a control from the named skin entry and downcasts it. EXPECT_TRUE only records a
    // failure, so an entry that does not make an LCheckedListBoxItem still returns, with a null
    // row.
    RCPtr<LCheckedListBoxItem> AddRow(const char16_t* skinName = u"checkedRow")
    {
        const ControlRCPtr control = Add(skinName, 40, 40, 200, 22);
        RCPtr<LCheckedListBoxItem> row(dynamic_cast<LCheckedListBoxItem*>(control.Get()));
        EXPECT_TRUE(row);
        return row;
    }

    // A null text leaves data empty, so Record(nullptr, v) makes a record that carries only a
    // value.
    static LListBoxItem::ItemRecord Record(const char16_t* text, double value)
    {
        LListBoxItem::ItemRecord record;
        record.data = text ? TextItem(text) : RCPtr<LTaggableObject>();
        record.value = value;
        return record;
    }

    // Cuts the top-left 16-by-16 region from the skin's icon strip. If the strip fails to load the
    // result is a null bitmap, which callers assert against.
    static RCPtr<LBitmap> Disc()
    {
        WString file(ZQ_CONTROLS_SKIN_DIR);
        file += WString(u"/ListIcons.png");
        const RCPtr<LBitmap> strip = LBitmap::GetBitmap(file);
        return strip ? strip->CreateSubBitmap(0, 0, 16, 16) : RCPtr<LBitmap>();
    }

    // How many of the box's looks carry a picture.
    static uint32_t LooksWithImage(const LButton& box)
    {
        uint32_t count = 0;
        for (uint32_t i = 0; i < box.GetLookCount(); ++i)
            count += box.GetLook(static_cast<int32_t>(i))->HasImagePart() ? 1 : 0;
        return count;
    }
};

}  // namespace

// Moving from the row body onto its check box clears the row's pointer-inside condition, but the
// row keeps kUnselectedHover. Only going from the box to a point outside both, (500,300), brings
// back kUnselected.
TEST_F(CheckedRowTest, ThePointerOnTheCheckBoxKeepsTheRowsHoverLookAndLeavingTheRowDropsIt)
{
    const RCPtr<LCheckedListBoxItem> row = AddRow();
    const LListBoxItem::ItemRecord record = Record(u"Row", 0.0);
    ASSERT_EQ(S_OK, row->SetItem(&record, true));
    const RCPtr<LButton> box = row->GetCheckBox();
    ASSERT_TRUE(box);
    // 150 pixels into the row and half of its 22-pixel height, well right of the 16-pixel box near
    // the row's left edge.
    const PointL rowPoint{40 + 150, 40 + 11};
    const PointL boxPoint = CentreOf(ControlRCPtr(box.Get()));

    (void)MoveTo(rowPoint.x, rowPoint.y);
    EXPECT_EQ(LListBoxItem::kUnselectedHover, row->GetCurrentLookIndex());
    (void)MoveTo(boxPoint.x, boxPoint.y);
    // The row's own pointer-inside flag is clear over the box, yet the row's look checked next
    // stays hover.
    EXPECT_EQ(0u, row->GetConditions() & kConditionPointerInside);
    EXPECT_EQ(LListBoxItem::kUnselectedHover, row->GetCurrentLookIndex());
    (void)MoveTo(rowPoint.x, rowPoint.y);
    EXPECT_EQ(LListBoxItem::kUnselectedHover, row->GetCurrentLookIndex());
    (void)MoveTo(boxPoint.x, boxPoint.y);
    (void)MoveTo(500, 300);
    EXPECT_EQ(LListBoxItem::kUnselected, row->GetCurrentLookIndex());
    // The box takes no focus and shows the row's tooltip, so focus and tooltips stay with the row.
    EXPECT_TRUE(box->IsNotFocusable());
    EXPECT_TRUE(box->UsesParentToolTip());
}

// SetCheckBoxImage first gives every look a picture, so the later count of zero shows the empty
// record cleared all of them.
TEST_F(CheckedRowTest, AnEmptyRecordHidesTheBoxAndClearsItsPictureInEveryLook)
{
    const RCPtr<LCheckedListBoxItem> row = AddRow();
    const RCPtr<LButton> box = row->GetCheckBox();
    ASSERT_TRUE(box);
    const RCPtr<LBitmap> disc = Disc();
    ASSERT_TRUE(disc);
    row->SetCheckBoxImage(disc);
    ASSERT_EQ(box->GetLookCount(), LooksWithImage(*box));
    const LListBoxItem::ItemRecord shown = Record(u"Row", 1.0);
    ASSERT_EQ(S_OK, row->SetItem(&shown, true));
    ASSERT_TRUE(box->IsVisible(false));

    // A default-constructed record counts as empty: it hides the box, clears its pictures and
    // leaves the row text blank.
    const LListBoxItem::ItemRecord empty;
    EXPECT_EQ(S_OK, row->SetItem(&empty, true));
    EXPECT_FALSE(box->IsVisible(false));
    EXPECT_EQ(0u, LooksWithImage(*box));
    EXPECT_EQ("", Narrow(row->GetText()));
    // The next item leaves the box hidden until its list refreshes the row.
    EXPECT_EQ(S_OK, row->SetItem(&shown, true));
    EXPECT_FALSE(box->IsVisible(false));
    EXPECT_EQ("Row", Narrow(row->GetText()));
}

// Null data with value 0.5 still counts as an item, so the box stays visible and keeps its
// pictures. SetCheckBoxValue maps true and false to 1.0 and 0.0 on the box.
TEST_F(CheckedRowTest, ARecordWithoutDataButAHalfValueIsNotEmpty)
{
    const RCPtr<LCheckedListBoxItem> row = AddRow();
    const RCPtr<LButton> box = row->GetCheckBox();
    row->SetCheckBoxImage(Disc());
    const LListBoxItem::ItemRecord half = Record(nullptr, 0.5);
    EXPECT_EQ(S_OK, row->SetItem(&half, true));
    EXPECT_TRUE(box->IsVisible(false));
    EXPECT_EQ(box->GetLookCount(), LooksWithImage(*box));
    row->SetCheckBoxValue(true);
    EXPECT_EQ(1.0, box->GetValue());
    row->SetCheckBoxValue(false);
    EXPECT_EQ(0.0, box->GetValue());
}

// A row built directly, with no parent and never created from the skin, has no check box.
// SelectCheckBoxLook then returns S_FALSE rather than an error.
TEST_F(CheckedRowTest, CheckBoxLooksAreSelectedOnlyOnceTheRowIsCreated)
{
    const RCPtr<LCheckedListBoxItem> loose(new LCheckedListBoxItem(ControlRCPtr(), WString(u"loose")));
    EXPECT_EQ(S_FALSE, loose->SelectCheckBoxLook(LButton::kLookOn, true));
    EXPECT_FALSE(loose->GetCheckBox());

    const RCPtr<LCheckedListBoxItem> row = AddRow();
    EXPECT_EQ(S_OK, row->SelectCheckBoxLook(LButton::kLookOn, true));
    EXPECT_EQ(LButton::kLookOn, row->GetCheckBox()->GetCurrentLookIndex());
    // An out-of-range look index on an existing box gives a negative failure code, unlike the
    // S_FALSE of a missing box.
    EXPECT_LT(row->SelectCheckBoxLook(99, true), 0);
    EXPECT_TRUE(row->SetRowLook(LListBoxItem::kSelectedAlt, true));
    EXPECT_EQ(LListBoxItem::kSelectedAlt, row->GetCurrentLookIndex());
    // SetRowLook rejects look 14 and leaves the current look as it was.
    EXPECT_FALSE(row->SetRowLook(14, true));
    EXPECT_EQ(LListBoxItem::kSelectedAlt, row->GetCurrentLookIndex());
}

// The skin entry checkedRowNoBox makes a row with no box. Each box call is then S_FALSE, false or
// ignored, and SetItem still succeeds for the shown, empty and shown-again records, ending with
// the last record's text.
TEST_F(CheckedRowTest, ARowWithoutACheckBoxSkipsEveryCheckBoxStep)
{
    const RCPtr<LCheckedListBoxItem> row = AddRow(u"checkedRowNoBox");
    EXPECT_FALSE(row->GetCheckBox());
    EXPECT_EQ(S_FALSE, row->SelectCheckBoxLook(LButton::kLookOn, true));
    EXPECT_FALSE(row->ShowCheckBox(true));
    row->SetCheckBoxImage(Disc());
    row->SetCheckBoxValue(true);
    const LListBoxItem::ItemRecord shown = Record(u"Plain", 1.0);
    EXPECT_EQ(S_OK, row->SetItem(&shown, true));
    const LListBoxItem::ItemRecord empty;
    EXPECT_EQ(S_OK, row->SetItem(&empty, true));
    EXPECT_EQ(S_OK, row->SetItem(&shown, true));
    EXPECT_EQ("Plain", Narrow(row->GetText()));
}

// Each indent level puts the row's left edge at level times the 16-pixel expander width.
TEST_F(CheckedRowTest, ATreeRowIndentsByWholeExpanderWidths)
{
    const ControlRCPtr control = Add(u"treeRow", 40, 40, 200, 20);
    auto* row = dynamic_cast<LTreeViewItem*>(control.Get());
    ASSERT_TRUE(row);
    // The indentation replaces the row's own horizontal offset (a list places its rows at 0).
    ASSERT_EQ(40.0, row->GetRect().x);
    // Levels go down as well as up: 3, 1, then 0, giving x 48, 16 and 0. Level 0 proves the
    // original offset of 40 is replaced, not added to.
    for (uint32_t level : {3u, 1u, 0u}) {
        EXPECT_GE(row->SetIndentLevel(level), 0);
        (void)Root()->UpdateLayout();
        EXPECT_EQ(static_cast<double>(level * kExpanderWidth), row->GetRect().x) << level;
    }
}
