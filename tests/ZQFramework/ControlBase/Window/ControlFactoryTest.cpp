// The control factory: its fresh state, skin storage access, installation, control classes and creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FakeSkinStorage.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptorSource.h"
#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Graphics/BitmapData.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

using FakeSkinStorage::FakeControl;
using FakeSkinStorage::FakeFactory;
using FakeSkinStorage::MakeTable;
using FakeSkinStorage::Utf8;
using ZQ::ConstRCPtr;
using ZQ::ControlCreateFunction;
using ZQ::LApplicationDescriptor;
using ZQ::LAppSkin;
using ZQ::LControl;
using ZQ::LControlDescriptor;
using ZQ::LControlFactory;
using ZQ::LFontDescriptor;
using ZQ::LLayoutDescriptor;
using ZQ::LStringTable;
using ZQ::RCPtr;
using ZQ::WString;
using ZQ::WStringArray;

// Counts CreateFake calls. The test that checks the count resets it first.
int gCreated = 0;

// Creation callback that names the new control after the descriptor's control name, so a test can
// tell which descriptor built it.
RCPtr<LControl>& CreateFake(RCPtr<LControl>& out, const ConstRCPtr<LControl>&,
                            const RCPtr<LControlDescriptor>& descriptor)
{
    ++gCreated;
    out = RCPtr<LControl>(new FakeControl(RCPtr<LControl>(), descriptor->GetControlName()));
    return out;
}

// A second callback registered under the same class, used to show that the later registration does
// not replace the first.
RCPtr<LControl>& CreateOther(RCPtr<LControl>& out, const ConstRCPtr<LControl>&,
                             const RCPtr<LControlDescriptor>&)
{
    out = RCPtr<LControl>(new FakeControl(RCPtr<LControl>(), WString(u"other")));
    return out;
}

// Builds a control descriptor in skin "Skin1". Its layout starts hidden so a later change to
// visible can be seen. With withLayout false the descriptor has no layout at all.
RCPtr<LControlDescriptor> TopLevel(const char16_t* className, const char16_t* name, bool withLayout = true)
{
    RCPtr<LControlDescriptor> descriptor(
        new LControlDescriptor(WString(className), WString(name), WString(), WString(u"Skin1")));
    if (withLayout) {
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        layout->SetVisible(false);
        EXPECT_GE(descriptor->SetLayoutDescriptor(layout), 0);
    }
    return descriptor;
}

// Collects the descriptors into the array LAppSkin::Create takes. The font and string table
// default to null.
RCPtr<LAppSkin> Skin(const char16_t* name, const std::vector<RCPtr<LControlDescriptor>>& controls,
                     const ConstRCPtr<LFontDescriptor>& font = {}, const ConstRCPtr<LStringTable>& table = {})
{
    ZQ::RCPtrArray<LControlDescriptor, 1, 0> list;
    for (const auto& control : controls)
        (void)list.AddItem(control);
    RCPtr<LAppSkin> skin;
    LAppSkin::Create(skin, ZQ::AppSkinName(WString(name)), font, table, list);
    return skin;
}

// Wraps the skins into an application descriptor named "App".
ConstRCPtr<LApplicationDescriptor> Descriptor(const std::vector<RCPtr<LAppSkin>>& skins)
{
    ZQ::RCPtrArray<LAppSkin, 1, 0> list;
    for (const auto& skin : skins)
        (void)list.AddItem(skin);
    RCPtr<LApplicationDescriptor> descriptor;
    LApplicationDescriptor::Create(descriptor, WString(u"App"), list);
    return descriptor;
}

// Converts to UTF-8 so the names can be compared with a vector of std::string.
std::vector<std::string> Names(const WStringArray& names)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        out.push_back(Utf8(names.GetAt(i)));
    return out;
}

// A loaded factory: descriptor in place, skin 0 current.
void UseDescriptor(LControlFactory& factory, const ConstRCPtr<LApplicationDescriptor>& descriptor)
{
    // A failed ASSERT here returns from this helper only, so the calling test goes on.
    ASSERT_EQ(factory.SetApplicationDescriptor(descriptor), S_OK);
    ASSERT_EQ(factory.SetCurrentSkinIndex(0), S_OK);
}

TEST(ControlFactory, NewFactoryHoldsNothing)
{
    // A fresh factory reports index -1 for both skin and LCID and has no backend.
    RCPtr<LControlFactory> factory;
    LControlFactory::Create(factory, WString(u"::"));
    ASSERT_TRUE(factory);
    EXPECT_FALSE(factory->GetApplicationDescriptor());
    EXPECT_EQ(factory->GetCurrentSkinIndex(), -1);
    EXPECT_EQ(factory->GetCurrentLcid(), -1);
    EXPECT_EQ(factory->GetActiveBackend(), LControlFactory::kNoBackend);
    EXPECT_EQ(factory->GetSkinCount(), 0u);
    EXPECT_TRUE(factory->GetSkinFolder().IsEmpty());
    WStringArray names;
    (void)names.Add(WString(u"stale"));
    // The image queries clear their output: the stale name and the stale path are both emptied.
    factory->GetImageFileNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    WString path(u"stale");
    factory->ResolveImagePath(path, WString(u"a.png"));
    EXPECT_TRUE(path.IsEmpty());
}

TEST(ControlFactory, WithNothingToReadEveryLoadFails)
{
    RCPtr<LControlFactory> factory;
    LControlFactory::Create(factory, WString(u"::"));
    // A load with nothing to read returns a negative result and leaves no descriptor or backend,
    // yet the skin index moves from -1 to 0.
    EXPECT_LT(factory->LoadApplicationDescriptor(WString(u"::"), 0x0409), 0);
    EXPECT_FALSE(factory->GetApplicationDescriptor());
    EXPECT_EQ(factory->GetActiveBackend(), LControlFactory::kNoBackend);
    EXPECT_EQ(factory->GetCurrentSkinIndex(), 0);
    ConstRCPtr<ZQ::LLookDescriptorBase> look;
    factory->LoadLook(look, WString(u"anything"));
    EXPECT_FALSE(look);
}

TEST(ControlFactory, LooksListsAndPartsComeFromJsonEvenAfterAnXmlLoad)
{
    FakeFactory fake;
    // In FakeFactory the JSON load fails and the XML load succeeds, so the XML backend becomes
    // active. The JSON call log is cleared so only the loads below are counted.
    ASSERT_GE(fake.factory->LoadApplicationDescriptor(WString(u"::"), 9), 0);
    ASSERT_EQ(fake.factory->GetActiveBackend(), LControlFactory::kXmlBackend);
    fake.json->calls.clear();

    ConstRCPtr<ZQ::LLookDescriptorBase> look;
    fake.factory->LoadLook(look, WString(u"lookA"));
    RCPtr<ZQ::LVisualPartDescriptor> part;
    fake.factory->LoadVisualPart(part, WString(u"partB"));
    RCPtr<ZQ::LNonClientList> list;
    fake.factory->LoadNonClientList(list, WString(u"listC"));
    // Looks, parts and non-client lists are all asked of the JSON store, though XML supplied the
    // descriptor.
    EXPECT_EQ(fake.json->calls,
              (std::vector<std::string>{"LoadLook(lookA)", "LoadPart(partB)", "LoadNonClientList(listC)"}));

    WStringArray names;
    fake.factory->GetLookNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"storedLook"});
    fake.factory->GetNonClientListNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"storedList"});
    fake.factory->GetPartNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"storedPart"});
}

TEST(ControlFactory, ImagesFollowTheActiveBackend)
{
    FakeFactory fake;
    WStringArray names;
    WString path;
    // Before any load there is no backend and no image names.
    fake.factory->GetImageFileNames(names);
    EXPECT_TRUE(Names(names).empty());

    ASSERT_GE(fake.factory->LoadApplicationDescriptor(WString(u"::"), 9), 0);  // JSON fails: XML
    fake.factory->GetImageFileNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"xml.png"});
    fake.factory->ResolveImagePath(path, WString(u"a.png"));
    EXPECT_EQ(Utf8(path), "xml/a.png");

    // Once the JSON store succeeds, the same load switches the active backend. Image names and
    // paths then come from its folder.
    fake.json->loadResult = S_OK;
    fake.json->descriptor = Descriptor({Skin(u"Skin1", {})});
    ASSERT_GE(fake.factory->LoadApplicationDescriptor(WString(u"::"), 9), 0);
    ASSERT_EQ(fake.factory->GetActiveBackend(), LControlFactory::kJsonBackend);
    fake.factory->GetImageFileNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"json.png"});
    fake.factory->ResolveImagePath(path, WString(u"a.png"));
    EXPECT_EQ(Utf8(path), "json/a.png");
}

TEST(ControlFactory, ExportFailsWhileTheSkinFolderIsEmpty)
{
    FakeFactory fake;
    const ConstRCPtr<LApplicationDescriptor> descriptor = Descriptor({Skin(u"Skin1", {})});
    EXPECT_EQ(fake.factory->ExportApplicationSkin(descriptor), E_FAIL);
}

// Install makes the factory the fallback for the shared lookups. Names missing from the part, list
// and look registries are asked of the JSON store in that order, the store's look comes back for
// the alias name, the part names include the stored part, and the descriptor source returns the
// factory's descriptor.
TEST(ControlFactory, InstalledFactoryServesTheRegistriesUntilDestroyed)
{
    FakeFactory fake;
    // A registered look that the store hands over for another name.
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, 0xff336699u);
    const auto partForLook = ZQ::LVisualPartDescriptor::CreateNamedColorPart(
        WString(u"FactoryTest.LookPart"), ZQ::LColorizer::CreateAnonymous(color), ZQ::SizeL{1, 1},
        ZQ::ResizeType::Stretch, 1.0f, {});
    ZQ::DockingInfo all;
    all.flags = 15;
    ConstRCPtr<ZQ::LLookDescriptorBase> storedLook;
    ZQ::LLookDescriptorBase::CreateNamed(storedLook, WString(u"FactoryTest.StoredLook"),
                                         ZQ::LDockedPart::Create(partForLook, all), {}, {});
    ASSERT_TRUE(storedLook);
    fake.json->look = storedLook;
    const ConstRCPtr<LApplicationDescriptor> descriptor = Descriptor({Skin(u"Skin1", {})});
    UseDescriptor(*fake.factory, descriptor);

    fake.factory->Install();
    EXPECT_FALSE(ZQ::LVisualPartDescriptor::Find(WString(u"FactoryTest.MissingPart"), true));
    EXPECT_FALSE(ZQ::LNonClientList::Find(WString(u"FactoryTest.MissingList"), true));
    ConstRCPtr<ZQ::LLookDescriptorBase> look;
    ZQ::LLookDescriptorBase::Find(look, WString(u"FactoryTest.Alias"), true);
    EXPECT_EQ(look.Get(), storedLook.Get());
    EXPECT_EQ(fake.json->calls, (std::vector<std::string>{"LoadPart(FactoryTest.MissingPart)",
                                                          "LoadNonClientList(FactoryTest.MissingList)",
                                                          "LoadLook(FactoryTest.Alias)"}));
    WStringArray names;
    ZQ::LVisualPartDescriptor::GetAllNames(names, false);
    EXPECT_GE(names.Find(WString(u"storedPart"), true), 0);
    EXPECT_EQ(ZQ::GetApplicationDescriptorFromSource().Get(), descriptor.Get());

    // Keeps a handle to the store so its call log can be checked after the factory reference is
    // dropped.
    const auto json = fake.json;
    // With the factory reference dropped, every lookup fails without reaching the store, and the
    // descriptor source is empty.
    fake.factory = RCPtr<LControlFactory>();
    json->calls.clear();
    EXPECT_FALSE(ZQ::LVisualPartDescriptor::Find(WString(u"FactoryTest.MissingPart"), true));
    EXPECT_FALSE(ZQ::LNonClientList::Find(WString(u"FactoryTest.MissingList"), true));
    ZQ::LLookDescriptorBase::Find(look, WString(u"FactoryTest.Alias"), true);
    EXPECT_FALSE(look);
    EXPECT_TRUE(json->calls.empty());
    ZQ::LVisualPartDescriptor::GetAllNames(names, false);
    EXPECT_LT(names.Find(WString(u"storedPart"), true), 0);
    EXPECT_FALSE(ZQ::GetApplicationDescriptorFromSource());
}

TEST(ControlFactory, AnotherFactoryGoingAwayLeavesTheInstalledOne)
{
    // A second FakeFactory built and destroyed in the inner scope does not uninstall this one. A
    // later missing part is still asked of this store.
    FakeFactory installed;
    installed.factory->Install();
    {
        FakeFactory other;
    }
    EXPECT_FALSE(ZQ::LVisualPartDescriptor::Find(WString(u"FactoryTest.StillServed"), true));
    EXPECT_EQ(installed.json->calls, std::vector<std::string>{"LoadPart(FactoryTest.StillServed)"});
    // Uninstalled so that no factory stays installed after the test.
    installed.factory->Uninstall();
}

// Skin images load through the stores' file-or-resource loader only while a factory is installed.
TEST(ControlFactory, InstalledFactoryLetsBitmapsLoadSkinImages)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zq-factory-images";
    std::filesystem::create_directories(folder);
    // Writes a 2 x 3 PNG into the temporary folder and returns its full path.
    const auto writePng = [&](const char* name) {
        const RCPtr<ZQ::LBitmap> source = ZQ::LBitmap::CreateFilledBitmap({2, 3}, ZQ::ColorF{1, 0, 0, 1});
        const ZQ::LBitmapData view(source, ZQ::LBitmapData::kLockRead);
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(ZQ::EncodePng(view, bytes));
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return WString((folder / name).string().c_str());
    };
    const WString before = writePng("before.png");
    const WString during = writePng("during.png");
    const WString after = writePng("after.png");

    // Before any factory is installed, the bitmap does not load.
    EXPECT_FALSE(ZQ::LBitmap::GetBitmap(before));
    {
        FakeFactory fake;
        fake.factory->Install();
        const RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::GetBitmap(during);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->GetSize(), (ZQ::SizeL{2, 3}));
    }
    // Once the inner FakeFactory is destroyed, a bitmap can no longer load.
    EXPECT_FALSE(ZQ::LBitmap::GetBitmap(after));
    std::filesystem::remove_all(folder);
}

// Control classes.

TEST(ControlFactory, FirstRegistrationOfAClassWins)
{
    FakeFactory fake;
    // Both registrations return S_OK, but the lookup still gives the first function.
    EXPECT_EQ(fake.factory->RegisterControlClass(WString(u"Framework.Button"), &CreateFake), S_OK);
    EXPECT_EQ(fake.factory->RegisterControlClass(WString(u"Framework.Button"), &CreateOther), S_OK);
    ControlCreateFunction function = nullptr;
    EXPECT_EQ(fake.factory->GetControlCreateFunction(WString(u"Framework.Button"), function), S_OK);
    EXPECT_EQ(function, &CreateFake);
}

TEST(ControlFactory, UnregisteredClassRaisesTheFactoryError)
{
    FakeFactory fake;
    ASSERT_EQ(fake.factory->RegisterControlClass(WString(u"Framework.Button"), &CreateFake), S_OK);
    ControlCreateFunction function = nullptr;
    // The lookup is case sensitive. "framework.button" is not the registered "Framework.Button",
    // so GetControlCreateFunction throws std::runtime_error with this message.
    const std::string expected =
        "Runtime Error : ZQ::LControlFactory::GetControlCreateFunction : "
        "ZQFramework/ControlBase/ControlFactory : Line 54";
    try {
        (void)fake.factory->GetControlCreateFunction(WString(u"framework.button"), function);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), expected);
    }

    UseDescriptor(*fake.factory,
                  Descriptor({Skin(u"Skin1", {TopLevel(u"Framework.Unknown", u"mainControl")})}));
    RCPtr<LControl> control;
    const RCPtr<ZQ::LRootWindow> root = ZQ::LRootWindow::Create(nullptr, nullptr);
    // Creating by name a descriptor whose class was never registered raises the same error.
    try {
        fake.factory->CreateControlByName(control, WString(u"mainControl"), root);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) {
        const std::string text = error.what();
        EXPECT_TRUE(text.ends_with("ZQFramework/ControlBase/ControlFactory : Line 54")) << text;
    }
}

// A class registered with a null function yields a null control. The stale control the caller
// passed in is dropped.
TEST(ControlFactory, ClassWithoutFunctionGivesTheNullControl)
{
    FakeFactory fake;
    ASSERT_EQ(fake.factory->RegisterControlClass(WString(u"Framework.Nothing"), nullptr), S_OK);
    const RCPtr<LControlDescriptor> descriptor = TopLevel(u"Framework.Nothing", u"nothing");
    RCPtr<LControl> control(new FakeControl(RCPtr<LControl>(), WString(u"stale")));
    fake.factory->CreateControl(control, descriptor, ConstRCPtr<LControl>());
    EXPECT_FALSE(control);
}

TEST(ControlFactory, CreateFunctionIsLookedUpOncePerDescriptor)
{
    FakeFactory fake;
    ASSERT_EQ(fake.factory->RegisterControlClass(WString(u"Framework.Label"), &CreateFake), S_OK);
    const RCPtr<LControlDescriptor> descriptor = TopLevel(u"Framework.Label", u"labelA");
    gCreated = 0;
    RCPtr<LControl> control;
    // The first creation looks the class up and stores the function on the descriptor.
    fake.factory->CreateControl(control, descriptor, ConstRCPtr<LControl>());
    ASSERT_TRUE(control);
    EXPECT_EQ(Utf8(control->GetName()), "labelA");
    EXPECT_EQ(descriptor->GetCreateFunction(), &CreateFake);

    // A factory that never heard of the class still creates it: the descriptor's function is used
    // without asking any registry.
    FakeFactory empty;
    // The second factory has no registration, yet it creates through the function stored on the
    // descriptor. That makes two CreateFake calls.
    empty.factory->CreateControl(control, descriptor, ConstRCPtr<LControl>());
    EXPECT_TRUE(control);
    EXPECT_EQ(gCreated, 2);
}

TEST(ControlFactory, CreateByNameMakesTheLayoutVisibleAndHandsOverTheRootWindow)
{
    FakeFactory fake;
    ASSERT_EQ(fake.factory->RegisterControlClass(WString(u"FirmwareUpdater.MainControl"), &CreateFake), S_OK);
    const RCPtr<LControlDescriptor> main = TopLevel(u"FirmwareUpdater.MainControl", u"mainControl");
    const RCPtr<LControlDescriptor> bare = TopLevel(u"FirmwareUpdater.MainControl", u"bareControl", false);
    UseDescriptor(*fake.factory, Descriptor({Skin(u"Skin1", {main, bare})}));
    ASSERT_FALSE(main->GetLayout()->GetVisible());

    const RCPtr<ZQ::LRootWindow> root = ZQ::LRootWindow::Create(nullptr, nullptr);
    RCPtr<LControl> control;
    // Creating by name turns the descriptor's hidden layout visible and gives the new control the
    // root window.
    fake.factory->CreateControlByName(control, WString(u"mainControl"), root);
    ASSERT_TRUE(control);
    EXPECT_TRUE(main->GetLayout()->GetVisible());
    EXPECT_EQ(control->GetRootWindow().Get(), root.Get());

    // A descriptor without a layout still yields a control, and its layout stays null.
    fake.factory->CreateControlByName(control, WString(u"bareControl"), root);
    ASSERT_TRUE(control);
    EXPECT_FALSE(bare->GetLayout());

    // No control is named "MainControl", since names compare case sensitively, so the result is
    // null.
    fake.factory->CreateControlByName(control, WString(u"MainControl"), root);
    EXPECT_FALSE(control);
}

TEST(ControlFactory, FindControlDescriptorNeedsACurrentSkin)
{
    FakeFactory fake;
    // With no descriptor loaded, nothing is found.
    EXPECT_FALSE(fake.factory->FindControlDescriptor(WString(u"mainControl")));

    const RCPtr<LControlDescriptor> first = TopLevel(u"A", u"mainControl");
    const RCPtr<LControlDescriptor> twin = TopLevel(u"B", u"mainControl");
    const RCPtr<LControlDescriptor> other = TopLevel(u"C", u"mainControl");
    const RCPtr<LAppSkin> skin2 = Skin(u"Skin2", {other});
    fake.factory->SetApplicationDescriptor(Descriptor({Skin(u"Skin1", {first, twin}), skin2}));
    // Setting the descriptor alone leaves the skin index at -1, and index 2 is past the two skins,
    // so both lookups find nothing.
    EXPECT_FALSE(fake.factory->FindControlDescriptor(WString(u"mainControl")));  // index still -1
    fake.factory->SetCurrentSkinIndex(2);
    EXPECT_FALSE(fake.factory->FindControlDescriptor(WString(u"mainControl")));
    fake.factory->SetCurrentSkinIndex(0);
    // With two descriptors named alike in skin 0, the first one is returned.
    // FindControlDescriptorInCurrentSkin searches the skin it is given.
    EXPECT_EQ(fake.factory->FindControlDescriptor(WString(u"mainControl")).Get(), first.Get());
    EXPECT_EQ(fake.factory->FindControlDescriptorInCurrentSkin(WString(u"mainControl"), skin2).Get(),
              other.Get());
    EXPECT_FALSE(fake.factory->FindControlDescriptor(WString(u"maincontrol")));
}

TEST(ControlFactory, ReapplySkinHandsTheControlItsDescriptor)
{
    FakeFactory fake;
    // A null control fails, and so does a named one while nothing is loaded.
    EXPECT_EQ(fake.factory->ReapplySkin(RCPtr<LControl>()), E_FAIL);
    const RCPtr<FakeControl> control(new FakeControl(RCPtr<LControl>(), WString(u"mainControl")));
    EXPECT_EQ(fake.factory->ReapplySkin(control), E_FAIL);  // nothing loaded

    const RCPtr<LControlDescriptor> main = TopLevel(u"A", u"mainControl");
    UseDescriptor(*fake.factory, Descriptor({Skin(u"Skin1", {main})}));
    // After loading, the control is handed the descriptor matching its name exactly once.
    EXPECT_EQ(fake.factory->ReapplySkin(control), 7);
    ASSERT_EQ(control->mApplied.size(), 1u);
    EXPECT_EQ(control->mApplied[0].Get(), main.Get());

    const RCPtr<FakeControl> stranger(new FakeControl(RCPtr<LControl>(), WString(u"toolTip")));
    // A control whose name has no descriptor fails and is never handed one.
    EXPECT_EQ(fake.factory->ReapplySkin(stranger), E_FAIL);
    EXPECT_TRUE(stranger->mApplied.empty());
}

// One font case: the family, size and style set on the skin font, the expected result, and the
// values expected back in the caller's variables.
struct FontCase {
    const char* name;
    const char16_t* family;
    float size;
    int32_t style;
    ZQRESULT expected;
    const char* family_out;
    float size_out;
    uint32_t style_out;
};

class CurrentSkinFont : public testing::TestWithParam<FontCase> {};

// The caller's variables start as "caller", 99 and 77, so any output left unwritten shows up as
// that value.
TEST_P(CurrentSkinFont, WritesOnlyWhatIsSet)
{
    const FontCase& c = GetParam();
    FakeFactory fake;
    RCPtr<LFontDescriptor> font(new LFontDescriptor());
    font->SetFamily(WString(c.family));
    font->SetSize(c.size);
    font->SetStyle(c.style);
    UseDescriptor(*fake.factory, Descriptor({Skin(u"Skin1", {}, font)}));
    WString family(u"caller");
    float size = 99.0f;
    uint32_t style = 77;
    EXPECT_EQ(fake.factory->GetCurrentSkinFont(family, size, style), c.expected);
    EXPECT_EQ(Utf8(family), c.family_out);
    EXPECT_EQ(size, c.size_out);
    EXPECT_EQ(style, c.style_out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CurrentSkinFont,
    testing::Values(FontCase{"AllSet", u"Arial", 8.25f, 0, S_OK, "Arial", 8.25f, 0},
                    FontCase{"OnlyFamily", u"Arial", 0.0f, -1, S_OK, "Arial", 99.0f, 77},
                    FontCase{"OnlySize", u"", 12.0f, -1, S_OK, "caller", 12.0f, 77},
                    FontCase{"SizeBelowOne", u"", 0.5f, -1, S_FALSE, "caller", 99.0f, 77},
                    FontCase{"OnlyStyle", u"", 0.0f, 3, S_OK, "caller", 99.0f, 3},
                    FontCase{"NothingSet", u"", 0.0f, -1, S_FALSE, "caller", 99.0f, 77}),
    [](const testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

TEST(ControlFactory, CurrentSkinFontWithoutSkinOrFont)
{
    FakeFactory fake;
    WString family(u"caller");
    float size = 1.0f;
    uint32_t style = 0;
    // There is no skin yet, which gives E_FAIL. A skin without a font gives S_FALSE. Index 1 is
    // past the single skin, which gives E_FAIL again. The family is never touched.
    EXPECT_EQ(fake.factory->GetCurrentSkinFont(family, size, style), E_FAIL);
    UseDescriptor(*fake.factory, Descriptor({Skin(u"Skin1", {})}));
    EXPECT_EQ(fake.factory->GetCurrentSkinFont(family, size, style), S_FALSE);
    fake.factory->SetCurrentSkinIndex(1);
    EXPECT_EQ(fake.factory->GetCurrentSkinFont(family, size, style), E_FAIL);
    EXPECT_EQ(Utf8(family), "caller");
}

TEST(ControlFactory, SkinStringTablesAndChildTables)
{
    FakeFactory fake;
    ConstRCPtr<LStringTable> table = MakeTable({{"X", {{9, "x"}}}});
    EXPECT_EQ(fake.factory->GetSkinCount(), 0u);
    // With no skins, the caller's table is replaced by null.
    fake.factory->GetCurrentSkinStringTable(table);
    EXPECT_FALSE(table);

    const ConstRCPtr<LStringTable> skinTable = MakeTable({{"TITLE", {{9, "Title"}}}});
    UseDescriptor(*fake.factory, Descriptor({Skin(u"Skin1", {}, {}, skinTable), Skin(u"Skin2", {})}));
    EXPECT_EQ(fake.factory->GetSkinCount(), 2u);
    fake.factory->GetCurrentSkinStringTable(table);
    EXPECT_EQ(table.Get(), skinTable.Get());

    const RCPtr<LControl> parent(new FakeControl(RCPtr<LControl>(), WString(u"mainControl")));
    const RCPtr<FakeControl> child(new FakeControl(parent, WString(u"labelStatus")));
    const ConstRCPtr<LStringTable> childTable = MakeTable({{"STATUS", {{9, "Ready"}}}});
    child->SetStringTable(childTable);
    // The child's table is found by its name under the parent. A name with no child gives null.
    fake.factory->GetChildStringTable(table, parent, WString(u"labelStatus"));
    EXPECT_EQ(table.Get(), childTable.Get());
    fake.factory->GetChildStringTable(table, parent, WString(u"labelMissing"));
    EXPECT_FALSE(table);
}

TEST(ControlFactory, DerivedDescriptorTakesTheGivenLayout)
{
    FakeFactory fake;
    const RCPtr<LControlDescriptor> source = TopLevel(u"Framework.Button", u"buttonExit");
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->SetZOrder(5);
    RCPtr<LControlDescriptor> derived;
    // The derived descriptor is a new object with the given name, and it holds the very layout
    // object passed in.
    fake.factory->CreateDerivedDescriptor(derived, source, layout, WString(u"buttonHelp"));
    ASSERT_TRUE(derived);
    EXPECT_NE(derived.Get(), source.Get());
    EXPECT_EQ(Utf8(derived->GetControlName()), "buttonHelp");
    EXPECT_EQ(derived->GetLayout().Get(), layout.Get());
}

}  // namespace
