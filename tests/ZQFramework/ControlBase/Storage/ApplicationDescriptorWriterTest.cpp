// The JSON writer: the exact document text, the files one save writes, failures, and the round trip.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/AppSkin.h"
#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "tests/Support/ScratchFolder.h"

namespace {

using Json = nlohmann::json;
using ZQ::ConstRCPtr;
using ZQ::JsonSkinStorageBackend;
using ZQ::LApplicationDescriptor;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::ScratchFolder;
namespace fs = std::filesystem;

// Both paths are fixed at build time through macros: the folder of expected document text, and the
// project's own descriptor with its images.
const fs::path kGolden = ZQ_STORAGE_GOLDEN;
const fs::path kProjectResources = ZQ_PANEL_RESOURCES;

// Converts through the narrow c_str, so the text passes through WString's char constructor. It is
// used for the scratch paths.
WString W(const std::string& text)
{
    return WString(text.c_str());
}

// Layout JSON for one axis, used for both axes of every test control. Only the anchor differs:
// 0.15 for x and 0 for y, as Control passes them.
Json Placement(double anchor)
{
    return {{"position",
             {{"anchor", anchor},
              {"docked", false},
              {"reference", "parent"},
              {"relOffset", 0},
              {"absOffset", 3}}},
            {"size", {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 10}}},
            {"minSize", {{"reference", "children"}, {"relOffset", 0}, {"absOffset", 0}}},
            {"maxSize", {{"reference", "self"}, {"relOffset", 0.5}, {"absOffset", 0}}}};
}

// A minimal control entry with a fixed layout. Callers add storage, createParams, a string table
// or a font as a test needs.
Json Control(const std::string& name, const std::string& className, const std::string& skin)
{
    return {{"name", name},
            {"class", className},
            {"skin", skin},
            {"layout",
             {{"clip", true},
              {"zOrder", 0},
              {"tabStop", 0},
              {"visible", true},
              {"lOrder", 0},
              {"xPlacement", Placement(0.15)},
              {"yPlacement", Placement(0)}}}};
}

// Names carry the prefix: registered shared objects are process-wide.
Json SmallDocument(const std::string& p)
{
    // The document gives the writer each section to handle: a colorizer, two parts, a look with a
    // client part and text part, a control class list, and one skin whose label carries create
    // params, a string table and its own font.
    Json label = Control("label1", "Framework.Label", p + "Plain");
    label["createParams"] = {{{"id", "INITIAL_VALUE"}, {"type", "integer"}, {"value", "7"}}};
    label["stringTable"] = {{{"id", "HELLO"}, {"help", ""}, {"strings", {{{"lcid", 9}, {"text", "Hello"}}}}}};
    label["font"] = {{"inheritsFromParent", false}, {"family", "Sans"}, {"size", 12}};
    // The control class's lookList holds a null entry after the look, so the writer also meets an
    // empty look slot.
    return {{"name", "Small"},
            {"colorizers", {{{"name", p + "Orange"}, {"type", "solid"}, {"color", "#FF8000FF"}}}},
            {"parts",
             {{{"name", p + "Fill"},
               {"width", 4},
               {"height", 4},
               {"resize", "stretch"},
               {"colorizer", p + "Orange"}},
              {{"name", p + "Ink"},
               {"width", 1},
               {"height", 1},
               {"resize", "tile"},
               {"colorizer", p + "Orange"},
               {"colorizerAlphaMod", 0.15}}}},
            {"looks",
             {{{"name", p + "Look"},
               {"clientPart",
                {{"name", p + "Fill"},
                 {"offsetLeft", 1},
                 {"offsetTop", 2},
                 {"offsetRight", -3},
                 {"offsetBottom", 4}}},
               {"text",
                {{"xAlignment", 0.5},
                 {"xRelOffset", {0, 1}},
                 {"xAbsOffset", {2, -2}},
                 {"yAlignment", 0.15},
                 {"yRelOffset", {0, 1}},
                 {"yAbsOffset", {0, 0}},
                 {"part", p + "Ink"}}}}}},
            {"controls",
             {{{"class", "Framework.Label"}, {"skin", p + "Plain"}, {"lookList", {p + "Look", nullptr}}}}},
            {"skins", {{{"name", "Skin1"}, {"font", {{"family", "Arial"}}}, {"subControls", {label}}}}}};
}

ConstRCPtr<LApplicationDescriptor> Read(const Json& document)
{
    // The document is serialised with dump() and read back from memory, so no file on disk is
    // involved in the read.
    const std::string bytes = document.dump();
    ConstRCPtr<LApplicationDescriptor> out;
    // "::" is passed as the base path. EXPECT rather than ASSERT means a failed read is reported,
    // and the caller then gets an empty pointer.
    EXPECT_EQ(JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(out, WString(u"::"), bytes.data(),
                                                                         bytes.size()),
              S_OK);
    return out;
}

// A descriptor of the given skins with the locales emptied.
RCPtr<LApplicationDescriptor> WithoutLocales(const ConstRCPtr<LApplicationDescriptor>& read)
{
    // A fresh descriptor is built from the read one's name and skins so that its locales can be
    // emptied, since the read descriptor is held as const.
    RCPtr<LApplicationDescriptor> descriptor;
    LApplicationDescriptor::Create(descriptor, read->GetName(), read->GetAppSkins());
    // With the locales emptied, the document carries "locales": [], as the bare-descriptor test
    // shows.
    descriptor->GetLocales().SetCount(0);
    return descriptor;
}

// Marks the skins of the controls of that class as kept in files of their own (a document read
// from memory has none).
void MarkExternal(const ConstRCPtr<LApplicationDescriptor>& descriptor, const char16_t* className)
{
    // Only top-level controls and their direct sub-controls are marked. Deeper controls are left
    // as read.
    for (const RCPtr<ZQ::LAppSkin>& appSkin : descriptor->GetAppSkins()) {
        for (const RCPtr<ZQ::LControlDescriptor>& control : appSkin->GetControls()) {
            const auto& children = control->GetSkinDescriptor()->GetSubControlList();
            // The null check comes first in the loop condition because a skin may have no
            // sub-control list.
            for (uint32_t i = 0; children && i < children->GetCount(); ++i) {
                // Class names compare as exact strings. SetFlag(1) is the external mark the writer
                // reads when it chooses control files.
                if (children->GetAt(i)->GetClassName() == className)
                    children->GetAt(i)->GetSkinDescriptor()->SetFlag(1);
            }
            if (control->GetClassName() == className)
                control->GetSkinDescriptor()->SetFlag(1);
        }
    }
}

ZQRESULT Save(const ConstRCPtr<LApplicationDescriptor>& descriptor, const fs::path& base)
{
    // The backend here only carries the base path. The tests find the written files under
    // base/AppSkins and base/SharedComponents.
    JsonSkinStorageBackend backend;
    backend.SetBasePath(W(base.string()));
    // The file name is relative to the base path. The result is the ZQRESULT of the whole save.
    return JsonSkinStorageBackend::SaveApplication(descriptor, backend, WString(u"Application.dsc"), true);
}

// Two control trees read from different documents hold the same content; base looks are shared
// registered objects, so equal looks are the same objects.
void ExpectSameTree(const RCPtr<ZQ::LControlDescriptor>& a, const RCPtr<ZQ::LControlDescriptor>& b,
                    const std::string& path)
{
    // Stops this branch if either side is missing. The path string tells which control in the tree
    // differs.
    ASSERT_TRUE(a && b) << path;
    const std::string here = path + "/" + std::string(a->GetControlName().ToUtf8().GetString());
    SCOPED_TRACE(here);
    EXPECT_TRUE(a->GetClassName() == b->GetClassName());
    EXPECT_TRUE(a->GetControlName() == b->GetControlName());
    EXPECT_EQ(a->GetFontInheritsFromParent(), b->GetFontInheritsFromParent());
    // Layout, font, create params and string table compare by content through IsEqual. Create
    // params and string table must be both present or both absent.
    EXPECT_TRUE(a->GetLayout()->IsEqual(b->GetLayout().Get()));
    EXPECT_TRUE(a->GetFont()->IsEqual(b->GetFont().Get()));
    EXPECT_EQ(static_cast<bool>(a->GetCreateParams()), static_cast<bool>(b->GetCreateParams()));
    if (a->GetCreateParams() && b->GetCreateParams()) {
        EXPECT_TRUE(a->GetCreateParams()->IsEqual(b->GetCreateParams().Get()));
    }
    EXPECT_EQ(static_cast<bool>(a->GetStringTable()), static_cast<bool>(b->GetStringTable()));
    if (a->GetStringTable() && b->GetStringTable()) {
        EXPECT_TRUE(a->GetStringTable()->IsEqual(b->GetStringTable().Get()));
    }
    const auto& skinA = *a->GetSkinDescriptor();
    const auto& skinB = *b->GetSkinDescriptor();
    EXPECT_TRUE(skinA.GetSkinName() == skinB.GetSkinName());
    ASSERT_EQ(skinA.GetLookCount(), skinB.GetLookCount());
    // Looks compare by the address of their base object. This holds only because registered looks
    // are shared between both reads. A null slot must be null on both sides.
    for (uint32_t i = 0; i < skinA.GetLookCount(); ++i) {
        const auto& lookA = skinA.GetLookList()->GetAt(i);
        const auto& lookB = skinB.GetLookList()->GetAt(i);
        EXPECT_EQ(lookA ? lookA->GetBase().Get() : nullptr, lookB ? lookB->GetBase().Get() : nullptr) << i;
    }
    ASSERT_EQ(skinA.GetSubControlCount(), skinB.GetSubControlCount());
    // Recurses into sub-controls in order, extending the path for the trace.
    for (uint32_t i = 0; i < skinA.GetSubControlCount(); ++i)
        ExpectSameTree(skinA.GetSubControlList()->GetAt(i), skinB.GetSubControlList()->GetAt(i), here);
}

class Writer : public ::testing::Test {
protected:
    // A scratch folder that could not be made stops each test before anything is written.
    void SetUp() override { ASSERT_TRUE(mBase.IsValid()); }
    ScratchFolder mBase;
};

TEST_F(Writer, SmallDescriptorGivesTheGoldenDocument)
{
    // Locales are dropped so the written text can match the golden file byte for byte.
    const RCPtr<LApplicationDescriptor> descriptor = WithoutLocales(Read(SmallDocument("gold")));
    ASSERT_EQ(Save(ConstRCPtr<LApplicationDescriptor>(descriptor.Get()), mBase.Path()), S_OK);
    // Whole file texts are compared, so any change in key order, indentation or number format
    // fails here.
    EXPECT_EQ(ScratchFolder::Read(mBase.Path() / "AppSkins" / "Application.dsc"),
              ScratchFolder::Read(kGolden / "Application.dsc"));
}

TEST_F(Writer, DescriptorWithoutSkinsWritesEmptyLocalesAndSkins)
{
    RCPtr<LApplicationDescriptor> descriptor;
    // An empty skin list still writes both arrays, empty, tab-indented, with no trailing newline.
    LApplicationDescriptor::Create(descriptor, WString(u"Bare"), LApplicationDescriptor::AppSkinList());
    descriptor->GetLocales().SetCount(0);
    ASSERT_EQ(Save(ConstRCPtr<LApplicationDescriptor>(descriptor.Get()), mBase.Path()), S_OK);
    EXPECT_EQ(ScratchFolder::Read(mBase.Path() / "AppSkins" / "Application.dsc"),
              "{\n\t\"version\": 1,\n\t\"name\": \"Bare\",\n\t\"locales\": [],\n\t\"skins\": []\n}");
}

TEST_F(Writer, SharedSkinGoesToItsOwnFileAndExternalSkinsToTheirControlFiles)
{
    Json document = SmallDocument("files");
    // Two buttons share one class and the skin name "A/B", and both are stored outside. The slash
    // becomes '#' in the file name A#B.skn under the class folder, and both buttons resolve to
    // that one file.
    Json external = Control("button1", "Framework.Button", "A/B");
    external["storage"] = "external";
    Json again = Control("button2", "Framework.Button", "A/B");
    again["storage"] = "external";
    document["controls"].push_back(
        {{"class", "Framework.Button"}, {"skin", "A/B"}, {"lookList", Json::array()}});
    document["skins"][0]["subControls"].push_back(external);
    document["skins"][0]["subControls"].push_back(again);
    // Copies of the first skin under two names that differ only in case.
    Json shared = document["skins"][0];
    shared["name"] = "Framework.Skinning";
    Json lower = document["skins"][0];
    lower["name"] = "framework.skinning";
    document["skins"].push_back(shared);
    document["skins"].push_back(lower);
    const ConstRCPtr<LApplicationDescriptor> descriptor = Read(document);
    // Reading from memory sets no external marks, so they are set by hand before the save.
    MarkExternal(descriptor, u"Framework.Button");
    ASSERT_EQ(Save(descriptor, mBase.Path()), S_OK);

    // Only the exact-case "Framework.Skinning" goes to the shared folder. The lower-case copy
    // stays in the application document, as the names list below shows.
    EXPECT_TRUE(
        fs::is_regular_file(mBase.Path() / "SharedComponents" / "Skins" / "Framework.Skinning.appskin"));
    EXPECT_FALSE(fs::exists(mBase.Path() / "SharedComponents" / "Skins" / "framework.skinning.appskin"));
    const fs::path controlFile = mBase.Path() / "AppSkins" / "Framework.Button" / "A#B.skn";
    ASSERT_TRUE(fs::is_regular_file(controlFile));
    const Json written = Json::parse(ScratchFolder::Read(mBase.Path() / "AppSkins" / "Application.dsc"));
    std::vector<std::string> names;
    for (const Json& skin : written["skins"])
        names.push_back(skin["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"Skin1", "framework.skinning"}));
    // Index 1 is button1, written with storage external. The label at index 0 gets no storage key
    // at all.
    EXPECT_EQ(written["skins"][0]["subControls"][1]["storage"], "external");
    EXPECT_FALSE(written["skins"][0]["subControls"][0].contains("storage"));
    const Json control = Json::parse(ScratchFolder::Read(controlFile));
    // The control file holds that skin with empty lookList and subControls arrays.
    EXPECT_EQ(control["lookList"], Json::array());
    EXPECT_EQ(control["subControls"], Json::array());
    // Nothing but complete files is left in the folders.
    for (const auto& entry : fs::recursive_directory_iterator(mBase.Path()))
        EXPECT_EQ(entry.path().extension().string().find("partial"), std::string::npos) << entry.path();
}

TEST_F(Writer, UnwritableFoldersFailWithoutPartialFiles)
{
    const ConstRCPtr<LApplicationDescriptor> descriptor = Read(SmallDocument("fail"));
    // AppSkins is made a plain file, so the folder cannot be created. The save fails, and the file
    // keeps its content.
    ScratchFolder::Write(mBase.Path() / "AppSkins", "a file");
    EXPECT_EQ(Save(descriptor, mBase.Path()), E_FAIL);
    EXPECT_EQ(ScratchFolder::Read(mBase.Path() / "AppSkins"), "a file");

    ScratchFolder other;
    // Here the base path itself is a file, which also fails untouched.
    ScratchFolder::Write(other.Path() / "root", "a file");
    EXPECT_EQ(Save(descriptor, other.Path() / "root"), E_FAIL);
    EXPECT_EQ(ScratchFolder::Read(other.Path() / "root"), "a file");

    // A class folder that would leave AppSkins fails the save; the descriptor is not written.
    Json document = SmallDocument("dots");
    // A class named ".." would put its control file outside AppSkins. The save must fail before
    // Application.dsc is written, and no stray S.skn may appear at the base.
    Json external = Control("x", "..", "S");
    external["storage"] = "external";
    document["controls"].push_back({{"class", ".."}, {"skin", "S"}, {"lookList", Json::array()}});
    document["skins"][0]["subControls"].push_back(external);
    ScratchFolder third;
    const ConstRCPtr<LApplicationDescriptor> dots = Read(document);
    MarkExternal(dots, u"..");
    EXPECT_EQ(Save(dots, third.Path()), E_FAIL);
    EXPECT_FALSE(fs::exists(third.Path() / "AppSkins" / "Application.dsc"));
    EXPECT_FALSE(fs::exists(third.Path() / "S.skn"));
    // A null descriptor fails as well.
    EXPECT_EQ(Save(ConstRCPtr<LApplicationDescriptor>(), third.Path()), E_FAIL);
}

TEST_F(Writer, ProjectDescriptorSurvivesARoundTrip)
{
    // Named parts are registered process-wide with their image paths: both reads use one folder,
    // the project's descriptor and images copied into it.
    for (const auto& entry : fs::directory_iterator(kProjectResources)) {
        // Only PNG images and the descriptor are copied. Other files in the resources folder stay
        // behind.
        if (entry.path().extension() == ".png" || entry.path().filename() == "Application.dsc")
            fs::copy_file(entry.path(), mBase.Path() / entry.path().filename());
    }
    JsonSkinStorageBackend backend;
    backend.SetBasePath(W(mBase.Path().string()));
    ConstRCPtr<LApplicationDescriptor> first;
    // The first load reads the copied Application.dsc in the base folder.
    ASSERT_EQ(backend.LoadApplicationDescriptor(first, WString(u"Application.dsc")), S_OK);
    // Saving into the same base writes AppSkins/Application.dsc beside the copy, and the images
    // stay where the registered parts expect them.
    ASSERT_EQ(Save(first, mBase.Path()), S_OK);
    // Now only the written copy under AppSkins is there to be read.
    fs::remove(mBase.Path() / "Application.dsc");
    ConstRCPtr<LApplicationDescriptor> second;
    // This second load must find the written copy under AppSkins, since the base copy is gone.
    ASSERT_EQ(backend.LoadApplicationDescriptor(second, WString(u"Application.dsc")), S_OK);

    ASSERT_TRUE(second);
    EXPECT_TRUE(first->GetName() == second->GetName());
    ASSERT_EQ(first->GetAppSkins().GetCount(), second->GetAppSkins().GetCount());
    for (uint32_t i = 0; i < first->GetAppSkins().GetCount(); ++i) {
        const auto& a = first->GetAppSkins().GetAt(i);
        const auto& b = second->GetAppSkins().GetAt(i);
        // Skin names compare through the inner GetName, then every top-level control tree compares
        // with ExpectSameTree.
        EXPECT_TRUE(a->GetName().GetName() == b->GetName().GetName());
        ASSERT_EQ(a->GetControls().GetCount(), b->GetControls().GetCount());
        for (uint32_t c = 0; c < a->GetControls().GetCount(); ++c)
            ExpectSameTree(a->GetControls().GetAt(c), b->GetControls().GetAt(c), "");
    }
    ScratchFolder again;
    // A second save of the reloaded descriptor into a new folder must give the same text as the
    // first. So writing, reading and writing again is stable.
    ASSERT_EQ(Save(second, again.Path()), S_OK);
    const std::string firstText = ScratchFolder::Read(mBase.Path() / "AppSkins" / "Application.dsc");
    const std::string secondText = ScratchFolder::Read(again.Path() / "AppSkins" / "Application.dsc");
    EXPECT_FALSE(firstText.empty());
    EXPECT_TRUE(firstText == secondText) << "the second write differs";
}

TEST_F(Writer, EmptyLookListAndAlphaModifierOfAnImagePartSurvive)
{
    // Creates a file so the image name refers to something on disk. Its content is not image data.
    ScratchFolder::Write(mBase.Path() / "knob.png", "not read");
    Json document = SmallDocument("alpha");
    // An image part with an alpha modifier and no colorizer key.
    document["parts"].push_back({{"name", "alphaKnob"},
                                 {"width", 2},
                                 {"height", 2},
                                 {"resize", "center"},
                                 {"imageFile", "knob.png"},
                                 {"imageLocX", 0},
                                 {"imageLocY", 0},
                                 {"colorizerAlphaMod", 0.5}});
    // Points the look's client part at the new image part, so the look now uses it.
    document["looks"][0]["clientPart"]["name"] = "alphaKnob";
    // A control class with an empty lookList, plus a panel in the skin that uses it.
    document["controls"].push_back(
        {{"class", "Framework.Panel"}, {"skin", "alphaBare"}, {"lookList", Json::array()}});
    document["skins"][0]["subControls"].push_back(Control("panel", "Framework.Panel", "alphaBare"));
    const std::string bytes = document.dump();
    ConstRCPtr<LApplicationDescriptor> first;
    // The scratch folder is the base path, so the part's knob.png is looked up there.
    ASSERT_EQ(JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(first, W(mBase.Path().string()),
                                                                         bytes.data(), bytes.size()),
              S_OK);
    ASSERT_EQ(Save(first, mBase.Path()), S_OK);
    const std::string written = ScratchFolder::Read(mBase.Path() / "AppSkins" / "Application.dsc");
    const Json parsed = Json::parse(written);
    bool foundList = false;
    for (const Json& control : parsed["controls"]) {
        if (control["skin"] == "alphaBare") {
            EXPECT_EQ(control["lookList"], Json::array());
            foundList = true;
        }
    }
    EXPECT_TRUE(foundList);
    bool foundPart = false;
    for (const Json& part : parsed["parts"]) {
        if (part["name"] == "alphaKnob") {
            // The modifier is written even though the part has no colorizer key.
            EXPECT_EQ(part["colorizerAlphaMod"], 0.5);
            EXPECT_FALSE(part.contains("colorizer"));
            foundPart = true;
        }
    }
    EXPECT_TRUE(foundPart);
    ConstRCPtr<LApplicationDescriptor> second;
    // The written text must read back with S_OK. As an EXPECT, a failure here is reported without
    // stopping the test.
    EXPECT_EQ(JsonSkinStorageBackend::ReadApplicationDescriptorFromBytes(second, W(mBase.Path().string()),
                                                                         written.data(), written.size()),
              S_OK);
}

}  // namespace
