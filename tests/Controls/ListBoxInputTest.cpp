// The list box's input: presses on rows, the press hand-over after scrolling, the right button, keys, drop-down mode, row hover.
#include <gtest/gtest.h>

#include <algorithm>

#include "ListBoxTestSupport.h"
#include "ZQFramework/ControlBase/Window/ItemConditionsParam.h"
#include "ZQFramework/ControlBase/Window/KeyCode.h"
#include "ZQFramework/ControlBase/Window/KeyParam.h"
#include "ZQFramework/Controls/ListDropDownOwner.h"
#include "ZQFramework/Utilities/Storage/Holder.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Stands in for a combo box: the owner of a drop-down list.
class DropDownOwner : public LControl, public IListDropDownOwner {
public:
    // Only forwards to LControl. The class exists so that the list's parent implements
    // IListDropDownOwner.
    DropDownOwner(const ControlRCPtr& parent, const WString& name) : LControl(parent, name) {}
};

// Fixture for list input. It keeps each recorder it creates so TearDown can unregister them all.
class ListInputTest : public ListBoxTest {
protected:
    // Width 200; the default height of 102 shows five whole rows (the End key test leaves item 15
    // first of 20).
    RCPtr<LListBox> NumberedList(int32_t count, double height = 102.0)
    {
        const RCPtr<LListBox> list = AddList(u"listBox", 200, height);
        EXPECT_EQ(S_OK, list->SetItemTexts(NumberedTexts(count)));
        return list;
    }

    // Each name must register with a non-zero result. The recorder is stored so it is unregistered
    // in TearDown even when an assertion ends the test early.
    RCPtr<AttachmentRecorder> Record(const RCPtr<LListBox>& list,
                                     std::initializer_list<const char16_t*> names)
    {
        const RCPtr<AttachmentRecorder> recorder(new AttachmentRecorder);
        for (const char16_t* name : names)
            EXPECT_NE(0u,
                      recorder->RegisterForNotification(NotificationDistributorRCPtr(list.Get()), name, 0));
        mRecorders.push_back(recorder);
        return recorder;
    }

    // The recorders are unregistered before the base teardown runs, so none stays registered with
    // a list after the fixture's own cleanup.
    void TearDown() override
    {
        for (const RCPtr<AttachmentRecorder>& recorder : mRecorders)
            (void)recorder->UnregisterForAllNotifications();
        mRecorders.clear();
        ListBoxTest::TearDown();
    }

    // Sends the key straight to the list's ProcessKey, bypassing the root window and its focus
    // routing.
    ZQRESULT PressKey(LListBox& list, uint32_t virtualKey, uint32_t modifiers = 0)
    {
        RCPtr<LKeyParam> param;
        LKeyParam::Create(param, KeyCode::FromVirtualKey(virtualKey, modifiers), true);
        return list.ProcessKey(param);
    }

    std::vector<RCPtr<AttachmentRecorder>> mRecorders;
};

// Windows virtual-key codes, as FromVirtualKey takes them.
constexpr uint32_t kVkReturn = 0x0D;
constexpr uint32_t kVkPageDown = 0x22;
constexpr uint32_t kVkEnd = 0x23;
constexpr uint32_t kVkHome = 0x24;
constexpr uint32_t kVkUp = 0x26;
constexpr uint32_t kVkDown = 0x28;
// Modifier flags as passed to FromVirtualKey.
constexpr uint32_t kCtrl = 0x1;
constexpr uint32_t kShift = 0x8;

}  // namespace

// RowCentre takes a row position, so after selecting item 10 the pressed item is first + 1. The
// click replaces the selection, moves the focus index and gives the list the keyboard focus.
TEST_F(ListInputTest, AClickSelectsTheItemAloneAndADoubleClickAlsoReportsIt)
{
    const RCPtr<LListBox> list = NumberedList(20);
    ASSERT_EQ(10, list->SetSelection(10, -1, true));
    const int32_t first = list->GetFirstShownItem();
    const RCPtr<AttachmentRecorder> recorder = Record(list,
                                                      {u"NID_SELECTION_CHANGE", u"NID_ITEM_DOUBLE_CLICKED"});
    const PointL point = RowCentre(*list, 1);
    (void)MoveTo(point.x, point.y);
    (void)PressAt(point.x, point.y);
    (void)ReleaseAt(point.x, point.y);
    EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(first + 1)}, list->GetSelectedIndices());
    EXPECT_EQ(first + 1, list->GetFocusIndex());
    EXPECT_TRUE(list->HasFocus());
    EXPECT_EQ(std::vector<std::string>{"NID_SELECTION_CHANGE"}, recorder->names);

    recorder->names.clear();
    const PointL other = RowCentre(*list, 3);
    (void)PressAt(other.x, other.y);
    (void)ReleaseAt(other.x, other.y);
    (void)mRootWindow->ProcessMouseButton(2, 1, 0, other, 0);
    (void)ReleaseAt(other.x, other.y);
    EXPECT_EQ((std::vector<std::string>{"NID_SELECTION_CHANGE", "NID_ITEM_DOUBLE_CLICKED"}), recorder->names);
    EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(first + 3)}, list->GetSelectedIndices());
}

// A height of 112 gives six rows, the last one only partly shown. Pressing it scrolls by one item,
// so item 5 now sits in row 4. Capture and hover move to that row, and the pointer is warped once
// to the same offset inside it, in screen coordinates.
TEST_F(ListInputTest, APressOnThePartlyShownLastRowScrollsAndHandsTheDragToItsNewRow)
{
    const RCPtr<LListBox> list = NumberedList(20, 112);
    ASSERT_EQ(6u, list->GetRowCount());
    LListBoxItem* lastRow = Row(*list, 5);
    LListBoxItem* newRow = Row(*list, 4);
    const PointD lastOrigin = lastRow->GetRootPosition();
    // The last row is shown from y 100 to 110 of the client area; press 5 pixels into it.
    const PointL press{static_cast<int32_t>(lastOrigin.x) + 30, static_cast<int32_t>(lastOrigin.y) + 5};
    (void)MoveTo(press.x, press.y);
    (void)PressAt(press.x, press.y);
    EXPECT_EQ(1, list->GetFirstShownItem());
    EXPECT_EQ("Item 5", Narrow(newRow->GetText()));
    EXPECT_EQ(std::vector<uint32_t>{5}, list->GetSelectedIndices());
    EXPECT_EQ(static_cast<LControl*>(newRow), mRootWindow->GetCaptureControl().Get());
    EXPECT_EQ(static_cast<LControl*>(newRow), mRootWindow->GetHoverControl().Get());
    ASSERT_EQ(1u, mApp.cursorWarps.size());
    const PointD newOrigin = newRow->GetRootPosition();
    // The warp target is the new row's root origin, plus the 30 and 5 pixel press offsets, plus
    // the screen origin.
    EXPECT_EQ(static_cast<int32_t>(newOrigin.x) + 30 + mServices.screenOrigin.x, mApp.cursorWarps[0].x);
    EXPECT_EQ(static_cast<int32_t>(newOrigin.y) + 5 + mServices.screenOrigin.y, mApp.cursorWarps[0].y);
    (void)ReleaseAt(press.x, press.y);
    EXPECT_FALSE(mRootWindow->GetCaptureControl());
    EXPECT_EQ(std::vector<uint32_t>{5}, list->GetSelectedIndices());
}

// Even when the cursor warp returns E_FAIL, it is attempted once and the capture still passes to
// row 4.
TEST_F(ListInputTest, ARefusedPointerWarpStillHandsThePressOver)
{
    mApp.cursorWarpResult = E_FAIL;
    const RCPtr<LListBox> list = NumberedList(20, 112);
    const PointD lastOrigin = Row(*list, 5)->GetRootPosition();
    (void)PressAt(static_cast<int32_t>(lastOrigin.x) + 10, static_cast<int32_t>(lastOrigin.y) + 3);
    EXPECT_EQ(1u, mApp.cursorWarps.size());
    EXPECT_EQ(static_cast<LControl*>(Row(*list, 4)), mRootWindow->GetCaptureControl().Get());
}

// The right button, given to PressAt as 4, reports the item index in an LHolder<int32_t> and
// leaves the selection at 1. A further press sent to the root window with that button reports
// nothing.
TEST_F(ListInputTest, TheRightButtonReportsTheItemAndKeepsTheSelection)
{
    const RCPtr<LListBox> list = NumberedList(8);
    ASSERT_EQ(1, list->SetSelection(1, -1, true));
    const RCPtr<AttachmentRecorder> recorder = Record(list,
                                                      {u"NID_ITEM_RIGHT_CLICK", u"NID_SELECTION_CHANGE"});
    const PointL point = RowCentre(*list, 3);
    (void)PressAt(point.x, point.y, 4);
    (void)ReleaseAt(point.x, point.y, 4);
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_RIGHT_CLICK"}, recorder->names);
    const auto* holder = dynamic_cast<const LHolder<int32_t>*>(recorder->attached[0].Get());
    ASSERT_TRUE(holder);
    EXPECT_EQ(3, holder->GetValue());
    EXPECT_EQ(std::vector<uint32_t>{1}, list->GetSelectedIndices());

    recorder->names.clear();
    (void)mRootWindow->ProcessMouseButton(2, 4, 0, point, 0);
    (void)ReleaseAt(point.x, point.y, 4);
    EXPECT_TRUE(recorder->names.empty());
}

// One row of the key table: the starting focus, the key and modifiers, the expected ProcessKey
// result, the selection afterwards, and whether NID_ITEM_ACTIVATED is sent.
struct KeyCase {
    const char* name;
    int32_t focus;  // -1: nothing selected
    uint32_t key;
    uint32_t modifiers;
    ZQRESULT result;
    int32_t selected;  // -1: nothing selected afterwards
    bool activated;
};

class ListKeyTable : public ListInputTest, public ::testing::WithParamInterface<KeyCase> {};

// Six items fit the list unscrolled. A case with focus −1 starts with nothing selected.
TEST_P(ListKeyTable, MovesTheSelectionOrPassesTheKeyOn)
{
    const KeyCase& c = GetParam();
    const RCPtr<LListBox> list = NumberedList(6);
    if (c.focus >= 0) {
        ASSERT_EQ(c.focus, list->SetSelection(c.focus, -1, true));
    }
    const RCPtr<AttachmentRecorder> recorder = Record(list, {u"NID_ITEM_ACTIVATED"});
    EXPECT_EQ(c.result, PressKey(*list, c.key, c.modifiers));
    const std::vector<uint32_t>& selected = list->GetSelectedIndices();
    if (c.selected < 0)
        EXPECT_TRUE(selected.empty());
    else
        EXPECT_EQ(std::vector<uint32_t>{static_cast<uint32_t>(c.selected)}, selected);
    EXPECT_EQ(c.activated ? 1u : 0u, recorder->names.size());
}

// Down with no selection selects item 0, while Up and Return with no selection do nothing. Moves
// stop at either end. Ctrl+Down and unlisted keys return S_FALSE so they pass on. The parameter
// name becomes the test name.
INSTANTIATE_TEST_SUITE_P(
    ListBox, ListKeyTable,
    ::testing::Values(KeyCase{"DownWithoutFocusSelectsTheFirst", -1, kVkDown, 0, S_OK, 0, false},
                      KeyCase{"DownMovesOn", 2, kVkDown, 0, S_OK, 3, false},
                      KeyCase{"ShiftDownMovesOn", 2, kVkDown, kShift, S_OK, 3, false},
                      KeyCase{"DownOnTheLastStays", 5, kVkDown, 0, S_OK, 5, false},
                      KeyCase{"UpMovesBack", 3, kVkUp, 0, S_OK, 2, false},
                      KeyCase{"UpOnTheFirstDoesNothing", 0, kVkUp, 0, S_OK, 0, false},
                      KeyCase{"UpWithoutFocusDoesNothing", -1, kVkUp, 0, S_OK, -1, false},
                      KeyCase{"CtrlDownIsNotHandled", 2, kVkDown, kCtrl, S_FALSE, 2, false},
                      KeyCase{"ReturnWithoutFocusDoesNothing", -1, kVkReturn, 0, S_OK, -1, false},
                      KeyCase{"ReturnActivatesTheFocus", 4, kVkReturn, 0, S_OK, 4, true},
                      KeyCase{"OtherKeysAreNotHandled", 1, 0x41, 0, S_FALSE, 1, false}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

// Page Down, End and Home move only the first shown item. With 20 items and five whole rows shown,
// End leaves item 15 first; the selection and focus index stay at 2.
TEST_F(ListInputTest, PageHomeAndEndKeysOnlyScroll)
{
    const RCPtr<LListBox> list = NumberedList(20);
    ASSERT_EQ(2, list->SetSelection(2, -1, true));
    ASSERT_EQ(0, list->GetFirstShownItem());
    EXPECT_EQ(S_OK, PressKey(*list, kVkPageDown));
    const int32_t paged = list->GetFirstShownItem();
    EXPECT_GT(paged, 0);
    EXPECT_EQ(S_OK, PressKey(*list, kVkEnd));
    EXPECT_EQ(15, list->GetFirstShownItem());
    EXPECT_EQ(S_OK, PressKey(*list, kVkHome));
    EXPECT_EQ(0, list->GetFirstShownItem());
    EXPECT_EQ(std::vector<uint32_t>{2}, list->GetSelectedIndices());
    EXPECT_EQ(2, list->GetFocusIndex());
}

// The click gives the list focus, so a key sent through the root window reaches its ProcessKey and
// moves the selection from 1 to 2.
TEST_F(ListInputTest, KeysReachAFocusedListThroughTheWindow)
{
    const RCPtr<LListBox> list = NumberedList(6);
    const PointL point = RowCentre(*list, 1);
    (void)PressAt(point.x, point.y);
    (void)ReleaseAt(point.x, point.y);
    ASSERT_TRUE(list->HasFocus());
    EXPECT_EQ(2, list->GetCurrentLookIndex());
    (void)Key(kVkDown);
    EXPECT_EQ(std::vector<uint32_t>{2}, list->GetSelectedIndices());
}

namespace {

// Registers a DropDownOwner class and creates an owner from a copy of the scene layout at (20,
// 20), sized 220 × 200. A drop-down list of five items is placed inside the owner at (10, 40), so
// the 40 pixels above the list still belong to the owner.
class DropDownTest : public ListInputTest {
protected:
    void SetUp() override
    {
        ListInputTest::SetUp();
        (void)mApp.mFactory->RegisterControlClass(WString(u"Tests.DropDownOwner"),
                                                  &LControl::Create<DropDownOwner>);
        RCPtr<LControlDescriptor> descriptor;
        const RCPtr<LControlDescriptor> scene = SkinDescriptor(u"scene");
        mApp.mFactory->CreateDerivedDescriptor(descriptor, scene, scene->GetLayout(), WString(u"owner"));
        (void)descriptor->SetClassName(WString(u"Tests.DropDownOwner"));
        descriptor->SetCreateFunction(&LControl::Create<DropDownOwner>);
        RCPtr<LLayoutDescriptor> layout;
        scene->GetLayout()->CreateCopy(layout);
        for (const auto axis : {LLayoutDescriptor::kX, LLayoutDescriptor::kY}) {
            LayoutPositionSpec position = layout->GetPosition(axis);
            position.absolute = 20;
            layout->SetPosition(axis, position);
            LayoutSizeSpec size = layout->GetSize(axis);
            size.absolute = axis == LLayoutDescriptor::kX ? 220 : 200;
            layout->SetSize(axis, size);
        }
        (void)descriptor->SetLayoutDescriptor(layout);
        mApp.mFactory->CreateControl(mOwner, descriptor, ConstRCPtr<LControl>(Root().Get()));
        ASSERT_TRUE(dynamic_cast<IListDropDownOwner*>(mOwner.Get()));
        (void)mOwner->UpdateLayout();
        const ControlRCPtr control = Add(u"listBoxNoBar", 10, 40, 200, 102, nullptr, mOwner);
        mList = dynamic_cast<LListBox*>(control.Get());
        ASSERT_TRUE(mList);
        ASSERT_EQ(S_OK, mList->SetDropDownMode(true));
        ASSERT_EQ(S_OK, mList->SetItemTexts(NumberedTexts(5)));
        mRecorder = Record(mList, {u"NID_ITEM_ACTIVATED", u"NID_SELECTION_CHANGE"});
    }

    ControlRCPtr mOwner;
    RCPtr<LListBox> mList;
    RCPtr<AttachmentRecorder> mRecorder;
};

}  // namespace

// In drop-down mode, hovering selects the row under the pointer and a press captures the list
// itself. Releasing over a row sends only NID_ITEM_ACTIVATED, keeps that selection and hides the
// list.
TEST_F(DropDownTest, ReleasingOverAnItemActivatesItAndHidesTheList)
{
    const PointL first = RowCentre(*mList, 1);
    const PointL third = RowCentre(*mList, 3);
    (void)MoveTo(first.x, first.y);
    EXPECT_EQ(std::vector<uint32_t>{1}, mList->GetSelectedIndices());
    (void)PressAt(first.x, first.y);
    EXPECT_EQ(static_cast<LControl*>(mList.Get()), mRootWindow->GetCaptureControl().Get());
    (void)MoveTo(third.x, third.y - 2);
    (void)MoveTo(third.x, third.y);
    EXPECT_EQ(std::vector<uint32_t>{3}, mList->GetSelectedIndices());
    (void)ReleaseAt(third.x, third.y);
    EXPECT_EQ(std::vector<std::string>{"NID_ITEM_ACTIVATED"}, mRecorder->names);
    EXPECT_FALSE(mList->IsVisible(false));
    EXPECT_EQ(std::vector<uint32_t>{3}, mList->GetSelectedIndices());
}

// Dragging outside both list and owner clears the selection while the list keeps the capture. The
// release then hides the list with no report.
TEST_F(DropDownTest, ReleasingOutsideListAndOwnerHidesTheListWithoutActivation)
{
    const PointL first = RowCentre(*mList, 1);
    (void)MoveTo(first.x, first.y);
    (void)PressAt(first.x, first.y);
    (void)MoveTo(500, 300);
    EXPECT_TRUE(mList->GetSelectedIndices().empty());
    EXPECT_EQ(static_cast<LControl*>(mList.Get()), mRootWindow->GetCaptureControl().Get());
    (void)ReleaseAt(500, 300);
    EXPECT_TRUE(mRecorder->names.empty());
    EXPECT_FALSE(mList->IsVisible(false));
}

TEST_F(DropDownTest, ReleasingOverTheOwnerKeepsTheListOpen)
{
    const PointL first = RowCentre(*mList, 1);
    (void)MoveTo(first.x, first.y);
    (void)PressAt(first.x, first.y);
    // Above the list, inside the owner.
    (void)MoveTo(first.x, 30);
    (void)ReleaseAt(first.x, 30);
    EXPECT_TRUE(mRecorder->names.empty());
    EXPECT_TRUE(mList->IsVisible(false));
}

// Hovering over an enabled row sends NID_ITEM_HOVER_CONDITION_CHANGE carrying the item index,
// mouseOver set and look index 1. A press and release adds at least one drag-condition change. A
// disabled item's row and a disabled list send neither report, and the list keeps look index 1.
TEST_F(ListInputTest, RowHoverIsReportedOnlyForEnabledRowsOfAnEnabledList)
{
    const RCPtr<LListBox> list = NumberedList(6);
    const RCPtr<AttachmentRecorder> recorder = Record(
        list, {u"NID_ITEM_HOVER_CONDITION_CHANGE", u"NID_ITEM_LEFT_DRAG_CONDITION_CHANGE"});
    const PointL row2 = RowCentre(*list, 2);
    (void)MoveTo(row2.x, row2.y);
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_HOVER_CONDITION_CHANGE"}, recorder->names);
    const auto* param = dynamic_cast<const LItemConditionsParam*>(recorder->attached[0].Get());
    ASSERT_TRUE(param);
    EXPECT_EQ(2, param->itemIndex);
    EXPECT_TRUE(param->mouseOver);
    EXPECT_EQ(1, param->lookIndex);
    (void)PressAt(row2.x, row2.y);
    (void)ReleaseAt(row2.x, row2.y);
    EXPECT_GE(
        std::count(recorder->names.begin(), recorder->names.end(), "NID_ITEM_LEFT_DRAG_CONDITION_CHANGE"), 1);
    (void)MoveTo(500, 300);

    // A disabled item's row and a disabled list report nothing.
    ASSERT_TRUE(list->SetItemDisabled(4, true));
    recorder->names.clear();
    const PointL row4 = RowCentre(*list, 4);
    (void)MoveTo(row4.x, row4.y);
    (void)PressAt(row4.x, row4.y);
    (void)ReleaseAt(row4.x, row4.y);
    (void)MoveTo(500, 300);
    EXPECT_TRUE(recorder->names.empty());
    list->SetEnabled(false);
    (void)MoveTo(row2.x, row2.y);
    (void)PressAt(row2.x, row2.y);
    (void)ReleaseAt(row2.x, row2.y);
    EXPECT_TRUE(recorder->names.empty());
    EXPECT_EQ(1, list->GetCurrentLookIndex());
}

// OnItemEdited stores the edited string as the item's data and row text, then resends
// NID_ITEM_EDITED with the item index in an LHolder<int32_t>. A null payload only resends the
// report and leaves the item without data, which ItemText renders as "(null)".
TEST_F(ListInputTest, AnEditedTextBecomesTheDataOfAnItemWithout)
{
    const RCPtr<LListBox> list = AddList();
    ASSERT_EQ(3, list->SetItemCount(3));
    const RCPtr<AttachmentRecorder> recorder = Record(list, {u"NID_ITEM_EDITED"});
    LListBoxItem* row = Row(*list, 1);
    const ConstNotificationRCPtr edited(LNotification::Create(
        u"NID_ITEM_EDITED", ConstRCPtr<LRefCountedObject>(LStringWrapper::Create(WString(u"Edited")).Get())));
    EXPECT_EQ(1, list->OnItemEdited(NotificationDistributorRCPtr(row), edited));
    EXPECT_EQ("Edited", ItemText(*list, 1));
    EXPECT_EQ("Edited", Narrow(row->GetText()));
    ASSERT_EQ(std::vector<std::string>{"NID_ITEM_EDITED"}, recorder->names);
    const auto* holder = dynamic_cast<const LHolder<int32_t>*>(recorder->attached[0].Get());
    ASSERT_TRUE(holder);
    EXPECT_EQ(1, holder->GetValue());
    // Without a text only the report goes out.
    EXPECT_EQ(1, list->OnItemEdited(NotificationDistributorRCPtr(Row(*list, 2)),
                                    LNotification::Create(u"NID_ITEM_EDITED", nullptr)));
    EXPECT_EQ("(null)", ItemText(*list, 2));
    EXPECT_EQ(2u, recorder->names.size());
}
