// Settings document nodes: name hashing, values from text, key paths, holders and the dirty mark.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "XNodeDump.h"
#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace {

using ZQTest::DumpNode;
using ZQTest::ReadAndDump;

// A document parsed from text, deleted with the test.
std::unique_ptr<XNode> Document(const std::string& text)
{
    // Holds nullptr when the text does not parse; every caller asserts before using it.
    return std::unique_ptr<XNode>(XNode::LoadText(text, "test", nullptr));
}

// ---- Names -----------------------------------------------------------------------------------------

struct NamePair {
    const char* left;
    const char* right;
    bool match;
};

class NameMatching : public testing::TestWithParam<NamePair> {};

TEST_P(NameMatching, ComparesBytesWithBit0x20SetAndHashesMatchesAlike)
{
    const NamePair& c = GetParam();
    // NamesMatch ORs 0x20 into each byte before comparing, so 0x41 and 0x61 match, and so do 0x5B
    // and 0x7B. In the UTF-8 pair, 0x84 | 0x20 is 0xA4, which matches, while 0x85 folds to 0xA5,
    // which does not.
    EXPECT_EQ(XNode::NamesMatch(c.left, c.right), c.match);
    // Hashes are compared only for matching names; names that differ may still share a hash.
    if (c.match) {
        EXPECT_EQ(XNode::HashName(c.left), XNode::HashName(c.right));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NameMatching,
                         testing::Values(NamePair{"Application", "APPLICATION", true},
                                         NamePair{"CurrentSkinIndex", "currentskinindex", true},
                                         NamePair{"[", "{", true},  // the rule pairs a few punctuation bytes
                                         NamePair{"a", "ab", false}, NamePair{"ab", "ba", false},
                                         NamePair{"", "", true},
                                         // Bytes above 0x7F fold too: "Ä" and "ä" in UTF-8 pair up.
                                         NamePair{"\xC3\x84", "\xC3\xA4", true},
                                         NamePair{"\xC3\x84", "\xC3\x85", false}));

TEST(NameHash, SumsProductsOfNeighbouringFoldedBytes)
{
    // Each folded byte plus one is multiplied by the previous folded byte plus one (1 for the
    // first byte), and the products are added. So "ab" is 98*1 + 99*98 = 9800.
    EXPECT_EQ(XNode::HashName(""), 0u);
    EXPECT_EQ(XNode::HashName("a"), 98u);               // (0x61 + 1) * 1
    EXPECT_EQ(XNode::HashName("ab"), 98u + 99u * 98u);  // + (0x62 + 1) * (0x61 + 1)
    EXPECT_EQ(XNode::HashName("AB"), 98u + 99u * 98u);
    // The byte is taken as signed: -128 | 0x20 is -96, plus one is -95, which wraps to 4294967201
    // as uint32_t.
    EXPECT_EQ(XNode::HashName("\x80"), static_cast<uint32_t>(-95));  // signed byte -128 | 0x20, plus 1
}

TEST(NameHash, SetNameKeepsTheHashAndEmptyRemovesTheName)
{
    XNode node;
    // Only the first six bytes are taken. The stored hash folds case, so it equals the hash of the
    // lower-case name.
    node.SetName("Window.Size", 6);
    EXPECT_EQ(node.GetName(), "Window");
    EXPECT_EQ(node.GetNameHash(), XNode::HashName("window"));
    // Setting an empty name removes the name, and the hash returns to 0, the value HashName("")
    // also gives.
    node.SetName("");
    EXPECT_FALSE(node.HasName());
    EXPECT_EQ(node.GetNameHash(), 0u);
}

// ---- Values from text ----------------------------------------------------------------------------

struct TextCase {
    XNode::Type type;
    const char* text;
    // String, data and real nodes were given a value first; the others start at their defaults.
    const char* dump;  // of the node, which held the value of Prepare before
};

class ValuesFromText : public testing::TestWithParam<TextCase> {};

TEST_P(ValuesFromText, ParsesIntoTheCurrentTypeAndMarksDirty)
{
    const TextCase& c = GetParam();
    XNode node(nullptr, c.type);
    // Earlier values, to show what a parse keeps or replaces.
    if (c.type == XNode::kString || c.type == XNode::kData || c.type == XNode::kReal)
        node.SetValueFromText(c.type == XNode::kReal ? "7" : "ab");
    // Cleared first, so the check below proves that every SetValueFromText marks the node dirty,
    // even for dict and none, where nothing is stored.
    node.SetDirty(false);
    node.SetValueFromText(c.text);
    EXPECT_EQ(DumpNode(&node), c.dump);
    EXPECT_TRUE(node.IsDirty());
}

// A boolean is true only when the text begins with "true" in any case, so " true" and "tru" give
// false. Integers skip leading blanks, give 0 for no digits, and clamp: 0xFFFFFFFF is 4294967295,
// above INT32_MAX.
INSTANTIATE_TEST_SUITE_P(
    Table, ValuesFromText,
    testing::Values(TextCase{XNode::kInteger, "010", "8"}, TextCase{XNode::kInteger, "0x10", "16"},
                    TextCase{XNode::kInteger, "12abc", "12"}, TextCase{XNode::kInteger, "-5", "-5"},
                    TextCase{XNode::kInteger, " \t7", "7"}, TextCase{XNode::kInteger, "abc", "0"},
                    TextCase{XNode::kInteger, "3000000000", "2147483647"},
                    TextCase{XNode::kInteger, "-3000000000", "-2147483648"},
                    TextCase{XNode::kInteger, "0xFFFFFFFF", "2147483647"},
                    TextCase{XNode::kInteger, "99999999999999999999999", "2147483647"},
                    TextCase{XNode::kBoolean, "true", "true"}, TextCase{XNode::kBoolean, "TRUE", "true"},
                    TextCase{XNode::kBoolean, "trueish", "true"}, TextCase{XNode::kBoolean, "tru", "false"},
                    TextCase{XNode::kBoolean, " true", "false"}, TextCase{XNode::kBoolean, "false", "false"},
                    TextCase{XNode::kReal, "1.5", "r1.5"}, TextCase{XNode::kReal, "-2.25e1", "r-22.5"},
                    TextCase{XNode::kReal, "abc", "r7"},        // nothing parses: the value stays
                    TextCase{XNode::kString, "cd", "s'abcd'"},  // strings append
                    TextCase{XNode::kData, "cd", "d'cd'"},      // data replaces
                    TextCase{XNode::kDict, "x", "{}"}, TextCase{XNode::kNone, "x", "~"}));

TEST(NodeValues, SetIntegerMarksDirtyOnlyWhenSomethingChanged)
{
    XNode node(nullptr, XNode::kString);
    node.SetDirty(false);
    // Changing the type from string to integer counts as a change even though the value is the
    // default 0.
    node.SetInteger(0);  // the type changed
    EXPECT_TRUE(node.IsDirty());
    node.SetDirty(false);
    node.SetInteger(0);
    EXPECT_FALSE(node.IsDirty());
    node.SetInteger(4);
    EXPECT_TRUE(node.IsDirty());
    // GetText stays "" after SetInteger, so an integer's value is not kept as text.
    EXPECT_EQ(node.GetText(), "");
}

// ---- Key paths -------------------------------------------------------------------------------------

struct PathCase {
    const char* label;
    const char* document;
    const char* path;
    bool create;
    // Dumped with DumpNode, which prints "null" when FindPath returns nullptr.
    const char* found;  // dump of the node found, "null" for none
    const char* after;  // dump of the document afterwards
};

class KeyPaths : public testing::TestWithParam<PathCase> {};

TEST_P(KeyPaths, FindOrCreateAsTheWalkDescribes)
{
    const PathCase& c = GetParam();
    std::unique_ptr<XNode> root = Document(c.document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(DumpNode(root->FindPath(c.path, c.create)), c.found);
    EXPECT_EQ(DumpNode(root.get()), c.after);
}

// With create, a missing name becomes a dict entry, and an index becomes an array padded with
// empty dicts up to it, so [2] makes three. The last segment is left with type none. An index on a
// dict counts its entries by position, and padding there appends unnamed dicts. Indices above
// INT32_MAX find nothing and create nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyPaths,
    testing::Values(
        PathCase{"CreatesDictArrayOfDictsAndNone", "<dict/>", "a.b[2].c", true, "c=~",
                 "{a={b=[{},{},{c=~}]}}"},
        PathCase{"NameInAnyCase", "<dict><key>CurrentSkinIndex</key><integer>2</integer></dict>",
                 "currentskinindex", false, "CurrentSkinIndex=2", "{CurrentSkinIndex=2}"},
        PathCase{"MissingNameWithoutCreate", "<dict><key>a</key><integer>1</integer></dict>", "b", false,
                 "null", "{a=1}"},
        PathCase{"NameUnderArrayMakesADict",
                 "<dict><key>x</key><array><integer>1</integer><integer>2</integer></array></dict>", "x.y",
                 true, "y=~", "{x={y=~}}"},
        PathCase{"NameUnderValueMakesADict", "<dict><key>x</key><integer>5</integer></dict>", "x.y", true,
                 "y=~", "{x={y=~}}"},
        PathCase{"IndexUnderValueMakesAnArray", "<dict><key>x</key><integer>5</integer></dict>", "x[1]", true,
                 "{}", "{x=[{},{}]}"},
        PathCase{"IndexUnderEmptyDictMakesAnArray", "<dict><key>x</key><dict/></dict>", "x[0]", true, "{}",
                 "{x=[{}]}"},
        PathCase{"IndexAddressesDictEntries", "<dict><key>x</key><dict><key>k</key><true/></dict></dict>",
                 "x[0]", false, "k=true", "{x={k=true}}"},
        PathCase{"IndexPastDictEntriesAppendsUnnamedDicts",
                 "<dict><key>x</key><dict><key>k</key><true/></dict></dict>", "x[2]", true, "{}",
                 "{x={k=true,{},{}}}"},
        PathCase{"IndexWithoutDigitsIsZero", "<array><string>a</string></array>", "[]", false, "s'a'",
                 "[s'a']"},
        PathCase{"ExtraDotsAreSkipped",
                 "<dict><key>a</key><dict><key>b</key><integer>3</integer></dict></dict>", "..a..b.", false,
                 "b=3", "{a={b=3}}"},
        PathCase{"DotAfterBracketIsSkipped",
                 "<dict><key>a</key><array><dict><key>b</key><integer>3</integer></dict></array></dict>",
                 "a[0].b", false, "b=3", "{a=[{b=3}]}"},
        PathCase{"EmptyPathIsTheNodeItself", "<dict/>", "", false, "{}", "{}"},
        PathCase{"IndexBeyond32BitsNamesNothing", "<dict/>", "x[4294967296]", true, "null", "{}"},
        PathCase{"IndexAboveInt32NamesNothing", "<dict/>", "x[2147483648].y", true, "null", "{}"},
        PathCase{"MissingIndexWithoutCreate", "<array/>", "[3]", false, "null", "[]"}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.label); });

// PathOfDepth(3) is "k.k.k"; each name leads one level further down.
std::string PathOfDepth(int segments)
{
    std::string path = "k";
    for (int i = 1; i < segments; ++i)
        path += ".k";
    return path;
}

TEST(KeyPathDepth, CreatesSixtyFourLevelsAndRefusesTheSixtyFifth)
{
    std::unique_ptr<XNode> root(new XNode(nullptr, XNode::kDict));
    // The root is level 1; 63 names reach level 64.
    EXPECT_EQ(root->FindPath(PathOfDepth(64).c_str(), true), nullptr);
    EXPECT_EQ(DumpNode(root.get()), "{}");  // nothing made on the way
    // 63 names below the root reach level 64, the deepest a path may create.
    XNode* deepest = root->FindPath(PathOfDepth(63).c_str(), true);
    ASSERT_NE(deepest, nullptr);
    EXPECT_EQ(root->FindPath(PathOfDepth(63).c_str(), false), deepest);
    // An existing node is still found; only creating stops at the limit.
    EXPECT_EQ(root->FindPath((PathOfDepth(63) + ".k").c_str(), true), nullptr);
    // The refused step leaves the deepest node as it was: still type none, not turned into a dict.
    EXPECT_EQ(deepest->GetType(), XNode::kNone);
}

// ---- Holders, entries and the dirty mark ---------------------------------------------------------

TEST(NodeHolders, SharedNodeLivesUntilItsLastHolderLetsGo)
{
    const int64_t liveBefore = XNode::GetLiveCount();
    {
        XNode first(nullptr, XNode::kDict);
        XNode second(nullptr, XNode::kArray);
        // Made with first as its parent and then appended to second, so it has two holders and two
        // parents.
        XNode* shared = new XNode(&first, XNode::kString);
        EXPECT_TRUE(second.AppendChild(shared));
        EXPECT_EQ(shared->GetHolderCount(), 2);
        EXPECT_EQ(shared->GetParentCount(), 2);
        // The three nodes alive are first, second and shared.
        EXPECT_EQ(XNode::GetLiveCount(), liveBefore + 3);
        EXPECT_TRUE(first.RemoveChild(shared));
        EXPECT_EQ(shared->GetHolderCount(), 1);
        EXPECT_EQ(XNode::GetLiveCount(), liveBefore + 3);
        // The second removal from first fails because first no longer holds the node, and the
        // holder count stays at 1.
        EXPECT_FALSE(first.RemoveChild(shared));
        EXPECT_TRUE(second.RemoveChild(shared));
        // Letting go of the last holder frees the node at once, before the holders themselves go
        // out of scope.
        EXPECT_EQ(XNode::GetLiveCount(), liveBefore + 2);
    }
    EXPECT_EQ(XNode::GetLiveCount(), liveBefore);
}

TEST(NodeHolders, NodeThatWouldHoldItselfIsRefused)
{
    XNode root(nullptr, XNode::kDict);
    XNode* child = new XNode(&root, XNode::kArray);
    XNode* grandchild = new XNode(child, XNode::kDict);
    // A node cannot hold itself, and grandchild cannot hold its own ancestor, because either would
    // form a cycle.
    EXPECT_FALSE(root.AppendChild(&root));
    EXPECT_FALSE(grandchild->AppendChild(child));
    EXPECT_FALSE(child->SetArrayItem(0, child));
    EXPECT_FALSE(
        XNode(nullptr, XNode::kString).AppendChild(new XNode(&root, XNode::kNone)));  // not a container
    EXPECT_EQ(DumpNode(&root), "{[{}],~}");
}

TEST(NodeEntries, ArrayCountAndItemsKeepSlotsAndRelease)
{
    const int64_t liveBefore = XNode::GetLiveCount();
    XNode array(nullptr, XNode::kArray);
    // A negative count is refused; a positive count makes empty slots, dumped as null.
    EXPECT_FALSE(array.SetArrayCount(-1));
    EXPECT_TRUE(array.SetArrayCount(3));
    EXPECT_EQ(DumpNode(&array), "[null,null,null]");
    EXPECT_TRUE(array.SetArrayItem(1, new XNode(nullptr, XNode::kInteger)));
    // Setting index 4 beyond the count grows the array to five, filling the gap with empty slots.
    EXPECT_TRUE(array.SetArrayItem(4, new XNode(nullptr, XNode::kBoolean)));
    EXPECT_EQ(DumpNode(&array), "[null,0,null,null,false]");
    EXPECT_TRUE(array.SetArrayItem(1, new XNode(nullptr, XNode::kString)));  // replaces and frees the integer
    // Three nodes are alive: the array, the string and the boolean, because replacing the integer
    // freed it.
    EXPECT_EQ(XNode::GetLiveCount(), liveBefore + 3);
    // Shrinking to two frees the boolean at index 4.
    EXPECT_TRUE(array.SetArrayCount(2));
    EXPECT_EQ(DumpNode(&array), "[null,s'']");
    EXPECT_EQ(XNode::GetLiveCount(), liveBefore + 2);
    // Removing slot 0 shifts the string to index 0, so index 1 is then out of range and the
    // removal fails.
    EXPECT_TRUE(array.RemoveChildAt(0));
    EXPECT_FALSE(array.RemoveChildAt(1));
    EXPECT_EQ(DumpNode(&array), "[s'']");
    XNode dict(nullptr, XNode::kDict);
    EXPECT_FALSE(dict.SetArrayCount(1));
    EXPECT_FALSE(dict.SetArrayItem(0, &array));
}

TEST(NodeEntries, VolatileEntriesAreCountedOnlyWhenAsked)
{
    XNode dict(nullptr, XNode::kDict);
    new XNode(&dict, XNode::kString);
    XNode* hidden = new XNode(nullptr, XNode::kInteger);
    hidden->SetFlag(XNode::kVolatile, true);
    EXPECT_TRUE(dict.AppendChild(hidden));
    EXPECT_EQ(dict.GetChildCount(true), 2);
    // GetChildCount(true) includes volatile entries and GetChildCount(false) skips them;
    // GetChildAt takes indices from 0 to the full count minus one.
    EXPECT_EQ(dict.GetChildCount(false), 1);
    EXPECT_EQ(XNode(nullptr, XNode::kString).GetChildCount(true), 0);
    EXPECT_EQ(dict.GetChildAt(2), nullptr);
    EXPECT_EQ(dict.GetChildAt(-1), nullptr);
}

TEST(DirtyMark, TravelsUpToEveryContainerButNotThroughVolatileNodes)
{
    std::unique_ptr<XNode> root = Document(
        "<dict><key>a</key><dict><key>b</key><integer>1</integer></dict><key>v</key><dict/></dict>");
    ASSERT_NE(root, nullptr);
    XNode* a = root->FindPath("a", false);
    XNode* b = root->FindPath("a.b", false);
    ASSERT_FALSE(root->IsDirty());
    // Changing b marks b and every container above it dirty.
    b->SetInteger(2);
    EXPECT_TRUE(b->IsDirty());
    EXPECT_TRUE(a->IsDirty());
    EXPECT_TRUE(root->IsDirty());

    // Clearing the mark on the root also clears it on all nodes below.
    root->SetDirty(false);
    EXPECT_FALSE(a->IsDirty());
    EXPECT_FALSE(b->IsDirty());

    XNode* v = root->FindPath("v", false);
    // Below a volatile node the mark stops: the new entry is dirty, but neither v nor the root
    // gets the mark.
    v->SetFlag(XNode::kVolatile, true);
    XNode* below = v->FindPath("w", true);
    below->SetInteger(3);
    EXPECT_TRUE(below->IsDirty());
    EXPECT_FALSE(v->IsDirty());
    EXPECT_FALSE(root->IsDirty());
}

TEST(DirtyMark, ClearingEntriesMarksTheContainerUnlessTheyAreVolatile)
{
    XNode dict(nullptr, XNode::kDict);
    XNode* hidden = new XNode(nullptr, XNode::kInteger);
    hidden->SetFlag(XNode::kVolatile, true);
    ASSERT_TRUE(dict.AppendChild(hidden));
    // Appending an entry that is already volatile does not count as a change.
    EXPECT_FALSE(dict.IsDirty());  // a volatile entry does not count as a change
    dict.ClearValue();
    // ClearValue turns the node into type none, yet with only volatile entries removed it stays
    // clean.
    EXPECT_FALSE(dict.IsDirty());
    EXPECT_EQ(dict.GetType(), XNode::kNone);

    // SetType returns true only when the type actually changes.
    ASSERT_TRUE(dict.SetType(XNode::kDict));
    EXPECT_FALSE(dict.SetType(XNode::kDict));
    new XNode(&dict, XNode::kString);
    dict.SetDirty(false);
    dict.ClearValue();
    // Clearing a non-volatile entry does mark the container dirty.
    EXPECT_TRUE(dict.IsDirty());
}

}  // namespace
