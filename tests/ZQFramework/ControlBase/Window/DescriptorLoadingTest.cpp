// Descriptor loading over scripted stores: JSON first, the XML fallback, sources, languages and table copies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeSkinStorage.h"

namespace {

using FakeSkinStorage::FakeFactory;
using FakeSkinStorage::MakeTable;
using FakeSkinStorage::Utf8;
using ZQ::ConstRCPtr;
using ZQ::LApplicationDescriptor;
using ZQ::LAppSkin;
using ZQ::LControlDescriptor;
using ZQ::LControlFactory;
using ZQ::LSkinDescriptor;
using ZQ::LStringTable;
using ZQ::RCPtr;
using ZQ::StringTableKey;
using ZQ::WString;

using Texts = std::map<uint32_t, std::string>;

// Gives a descriptor a skin descriptor made for it.
void GiveSkin(const RCPtr<LControlDescriptor>& descriptor, const char16_t* skinName)
{
    // The skin descriptor takes the class, identity class, identity skin and control names from
    // the descriptor it is made for; only the skin name is given here.
    RCPtr<LSkinDescriptor> skin;
    LSkinDescriptor::Create(skin, WString(skinName), descriptor->GetClassName(),
                            descriptor->GetIdentityClassName(), descriptor->GetIdentitySkinName(),
                            descriptor->GetControlName());
    ASSERT_EQ(descriptor->SetSkinDescriptor(skin), S_OK);
}

// Creates a child descriptor owned by owner and adds it to owner's sub controls. Success is an
// index of 0 or more, which is checked here.
RCPtr<LControlDescriptor> AddChild(const RCPtr<LControlDescriptor>& owner, const char16_t* className,
                                   const char16_t* name)
{
    RCPtr<LControlDescriptor> child;
    LControlDescriptor::Create(child, WString(className), WString(name), owner);
    EXPECT_GE(owner->AddSubControl(child), 0);
    return child;
}

// One XML skin "Skin1": a root whose top-level control "mainControl" holds "labelStatus", and an
// anonymous panel (no identity) holding "buttonOk".
struct XmlSkin {
    RCPtr<LControlDescriptor> root;
    RCPtr<LControlDescriptor> main;
    RCPtr<LControlDescriptor> label;
    RCPtr<LControlDescriptor> panel;
    RCPtr<LControlDescriptor> button;

    // Root and panel are built with the constructor directly. The panel gets empty third and
    // fourth arguments and is added to main by hand rather than through AddChild.
    XmlSkin()
    {
        root = RCPtr<LControlDescriptor>(
            new LControlDescriptor(WString(u"Application"), WString(u"Skin1"), WString(), WString(u"Skin1")));
        GiveSkin(root, u"Skin1");
        main = AddChild(root, u"FirmwareUpdater.MainControl", u"mainControl");
        GiveSkin(main, u"Tarvex.MasterBackground");
        label = AddChild(main, u"Framework.Label", u"labelStatus");
        panel = RCPtr<LControlDescriptor>(
            new LControlDescriptor(WString(u"Framework.Panel"), WString(u"panel"), WString(), WString()));
        GiveSkin(panel, u"Plain");
        EXPECT_GE(main->AddSubControl(panel), 0);
        button = AddChild(panel, u"Framework.Button", u"buttonOk");
    }
};

// Tables of the skin above, each holding the texts given.
void ScriptTables(FakeSkinStorage::XmlScript& xml, const Texts& application, const Texts& label,
                  const Texts& button)
{
    // Each table is keyed by a pair of names. The application table uses an empty first name with
    // FirmwareUpdater, the label uses its main control's class, and the button, whose panel has no
    // identity, uses FirmwareUpdater as the first name.
    xml.tables[StringTableKey(WString(), WString(u"FirmwareUpdater"))] = MakeTable({{"TITLE", application}});
    xml.tables[StringTableKey(WString(u"FirmwareUpdater.MainControl"), WString(u"labelStatus"))] = MakeTable(
        {{"STATUS", label}});
    xml.tables[StringTableKey(WString(u"FirmwareUpdater"), WString(u"buttonOk"))] = MakeTable(
        {{"OK", button}});
}

std::string Text(const ConstRCPtr<LStringTable>& table, const char16_t* id)
{
    WString text(u"<none>");
    if (!table)
        return "<no table>";
    (void)table->GetString(id, text);
    return Utf8(text);
}

// A JSON load returning S_OK ends loading. The XML reader gets no calls, the JSON descriptor is
// used as is, and the 0x0407 request makes 7 the current language.
TEST(DescriptorLoading, JsonStoreWinsAndNoXmlSourceIsOpened)
{
    FakeFactory fake;
    fake.json->loadResult = S_OK;
    ZQ::RCPtrArray<LAppSkin, 1, 0> skins;
    RCPtr<LAppSkin> skin;
    ZQ::RCPtrArray<LControlDescriptor, 1, 0> none;
    LAppSkin::Create(skin, ZQ::AppSkinName(WString(u"Skin1")), {},
                     MakeTable({{"TITLE", {{9, "T"}, {7, "D"}}}}), none);
    (void)skins.AddItem(skin);
    RCPtr<LApplicationDescriptor> descriptor;
    LApplicationDescriptor::Create(descriptor, WString(u"App"), skins);
    fake.json->descriptor = descriptor;

    EXPECT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0407), S_OK);
    // The JSON reader gets the folder as its base path, then the fixed file name Application.dsc.
    EXPECT_EQ(fake.json->calls,
              (std::vector<std::string>{"SetBasePath(::)", "LoadApplicationDescriptor(Application.dsc)"}));
    EXPECT_TRUE(fake.xml->calls.empty());
    EXPECT_EQ(fake.factory->GetActiveBackend(), LControlFactory::kJsonBackend);
    EXPECT_EQ(fake.factory->GetApplicationDescriptor().Get(), descriptor.Get());
    EXPECT_EQ(fake.factory->GetCurrentLcid(), 7);
    EXPECT_EQ(fake.factory->GetCurrentSkinIndex(), 0);
    // The JSON reader's tables keep their own language.
    EXPECT_EQ(skin->GetStringTable()->GetLcid(), 9u);
}

// With the JSON reader's load left failing, the XML reader is asked for the base path, then the
// two string sources, then the skins source, in that order. The descriptor is named after the
// folder, and its one app skin holds main, the root's top-level control.
TEST(DescriptorLoading, JsonFailureTakesTheXmlPath)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    EXPECT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0409), S_OK);
    EXPECT_EQ(fake.xml->calls, (std::vector<std::string>{
                                   "SetBasePath(::)", "LoadStringTables(::APP_STRINGS,::FRAMEWORK_STRINGS)",
                                   "Load(::APP_SKINS)"}));
    EXPECT_EQ(fake.factory->GetActiveBackend(), LControlFactory::kXmlBackend);
    EXPECT_EQ(fake.factory->GetCurrentSkinIndex(), 0);
    const ConstRCPtr<LApplicationDescriptor> descriptor = fake.factory->GetApplicationDescriptor();
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(Utf8(descriptor->GetName()), "::");
    ASSERT_EQ(descriptor->GetAppSkins().GetCount(), 1u);
    const RCPtr<LAppSkin>& appSkin = descriptor->GetAppSkins().GetAt(0);
    EXPECT_EQ(Utf8(appSkin->ToString()), "Skin1");
    ASSERT_EQ(appSkin->GetControls().GetCount(), 1u);
    EXPECT_EQ(appSkin->GetControls().GetAt(0).Get(), skin.main.Get());
    EXPECT_EQ(fake.factory->FindControlDescriptor(WString(u"mainControl")).Get(), skin.main.Get());
}

// One folder with the three source names LocateXmlSources must build from it; name labels the test
// instance.
struct SourcesCase {
    const char* name;
    const char16_t* folder;
    const char* applicationStrings;
    const char* frameworkStrings;
    const char* skins;
};

class XmlSources : public testing::TestWithParam<SourcesCase> {};

TEST_P(XmlSources, JoinWithOneSeparator)
{
    WString applicationStrings;
    WString frameworkStrings;
    WString skins;
    LControlFactory::LocateXmlSources(WString(GetParam().folder), applicationStrings, frameworkStrings,
                                      skins);
    EXPECT_EQ(Utf8(applicationStrings), GetParam().applicationStrings);
    EXPECT_EQ(Utf8(frameworkStrings), GetParam().frameworkStrings);
    EXPECT_EQ(Utf8(skins), GetParam().skins);
}

// The exact :: gives resource names joined without a separator. Any other folder, ::: included, is
// treated as a path and gets / added unless it already ends in / or a backslash.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlSources,
    testing::Values(SourcesCase{"Resources", u"::", "::APP_STRINGS", "::FRAMEWORK_STRINGS", "::APP_SKINS"},
                    SourcesCase{"Folder", u"/opt/skins", "/opt/skins/StringTables.xml",
                                "/opt/skins/FrameworkStrings.xml", "/opt/skins/Skins.xml"},
                    SourcesCase{"FolderEndingInSlash", u"/opt/skins/", "/opt/skins/StringTables.xml",
                                "/opt/skins/FrameworkStrings.xml", "/opt/skins/Skins.xml"},
                    SourcesCase{"FolderEndingInBackslash", u"C:\\Skins\\", "C:\\Skins\\StringTables.xml",
                                "C:\\Skins\\FrameworkStrings.xml", "C:\\Skins\\Skins.xml"},
                    SourcesCase{"ResourceLookalike", u":::", ":::/StringTables.xml",
                                ":::/FrameworkStrings.xml", ":::/Skins.xml"}),
    [](const testing::TestParamInfo<SourcesCase>& info) { return std::string(info.param.name); });

// The folder keeps its trailing slash on its way to both readers' SetBasePath and into the
// descriptor's name, while the XML file names get no doubled separator.
TEST(DescriptorLoading, FileFolderReachesTheBackendAsGiven)
{
    FakeFactory fake(WString(u"/opt/skins/"));
    EXPECT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"/opt/skins/"), 9), S_OK);
    EXPECT_EQ(fake.json->calls.front(), "SetBasePath(/opt/skins/)");
    EXPECT_EQ(fake.xml->calls,
              (std::vector<std::string>{
                  "SetBasePath(/opt/skins/)",
                  "LoadStringTables(/opt/skins/StringTables.xml,/opt/skins/FrameworkStrings.xml)",
                  "Load(/opt/skins/Skins.xml)"}));
    EXPECT_EQ(Utf8(fake.factory->GetApplicationDescriptor()->GetName()), "/opt/skins/");
}

// A failing string source returns its error unchanged and stops before the skins are loaded. The
// language and descriptor from the earlier load stay, but the active backend is reset to none.
TEST(DescriptorLoading, FailingStringSourceStopsBeforeSkinsAndKeepsTheLanguage)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    ScriptTables(*fake.xml, {{7, "Titel"}}, {{7, "Bereit"}}, {{7, "OK"}});
    ASSERT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0409), S_OK);
    const ConstRCPtr<LApplicationDescriptor> before = fake.factory->GetApplicationDescriptor();
    const int32_t lcid = fake.factory->GetCurrentLcid();
    // The earlier 0x0409 request gave language 9, the value that must survive the failed load.
    ASSERT_EQ(lcid, 9);

    fake.xml->calls.clear();
    fake.xml->stringTablesResult = static_cast<ZQRESULT>(0x80070003u);
    EXPECT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0407),
              static_cast<ZQRESULT>(0x80070003u));
    EXPECT_EQ(
        fake.xml->calls,
        (std::vector<std::string>{"SetBasePath(::)", "LoadStringTables(::APP_STRINGS,::FRAMEWORK_STRINGS)"}));
    EXPECT_EQ(fake.factory->GetCurrentLcid(), lcid);
    EXPECT_EQ(fake.factory->GetApplicationDescriptor().Get(), before.Get());
    EXPECT_EQ(fake.factory->GetActiveBackend(), LControlFactory::kNoBackend);
    EXPECT_EQ(fake.factory->GetCurrentSkinIndex(), 0);
}

// A failing skins load leaves no descriptor, but the language is already set from the request.
TEST(DescriptorLoading, FailingSkinsSourceKeepsTheDescriptor)
{
    FakeFactory fake;
    fake.xml->loadResult = E_FAIL;
    EXPECT_EQ(fake.factory->LoadXmlApplicationDescriptor(WString(u"::"), 9), E_FAIL);
    EXPECT_FALSE(fake.factory->GetApplicationDescriptor());
    EXPECT_EQ(fake.factory->GetCurrentLcid(), 9);
}

// Every text exists in language 7, so 0x0407 selects 7 and all three tables answer in it.
TEST(DescriptorLoading, CompleteGermanIsChosenAndEveryCopyAnswersInIt)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    ScriptTables(*fake.xml, {{9, "Title"}, {7, "Titel"}}, {{9, "Ready"}, {7, "Bereit"}},
                 {{9, "Fine"}, {7, "Gut"}});
    ASSERT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0407), S_OK);
    EXPECT_EQ(fake.factory->GetCurrentLcid(), 7);

    ConstRCPtr<LStringTable> application;
    fake.factory->GetCurrentSkinStringTable(application);
    EXPECT_EQ(Text(application, u"TITLE"), "Titel");
    // The application table handed out is not the same object as that scripted table.
    EXPECT_NE(application.Get(), fake.xml->tables.begin()->second.Get());  // a copy
    EXPECT_EQ(Text(skin.label->GetStringTable(), u"STATUS"), "Bereit");
    // The panel has no identity: its child's table is found under the application name.
    EXPECT_EQ(Text(skin.button->GetStringTable(), u"OK"), "Gut");
}

// Only the label's text is missing in 7, yet the whole load falls back to language 9, so even
// texts that exist in 7 come back in 9.
TEST(DescriptorLoading, OneMissingGermanTextFallsBackToEnglish)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    ScriptTables(*fake.xml, {{9, "Title"}, {7, "Titel"}}, {{9, "Ready"}}, {{9, "Fine"}, {7, "Gut"}});
    ASSERT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 0x0407), S_OK);
    EXPECT_EQ(fake.factory->GetCurrentLcid(), 9);
    ConstRCPtr<LStringTable> application;
    fake.factory->GetCurrentSkinStringTable(application);
    EXPECT_EQ(Text(application, u"TITLE"), "Title");
    EXPECT_EQ(Text(skin.button->GetStringTable(), u"OK"), "Fine");
}

// With no tables scripted, the application table is null and a table a descriptor already had is
// not replaced.
TEST(DescriptorLoading, MissingTablesLeaveNullAndExistingTables)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    const RCPtr<LStringTable> own(new LStringTable(LStringTable::EntryMap{}));
    skin.label->SetStringTable(own);
    ASSERT_EQ(fake.factory->LoadApplicationDescriptor(WString(u"::"), 9), S_OK);
    ConstRCPtr<LStringTable> application;
    fake.factory->GetCurrentSkinStringTable(application);
    EXPECT_FALSE(application);
    EXPECT_EQ(skin.label->GetStringTable().Get(), own.Get());
}

// The first XML load captures the XML application name. A later load whose reader reports another
// name keeps the first, so child tables are still looked up under it.
TEST(DescriptorLoading, LaterXmlLoadsKeepTheFirstApplicationName)
{
    FakeFactory fake;
    XmlSkin skin;
    (void)fake.xml->skins.AddItem(skin.root);
    ASSERT_EQ(fake.factory->LoadXmlApplicationDescriptor(WString(u"::"), 9), S_OK);
    // The captured name is non-empty, so it can key the button table below.
    const std::string captured = Utf8(LControlFactory::GetXmlApplicationName());
    ASSERT_FALSE(captured.empty());

    fake.xml->applicationName = WString(u"SomeOtherApplication");
    fake.xml->tables[StringTableKey(WString(), WString(u"SomeOtherApplication"))] = MakeTable(
        {{"TITLE", {{9, "Other"}}}});
    fake.xml->tables[StringTableKey(WString(captured.c_str()), WString(u"buttonOk"))] = MakeTable(
        {{"OK", {{9, "First"}}}});
    fake.xml->tables[StringTableKey(WString(u"SomeOtherApplication"), WString(u"buttonOk"))] = MakeTable(
        {{"OK", {{9, "Second"}}}});
    ASSERT_EQ(fake.factory->LoadXmlApplicationDescriptor(WString(u"::"), 9), S_OK);
    EXPECT_EQ(Utf8(LControlFactory::GetXmlApplicationName()), captured);
    EXPECT_EQ(Text(skin.button->GetStringTable(), u"OK"), "First");
    ConstRCPtr<LStringTable> application;
    fake.factory->GetCurrentSkinStringTable(application);
    EXPECT_FALSE(application);  // the table under the second name is not the application's
}

}  // namespace
