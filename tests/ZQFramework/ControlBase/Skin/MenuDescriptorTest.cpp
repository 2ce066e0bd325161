// Menu descriptors: building from string-table pairs, item states, deep copies and dismantling.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ZQFramework/ControlBase/Skin/MenuItemDescriptor.h"
#include "ZQFramework/Utilities/Storage/Array.h"

namespace {

using ZQ::LMenuDescriptor;
using ZQ::LMenuItemDescriptor;
using ZQ::MenuItemInfo;
using ZQ::RCPtr;
using ZQ::WString;
using StringPair = ZQ::Pair<WString, WString>;

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Copies the pairs into the array CreateFromStrings reads, keeping their order.
RCPtr<LMenuDescriptor> FromPairs(const std::vector<std::pair<std::string, std::string>>& pairs)
{
    ZQ::Array<StringPair> array;
    for (const auto& [id, text] : pairs)
        (void)array.AddItem(StringPair(WString(id.c_str()), WString(text.c_str())));
    return LMenuDescriptor::CreateFromStrings(array);
}

// label=id, "|extra" when there is one, "<->" for a separator, "{...}" around the items.
std::string Describe(const LMenuDescriptor& menu)
{
    std::string text;
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const LMenuItemDescriptor& item = *menu.GetItem(i);
        if (i > 0)
            text += ",";
        text += Utf8(item.GetText()) + "=" + Utf8(item.GetId());
        if (!item.GetExtraText().IsEmpty())
            text += "|" + Utf8(item.GetExtraText());
        // A separator's label and id are empty, so it shows as =<->.
        if (item.IsSeparator())
            text += "<->";
        // Submenus recurse inside braces.
        if (item.GetItemCount() > 0)
            text += "{" + Describe(item) + "}";
    }
    return text;
}

// Counts every item at all depths and leaves out the root itself.
uint32_t CountItems(const LMenuDescriptor& menu)
{
    uint32_t count = menu.GetItemCount();
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i)
        count += CountItems(*menu.GetItem(i));
    return count;
}

// Levels of items below the root: 0 for an empty menu, 1 when the root holds only leaves.
uint32_t Depth(const LMenuDescriptor& menu)
{
    uint32_t deepest = 0;
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i)
        deepest = std::max(deepest, 1 + Depth(*menu.GetItem(i)));
    return deepest;
}

// name becomes the generated test name; expected is in Describe's format.
struct BuildCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string expected;
};

class MenuFromStrings : public testing::TestWithParam<BuildCase> {};

TEST_P(MenuFromStrings, BuildsTheExpectedTree)
{
    const RCPtr<LMenuDescriptor> menu = FromPairs(GetParam().pairs);
    ASSERT_TRUE(menu);
    EXPECT_FALSE(menu->GetParent());
    EXPECT_EQ(Describe(*menu), GetParam().expected);
}

// Keys read as position.command for the top list and as list.position.command inside a named list.
// A final dot turns the command field into a reference to the list of that name, so 00.X.Y. refers
// to list X. Traced: 00.SUB. with More and SUB.00.X with Other make one item More whose submenu is
// built from SUB's entries, More={Other=X}. An entry that would re-enter a list already being
// built is left out. A first field starting with a digit counts as a position, so 2ND.00.X gives
// t=00.
INSTANTIATE_TEST_SUITE_P(
    Grammar, MenuFromStrings,
    testing::Values(
        BuildCase{"LaterPositionFirstIsDropped", {{"01.B", "b"}, {"00.A", "a"}}, "a=A"},
        BuildCase{"IdWithoutDotIsIgnored", {{"00", "x"}}, ""},
        BuildCase{"LeadingDotIsIgnored", {{".00.X", "x"}}, ""},
        BuildCase{"ExtraFieldsAfterCommandAreUnused", {{"00.X.Y", "t"}}, "t=X"},
        BuildCase{
            "NamedListUsesOnlyItsCommandField", {{"SUB.00.X.Y", "o"}, {"00.SUB.", "More"}}, "More={o=X}"},
        BuildCase{"FinalDotMakesAReferenceToAMissingList", {{"00.X.Y.", "t"}}, ""},
        BuildCase{"FinalDotMakesAReference", {{"00.X.Y.", "t"}, {"X.00.Z", "z"}}, "t={z=Z}"},
        BuildCase{"SubmenuFromNamedList", {{"00.SUB.", "More"}, {"SUB.00.X", "Other"}}, "More={Other=X}"},
        BuildCase{"SubmenuWithoutListIsNotMade", {{"00.SUB.", "More"}}, ""},
        BuildCase{"NameBeginningWithDigitIsAPosition",
                  {{"00.A", "a"}, {"01.B", "b"}, {"2ND.00.X", "t"}},
                  "a=A,b=B,t=00"},
        BuildCase{"TextSplitsAtFirstBar", {{"00.A", "A|B|C"}}, "A=A|B|C"},
        BuildCase{"BarAloneGivesEmptyLabelAndExtra", {{"00.A", "|"}}, "=A"},
        BuildCase{"MinusMakesASeparator", {{"00.-", "ignored|too"}}, "=<->"},
        BuildCase{"RepeatedPositionDropsTheRest", {{"00.A", "a"}, {"00.B", "b"}, {"01.C", "c"}}, "a=A,c=C"},
        BuildCase{"PositionWithFinalDotOnlyIsIgnored", {{"00.", "blank"}}, ""},
        BuildCase{"MissingCommandMakesAnItemWithoutId", {{"00.S.", "s"}, {"S.00", "blank"}}, "s={blank=}"},
        BuildCase{"NamedListUsedTwiceIsBuiltTwice",
                  {{"00.S.", "one"}, {"01.S.", "two"}, {"S.00.X", "x"}},
                  "one={x=X},two={x=X}"},
        BuildCase{
            "ListReferringToItselfStops", {{"00.A.", "a"}, {"A.00.A.", "self"}, {"A.01.Z", "z"}}, "a={z=Z}"},
        BuildCase{"CycleThroughTwoListsStops",
                  {{"00.A.", "a"}, {"A.00.B.", "b"}, {"B.00.A.", "back"}, {"B.01.Y", "y"}},
                  "a={b={y=Y}}"}),
    [](const testing::TestParamInfo<BuildCase>& info) { return std::string(info.param.name); });

TEST(MenuDescriptor, SkinMenuBarEntryMakesOneEnabledItem)
{
    const RCPtr<LMenuDescriptor> menu = FromPairs({{"00.NID_MENU_FILE_ITEM_1", "Select Firmware File"}});
    ASSERT_EQ(menu->GetItemCount(), 1u);
    const RCPtr<LMenuItemDescriptor>& item = menu->GetItem(0);
    EXPECT_EQ(Utf8(item->GetText()), "Select Firmware File");
    EXPECT_EQ(Utf8(item->GetId()), "NID_MENU_FILE_ITEM_1");
    EXPECT_TRUE(item->IsEnabled());
    EXPECT_FALSE(item->IsChecked());
    EXPECT_FALSE(item->IsSeparator());
    EXPECT_TRUE(item->GetKeyText().IsEmpty());
    EXPECT_EQ(item->GetParent().Get(), menu.Get());
}

TEST(MenuDescriptor, GetItemInfoOnSeparatorAndPastTheEnd)
{
    const RCPtr<LMenuDescriptor> menu = FromPairs({{"00.-", "x"}});
    // Starts from stale values to show that GetItemInfo overwrites all three fields, both for a
    // separator and on failure.
    MenuItemInfo info{false, true, WString(u"stale")};
    EXPECT_EQ(menu->GetItemInfo(0, info), S_OK);
    EXPECT_TRUE(info.enabled);
    EXPECT_FALSE(info.checked);
    EXPECT_TRUE(info.text.IsEmpty());

    info = MenuItemInfo{true, true, WString(u"stale")};
    // Index 1 is past the single item. The call returns E_INVALIDARG, with the output still reset
    // to disabled, unchecked and empty.
    EXPECT_EQ(menu->GetItemInfo(1, info), E_INVALIDARG);
    EXPECT_FALSE(info.enabled);
    EXPECT_FALSE(info.checked);
    EXPECT_TRUE(info.text.IsEmpty());
}

TEST(MenuDescriptor, InsertItemPastTheEndFailsWithoutParent)
{
    RCPtr<LMenuDescriptor> menu(new LMenuDescriptor());
    RCPtr<LMenuItemDescriptor> item(
        new LMenuItemDescriptor(WString(u"Cut"), WString(u"NID_EDIT_CUT_REQ"), true, false, false));
    // Index 1 in an empty menu is out of range. The item is left without a parent, and the menu's
    // internal count stays 0.
    EXPECT_EQ(menu->InsertItem(1, item), E_INVALIDARG);
    EXPECT_FALSE(item->GetParent());
    EXPECT_EQ(menu->GetInternalReferenceCount(), 0);

    EXPECT_EQ(menu->InsertNewItem(0, WString(u"Copy"), WString(u"NID_EDIT_COPY_REQ"), true, false), 0);
    // Inserting at 0 puts Cut ahead of Copy.
    EXPECT_EQ(menu->InsertItem(0, item), 0);
    EXPECT_EQ(Describe(*menu), "Cut=NID_EDIT_CUT_REQ,Copy=NID_EDIT_COPY_REQ");
    EXPECT_EQ(item->GetParent().Get(), menu.Get());
    // The internal count matches the two children now linked to the menu.
    EXPECT_EQ(menu->GetInternalReferenceCount(), 2);
}

TEST(MenuDescriptor, CloneCopiesTextsAndLinksItemsToTheCopy)
{
    const RCPtr<LMenuDescriptor> menu = FromPairs({{"00.S.", "More|extra"}, {"S.00.X", "x"}, {"S.01.-", ""}});
    const RCPtr<LMenuItemDescriptor> item = menu->GetItem(0);
    item->SetKeyText(WString(u"Ctrl+M"));
    item->SetChecked(true);

    // Clone copies deeply: a new object with no parent that keeps the key text, extra text and
    // checked state, with each child copied anew and linked to the copy.
    const RCPtr<LMenuItemDescriptor> copy = item->Clone();
    EXPECT_NE(copy.Get(), item.Get());
    EXPECT_FALSE(copy->GetParent());
    EXPECT_EQ(Utf8(copy->GetKeyText()), "Ctrl+M");
    EXPECT_EQ(Utf8(copy->GetExtraText()), "extra");
    EXPECT_TRUE(copy->IsChecked());
    ASSERT_EQ(copy->GetItemCount(), 2u);
    for (uint32_t i = 0; i < copy->GetItemCount(); ++i) {
        EXPECT_EQ(copy->GetItem(i)->GetParent().Get(), copy.Get());
        EXPECT_NE(copy->GetItem(i).Get(), item->GetItem(i).Get());
    }
    EXPECT_TRUE(copy->GetItem(1)->IsSeparator());

    // Cloning the root copies the whole tree, including the key text set on a child after
    // building.
    const RCPtr<LMenuDescriptor> rootCopy = menu->Clone();
    EXPECT_FALSE(rootCopy->GetParent());
    EXPECT_EQ(Describe(*rootCopy), Describe(*menu));
    EXPECT_EQ(rootCopy->GetItem(0)->GetParent().Get(), rootCopy.Get());
    EXPECT_EQ(Utf8(rootCopy->GetItem(0)->GetKeyText()), "Ctrl+M");
}

// Counts the menus still alive: each carries one as its tag.
class LiveTag : public ZQ::LRefCountedObject {
public:
    // Counts up on creation and down on destruction, so live is the number of tagged nodes not yet
    // destroyed.
    explicit LiveTag(int& live) : mLive(live) { ++mLive; }
    ~LiveTag() override { --mLive; }

private:
    int& mLive;
};

// Tags the root and every item below it.
void TagAll(LMenuDescriptor& menu, int& live)
{
    menu.SetTag(ZQ::ConstRCPtr<ZQ::LRefCountedObject>(new LiveTag(live)));
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i)
        TagAll(*menu.GetItem(i), live);
}

TEST(MenuDescriptor, ReleasingTheRootDismantlesTheTree)
{
    int live = 0;
    RCPtr<LMenuDescriptor> menu = FromPairs(
        {{"00.A", "a"}, {"01.S.", "s"}, {"02.-", ""}, {"S.00.T.", "t"}, {"T.00.X", "x"}, {"T.01.Y", "y"}});
    ASSERT_EQ(Describe(*menu), "a=A,s={t={x=X,y=Y}},=<->");
    TagAll(*menu, live);
    // Seven nodes: the root, a, s, the separator, t, x and y.
    EXPECT_EQ(live, 7);
    // One per top-level item: a, s and the separator.
    EXPECT_EQ(menu->GetInternalReferenceCount(), 3);

    // Reaches y: item 1 is s, its item 0 is t, and t's item 1 is y.
    RCPtr<LMenuItemDescriptor> leaf = menu->GetItem(1)->GetItem(0)->GetItem(1);
    // Dropping the root's only outside pointer takes down the root and the five other nodes not
    // held elsewhere.
    menu = RCPtr<LMenuDescriptor>();
    // Only the leaf held from outside is left, cut from its menu.
    EXPECT_EQ(live, 1);
    EXPECT_FALSE(leaf->GetParent());
    // y has no children, so nothing inside the tree refers to it any more.
    EXPECT_EQ(leaf->GetInternalReferenceCount(), 0);
    // Its tag dies with it, bringing the count to zero.
    leaf = RCPtr<LMenuItemDescriptor>();
    EXPECT_EQ(live, 0);
}

TEST(MenuDescriptor, ReleasingAnItemWhileTheRootLivesKeepsTheTree)
{
    int live = 0;
    const RCPtr<LMenuDescriptor> menu = FromPairs({{"00.S.", "s"}, {"S.00.X", "x"}});
    TagAll(*menu, live);
    {
        // s has one child, x, hence an internal count of 1.
        const RCPtr<LMenuItemDescriptor> item = menu->GetItem(0);
        EXPECT_EQ(item->GetInternalReferenceCount(), 1);
    }
    // Letting go of an outside pointer to an item leaves the tree and all three tags in place.
    EXPECT_EQ(live, 3);
    EXPECT_EQ(Describe(*menu), "s={x=X}");
}

// 100 lists each refer to the next. Building stops at kMaxNamedListDepth levels, and with one item
// per level the item count equals the depth, so LEAF is never reached.
TEST(MenuDescriptor, HundredDeepChainStopsAtTheNestingLimit)
{
    std::vector<std::pair<std::string, std::string>> pairs{{"00.N1.", "level1"}};
    for (int level = 1; level < 100; ++level)
        pairs.push_back({"N" + std::to_string(level) + ".00.N" + std::to_string(level + 1) + ".",
                         "level" + std::to_string(level + 1)});
    pairs.push_back({"N100.00.LEAF", "leaf"});
    const RCPtr<LMenuDescriptor> menu = FromPairs(pairs);
    EXPECT_EQ(Depth(*menu), static_cast<uint32_t>(LMenuDescriptor::kMaxNamedListDepth));
    EXPECT_EQ(CountItems(*menu), static_cast<uint32_t>(LMenuDescriptor::kMaxNamedListDepth));
}

// 15 lists under the top item make 16 levels, within the limit, so LEAF at level 16 is built.
TEST(MenuDescriptor, ShortChainReachesItsLeaf)
{
    std::vector<std::pair<std::string, std::string>> pairs{{"00.N1.", "level1"}};
    for (int level = 1; level < 15; ++level)
        pairs.push_back({"N" + std::to_string(level) + ".00.N" + std::to_string(level + 1) + ".",
                         "level" + std::to_string(level + 1)});
    pairs.push_back({"N15.00.LEAF", "leaf"});
    const RCPtr<LMenuDescriptor> menu = FromPairs(pairs);
    EXPECT_EQ(Depth(*menu), 16u);
}

TEST(MenuDescriptor, WideFanOutStopsAtTheItemLimit)
{
    // Ten uses of each list, six lists deep: a million items if nothing stopped it.
    std::vector<std::pair<std::string, std::string>> pairs;
    // Ten top items, each referring to list L1.
    for (int i = 0; i < 10; ++i)
        pairs.push_back({"0" + std::to_string(i) + ".L1.", "top"});
    // Lists L1 to L6 each hold ten entries referring to the next list. L6's entries have no final
    // dot, so they are plain items with command L7.
    for (int level = 1; level <= 6; ++level)
        for (int i = 0; i < 10; ++i)
            pairs.push_back({"L" + std::to_string(level) + ".0" + std::to_string(i) + ".L" +
                                 std::to_string(level + 1) + (level == 6 ? "" : "."),
                             "item"});
    const RCPtr<LMenuDescriptor> menu = FromPairs(pairs);
    // Building stops at exactly kMaxBuiltItems items in total.
    EXPECT_EQ(CountItems(*menu), LMenuDescriptor::kMaxBuiltItems);
}

TEST(MenuDescriptor, BuildMenuRefillsAMenuAndKeepsItsParent)
{
    RCPtr<LMenuDescriptor> root(new LMenuDescriptor());
    ASSERT_EQ(root->InsertNewItem(0, WString(u"old"), WString(u"OLD"), true, false), 0);
    RCPtr<LMenuDescriptor> item = root->GetItem(0);
    // item starts with a stale child that the rebuild must discard.
    ASSERT_EQ(item.Get()->InsertNewItem(0, WString(u"stale"), WString(u"STALE"), true, false), 0);

    LMenuDescriptor::NamedLists named;
    // Named list S holds one entry: command X, text x.
    named[WString(u"S")] = {{WString(u"X"), WString(u"x")}};
    // These entries carry no position: S. refers to list S, and Y is a plain command.
    const LMenuDescriptor::EntryList list{{WString(u"S."), WString(u"sub")}, {WString(u"Y"), WString(u"y")}};
    // BuildMenu replaces item's children and leaves its place under root.
    EXPECT_EQ(LMenuDescriptor::BuildMenu(list, named, item), S_OK);
    EXPECT_EQ(Describe(*item), "sub={x=X},y=Y");
    EXPECT_EQ(item->GetParent().Get(), root.Get());
}

}  // namespace
