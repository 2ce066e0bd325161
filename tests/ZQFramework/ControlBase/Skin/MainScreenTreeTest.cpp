// A descriptor tree shaped like the updater's main screen, built in code, walked, and released to empty registries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SkinModelFixtures.h"

namespace {

using namespace SkinModelFixtures;
using ZQ::LApplicationDescriptor;
using ZQ::LControlDescriptor;
using ZQ::RCPtr;
using ZQ::WString;

// One row per main-screen child: its class name, name, layout order and the TEXT string it
// carries. Several rows share a layout order.
struct Child {
    const char16_t* className;
    const char16_t* name;
    int32_t layoutOrder;
    const char16_t* text;
};

// The main screen's children with the English texts they carry.
const Child kChildren[] = {
    {u"Framework.Menu", u"mainMenu", 0, u"File"},
    {u"Framework.Label", u"labelDeviceInformation", 1, u"Searching for Device..."},
    {u"Framework.Label", u"labelDeviceFirmwareVersion", 2, u"Device Firmware Version:"},
    {u"Framework.Label", u"labelFirmwareFileInformation", 3, u"Firmware File:"},
    {u"Framework.Label", u"labelFileFirmwareVersion", 4, u"File Firmware Version:"},
    {u"Framework.Label", u"labelUpdateProcessInformation", 5, u"Putting Device in Update Mode..."},
    {u"Framework.Label", u"labelDeviceCannotUpdateError", 5, u"The device cannot be updated."},
    {u"Framework.ProgressBar", u"progressBar", 6, u""},
    {u"Framework.Button", u"buttonUpdateFirmware", 7, u"Update Firmware"},
    {u"Framework.Button", u"buttonScanForDevice", 7, u"Scan for Device"},
    {u"Framework.Button", u"buttonReinitialize", 7, u"Retry"},
    {u"Framework.Button", u"buttonExit", 7, u"Exit"},
    {u"Framework.Label", u"updaterVersionLabel", 8, u"Version"},
    {u"Framework.StatusBar", u"statusBar", 9, u"Waiting for Device Reset To Complete..."},
};

// Builds four base looks, a top-level main control sized 800 by 630, one sub-control per kChildren
// row, and a tool tip. It then builds a skin with its string table and font, and wraps the skin in
// an application.
RCPtr<LApplicationDescriptor> BuildApplication()
{
    const auto background = BaseLook(u"Tarvex.MainScreen.Background", 0xff1e2228u);
    const auto button = BaseLook(u"Tarvex.MainScreen.Button", 0xff2f7de1u);
    const auto buttonPressed = BaseLook(u"Tarvex.MainScreen.ButtonPressed", 0xff1f5fb0u);
    const auto text = BaseLook(u"Tarvex.MainScreen.Text", 0x00ffffffu);

    const auto main = TopLevel(u"FirmwareUpdater.MainControl", u"mainControl", u"Skin1",
                               u"Tarvex.MasterBackground");
    SetLooks(main->GetSkinDescriptor(), {background});
    const auto layout = Layout(0);
    layout->SetSize(ZQ::LLayoutDescriptor::kX, {ZQ::LLayoutDescriptor::kSizeSelf, WString(), 0.0f, 800.0});
    layout->SetSize(ZQ::LLayoutDescriptor::kY, {ZQ::LLayoutDescriptor::kSizeSelf, WString(), 0.0f, 630.0});
    (void)main->SetLayoutDescriptor(layout);
    // Main carries its own string table, which counts among the tables collected later.
    main->SetStringTable(TextTable({{u"EXIT_APPLICATION_DIALOG_TITLE", u"Exit"}}));

    // Every child is added under main with its row's layout order and the Tarvex.Control look
    // name.
    for (const Child& child : kChildren) {
        const auto descriptor = AddSub(main, child.className, child.name, child.layoutOrder,
                                       u"Tarvex.Control");
        // Buttons are told apart by comparing the class name text.
        const bool isButton = WString(child.className) == WString(u"Framework.Button");
        // Buttons get three looks, with the plain button look repeated around the pressed one;
        // every other child gets the single text look.
        if (isButton)
            SetLooks(descriptor->GetSkinDescriptor(), {button, buttonPressed, button});
        else
            SetLooks(descriptor->GetSkinDescriptor(), {text});
        descriptor->SetStringTable(TextTable({{u"TEXT", child.text}}));
        RCPtr<ZQ::LCreateParamTable> params;
        ZQ::LCreateParamTable::Create(params, {});
        (void)params->SetParam(u"NOT_FOCUSABLE", WString(isButton ? u"false" : u"true"),
                               ZQ::LCreateParamTable::kBoolean);
        // The params hold NOT_FOCUSABLE as boolean text, false for buttons and true for every
        // other child.
        descriptor->SetCreateParams(params);
        // Buttons keep their own font; every other child inherits its parent's.
        descriptor->SetFontInheritsFromParent(!isButton);
    }
    // A second top-level control, so the skin holds two controls.
    const auto tip = TopLevel(u"Framework.ToolTip", u"toolTip", u"Skin1", u"Tarvex.ToolTip");
    SetLooks(tip->GetSkinDescriptor(), {text});

    const auto skinTable = TextTable(
        {{u"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE", u"Please wait"},
         {u"SELECT_FIRMWARE_FILE_DIALOG_TITLE", u"Select Firmware File"},
         {u"SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER", u"Firmware Files (*.vbin)|*.vbin|All files (*.*)|*.*"},
         {u"SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION", u"vbin"}});
    RCPtr<ZQ::LFontDescriptor> font;
    ZQ::LFontDescriptor::Create(font);
    font->SetFamily(WString(u"Arial"));
    font->SetSize(8.25f);
    font->SetStyle(0);
    return MakeApplication(u"VONEK ORBEL Firmware Updater",
                           {MakeAppSkin(SkinName(u"Skin1"), {main, tip}, skinTable, font)});
}

TEST(MainScreenTreeTest, BuiltWalkedAndReleasedLeavesEveryRegistryEmpty)
{
    // Created before the inner block, so it outlives the tree and is only joined to the collected
    // tables.
    ZQ::ConstRCPtr<ZQ::LStringTable> framework;
    ZQ::LStringTable::CreateFrameworkStringTable(framework);
    {
        const auto application = BuildApplication();
        const SourceScope source(application);

        const auto& main = application->GetAppSkins().GetAt(0)->GetControls().GetAt(0);
        EXPECT_EQ(Utf8(main->GetIdentifier()->ToString()), ":Skin1:mainControl");
        EXPECT_EQ(main->GetSkinDescriptor()->GetSubControlCount(), std::size(kChildren));
        // 14 children plus main and the tool tip give 16 registered control descriptors.
        EXPECT_EQ(LControlDescriptor::Registry::GetCount(), std::size(kChildren) + 2);

        // Every child resolves by path, finds itself as current and its owner as main.
        for (const Child& child : kChildren) {
            ZQ::WStringArray path;
            (void)path.Add(WString(u"Skin1"));
            (void)path.Add(WString(u"mainControl"));
            (void)path.Add(WString(child.name));
            ZQ::RCPtrArray<LControlDescriptor, 1, 0> chain;
            ASSERT_EQ(LApplicationDescriptor::ResolvePath(path, chain.AsArray()), S_OK)
                << Utf8(WString(child.name));
            // The chain holds main and then the child.
            ASSERT_EQ(chain.GetCount(), 2u);
            const auto& found = chain.GetAt(1);
            // A child's identifier puts main's class and look name ahead of the child's own name,
            // not the child's own class.
            EXPECT_EQ(Utf8(found->GetIdentifier()->ToString()),
                      "FirmwareUpdater.MainControl:Tarvex.MasterBackground:" + Utf8(WString(child.name)));
            RCPtr<LControlDescriptor> current;
            LControlDescriptor::FindCurrent(current, found);
            EXPECT_EQ(current.Get(), found.Get());
            // Searching the application from the child finds main, its owner.
            found->FindInApplication(current);
            EXPECT_EQ(current.Get(), main.Get());
            WString text(u"unset");
            EXPECT_TRUE(found->GetStringTable()->GetString(u"TEXT", text));
            EXPECT_EQ(Utf8(text), Utf8(WString(child.text)));
        }
        // Buttons of one layout order sort by name.
        const auto names = SubControlNames(main);
        // Index of a name in the sorted list, or the list size if the name is absent.
        const auto at = [&names](const char* name) {
            return std::find(names.begin(), names.end(), name) - names.begin();
        };
        EXPECT_LT(at("buttonExit"), at("buttonReinitialize"));
        EXPECT_LT(at("buttonScanForDevice"), at("buttonUpdateFirmware"));
        // The same rule holds for the two labels sharing order 5.
        EXPECT_LT(at("labelDeviceCannotUpdateError"), at("labelUpdateProcessInformation"));

        LApplicationDescriptor::StringTableMap tables;
        application->CollectStringTables(tables);
        EXPECT_EQ(tables.size(), std::size(kChildren) + 2);  // the skin's, main's and one per child
        // The framework table goes under an empty first key and the name Framework, making 17
        // tables for the language choice.
        tables[ZQ::StringTableKey(WString(), WString(u"Framework"))] = framework;
        EXPECT_EQ(ZQ::LStringTable::ChooseLanguage(tables, 0x0407), 9u);

        // Edits that copy and branch, released with the tree.
        RCPtr<LControlDescriptor> copy;
        // Derives a copy named secondScreen and changes its language, so the registries must also
        // drop this derived copy at the end of the block.
        main->CreateDerived(copy, WString(u"secondScreen"));
        (void)copy->SetLanguage(7);
        (void)main->SetSubControlOrder(WString(u"buttonExit"), 20, 20, 20);
        // Order 20 is above every child's 0 to 9, so buttonExit now sorts last.
        EXPECT_EQ(SubControlNames(main).back(), "buttonExit");
    }
    // Nothing built in the block, the derived copy included, outlives it.
    EXPECT_EQ(RegistryCounts(), RegistryCounts({0, 0, 0, 0}));
    EXPECT_EQ(ZQ::LLookDescriptorBase::Registry::GetCount(), 0u);
}

}  // namespace
