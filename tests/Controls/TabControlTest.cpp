// The tab control: tabs paired with pages by name, the cancellable selection, the tab buttons' clicks and the refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ContainerDescriptors.h"
#include "ControlsTestKit.h"
#include "NoChildren.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ListBoxItem.h"
#include "ZQFramework/Controls/MultiColumnListBox.h"
#include "ZQFramework/Controls/TabControl.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/Wrapper.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// The results the refusals are expected to return. kFail covers out-of-range indices and missing
// holders; kInvalidArgument covers an unknown tab name and a receiver's redirect to an index that
// has no tab.
constexpr ZQRESULT kFail = static_cast<ZQRESULT>(0x80004005u);
constexpr ZQRESULT kInvalidArgument = static_cast<ZQRESULT>(0x80070057u);

// Records the tab control's notifications as "clicked <tab>", "leaving <old>-><new>", "selected <page>";
// with a redirect index set, writes it into every "NID_TAB_BECOMING_UNSELECTED" it hears.
class LTabListener : public LNotificationClient {
public:
    // Keeps only a pointer to the event list, so that list must outlive the listener. The fixture
    // unregisters the listener in TearDown.
    explicit LTabListener(std::vector<std::string>* events) : mEvents(events) {}
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr&,
                                 const ConstNotificationRCPtr& notification) override
    {
        const std::string name = Narrow(notification->GetNotificationName());
        const LRefCountedObject* attached = notification->GetAttachedObject().Get();
        // Only this notification carries parameters. The other two attach a control, or nothing.
        if (name == "NID_TAB_BECOMING_UNSELECTED") {
            // The parameters arrive as const. Const is cast away so that a receiver can rewrite
            // newIndex, which is how these tests steer or refuse a selection.
            auto* params = const_cast<LTabBecomingUnselectedParams*>(
                dynamic_cast<const LTabBecomingUnselectedParams*>(attached));
            EXPECT_TRUE(params);
            if (!params)
                return NH_HANDLED;
            mEvents->push_back("leaving " + std::to_string(params->oldIndex) + "->" +
                               std::to_string(params->newIndex));
            // The tab control then acts on the rewritten index. The old index keeps the page,
            // another valid index selects that tab after a second "leaving" notification, and an
            // index with no tab makes SelectTab return kInvalidArgument.
            if (redirect != kNoRedirect)
                params->newIndex = redirect;
        } else {
            const auto* control = dynamic_cast<const LControl*>(attached);
            const std::string what = control ? Narrow(control->GetName()) : std::string("none");
            // Any notification other than "NID_TAB_SELECTED" is logged as "clicked", so only the
            // three names Watch registers should reach this listener.
            mEvents->push_back((name == "NID_TAB_SELECTED" ? "selected " : "clicked ") + what);
        }
        return NH_HANDLED;
    }
    // An index no test uses. While redirect holds it, newIndex passes through unchanged.
    static constexpr int32_t kNoRedirect = -100;
    int32_t redirect = kNoRedirect;

private:
    std::vector<std::string>* mEvents;
};

// A button that can take a sibling's name after it joined its parent.
class LTwinButton : public LButton {
public:
    LTwinButton(const ControlRCPtr& parent, const WString& name) : LButton(parent, name) {}
    // Writes mName directly. This skips the check the parent's child list makes when a child
    // joins, which is what lets two tabs share a name.
    void TakeName(const WString& name) { mName = name; }
};

// A page: a panel with one focusable button, so that giving the page the focus can be seen.
RCPtr<LControlDescriptor> Page(const char16_t* name, uint32_t colour)
{
    // A 300 x 140 panel filling the page holder. Its one child, "field", is a 120 x 28 button at
    // (20, 20) captioned "Edit " plus the page name, and it is the control FocusedPage reports
    // through its parent.
    const RCPtr<LControlDescriptor> page = Block(name, 0, 0, 300, 140, colour);
    const WString caption = WString(u"Edit ") + WString(name);
    AddChild(page, CaptionButton(u"field", caption.GetString(), 20, 20, 120, 28));
    return page;
}

// The defaults give three tabs, each with a page of the same name, and both holders. Tests edit
// these fields to reorder the pages, add a page with no tab, rename the tabs, or drop a holder.
struct TabLayout {
    std::vector<const char16_t*> tabs = {u"One", u"Two", u"Three"};
    std::vector<const char16_t*> pages = {u"One", u"Two", u"Three"};
    bool buttonHolder = true;
    bool pageHolder = true;
};

// A tab control at (20, 20), 300 x 180: the button holder's radio tabs (92 x 28, 98 px apart) above the
// page holder's pages.
RCPtr<LControlDescriptor> TabControlDescriptor(const TabLayout& layout)
{
    const RCPtr<LControlDescriptor> tabs = Describe(u"Framework.TabControl", u"tabs", {Palette::kPanel});
    Place(tabs, 20, 20, 300, 180);
    if (layout.buttonHolder) {
        const RCPtr<LControlDescriptor> holder = Describe(u"Framework.Panel", u"buttonHolder",
                                                          {Palette::kView});
        Place(holder, 0, 0, 300, 36);
        // With x starting at 4 and stepping by 98, the tabs sit at x = 4, 102 and 200. Each is 92
        // wide, so the third ends at 292, inside the 300-wide holder.
        double x = 4;
        for (const char16_t* tab : layout.tabs) {
            const RCPtr<LControlDescriptor> button = CaptionButton(tab, tab, x, 4, 92, 28);
            SetParam(button, u"IS_RADIO", u"true");
            SetParam(button, u"AUTO_VALUE_SET", u"true");
            // Using x as the order gives 4, 102, 200, which rise with the listing order.
            SetLayoutOrder(button, static_cast<int32_t>(x));  // the children keep the listed order
            AddChild(holder, button);
            x += 98;
        }
        AddChild(tabs, holder);
    }
    if (layout.pageHolder) {
        const RCPtr<LControlDescriptor> holder = Describe(u"Framework.Panel", u"pageHolder",
                                                          {Palette::kView});
        // The page holder starts at y = 40, below the 36-high button holder, and fills the
        // remaining 140 of the 180-high tab control.
        Place(holder, 0, 40, 300, 140);
        const uint32_t colours[] = {Palette::kContentA, Palette::kContentB, Palette::kOverlay,
                                    Palette::kStep};
        uint32_t index = 0;
        for (const char16_t* page : layout.pages) {
            // The four colours cycle by index, so a fifth page would reuse the first colour.
            const RCPtr<LControlDescriptor> descriptor = Page(page, colours[index % 4]);
            SetLayoutOrder(descriptor, static_cast<int32_t>(index++));
            AddChild(holder, descriptor);
        }
        AddChild(tabs, holder);
    }
    return tabs;
}

class TabControlTest : public ControlsTest {
protected:
    // The listener is unregistered and released before the base teardown runs. After this, no
    // notification can reach it while the controls are torn down.
    void TearDown() override
    {
        if (mListener)
            (void)mListener->UnregisterForAllNotifications();
        mListener = nullptr;
        ControlsTest::TearDown();
    }
    // Creates the tab control directly under the scene's root and lays it out. It returns null,
    // with a recorded failure, when creation fails or the result is not an LTabControl.
    RCPtr<LTabControl> Make(const TabLayout& layout = TabLayout())
    {
        ControlRCPtr control;
        (void)LControl::CreateFromDescriptor(control, Root(), TabControlDescriptor(layout));
        if (control)
            (void)control->UpdateLayout();
        RCPtr<LTabControl> tabs(dynamic_cast<LTabControl*>(control.Get()));
        EXPECT_TRUE(tabs);
        return tabs;
    }
    // Registers one listener, which writes into mEvents, for the tab control's three
    // notifications. Each registration must return a nonzero value.
    void Watch(const RCPtr<LTabControl>& tabs)
    {
        mListener = new LTabListener(&mEvents);
        for (const char16_t* name :
             {u"NID_TAB_BUTTON_CLICKED", u"NID_TAB_BECOMING_UNSELECTED", u"NID_TAB_SELECTED"})
            ASSERT_NE(0u,
                      mListener->RegisterForNotification(NotificationDistributorRCPtr(tabs.Get()), name, 0));
    }
    // "1" for each visible page of the page holder, in its order ("100": only the first).
    static std::string Shown(const RCPtr<LTabControl>& tabs)
    {
        // Reads the holder's children in their layout order, not in tab order. These differ when
        // the pages are listed in another order, as in
        // PagesPairByNameButTheSelectedPageByPosition.
        const ControlRCPtr holder = tabs->FindChild(WString(u"pageHolder"));
        std::string shown;
        for (uint32_t i = 0; i < holder->GetChildCount(); ++i)
            shown += holder->GetChildAt(i)->IsVisible(false) ? "1" : "0";
        return shown;
    }
    static std::string ButtonsOn(const RCPtr<LTabControl>& tabs)
    {
        std::string on;
        // A tab button counts as on when its value is at least 0.5. Radio buttons switched on by a
        // click read as "1".
        for (int32_t i = 0; i < tabs->GetTabCount(); ++i)
            on += tabs->GetTabButtonAt(i)->GetValue() >= 0.5 ? "1" : "0";
        return on;
    }
    // The name of the page that holds the focused control, "" when the focus is elsewhere.
    std::string FocusedPage()
    {
        // When the focus is on the field button of a page, this yields the page's name. When it is
        // on a tab button, it yields "buttonHolder".
        const ControlRCPtr& focus = mRootWindow->GetFocusControl();
        if (!focus || !focus->GetParent())
            return std::string();
        return Narrow(focus->GetParent()->GetName());
    }

    RCPtr<LTabListener> mListener;
};

}  // namespace

TEST_F(TabControlTest, InitializeSelectsTheFirstTabAndShowsOnlyItsPage)
{
    // Make lays out the control only once, so the selection of tab 0 and the hiding of the other
    // pages must already be in place when creation returns.
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    EXPECT_EQ(3, tabs->GetTabCount());
    EXPECT_EQ("One", Narrow(tabs->GetSelectedName()));
    EXPECT_EQ(0, tabs->GetSelectedIndex());
    EXPECT_EQ("100", Shown(tabs));
    EXPECT_EQ("One", Narrow(tabs->GetSelectedPage()->GetName()));
}

TEST_F(TabControlTest, ClickingAnotherTabAsksThenShowsItsPageAndFocusesIt)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    Watch(tabs);
    // One click produces, in order, the button's click, the question to leave tab 0 for tab 1, and
    // the selection. The selection also moves the focus into the new page.
    Click(tabs->GetTabButton(WString(u"Two")));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"clicked Two", "leaving 0->1", "selected Two"}));
    EXPECT_EQ("010", Shown(tabs));
    EXPECT_EQ("010", ButtonsOn(tabs));
    EXPECT_EQ("Two", FocusedPage());
}

TEST_F(TabControlTest, ReclickingTheSelectedTabSendsSelectedAgainWithoutLeavingAndFocusesThePage)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    // The first click selects "Two". Moving the focus to the "Three" button afterwards makes the
    // later return of the focus to the page visible.
    Click(tabs->GetTabButton(WString(u"Two")));
    (void)tabs->GetTabButton(WString(u"Three"))->SetFocus(true);
    ASSERT_EQ("buttonHolder", FocusedPage());
    Watch(tabs);
    Click(tabs->GetTabButton(WString(u"Two")));
    // Clicking the tab that is already selected sends no "leaving" notification, but it still
    // sends "selected" and focuses the page again.
    EXPECT_EQ(mEvents, (std::vector<std::string>{"clicked Two", "selected Two"}));
    EXPECT_EQ("010", Shown(tabs));
    EXPECT_EQ("Two", FocusedPage());
}

TEST_F(TabControlTest, AReceiverWritingTheOldIndexKeepsThePageAndChecksTheSelectedTabAgain)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    Watch(tabs);
    // Writing 0, the old index, refuses the switch. The selection notification then names the page
    // that stays, "One".
    mListener->redirect = 0;
    Click(tabs->GetTabButton(WString(u"Three")));
    EXPECT_EQ(mEvents, (std::vector<std::string>{"clicked Three", "leaving 0->2", "selected One"}));
    EXPECT_EQ("One", Narrow(tabs->GetSelectedName()));
    EXPECT_EQ("100", Shown(tabs));
    // The radio click had switched "Three" on and "One" off; the refusal puts them back.
    EXPECT_EQ("100", ButtonsOn(tabs));
    EXPECT_EQ("One", FocusedPage());
}

TEST_F(TabControlTest, AReceiverWritingAThirdIndexSelectsThatTab)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    Watch(tabs);
    // The first question (0->1) is redirected to 2. The control then asks again for 0->2, where
    // the listener writes 2 once more and leaves it unchanged, and "Three" is selected.
    mListener->redirect = 2;
    Click(tabs->GetTabButton(WString(u"Two")));
    EXPECT_EQ(mEvents,
              (std::vector<std::string>{"clicked Two", "leaving 0->1", "leaving 0->2", "selected Three"}));
    EXPECT_EQ("Three", Narrow(tabs->GetSelectedName()));
    EXPECT_EQ("001", Shown(tabs));
    EXPECT_EQ("001", ButtonsOn(tabs));
    EXPECT_EQ("Three", FocusedPage());
}

TEST_F(TabControlTest, PagesPairByNameButTheSelectedPageByPosition)
{
    TabLayout layout;
    // The holder's order is Three, One, Two, Notes. At the start, tab 0 ("One") is paired by name
    // with position 1, so the string reads "0101", and "Notes" keeps its visibility.
    layout.pages = {u"Three", u"One", u"Two", u"Notes"};
    const RCPtr<LTabControl> tabs = Make(layout);
    ASSERT_TRUE(tabs);
    EXPECT_EQ("0101", Shown(tabs));  // "One" shown; "Notes" belongs to no tab and is left alone
    // Selecting "Two" (tab 1) shows the page named "Two" at position 2 and hides "One", which
    // gives "0011".
    ASSERT_EQ(S_OK, tabs->SelectTab(WString(u"Two")));
    EXPECT_EQ("0011", Shown(tabs));
    EXPECT_EQ("Two", Narrow(tabs->GetPage(WString(u"Two"))->GetName()));
    EXPECT_EQ("Two", Narrow(tabs->GetPageAt(1)->GetName()));
    // The selected page is read at the selected index's position in the holder: index 1 is "One",
    // even though the page shown is "Two".
    EXPECT_EQ("One", Narrow(tabs->GetSelectedPage()->GetName()));
    EXPECT_FALSE(tabs->GetPage(WString(u"Notes")));
}

TEST_F(TabControlTest, OfTwoEquallyNamedButtonsTheLaterIsFound)
{
    TabLayout layout;
    layout.tabs = {u"Same", u"Other"};
    layout.pages = {u"Same", u"Other"};
    const RCPtr<LTabControl> tabs = Make(layout);
    ASSERT_TRUE(tabs);
    // The child list refuses a second child of a listed name, so the later twin is renamed after it
    // joined the holder.
    const ControlRCPtr holder = tabs->FindChild(WString(u"buttonHolder"));
    // The twin joins the holder under the free name "Twin" and only then takes "Same". After that
    // the holder lists Same, Other, Same, which makes three tabs.
    const RCPtr<LTwinButton> twin(new LTwinButton(holder, WString(u"Twin")));
    twin->TakeName(WString(u"Same"));
    ASSERT_EQ(3, tabs->GetTabCount());
    EXPECT_EQ(2, tabs->FindTab(WString(u"Same")));
    EXPECT_EQ(static_cast<LControl*>(twin.Get()), tabs->GetTabButton(WString(u"Same")).Get());
    EXPECT_EQ(1, tabs->FindTab(WString(u"Other")));
    // The name match is case-sensitive: "same" finds no tab.
    EXPECT_EQ(-1, tabs->FindTab(WString(u"same")));
    // The selection made for the first "Same" now reads as the later one.
    EXPECT_EQ(2, tabs->GetSelectedIndex());
    (void)twin->Detach();
}

TEST_F(TabControlTest, LookUpsOutsideTheTabs)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    // Out-of-range positions and unknown names give null controls, but GetTabName with position 3
    // throws instead.
    EXPECT_FALSE(tabs->GetTabButtonAt(3));
    EXPECT_FALSE(tabs->GetTabButtonAt(-1));
    EXPECT_FALSE(tabs->GetTabButton(WString(u"Four")));
    EXPECT_FALSE(tabs->GetPage(WString(u"Four")));
    WString name;
    tabs->GetTabName(name, 1);
    EXPECT_EQ("Two", Narrow(name));
    EXPECT_THROW(tabs->GetTabName(name, 3), std::exception);
    EXPECT_EQ(kFail, tabs->SelectTabAt(3));
    EXPECT_EQ(kFail, tabs->SelectTabAt(-1));
}

TEST_F(TabControlTest, AMissingHolderMakesInitializeAndSelectTabFail)
{
    struct Case {
        bool buttonHolder;
        bool pageHolder;
        int32_t tabCount;
    };
    // The tab count follows the button holder alone. It is 0 without that holder and 3 when only
    // the page holder is missing, yet every case is refused.
    for (const Case& c : {Case{false, true, 0}, Case{true, false, 3}, Case{false, false, 0}}) {
        // The trace reads "01", "10" or "00": the button holder flag, then the page holder flag.
        SCOPED_TRACE(std::to_string(c.buttonHolder) + std::to_string(c.pageHolder));
        TabLayout layout;
        layout.buttonHolder = c.buttonHolder;
        layout.pageHolder = c.pageHolder;
        const RCPtr<LTabControl> tabs = Make(layout);
        ASSERT_TRUE(tabs);
        EXPECT_EQ(c.tabCount, tabs->GetTabCount());
        EXPECT_EQ(kFail, tabs->Initialize());
        EXPECT_EQ(kFail, tabs->SelectTab(WString(u"Two")));
        EXPECT_EQ("", Narrow(tabs->GetSelectedName()));
        EXPECT_FALSE(tabs->GetClassHandlerTable());
        if (c.buttonHolder) {
            // No click registration: a click on a tab reports nothing.
            Watch(tabs);
            Click(tabs->GetTabButton(WString(u"Two")));
            EXPECT_TRUE(mEvents.empty());
            (void)mListener->UnregisterForAllNotifications();
        }
        (void)tabs->Detach();
    }
}

TEST_F(TabControlTest, ANameNoTabHasIsRefusedBeforeAnyNotification)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    // "Two" is selected before the listener is watching, so that the refusals below can be checked
    // against a state that is not the initial one.
    ASSERT_EQ(S_OK, tabs->SelectTab(WString(u"Two")));
    Watch(tabs);
    // The unknown name is rejected before any notification, so the list stays empty.
    EXPECT_EQ(kInvalidArgument, tabs->SelectTab(WString(u"Four")));
    EXPECT_TRUE(mEvents.empty());
    EXPECT_EQ("010", Shown(tabs));
    EXPECT_EQ("Two", Narrow(tabs->GetSelectedName()));

    // A receiver that redirects to an index without a tab is refused the same way.
    for (int32_t redirect : {3, -1}) {
        mEvents.clear();
        mListener->redirect = redirect;
        EXPECT_EQ(kInvalidArgument, tabs->SelectTab(WString(u"Three")));
        EXPECT_EQ(mEvents, (std::vector<std::string>{"leaving 1->2"}));
        EXPECT_EQ("010", Shown(tabs));
        EXPECT_EQ("Two", Narrow(tabs->GetSelectedName()));
    }
}

TEST_F(NoChildrenTest, ABareTabControlHasNoTabsAndRefusesEverySelection)
{
    RunNoChildrenCase({u"Framework.TabControl", [](NoChildrenTest&, const ControlRCPtr& control) {
                           auto* tabs = dynamic_cast<LTabControl*>(control.Get());
                           ASSERT_TRUE(tabs);
                           EXPECT_EQ(0, tabs->GetTabCount());
                           EXPECT_EQ(-1, tabs->FindTab(WString()));
                           EXPECT_EQ(-1, tabs->GetSelectedIndex());
                           EXPECT_FALSE(tabs->GetSelectedPage());
                           // The name starts as "x", so the check shows that GetTabName clears it
                           // when there are no tabs, instead of throwing as it does for position 3
                           // with three tabs.
                           WString name(u"x");
                           tabs->GetTabName(name, 0);
                           EXPECT_TRUE(name.IsEmpty());
                           EXPECT_EQ(kFail, tabs->SelectTab(WString()));
                           EXPECT_EQ(kFail, tabs->SelectTabAt(0));
                       }});
}

namespace {

// The skin's three-column table beside the tab control, filled in an unsorted order.
RCPtr<LMultiColumnListBox> AddFileTable(ControlsTest& test)
{
    // The "table" skin is placed at (336, 20), 284 x 186, to the right of the 300-wide tab
    // control, which starts at x = 20.
    const ControlRCPtr control = test.Add(u"table", 336, 20, 284, 186);
    RCPtr<LMultiColumnListBox> table(dynamic_cast<LMultiColumnListBox*>(control.Get()));
    if (!table)
        return table;
    // Listed unsorted and in mixed case. Sorted without regard to case, "arrow-left.png" comes
    // first and "Main.dsc" moves from row 7 to row 5.
    const char16_t* const rows[][3] = {
        {u"Splash.png", u"Image", u"96 KB"}, {u"buttons.json", u"Layout", u"4 KB"},
        {u"Knob.png", u"Image", u"12 KB"},   {u"arrow-left.png", u"Image", u"1 KB"},
        {u"Theme.dsc", u"Skin", u"64 KB"},   {u"fonts.conf", u"Config", u"2 KB"},
        {u"Meter.png", u"Image", u"18 KB"},  {u"Main.dsc", u"Skin", u"28 KB"},
        {u"strings.txt", u"Text", u"6 KB"},  {u"Cursor.cur", u"Cursor", u"1 KB"},
        {u"menu.json", u"Layout", u"3 KB"},
    };
    for (const auto& row : rows) {
        // Each row becomes an array with one string wrapper per column. It is inserted at the
        // current item count, so it is appended.
        const RCPtr<TaggableObjectArray> cells = TaggableObjectArray::Create(0, 0);
        for (const char16_t* text : row)
            (void)cells->AsArray().AddItem(LStringWrapper::CreateTaggable(WString(text)));
        (void)table->InsertRow(table->GetItemCount(), *cells);
    }
    (void)table->SetColumnHeaderText(0, WString(u"Name"));
    (void)table->SetColumnHeaderText(1, WString(u"Type"));
    (void)table->SetColumnHeaderText(2, WString(u"Size"));
    return table;
}

// A split view under the tab control: "left" 120 wide, the vertical bar after it, "right" up to the edge.
ControlRCPtr AddSplitView(const ControlRCPtr& root)
{
    // The split view sits below the tab control at (20, 216), 300 x 124. Its children are placed
    // by the layout order 0, 1, 2 and by the After references, so "right" takes whatever width
    // "left" and the bar leave over.
    const RCPtr<LControlDescriptor> split = Describe(u"Framework.Panel", u"split", {Palette::kPanel});
    Place(split, 20, 216, 300, 124);
    const RCPtr<LControlDescriptor> left = Describe(u"Framework.Panel", u"left", {Palette::kContentA});
    SetAxis(left, 0, At(0), Self(120));
    SetAxis(left, 1, At(0), Client(1.0f));
    SetLayoutOrder(left, 0);
    AddChild(split, left);
    // The splitter gets seven looks of its own, given in the order its class expects.
    const RCPtr<LControlDescriptor> bar = Describe(
        u"Framework.SplitterV", u"bar",
        {0xFFCBD5E1u, 0xFF94A3B8u, 0xFF475569u, 0xFF93C5FDu, 0xFF60A5FAu, 0xFF2563EBu, 0xFFE5E7EBu});
    SetAxis(bar, 0, After(u"left"), Self(6));
    SetAxis(bar, 1, At(0), Client(1.0f));
    SetLayoutOrder(bar, 1);
    AddChild(split, bar);
    const RCPtr<LControlDescriptor> right = Describe(u"Framework.Panel", u"right", {Palette::kContentB});
    SetAxis(right, 0, After(u"bar"), Client(1.0f));
    SetAxis(right, 1, At(0), Client(1.0f));
    SetLayoutOrder(right, 2);
    AddChild(split, right);
    ControlRCPtr control;
    (void)LControl::CreateFromDescriptor(control, root, split);
    if (control)
        (void)control->UpdateLayout();
    return control;
}

}  // namespace

TEST_F(TabControlTest, SceneShowsTheSecondPageASplitViewAfterADragAndATableSortedByItsFirstHeader)
{
    const RCPtr<LTabControl> tabs = Make();
    ASSERT_TRUE(tabs);
    // "Two" is clicked, so the picture shows the second page.
    Click(tabs->GetTabButton(WString(u"Two")));

    const ControlRCPtr split = AddSplitView(Root());
    ASSERT_TRUE(split);
    // The drag starts on the bar's centre. It moves 2 px first and then 40 px in all, with an idle
    // pass before the release.
    const PointL grip = CentreOf(split->FindChild(WString(u"bar")));
    (void)MoveTo(grip.x, grip.y);
    (void)PressAt(grip.x, grip.y);
    (void)MoveTo(grip.x + 2, grip.y);
    (void)MoveTo(grip.x + 40, grip.y);
    Idle(1);
    (void)ReleaseAt(grip.x + 40, grip.y);
    Idle(1);
    (void)split->UpdateLayout();
    // After the drag, 120 + 40 gives a left pane 160 wide once the split view is laid out again.
    EXPECT_EQ(160.0, split->FindChild(WString(u"left"))->GetRect().width);

    const RCPtr<LMultiColumnListBox> table = AddFileTable(*this);
    ASSERT_TRUE(table);
    // "Main.dsc" is picked, then the first header sorts the table (case-insensitively); the owner
    // marks the direction in the header and stripes the rows afresh.
    ASSERT_EQ(7, table->SetSelection(7, -1, true));
    Click(table->FindChild(WString(u"buttonColumnHeader1")));
    // After the sort, the selection has followed "Main.dsc" to row 5.
    ASSERT_EQ(5, table->GetSelectedIndex());
    (void)table->SetColumnHeaderText(0, WString(u"Name \u25B2"));
    // Odd rows are striped, so row 5, which holds the selection, must be marked alternate in every
    // column, including column 2.
    for (int32_t r = 0; r < table->GetItemCount(); ++r)
        ASSERT_EQ(S_OK, table->SetItemAlternate(r, r % 2 == 1));
    WString text;
    table->GetItemText(text, 0, 0);
    EXPECT_EQ("arrow-left.png", Narrow(text));
    EXPECT_TRUE(table->GetColumnListBox(2)->IsItemAlternate(5));
    // The pointer is parked at (600, 340), below the table, which ends at y = 206, so no row is
    // hovered in the picture.
    MoveTo(600, 340);
    Idle(2);
    const PixelImage image = Render();
    // The cells of a row share one top edge: as controls, and as the selected row's band is drawn.
    const RCPtr<LListBox> first = table->GetColumnListBox(0);
    // The rows of each column are compared with the rows of column 0, position by position,
    // allowing 1 px.
    for (uint32_t p = 0; p < first->GetRowCount(); ++p) {
        ControlRCPtr rowOfFirst;
        first->GetItemControl(rowOfFirst, p);
        for (int32_t c = 1; c < 3; ++c) {
            ControlRCPtr row;
            table->GetColumnListBox(c)->GetItemControl(row, p);
            ASSERT_TRUE(row && rowOfFirst);
            EXPECT_NEAR(rowOfFirst->GetRootPosition().y, row->GetRootPosition().y, 1.0) << p << ", " << c;
        }
    }
    std::vector<int32_t> bandTops;
    for (int32_t c = 0; c < 3; ++c) {
        const PointL centre = CentreOf(ControlRCPtr(table->GetColumnListBox(c).Get()));
        int32_t top = -1;
        // Scans down from y = 20 at each column's centre for the first pixel of the band colour,
        // ignoring alpha. The top stays -1 when none is found, and the check below catches that
        // for column 0.
        for (int32_t y = 20; y < image.height && top < 0; ++y) {
            if ((image.At(centre.x, y) & 0xFFFFFFu) == 0x2563EBu)
                top = y;
        }
        bandTops.push_back(top);
    }
    EXPECT_GT(bandTops[0], 0);
    EXPECT_NEAR(bandTops[0], bandTops[1], 1);
    EXPECT_NEAR(bandTops[0], bandTops[2], 1);
    // The picture is written before the golden comparison, so it is available when the match
    // fails.
    WriteScene(image, "TabControl.png");
    EXPECT_TRUE(MatchesSceneGolden(image, "TabControl.png"));
}
