// App skins and the application descriptor: names, look-ups, string-table collection, path resolution, comparison.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinModelFixtures.h"

namespace {

using namespace SkinModelFixtures;
using ZQ::AppSkinName;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::LAppSkin;
using ZQ::LControlDescriptor;
using ZQ::RCPtr;
using ZQ::WString;

// Class and skin name of the top-level control that the tests build. A sub-control's identity
// takes its owner's class and skin as its first two parts.
constexpr const char16_t* kMain = u"FirmwareUpdater.MainControl";
constexpr const char16_t* kMainSkin = u"Tarvex.MasterBackground";

// Each test must release every descriptor it makes. TearDown compares the registry counts against
// those taken when the fixture was built.
class ApplicationDescriptorTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The source is cleared before the counts are compared, so an application that the source
        // still holds is not counted.
        ZQ::SetApplicationDescriptorSource({});
        EXPECT_EQ(RegistryCounts(), mBefore);
    }

    // Taken during fixture construction, before the test body runs.
    const RegistryCounts mBefore;
};

// The text form is the base name, then "--" and the suffixes joined by "_". For example, Skin1
// with Dark and Large gives "Skin1--Dark_Large". A default name gives the empty string.
TEST_F(ApplicationDescriptorTest, AppSkinNameTextForm)
{
    EXPECT_EQ(Utf8(SkinName(u"Skin1").ToString()), "Skin1");
    EXPECT_EQ(Utf8(SkinName(u"Skin1", {u"Dark"}).ToString()), "Skin1--Dark");
    EXPECT_EQ(Utf8(SkinName(u"Skin1", {u"Dark", u"Large"}).ToString()), "Skin1--Dark_Large");
    EXPECT_EQ(Utf8(AppSkinName().ToString()), "");
}

// A fresh application has exactly one locale, 9, which is also its current LCID, and no app skins.
TEST_F(ApplicationDescriptorTest, NewDescriptorOffersEnglishOnly)
{
    const auto application = MakeApplication(u"Vonek ORBEL Firmware Updater", {});
    EXPECT_EQ(Utf8(application->GetName()), "Vonek ORBEL Firmware Updater");
    ASSERT_EQ(application->GetLocales().GetCount(), 1u);
    EXPECT_EQ(application->GetLocales().GetAt(0), 9u);
    EXPECT_EQ(application->GetCurrentLcid(), 9u);
    EXPECT_EQ(application->GetAppSkins().GetCount(), 0u);
}

// Building an app skin binds each top-level descriptor to it. The identity becomes ":<skin
// text>:<name>" with an empty class part. The skin descriptor's owner identifier is the same
// object as that identity.
TEST_F(ApplicationDescriptorTest, CreateBindsTheTopLevelDescriptors)
{
    // Built from strings with an empty skin name, so it has no identity and no control name.
    const RCPtr<LControlDescriptor> unnamed(
        new LControlDescriptor(WString(u"Framework.ToolTip"), WString(), WString(), WString()));
    const auto main = TopLevel(kMain, u"mainControl", u"Elsewhere", kMainSkin);
    const auto skin = MakeAppSkin(SkinName(u"Skin1", {u"Dark"}), {main, unnamed});
    // The app skin's ToString gives only the base name, while the identity below carries the full
    // text with its suffix.
    EXPECT_EQ(Utf8(skin->ToString()), "Skin1");
    EXPECT_EQ(Utf8(main->GetIdentifier()->ToString()), ":Skin1--Dark:mainControl");
    EXPECT_EQ(main->GetSkinDescriptor()->GetOwnerIdentifier().Get(), main->GetIdentifier().Get());
    EXPECT_TRUE(unnamed->GetIdentifier().IsNull());
    // The empty name matches the unnamed descriptor. Where every control is named, the empty name
    // finds nothing.
    EXPECT_EQ(skin->FindControlIndex(WString()), 1);

    // Binding to a null app skin leaves the identity from the earlier binding in place.
    main->BindToAppSkin(ConstRCPtr<LAppSkin>());
    EXPECT_EQ(Utf8(main->GetIdentifier()->ToString()), ":Skin1--Dark:mainControl");
}

// Names are compared exactly, with case. The search runs from the last control, so the two "twin"
// entries give index 3, not 2.
TEST_F(ApplicationDescriptorTest, FindControlIndexIsExactFromTheLast)
{
    const auto skin = MakeAppSkin(SkinName(u"Skin1"),
                                  {TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin),
                                   TopLevel(u"Framework.ToolTip", u"toolTip", u"Skin1", u"T"),
                                   TopLevel(u"Framework.Dialog", u"twin", u"Skin1", u"D"),
                                   TopLevel(u"Framework.Dialog", u"twin", u"Skin1", u"D")});
    EXPECT_EQ(skin->FindControlIndex(WString(u"mainControl")), 0);
    EXPECT_EQ(skin->FindControlIndex(WString(u"toolTip")), 1);
    EXPECT_EQ(skin->FindControlIndex(WString(u"MainControl")), -1);
    EXPECT_EQ(skin->FindControlIndex(WString(u"twin")), 3);
    EXPECT_EQ(skin->FindControlIndex(WString()), -1);
}

// Base names and suffixes compare without case. Suffixes must match in count and order: "b","a"
// and "a" alone both miss "a","b". Of two equal matches, the later app skin is returned.
TEST_F(ApplicationDescriptorTest, FindAppSkinTable)
{
    const auto plain = MakeAppSkin(SkinName(u"Skin1"), {});
    const auto dark = MakeAppSkin(SkinName(u"Skin1", {u"Dark"}), {});
    const auto pair = MakeAppSkin(SkinName(u"Skin1", {u"a", u"b"}), {});
    const auto other = MakeAppSkin(SkinName(u"Other"), {});
    const auto plainTwin = MakeAppSkin(SkinName(u"skin1"), {});
    const auto application = MakeApplication(u"App", {plain, dark, pair, other, plainTwin});
    struct Case {
        AppSkinName wanted;
        const LAppSkin* found;
    };
    // "wanted" is the name looked up. "found" is the app skin expected back, or null for a miss.
    const Case cases[] = {
        {SkinName(u"SKIN1"), plainTwin.Get()},  // case ignored, the later twin wins
        {SkinName(u"Skin1", {u"DARK"}), dark.Get()},
        {SkinName(u"Skin1", {u"A", u"B"}), pair.Get()},
        {SkinName(u"Skin1", {u"b", u"a"}), nullptr},
        {SkinName(u"Skin1", {u"a"}), nullptr},
        {SkinName(u"Skin1", {u"Dark", u"x"}), nullptr},
        {SkinName(u"OTHER"), other.Get()},
        {SkinName(u"Skin2"), nullptr},
    };
    for (const Case& c : cases) {
        // The result is a reference, so a miss can be checked for identity with the shared null
        // object.
        const ConstRCPtr<LAppSkin>& found = application->FindAppSkin(c.wanted);
        EXPECT_EQ(found.Get(), c.found) << Utf8(c.wanted.ToString());
        // On a miss, the returned reference must point at the one shared null. A reference to a
        // temporary would have another address.
        if (!c.found) {
            EXPECT_EQ(&found, &ZQ::NullRCPtr<LAppSkin>()) << "the shared null";
        }
    }
}

// Skin1 (table) with mainControl (table) holding buttonExit (table), panel > label (table), and a
// later twin of buttonExit (table); toolTip (table). Skin2 named Skin1 too, with its own table.
struct Tree {
    // Held by the first Skin1 app skin and collected under the key (empty class, "Skin1").
    RCPtr<ZQ::LStringTable> skinTable = TextTable({{u"SELECT_FIRMWARE_FILE_DIALOG_TITLE", u"Select"}});
    RCPtr<ZQ::LStringTable> mainTable = TextTable({{u"EXIT_APPLICATION_DIALOG_TITLE", u"Exit"}});
    RCPtr<ZQ::LStringTable> exitTable = TextTable({{u"BUTTON_TEXT", u"Exit"}});
    // buttonExit and its twin share one collection key. The earlier exitTable keeps that key, so
    // this table is passed over.
    RCPtr<ZQ::LStringTable> twinTable = TextTable({{u"TWIN_ONLY", u"never collected"}});
    // BUTTON_TEXT also occurs in exitTable. GetAllStringIDs must still report it only once.
    RCPtr<ZQ::LStringTable> labelTable = TextTable({{u"LABEL_TEXT", u"Label"}, {u"BUTTON_TEXT", u"dup"}});
    RCPtr<ZQ::LStringTable> tipTable = TextTable({{u"TIP", u"Tip"}});
    // The second Skin1 app skin has the same key as the first, so this table loses to skinTable.
    RCPtr<ZQ::LStringTable> secondSkinTable = TextTable({{u"SECOND_SKIN_ONLY", u"never collected"}});
    RCPtr<LControlDescriptor> main = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    // AddSub takes owner, class, name and layout order. The twin's order 2 places it after panel
    // in main's list.
    RCPtr<LControlDescriptor> exit = AddSub(main, u"Framework.Button", u"buttonExit", 0);
    // Panel's skin name becomes the skin part of label's identity, and its class becomes the class
    // part.
    RCPtr<LControlDescriptor> panel = AddSub(main, u"Framework.Panel", u"panel", 1, u"Tarvex.Panel");
    RCPtr<LControlDescriptor> label = AddSub(panel, u"Framework.Label", u"label", 0);
    RCPtr<LControlDescriptor> exitTwin = AddSub(main, u"Framework.Button", u"buttonExit", 2);
    RCPtr<LControlDescriptor> tip = TopLevel(u"Framework.ToolTip", u"toolTip", u"Skin1", u"Tarvex.Tip");
    RCPtr<LApplicationDescriptor> application;

    Tree()
    {
        main->SetStringTable(mainTable);
        exit->SetStringTable(exitTable);
        exitTwin->SetStringTable(twinTable);
        label->SetStringTable(labelTable);
        tip->SetStringTable(tipTable);
        // Both app skins are named Skin1. The second has no controls, which ResolvePath depends on
        // below.
        application = MakeApplication(u"App", {MakeAppSkin(SkinName(u"Skin1"), {main, tip}, skinTable),
                                               MakeAppSkin(SkinName(u"Skin1"), {}, secondSkinTable)});
    }
};

// Keys are (identity class part, name). Skins and top-level descriptors have an empty class part.
// Sub-controls are keyed by their owner's class. When two tables share a key, the first one met is
// kept.
TEST_F(ApplicationDescriptorTest, CollectStringTablesFirstKeyWins)
{
    const Tree tree;
    LApplicationDescriptor::StringTableMap tables;
    // The stale entry is absent from the result, which shows that the map is emptied before
    // collecting.
    tables[ZQ::StringTableKey(WString(u"stale"), WString(u"key"))] = tree.tipTable;
    tree.application->CollectStringTables(tables);
    std::vector<std::pair<std::string, const ZQ::LStringTable*>> got;
    for (const auto& [key, table] : tables)
        got.emplace_back(Utf8(key.first) + "|" + Utf8(key.second), table.Get());
    // The map iterates in key order, so the empty class parts come first.
    const std::vector<std::pair<std::string, const ZQ::LStringTable*>> expected{
        {"|Skin1", tree.skinTable.Get()},
        {"|mainControl", tree.mainTable.Get()},
        {"|toolTip", tree.tipTable.Get()},
        {"FirmwareUpdater.MainControl|buttonExit", tree.exitTable.Get()},
        {"Framework.Panel|label", tree.labelTable.Get()},
    };
    EXPECT_EQ(got, expected);
}

// The stale id is dropped and BUTTON_TEXT appears once. The ids are sorted by code unit. Ids found
// only in tables the first-key rule passes over do not appear.
TEST_F(ApplicationDescriptorTest, AllStringIdsOnceInCodeUnitOrder)
{
    const Tree tree;
    LApplicationDescriptor::StringIdSet ids{WString(u"stale")};
    tree.application->GetAllStringIDs(ids);
    std::vector<std::string> got;
    for (const WString& id : ids)
        got.push_back(Utf8(id));
    EXPECT_EQ(got, (std::vector<std::string>{"BUTTON_TEXT", "EXIT_APPLICATION_DIALOG_TITLE", "LABEL_TEXT",
                                             "SELECT_FIRMWARE_FILE_DIALOG_TITLE", "TIP"}));
}

// A path is the app skin text, then a top-level control name, then sub-control names. Even on
// failure, the chain holds the descriptors matched before the failing step.
TEST_F(ApplicationDescriptorTest, ResolvePathCodesWithThePartialChain)
{
    const Tree tree;
    ZQ::RCPtrArray<LControlDescriptor, 1, 0> chain;
    auto resolve = [&chain](std::initializer_list<const char16_t*> names) {
        ZQ::WStringArray path;
        for (const char16_t* name : names)
            (void)path.Add(WString(name));
        (void)chain.AsArray().AddItem(RCPtr<LControlDescriptor>());  // cleared by every call
        return LApplicationDescriptor::ResolvePath(path, chain.AsArray());
    };
    auto names = [&chain] {
        std::vector<std::string> out;
        for (uint32_t i = 0; i < chain.GetCount(); ++i)
            out.push_back(Utf8(chain.GetAt(i)->GetControlName()));
        return out;
    };

    // No descriptor source is set yet, so nothing can resolve.
    EXPECT_EQ(resolve({u"Skin1", u"mainControl"}), E_FAIL);  // no descriptor yet
    EXPECT_EQ(chain.GetCount(), 0u);

    // From here on, the tree's application is the source that ResolvePath searches.
    const SourceScope source(tree.application);
    // A path with only a skin name is rejected as invalid, and nothing is put in the chain.
    EXPECT_EQ(resolve({u"Skin1"}), E_INVALIDARG);
    EXPECT_EQ(chain.GetCount(), 0u);
    EXPECT_EQ(resolve({u"skin1", u"mainControl"}), E_FAIL);  // the text form compares exactly
    EXPECT_EQ(resolve({u"Skin1", u"nothing"}), E_FAIL);
    EXPECT_EQ(chain.GetCount(), 0u);
    // The later "Skin1" has no controls: app skins are searched from the last.
    EXPECT_EQ(resolve({u"Skin1", u"mainControl", u"panel", u"label"}), E_FAIL);

    // An application holding only the first Skin1, so that the search reaches its controls.
    const auto firstOnly = MakeApplication(u"App", {tree.application->GetAppSkins().GetAt(0)});
    const SourceScope replaced(firstOnly);
    // mainControl matched before "nothing" failed, so it stays in the chain.
    EXPECT_EQ(resolve({u"Skin1", u"mainControl", u"nothing"}), E_FAIL);
    EXPECT_EQ(names(), (std::vector<std::string>{"mainControl"}));
    EXPECT_EQ(resolve({u"Skin1", u"mainControl", u"panel", u"nothing"}), E_FAIL);
    EXPECT_EQ(names(), (std::vector<std::string>{"mainControl", "panel"}));
    EXPECT_EQ(resolve({u"Skin1", u"mainControl", u"panel", u"label"}), S_OK);
    EXPECT_EQ(names(), (std::vector<std::string>{"mainControl", "panel", "label"}));
    EXPECT_EQ(chain.GetAt(2).Get(), tree.label.Get());
    // Of the two sub-controls named buttonExit, the later one, exitTwin, is resolved.
    EXPECT_EQ(resolve({u"Skin1", u"mainControl", u"buttonExit"}), S_OK);
    EXPECT_EQ(chain.GetAt(1).Get(), tree.exitTwin.Get());
}

// The application name compares with case. Locales compare as a set. Skin names compare without
// case but suffix counts must match. Fonts and string tables compare by content. Top-level
// descriptors compare by object.
TEST_F(ApplicationDescriptorTest, IsEqualTable)
{
    const Tree tree;
    const auto font = [](const char16_t* family) {
        RCPtr<ZQ::LFontDescriptor> f;
        ZQ::LFontDescriptor::Create(f);
        f->SetFamily(WString(family));
        return f;
    };
    const auto mainTableCopy = TextTable({{u"EXIT_APPLICATION_DIALOG_TITLE", u"Exit"}});
    RCPtr<LControlDescriptor> otherMain;
    // An empty name gives a derived copy that IsEqual finds equal to main but that is a separate
    // object.
    tree.main->CreateDerived(otherMain, WString());
    // Builds a one-skin application whose locale list holds exactly the given LCIDs.
    auto app = [&](const char16_t* name, std::initializer_list<uint32_t> locales, const AppSkinName& skinName,
                   const ConstRCPtr<ZQ::LFontDescriptor>& skinFont, const ConstRCPtr<ZQ::LStringTable>& table,
                   const RCPtr<LControlDescriptor>& top) {
        const auto application = MakeApplication(name, {MakeAppSkin(skinName, {top}, table, skinFont)});
        (void)application->GetLocales().Clear();
        for (uint32_t lcid : locales)
            (void)application->GetLocales().AddItem(lcid);
        return application;
    };
    const auto reference = app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable,
                               tree.main);
    struct Case {
        const char* name;
        RCPtr<LApplicationDescriptor> other;
        bool equal;
    };
    const Case cases[] = {
        {"same content",
         app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, tree.main), true},
        {"skin name and suffix case ignored",
         app(u"App", {9, 7}, SkinName(u"SKIN1", {u"dark"}), font(u"Arial"), tree.mainTable, tree.main), true},
        {"locale order free",
         app(u"App", {7, 9}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, tree.main), true},
        {"equal but distinct string tables",
         app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), mainTableCopy, tree.main), true},
        {"name case matters",
         app(u"APP", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, tree.main),
         false},
        {"other locale",
         app(u"App", {9, 12}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, tree.main),
         false},
        {"one locale more",
         app(u"App", {9, 7, 12}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, tree.main),
         false},
        {"suffix count", app(u"App", {9, 7}, SkinName(u"Skin1"), font(u"Arial"), tree.mainTable, tree.main),
         false},
        {"other font",
         app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial Black"), tree.mainTable, tree.main),
         false},
        {"missing font", app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), {}, tree.mainTable, tree.main),
         false},
        {"missing table", app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), {}, tree.main),
         false},
        {"equal but distinct top-level descriptors",
         app(u"App", {9, 7}, SkinName(u"Skin1", {u"Dark"}), font(u"Arial"), tree.mainTable, otherMain),
         false},
    };
    for (const Case& c : cases) {
        // Each pair is checked both ways, so a result that held in one direction only would be
        // caught.
        EXPECT_EQ(reference->IsEqual(*c.other), c.equal) << c.name;
        EXPECT_EQ(c.other->IsEqual(*reference), c.equal) << c.name << " (reversed)";
    }
    // Because the copy is content-equal, the "distinct top-level descriptors" case can only fail
    // on object identity.
    ASSERT_TRUE(otherMain->IsEqual(tree.main));

    // Missing fonts and tables on both sides are equal.
    const auto bare = app(u"App", {9}, SkinName(u"Skin1"), {}, {}, tree.main);
    // Two applications with neither font nor table compare equal.
    EXPECT_TRUE(bare->IsEqual(*app(u"App", {9}, SkinName(u"Skin1"), {}, {}, tree.main)));
}

// The owner is found from the sub-control's identity class and skin parts. For label, those belong
// to panel, so sub-controls are searched too, not only top-level ones.
TEST_F(ApplicationDescriptorTest, FindInApplicationFindsTheOwner)
{
    const Tree tree;
    // A descriptor of the owner's class without a skin descriptor is passed over.
    const RCPtr<LControlDescriptor> skinless(
        new LControlDescriptor(WString(kMain), WString(u"skinless"), WString(), WString(u"Skin0")));
    const auto application = MakeApplication(
        u"App", {MakeAppSkin(SkinName(u"Skin0"), {skinless}), tree.application->GetAppSkins().GetAt(0)});
    RCPtr<LControlDescriptor> found;
    // Without a source, the result is null.
    tree.label->FindInApplication(found);
    EXPECT_TRUE(found.IsNull());  // no source

    const SourceScope source(application);
    tree.exit->FindInApplication(found);
    // exit's identity names FirmwareUpdater.MainControl in Tarvex.MasterBackground, which matches
    // main. skinless has that class but no skin, so it is skipped.
    EXPECT_EQ(found.Get(), tree.main.Get());
    tree.label->FindInApplication(found);
    EXPECT_EQ(found.Get(), tree.panel.Get());
    tree.main->FindInApplication(found);  // a top-level identity has no class part
    EXPECT_TRUE(found.IsNull());
}

// FindAppSkin matches the identity's skin part against app skin text and returns the first match.
// FindCurrent returns the descriptor with the same identity that the application holds now,
// preferring later twins.
TEST_F(ApplicationDescriptorTest, FindCurrentAndFindAppSkin)
{
    const Tree tree;
    const auto mainTwin = TopLevel(kMain, u"mainControl", u"Skin1", kMainSkin);
    (void)tree.application->GetAppSkins().GetAt(0)->GetControls().AsArray().AddItem(mainTwin);
    RCPtr<LControlDescriptor> current;
    ConstRCPtr<LAppSkin> appSkin;
    // Without a source, no app skin is found.
    tree.main->FindAppSkin(appSkin);
    EXPECT_TRUE(appSkin.IsNull());

    const SourceScope source(tree.application);
    tree.main->FindAppSkin(appSkin);
    // Both app skins read "Skin1". The first is returned here, unlike the application's
    // FindAppSkin, which returns the later one.
    EXPECT_EQ(appSkin.Get(), tree.application->GetAppSkins().GetAt(0).Get());  // the first of that text
    tree.exit->FindAppSkin(appSkin);
    // A sub-control's identity skin part is its owner's skin, not an app skin, so nothing is
    // found.
    EXPECT_TRUE(appSkin.IsNull());

    LControlDescriptor::FindCurrent(current, tree.exit);
    // exit and exitTwin share an identity, and the later one is current.
    EXPECT_EQ(current.Get(), tree.exitTwin.Get());
    LControlDescriptor::FindCurrent(current, tree.label);
    EXPECT_EQ(current.Get(), tree.label.Get());
    LControlDescriptor::FindCurrent(current, tree.main);
    // The appended twin comes after main in the same app skin, so it is the current one.
    EXPECT_EQ(current.Get(), mainTwin.Get());
    const RCPtr<LControlDescriptor> stray(new LControlDescriptor(
        WString(u"Framework.Label"), WString(u"stray"), WString(u"Nobody"), WString(u"None")));
    LControlDescriptor::FindCurrent(current, stray);
    // An identity that no app skin holds gives null.
    EXPECT_TRUE(current.IsNull());
}

}  // namespace
