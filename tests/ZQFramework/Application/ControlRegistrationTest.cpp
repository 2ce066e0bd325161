// Start-up registration of the control classes: the library's table, the skin editor's holder names, installed
// tables, the framework class-name list, and the stored skin index clamped to the skins.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "ApplicationTestSupport.h"
#include "ZQFramework/Application/EditorHolderClassTable.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClassTable.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Drops the namespace qualifier, so "ZQ::LButton" gives "LButton". A name without "::" is returned
// whole, matching the unqualified names in the class-name list.
std::string Unqualified(const char* className)
{
    const std::string name(className);
    const size_t separator = name.rfind("::");
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

// A create function different from every library one, so tests can tell which registration won by
// comparing function pointers.
ControlRCPtr& CreateOther(ControlRCPtr& out, const ConstRCPtr<LControl>& parent,
                          const RCPtr<LControlDescriptor>& descriptor)
{
    return LControl::Create<LRecordingControl>(out, parent, descriptor);
}

class ControlRegistration : public ApplicationFixture {
protected:
    // Installed tables outlive the application, so they are cleared before the base teardown; the
    // next test then starts with none.
    void TearDown() override
    {
        ClearInstalledControlClassTables();
        ApplicationFixture::TearDown();
    }
    // As the case test below shows, the factory lookup throws for an unknown name. This helper
    // therefore only answers for registered names.
    ControlCreateFunction Registered(const char16_t* name)
    {
        ControlCreateFunction function = nullptr;
        (void)mApp->GetControlFactory()->GetControlCreateFunction(WString(name), function);
        return function;
    }
};

TEST_F(ControlRegistration, EveryLibraryNameCreatesItsClassAndEveryClassIsListedOnce)
{
    MakeApp();
    ASSERT_EQ(0, mApp->RunApplicationStartup());
    std::set<std::string> classes;
    // For every library row, the factory must hold the row's create function and the application
    // must report the row's qualified class name. The set drops repeats, because several names can
    // share one class.
    for (const ControlClassRow& row : GetFrameworkControlClassTable()) {
        SCOPED_TRACE(Narrow(WString(row.name)));
        EXPECT_EQ(row.create, Registered(row.name));
        EXPECT_EQ(row.className, Narrow(mApp->GetRegisteredClassName(WString(row.name))));
        classes.insert(Unqualified(row.className));
    }
    const WStringArray& listed = mApp->GetControlClassNames();
    // The count matching the set size proves that each class is listed exactly once.
    EXPECT_EQ(classes.size(), listed.GetCount());
    for (const std::string& name : classes)
        EXPECT_GE(listed.Find(WString(Utf8ToUtf16Text(name).c_str())), 0) << name;
    // LMainControl is never listed.
    EXPECT_LT(listed.Find(WString(u"LMainControl")), 0);

    // A created button is a button.
    ControlRCPtr button;
    const RCPtr<LControlDescriptor> descriptor(new LControlDescriptor(
        WString(u"Framework.Button"), WString(u"ok"), WString(u"Tests"), WString(u"Skin1")));
    // Called with a null parent. The control takes its name "ok" from the descriptor.
    Registered(u"Framework.Button")(button, nullptr, descriptor);
    EXPECT_NE(nullptr, dynamic_cast<LButton*>(button.Get()));
    EXPECT_EQ("ok", Narrow(button->GetName()));
}

TEST_F(ControlRegistration, AClassIsListedAfterItsLastNameAndNamesWithoutListingStayUnlisted)
{
    // Two names share LAlpha. Because a class is placed by its last name, LBeta (row 2) comes
    // before LAlpha (last seen at row 3).
    static const ControlClassEntry kRows[] = {
        {u"Tests.A", &CreateOther, "ZQ::LAlpha"},
        {u"Tests.B", &CreateOther, "ZQ::LBeta"},
        {u"Tests.A2", &CreateOther, "ZQ::LAlpha"},
    };
    // The test builds its own application so the override supplies the built-in table. It shuts
    // the application down itself, because the fixture's TearDown only knows mApp.
    class TableApplication : public TestApplication {
    public:
        using TestApplication::TestApplication;
        void GetBuiltInControlClassTables(std::vector<ControlClassTable>& tables) override
        {
            tables.push_back(ControlClassTable{kRows, true});
        }
    };
    ApplicationPlatform platform;
    platform.windowSystem = &mSystem;
    TableApplication app(MakeFactory(), std::move(platform));
    ASSERT_EQ(0, app.RunApplicationStartup());
    const WStringArray& listed = app.GetControlClassNames();
    ASSERT_EQ(2u, listed.GetCount());
    EXPECT_EQ("LBeta", Narrow(listed.GetAt(0)));
    EXPECT_EQ("LAlpha", Narrow(listed.GetAt(1)));
    (void)app.Shutdown();
}

TEST_F(ControlRegistration, FirstRegistrationWinsAndAnInstalledTableComesAfterTheBuiltInOnesListingNothing)
{
    static const ControlClassEntry kEditorRows[] = {
        {u"Framework.Button", &CreateOther, "ZQ::LNotAButton"},
        {u"Framework.Skinning.TestEditor", &CreateOther, "ZQ::LTestEditor"},
    };
    // Installed before the application exists. It stays global until TearDown clears it.
    AddControlClassTable(kEditorRows);
    const RCPtr<LControlFactory> factory = MakeFactory();
    // Registered by the application before start-up: the first registration stays.
    (void)factory->RegisterControlClass(WString(u"Framework.Label"), &CreateOther);
    MakeApp(factory);
    ASSERT_EQ(0, mApp->RunApplicationStartup());
    EXPECT_EQ(&CreateOther, Registered(u"Framework.Label"));
    // The installed table's Button row loses to the library row registered before it, while its
    // new name is registered with its own class name.
    EXPECT_EQ(&LControl::Create<LButton>, Registered(u"Framework.Button"));
    EXPECT_EQ("ZQ::LButton", Narrow(mApp->GetRegisteredClassName(WString(u"Framework.Button"))));
    EXPECT_EQ(&CreateOther, Registered(u"Framework.Skinning.TestEditor"));
    EXPECT_EQ("ZQ::LTestEditor",
              Narrow(mApp->GetRegisteredClassName(WString(u"Framework.Skinning.TestEditor"))));
    // Classes of an installed table are never listed, whether their row won or lost.
    EXPECT_LT(mApp->GetControlClassNames().Find(WString(u"LTestEditor")), 0);
    EXPECT_LT(mApp->GetControlClassNames().Find(WString(u"LNotAButton")), 0);
    // Names differ by letter case.
    ControlCreateFunction none = nullptr;
    // Lookup is case-sensitive: the lowercase spelling is unknown and throws.
    EXPECT_THROW(
        (void)mApp->GetControlFactory()->GetControlCreateFunction(WString(u"framework.button"), none),
        std::exception);
}

TEST(EditorHolderNames, FiftyFiveDistinctNamesOfSixFrameworkClasses)
{
    // The 55 names must all be distinct, and the counts per class must match the table exactly.
    const auto names = GetEditorHolderNames();
    ASSERT_EQ(55u, names.size());
    std::set<std::u16string> distinct;
    std::map<std::string, int> perClass;
    for (const EditorHolderName& holder : names) {
        distinct.insert(holder.name);
        ++perClass[holder.className];
    }
    EXPECT_EQ(55u, distinct.size());
    EXPECT_EQ((std::map<std::string, int>{{"ZQ::LListBox", 3},
                                          {"ZQ::LListBoxItem", 3},
                                          {"ZQ::LMultiColumnListBox", 4},
                                          {"ZQ::LPanel", 36},
                                          {"ZQ::LScrollView", 7},
                                          {"ZQ::LTabControl", 2}}),
              perClass);
    EXPECT_TRUE(distinct.count(u"Framework.ControlEditorDialog.ColorizorEditorPanel.GardientEditPanel"));
}

TEST(EditorHolderNames, ResolveTakesTheCreateFunctionOfEachClassTheLibraryHas)
{
    // Two library names map to LPanel. Every resolved row takes CreateOther, the function of the
    // first LPanel row, rather than the ScrollChannel row's.
    const ControlClassEntry library[] = {
        {u"Framework.Panel", &CreateOther, "ZQ::LPanel"},
        {u"Framework.ScrollChannel", &CreateRecordingControl, "ZQ::LPanel"},
        {u"Framework.Button", &CreateRecordingControl, "ZQ::LButton"},
    };
    const std::vector<ControlClassEntry> rows = ResolveEditorHolderClassTable(library);
    // Only the 36 panel holders resolve, because the library lacks the other five holder classes.
    // An empty library resolves to nothing.
    ASSERT_EQ(36u, rows.size());
    for (const ControlClassEntry& row : rows) {
        EXPECT_EQ(&CreateOther, row.create);
        EXPECT_STREQ("ZQ::LPanel", row.className);
    }
    EXPECT_EQ(u"Framework.ControlEditorDialog.LayoutEditPanel.AppearancePanel",
              std::u16string(rows.front().name));
    EXPECT_TRUE(ResolveEditorHolderClassTable({}).empty());
}

TEST_F(ControlRegistration, StoredSkinIndexIsClampedToTheSkins)
{
    struct Case {
        int32_t stored;
        int32_t skins;
        int32_t expected;  // the factory's index after start-up
    };
    // Without a skin nothing is selected: the index stays as it was.
    const Case cases[] = {{-5, 3, 0}, {0, 3, 0}, {2, 3, 2}, {6, 3, 2}, {1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " of " + std::to_string(c.skins));
        std::vector<std::vector<RCPtr<LControlDescriptor>>> skins(static_cast<size_t>(c.skins));
        const RCPtr<LControlFactory> factory = MakeFactory(c.skins > 0 ? SkinsOf(skins) : nullptr);
        (void)factory->SetCurrentSkinIndex(c.stored);
        MakeApp(factory);
        ASSERT_EQ(0, mApp->RunApplicationStartup());
        EXPECT_EQ(c.expected, factory->GetCurrentSkinIndex());
        // Tearing down per case gives each one a fresh application. The framework's final TearDown
        // then finds nothing left, since the windows are cleared and mApp is reset.
        TearDown();
    }
}

TEST_F(ControlRegistration, AltF4AsksForTheExitUnlessTheSkinBindsIt)
{
    const KeyCode altF4 = KeyCode::FromText(WString(u"Alt+VKEY_F4"));
    for (const bool skinBindsIt : {false, true}) {
        SCOPED_TRACE(skinBindsIt ? "bound by the skin" : "free");
        LStringTable::EntryMap entries;
        if (skinBindsIt)
            entries[WString(u"GHK.NID_SAVE")].texts[LStringTable::kEnglish] = WString(u"Alt+VKEY_F4");
        const ConstRCPtr<LStringTable> table(new LStringTable(entries));
        MakeApp(MakeFactory(SkinsOf({{}}, table)));
        ASSERT_EQ(S_OK, mApp->RunApplicationStartup());
        EXPECT_EQ(skinBindsIt ? "NID_SAVE" : "NID_APP_EXIT_REQ",
                  Narrow(mApp->GetHotKeyManager()->GetShortcuts().FindCommand(altF4)));
        TearDown();
    }
}

}  // namespace
