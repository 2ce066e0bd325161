// The skin project folders, the choice of a skin file among a test root's folders, and file-name parsing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "ZQFramework/ControlBase/Skin/SkinIdentifier.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "tests/Support/ScratchFolder.h"

namespace {

namespace SkinUtils = ZQ::SkinUtils;
using ZQ::WString;
using ZQ::WStringArray;

// Builds a WString from the text's C string for names, suffixes and paths.
WString W(const std::string& text)
{
    return WString(text.c_str());
}

// Converts back through ToUtf8 for comparison with std::string paths.
std::string N(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// Adds each item in order, so the position of each suffix carries its priority.
WStringArray List(std::initializer_list<const char*> items)
{
    WStringArray array;
    for (const char* item : items)
        array.Add(W(item));
    return array;
}

// Copies entries in index order, so comparisons also check order and count.
std::vector<std::string> Items(const WStringArray& array)
{
    std::vector<std::string> items;
    for (uint32_t i = 0; i < array.GetCount(); ++i)
        items.push_back(N(array.GetAt(i)));
    return items;
}

// A skin project under a scratch folder, the root pointed at it for the test's life.
class SkinProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsValid());
        // The process-wide root points at the scratch folder until TearDown empties it again.
        SkinUtils::SetSkinFolderForTesting(W(mFolder.Path().string()));
    }
    void TearDown() override { SkinUtils::SetSkinFolderForTesting(WString()); }

    std::filesystem::path AppClassFolder(const std::string& className) const
    {
        return mFolder.Path() / "AppSkins" / className;
    }
    std::filesystem::path SharedClassFolder(const std::string& className) const
    {
        return mFolder.Path() / "SharedComponents" / "Skins" / className;
    }
    // Every file holds "{}". Selection looks only at file names, so the content does not matter.
    static void Touch(const std::filesystem::path& folder, std::initializer_list<const char*> names)
    {
        std::filesystem::create_directories(folder);
        for (const char* name : names)
            ZQTest::ScratchFolder::Write(folder / name, "{}");
    }
    // Compares only the file name, leaving out which class folder the file came from.
    static std::string NameOf(const WString& path)
    {
        return std::filesystem::path(N(path)).filename().string();
    }

    ZQTest::ScratchFolder mFolder;
};

// A plain TEST with no fixture, so the root here is empty. The folder getters then prefix "/" to
// the bare folder names, and HasSkinFolder reports false.
TEST(SkinFolders, EmptyRootGivesBareFolderNamesAndNoSkinFolder)
{
    EXPECT_TRUE(SkinUtils::GetSkinFolder().IsEmpty());
    EXPECT_FALSE(SkinUtils::HasSkinFolder());
    EXPECT_EQ(N(SkinUtils::GetAppSkinsFolder()), "/AppSkins");
    EXPECT_EQ(N(SkinUtils::GetGeneratedCodeFolder()), "/GeneratedCode");
    EXPECT_EQ(N(SkinUtils::GetSharedSkinsFolder()), "/SharedComponents/Skins");
}

TEST(SkinFolders, EmptyRootFindsNothingWithoutListingAnyFolder)
{
    // Even a class whose folder exists under the machine's root is never looked at.
    WStringArray suffixes = List({"Dark"});
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("tmp"), W("Main"), suffixes).IsEmpty());
    // With an empty root, ".." would point through "/AppSkins/.." at the machine's root folder,
    // yet nothing is found.
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W(".."), W("Main"), suffixes).IsEmpty());
}

TEST_F(SkinProject, FoldersLieUnderTheRoot)
{
    EXPECT_TRUE(SkinUtils::HasSkinFolder());
    EXPECT_EQ(N(SkinUtils::GetAppSkinsFolder()), (mFolder.Path() / "AppSkins").string());
    EXPECT_EQ(N(SkinUtils::GetSharedSkinsFolder()), (mFolder.Path() / "SharedComponents" / "Skins").string());
}

// files are written into the application class folder and wanted lists suffixes from most to least
// important. chosen is the expected file name.
struct SelectionCase {
    const char* title;
    std::vector<const char*> files;
    std::vector<const char*> wanted;
    const char* chosen;  // "" when nothing qualifies
};

class SkinFileSelection : public SkinProject, public ::testing::WithParamInterface<SelectionCase> {};

// Each case writes its files into AppSkins/Framework.Button and searches for skin "Main" with the
// case's wanted suffixes.
TEST_P(SkinFileSelection, ChoosesTheBestScoringFile)
{
    const SelectionCase& c = GetParam();
    const std::filesystem::path folder = AppClassFolder("Framework.Button");
    std::filesystem::create_directories(folder);
    for (const char* name : c.files)
        ZQTest::ScratchFolder::Write(folder / name, "{}");
    WStringArray wanted;
    for (const char* suffix : c.wanted)
        wanted.Add(W(suffix));
    WString path = SkinUtils::FindSkinFiles(W("Framework.Button"), W("Main"), wanted);
    if (*c.chosen == 0) {
        EXPECT_TRUE(path.IsEmpty()) << c.title << ": " << N(path);
    } else {
        EXPECT_EQ(N(path), (folder / c.chosen).string()) << c.title;
    }
}

// Every suffix in a candidate must be wanted, and each wanted suffix adds weight by its position.
// With {Dark, Large}, Dark_Large beats Dark, Dark beats Large, and Large beats no suffix. Name and
// suffixes ignore case, but ".skn" must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, SkinFileSelection,
    ::testing::Values(
        SelectionCase{"every wanted suffix wins",
                      {"Main.skn", "Main--Large.skn", "Main--Dark.skn", "Main--Dark_Large.skn"},
                      {"Dark", "Large"},
                      "Main--Dark_Large.skn"},
        SelectionCase{"the first wanted suffix weighs most",
                      {"Main.skn", "Main--Large.skn", "Main--Dark.skn"},
                      {"Dark", "Large"},
                      "Main--Dark.skn"},
        SelectionCase{
            "the second beats none", {"Main.skn", "Main--Large.skn"}, {"Dark", "Large"}, "Main--Large.skn"},
        SelectionCase{"no suffix is the fallback", {"Main.skn"}, {"Dark", "Large"}, "Main.skn"},
        SelectionCase{"an unwanted suffix never qualifies", {"Main--Dark_Blue.skn"}, {"Dark"}, ""},
        SelectionCase{"name and suffixes ignore case", {"main--DARK.skn"}, {"Dark"}, "main--DARK.skn"},
        SelectionCase{"the extension is exact", {"Main.SKN"}, {}, ""},
        SelectionCase{"a longer name is another skin", {"MainDark.skn"}, {}, ""},
        SelectionCase{"no wanted suffixes: the plain file", {"Main--Dark.skn", "Main.skn"}, {}, "Main.skn"},
        SelectionCase{"a repeated suffix adds nothing",
                      {"Main--Dark_Dark.skn", "Main--Dark_Large.skn"},
                      {"Dark", "Large"},
                      "Main--Dark_Large.skn"},
        SelectionCase{"more suffixes than wanted", {"Main--Dark_Large.skn"}, {"Dark"}, ""},
        SelectionCase{"not a skin file name", {"Main--.skn.txt", "--Main.skn"}, {}, ""}));

// Both class folders hold Main--Dark.skn with the same score, and the application copy is
// returned.
TEST_F(SkinProject, ApplicationFolderIsSearchedBeforeTheSharedOne)
{
    Touch(AppClassFolder("Framework.Label"), {"Main--Dark.skn"});
    Touch(SharedClassFolder("Framework.Label"), {"Main--Dark.skn", "Main.skn"});
    WStringArray wanted = List({"Dark"});
    EXPECT_EQ(N(SkinUtils::FindSkinFiles(W("Framework.Label"), W("Main"), wanted)),
              (AppClassFolder("Framework.Label") / "Main--Dark.skn").string());
    // Only the shared folder has the class: its file is found.
    Touch(SharedClassFolder("Framework.Panel"), {"Main.skn"});
    EXPECT_EQ(N(SkinUtils::FindSkinFiles(W("Framework.Panel"), W("Main"), wanted)),
              (SharedClassFolder("Framework.Panel") / "Main.skn").string());
}

// FindSkinFiles changes its argument: empty wanted entries are taken out of the caller's array,
// and "Dark" is kept.
TEST_F(SkinProject, EmptyWantedEntriesAreRemovedFromTheCallersList)
{
    Touch(AppClassFolder("Framework.Label"), {"Main--Dark.skn"});
    WStringArray wanted = List({"", "Dark", ""});
    EXPECT_EQ(NameOf(SkinUtils::FindSkinFiles(W("Framework.Label"), W("Main"), wanted)), "Main--Dark.skn");
    EXPECT_EQ(Items(wanted), std::vector<std::string>{"Dark"});
}

TEST_F(SkinProject, RefusedNamesFindNothing)
{
    Touch(AppClassFolder("Framework.Label"), {"Main.skn", "Ma--in.skn"});
    // Main.skn also sits directly in AppSkins, so "." or "../AppSkins" would find a real file if
    // those class names were followed.
    Touch(mFolder.Path() / "AppSkins", {"Main.skn"});
    WStringArray none;
    // A skin name holding "--" cannot be a skin file's name.
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("Framework.Label"), W("Ma--in"), none).IsEmpty());
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("Framework.Label"), W(""), none).IsEmpty());
    // Class names that would leave the class folders.
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("."), W("Main"), none).IsEmpty());
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W(".."), W("Main"), none).IsEmpty());
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("../AppSkins"), W("Main"), none).IsEmpty());
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("Framework.Label/.."), W("Main"), none).IsEmpty());
    // A backslash in a class name is refused as a separator too.
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("Framework.Label\\x"), W("Main"), none).IsEmpty());
    // A missing class folder.
    EXPECT_TRUE(SkinUtils::FindSkinFiles(W("Framework.Button"), W("Main"), none).IsEmpty());
}

// Only the leading wanted entries get a share of the score. s30 still counts, while s35 is treated
// as unwanted, so its file cannot qualify.
TEST_F(SkinProject, WantedSuffixesBeyondThirtyOneAreIgnored)
{
    WStringArray wanted;
    for (int i = 0; i < 40; ++i)
        wanted.Add(W("s" + std::to_string(i)));
    // s0 is the most important; s35 lies beyond the score's room and is not wanted.
    Touch(AppClassFolder("Framework.Label"), {"Main--s35.skn", "Main--s30.skn"});
    EXPECT_EQ(NameOf(SkinUtils::FindSkinFiles(W("Framework.Label"), W("Main"), wanted)), "Main--s30.skn");
    Touch(AppClassFolder("Framework.Label"), {"Main--s0.skn"});
    EXPECT_EQ(NameOf(SkinUtils::FindSkinFiles(W("Framework.Label"), W("Main"), wanted)), "Main--s0.skn");
    // Unlike empty entries, surplus entries are left in the caller's list.
    EXPECT_EQ(wanted.GetCount(), 40u);
}

struct ParseCase {
    const char* path;
    ZQRESULT result;
    const char* skinName;
    std::vector<std::string> suffixes;
};

class SkinFileNameParsing : public ::testing::TestWithParam<ParseCase> {};

// Both outputs start with stale values, and every case, failed ones included, must overwrite them:
// on E_INVALIDARG the name is empty and the suffix list is empty.
TEST_P(SkinFileNameParsing, SplitsNameAndSuffixes)
{
    const ParseCase& c = GetParam();
    WString skinName = W("stale");
    WStringArray suffixes = List({"stale"});
    EXPECT_EQ(SkinUtils::ParseSkinFileName(W(c.path), skinName, suffixes), c.result) << c.path;
    EXPECT_EQ(N(skinName), c.skinName) << c.path;
    EXPECT_EQ(Items(suffixes), c.suffixes) << c.path;
}

// Suffixes after "--" split at "_", but an underscore that starts a suffix belongs to it, so
// "a__b" gives "a" and "_b". "Main--" gives one empty suffix. Leading folders with either
// separator are ignored, and an empty name, ".SKN" or ".sk" is refused.
INSTANTIATE_TEST_SUITE_P(
    Names, SkinFileNameParsing,
    ::testing::Values(ParseCase{"Main.skn", S_OK, "Main", {}}, ParseCase{"Main--.skn", S_OK, "Main", {""}},
                      ParseCase{"Main--a__b.skn", S_OK, "Main", {"a", "_b"}},
                      ParseCase{"Main--_a.skn", S_OK, "Main", {"_a"}},
                      ParseCase{"Main--Dark_Large.skn", S_OK, "Main", {"Dark", "Large"}},
                      ParseCase{"/p/AppSkins/X/Main--Dark.skn", S_OK, "Main", {"Dark"}},
                      ParseCase{"C:\\p\\Main--Dark.skn", S_OK, "Main", {"Dark"}},
                      ParseCase{"--a.skn", E_INVALIDARG, "", {}}, ParseCase{".skn", E_INVALIDARG, "", {}},
                      ParseCase{"Main.SKN", E_INVALIDARG, "", {}}, ParseCase{"Main.sk", E_INVALIDARG, "", {}},
                      ParseCase{"", E_INVALIDARG, "", {}}));

// Skin lookups over the registered skin descriptors. The identifier's parts are (name, suffix text).

ZQ::RCPtr<ZQ::LSkinDescriptor> RegisteredSkin(const char* name, const char* suffixText)
{
    ZQ::RCPtr<ZQ::LSkinDescriptor> skin;
    ZQ::LSkinDescriptor::Create(skin, W(suffixText), W(name), WString(), WString(), WString());
    return skin;
}

TEST(SkinLookups, SuffixesOfASkinNameAreSortedAndUnique)
{
    auto b = RegisteredSkin("lookupSuffixes", "b");
    auto a = RegisteredSkin("lookupSuffixes", "a");
    auto b2 = RegisteredSkin("lookupSuffixes", "b");
    auto other = RegisteredSkin("lookupSuffixesOther", "c");
    WStringArray suffixes = List({"stale"});
    // Three skins under this name give two distinct suffixes, returned sorted whatever the
    // creation order.
    EXPECT_EQ(SkinUtils::GetSkinSuffixes(W("lookupSuffixes"), suffixes), 2);
    EXPECT_EQ(Items(suffixes), (std::vector<std::string>{"a", "b"}));
    // An unknown name returns 0 and clears the stale entry.
    EXPECT_EQ(SkinUtils::GetSkinSuffixes(W("lookupNobody"), suffixes), 0);
    EXPECT_EQ(suffixes.GetCount(), 0u);
}

// The returned descriptor is a new object that shares the registered identifier and sub-control
// list. Its looks keep their base without overrides, null looks stay null, and an unknown suffix
// or name gives null.
TEST(SkinLookups, SkinDescriptorIsABranchWithoutOverridesSharingTheChildren)
{
    auto colorizer = ZQ::LColorizer::CreateAnonymous(ZQ::ColorF{0.1f, 0.2f, 0.3f, 1.0f});
    auto part = ZQ::LVisualPartDescriptor::CreateAnonymousColorPart(colorizer, ZQ::SizeL{3, 3},
                                                                    ZQ::ResizeType::Tile, 1.0f, {});
    ZQ::DockingInfo all;
    all.flags = 15;
    auto docked = ZQ::LDockedPart::Create(part, all);
    ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> base;
    ZQ::LLookDescriptorBase::CreateAnonymous(base, docked, nullptr, nullptr);
    ZQ::RCPtr<ZQ::LLookDescriptor> overridden(new ZQ::LLookDescriptor(base));
    ZQ::DockingInfo inset = all;
    inset.leftOffset = 2;
    // The registered look's client part override shifts the left offset by 2, so its absence in
    // the returned look can be checked.
    overridden->SetOverrides(ZQ::LDockedPart::Create(part, inset), nullptr, nullptr);

    auto registered = RegisteredSkin("lookupBranch", "Dark");
    auto looks = ZQ::LSkinDescriptor::LookList::Create();
    looks->AddItem(overridden);
    // A null look entry, expected to stay null in the returned descriptor.
    looks->AddItem(ZQ::RCPtr<ZQ::LLookDescriptor>());
    registered->SetLookList(looks);

    ZQ::RCPtr<ZQ::LSkinDescriptor> branch = SkinUtils::GetSkinDescriptor(W("lookupBranch"), W("Dark"));
    ASSERT_TRUE(branch);
    EXPECT_NE(branch.Get(), registered.Get());
    EXPECT_EQ(branch->GetSkinIdentifier().Get(), registered->GetSkinIdentifier().Get());
    ASSERT_EQ(branch->GetLookCount(), 2u);
    EXPECT_EQ(branch->GetLookList()->GetAt(0)->GetBase().Get(), base.Get());
    EXPECT_FALSE(branch->GetLookList()->GetAt(0)->GetClientPartOverride());
    EXPECT_FALSE(branch->GetLookList()->GetAt(1));
    EXPECT_TRUE(registered->GetLookList()->GetAt(0)->GetClientPartOverride());

    ZQ::RCPtr<ZQ::LControlDescriptor> child;
    ZQ::LControlDescriptor::Create(child, W("Framework.Label"), W("child"), nullptr);
    // Adding a child through the returned descriptor shows up in the registered one, so the
    // sub-control list is shared.
    branch->GetSubControlList()->AddItem(child);
    EXPECT_EQ(registered->GetSubControlCount(), 1u);

    EXPECT_FALSE(SkinUtils::GetSkinDescriptor(W("lookupBranch"), W("Light")));
    EXPECT_FALSE(SkinUtils::GetSkinDescriptor(W("lookupNobody"), W("")));
}

// Different splits of the same characters compare equal, a change of letter case does not, and
// comparing with a null pointer gives false.
TEST(SkinLookups, IdentifiersCompareByIdentityText)
{
    ZQ::RCPtr<ZQ::LSkinIdentifier> first(new ZQ::LSkinIdentifier(W("a:b"), W("c")));
    ZQ::RCPtr<ZQ::LSkinIdentifier> second(new ZQ::LSkinIdentifier(W("a"), W("b:c")));
    ZQ::RCPtr<ZQ::LSkinIdentifier> third(new ZQ::LSkinIdentifier(W("a"), W("B:c")));
    EXPECT_TRUE(*first == second);
    EXPECT_FALSE(*first == third);
    EXPECT_FALSE(*first == ZQ::ConstRCPtr<ZQ::LSkinIdentifier>());
}

}  // namespace
