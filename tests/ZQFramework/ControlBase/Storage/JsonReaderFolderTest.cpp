// The JSON reader over a skin folder: where documents, application skin files, images and control files are found.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "tests/Support/ScratchFolder.h"
#include "tests/ZQFramework/ControlBase/Storage/JsonReaderFixture.h"

namespace {

using namespace ZQTest;
using ZQ::ConstRCPtr;
using ZQ::JsonSkinStorageBackend;
using ZQ::LApplicationDescriptor;
using ZQ::RCPtr;
namespace fs = std::filesystem;

// Gives each test its own scratch folder; Base returns that folder's path as a WString, Write puts
// files at paths relative to it, and Load reads "Application.dsc" from it through the backend.
class SkinFolder : public ::testing::Test {
protected:
    // An ASSERT in SetUp ends the test before its body runs if the scratch folder could not be
    // made.
    void SetUp() override { ASSERT_TRUE(mFolder.IsValid()); }
    // Clears the testing skin folder after each test, so the folder that ControlFiles sets does
    // not outlive its scratch folder and carry into later tests.
    void TearDown() override { ZQ::SkinUtils::SetSkinFolderForTesting(ZQ::WString()); }

    ZQ::WString Base() const { return W(mFolder.Path().string()); }
    // Serialises the JSON with dump() and hands the text to the byte overload.
    void Write(const fs::path& relative, const Json& document) const { Write(relative, document.dump()); }
    void Write(const fs::path& relative, const std::string& bytes) const
    {
        // Creating the parent folders lets nested paths such as
        // "AppSkins/Framework.Panel/Boxed.skn" be written in one call; for a file at the top, the
        // parent is the scratch folder, which already exists.
        fs::create_directories((mFolder.Path() / relative).parent_path());
        ScratchFolder::Write(mFolder.Path() / relative, bytes);
    }
    // Builds a fresh backend on every call with the scratch folder as its base path, and returns
    // its ZQRESULT with out filled only on success.
    ZQRESULT Load(ConstRCPtr<LApplicationDescriptor>& out) const
    {
        JsonSkinStorageBackend backend;
        backend.SetBasePath(Base());
        return backend.LoadApplicationDescriptor(out, ZQ::WString(u"Application.dsc"));
    }

    ScratchFolder mFolder;
};

// Before any file is written the load fails and leaves out empty; a descriptor in AppSkins is then
// found, and one written at the top of the folder is preferred over it.
TEST_F(SkinFolder, DescriptorIsFoundInTheFolderOrItsAppSkins)
{
    ConstRCPtr<LApplicationDescriptor> out;
    EXPECT_EQ(Load(out), E_FAIL);
    EXPECT_FALSE(out);
    Write("AppSkins/Application.dsc", MinimalDocument("fa"));
    ASSERT_EQ(Load(out), S_OK);
    EXPECT_EQ(N(out->GetName()), "Test");
    // The folder itself comes first.
    Json other = MinimalDocument("fb");
    // A different name lets the test tell which file was read, and the "fb" prefix keeps its
    // registered objects apart from the first document's.
    other["name"] = "Top";
    Write("Application.dsc", other);
    ASSERT_EQ(Load(out), S_OK);
    EXPECT_EQ(N(out->GetName()), "Top");
}

TEST_F(SkinFolder, LookupsAnswerResourceReferencesOrTheFirstExistingCandidate)
{
    // "::" is the resource base path, the same default the fixture helpers use.
    const ZQ::WString resources(u"::");
    // The three finders are called through member function pointers, so each one is held to the
    // same resource-mode and missing-file rules.
    for (const auto& find :
         {&JsonSkinStorageBackend::FindDescriptorFile, &JsonSkinStorageBackend::FindAppSkinFile,
          &JsonSkinStorageBackend::FindImageFile}) {
        // Resource mode: no test, the reference alone; names that would be paths are still refused.
        EXPECT_EQ(N(find(resources, W("Missing File.png"))), "::Missing File.png");
        // The refused names are empty, a parent step, a name with either separator, and an
        // absolute path.
        for (const char* refused : {"", "..", "a/b", "a\\b", "/abs"})
            EXPECT_TRUE(find(resources, W(refused)).IsEmpty()) << refused;
        // In a real folder, a name with no matching file gives an empty result rather than a
        // guessed path.
        EXPECT_TRUE(find(Base(), W("nothing.here")).IsEmpty());
    }
    // With only the shared-skins copy present it is found; once an AppSkins copy exists, that one
    // is returned instead.
    Write("SharedComponents/Skins/S.appskin", std::string("{}"));
    EXPECT_EQ(N(JsonSkinStorageBackend::FindAppSkinFile(Base(), W("S.appskin"))),
              (mFolder.Path() / "SharedComponents/Skins/S.appskin").string());
    Write("AppSkins/S.appskin", std::string("{}"));
    EXPECT_EQ(N(JsonSkinStorageBackend::FindAppSkinFile(Base(), W("S.appskin"))),
              (mFolder.Path() / "AppSkins/S.appskin").string());
    // A descriptor is never looked for among the shared skins, an image never in AppSkins.
    Write("SharedComponents/Skins/D.dsc", std::string("{}"));
    // The file exists, but SharedComponents/Skins is not a place where descriptors are looked for,
    // so nothing is found.
    EXPECT_TRUE(JsonSkinStorageBackend::FindDescriptorFile(Base(), W("D.dsc")).IsEmpty());
    Write("AppSkins/i.png", std::string("x"));
    EXPECT_TRUE(JsonSkinStorageBackend::FindImageFile(Base(), W("i.png")).IsEmpty());
    // A folder of the name is no file.
    fs::create_directories(mFolder.Path() / "Images" / "dir.png");
    // A directory that has the image's name does not count as a candidate.
    EXPECT_TRUE(JsonSkinStorageBackend::FindImageFile(Base(), W("dir.png")).IsEmpty());
}

TEST_F(SkinFolder, ImagesAreFoundInTheFolderImagesAndSharedImages)
{
    Write("a.png", std::string("x"));
    Write("Images/b.png", std::string("x"));
    Write("SharedComponents/Images/c.png", std::string("x"));
    Json document = MinimalDocument("img");
    // Part names are "img" followed by the file name, so the lookups below use "imga.png",
    // "imgb.png" and "imgc.png".
    for (const char* name : {"a.png", "b.png", "c.png"})
        document["parts"].push_back({{"name", std::string("img") + name},
                                     {"width", 1},
                                     {"height", 1},
                                     {"resize", "tile"},
                                     {"imageFile", name},
                                     {"imageLocX", 0},
                                     {"imageLocY", 0}});
    // Only the shared objects are read, straight through a ReaderContext, so parts can be looked
    // up by name without building a whole application descriptor.
    JsonSkinStorageBackend::ControlFileCache cache;
    JsonSkinStorageBackend::ReaderContext context(Base(), cache);
    context.ReadSharedObjects(document);
    // The part's image file name holds the full path of the candidate that was found.
    EXPECT_EQ(N(context.FindPart(W("imga.png"))->GetImageSource().fileName),
              (mFolder.Path() / "a.png").string());
    EXPECT_EQ(N(context.FindPart(W("imgb.png"))->GetImageSource().fileName),
              (mFolder.Path() / "Images/b.png").string());
    EXPECT_EQ(N(context.FindPart(W("imgc.png"))->GetImageSource().fileName),
              (mFolder.Path() / "SharedComponents/Images/c.png").string());
}

// Every name here must fail, whether it points into a subfolder, steps out of the folder and back
// in, is absolute, or is "..".
TEST_F(SkinFolder, ImageNamesThatLeaveTheFoldersAreNotFound)
{
    Write("Images/inner.png", std::string("x"));
    Write("a.png", std::string("x"));
    for (const std::string& name :
         {std::string("Images/inner.png"), std::string("../") + mFolder.Path().filename().string() + "/a.png",
          (mFolder.Path() / "a.png").string(), std::string(".."), std::string("Images\\inner.png")}) {
        // A fresh document for each name makes the one added part the only thing that can fail.
        Json document = MinimalDocument("trav");
        document["parts"].push_back({{"name", "travImage"},
                                     {"width", 1},
                                     {"height", 1},
                                     {"resize", "tile"},
                                     {"imageFile", name},
                                     {"imageLocX", 0},
                                     {"imageLocY", 0}});
        // The same error comes both with the scratch folder as base and with the resource base
        // from the default argument.
        EXPECT_EQ(ReaderError(document, Base()),
                  "[json.exception.type_error.1000] image file could not be found")
            << name;
        EXPECT_EQ(ReaderError(document), "[json.exception.type_error.1000] image file could not be found")
            << name;
    }
}

// Makes an application skin file out of the minimal document: the name and skins are dropped, a
// version and a TITLE string for lcid 9 are added, and there is one top-level control,
// "fileLabel".
Json AppSkinFile(const std::string& prefix)
{
    Json file = MinimalDocument(prefix);
    file.erase("name");
    file.erase("skins");
    file["version"] = 1;
    file["stringTable"] = {{{"id", "TITLE"}, {"strings", {{{"lcid", 9}, {"text", "From file"}}}}}};
    file["subControls"] = {Control("fileLabel", "Framework.Label", prefix + "Plain")};
    return file;
}

// A record that holds only a name is filled from "<name>.appskin"; the test shows that a missing
// file or a name leaving the folder drops that record without failing the load.
TEST_F(SkinFolder, SkinRecordWithOnlyANameComesFromItsAppSkinFile)
{
    Write("AppSkins/Skin2.appskin", AppSkinFile("as"));
    Json document = MinimalDocument("asd");
    document["skins"].push_back({{"name", "Skin2"}});
    document["skins"].push_back({{"name", "Missing"}});
    document["skins"].push_back({{"name", "../AppSkins/Skin2"}});
    Write("Application.dsc", document);
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(Load(out), S_OK);
    // The missing file and the name that would leave the folder are left out.
    ASSERT_EQ(out->GetAppSkins().GetCount(), 2u);
    // Index 1 because the document's own "Skin1" comes first.
    const auto& fromFile = out->GetAppSkins().GetAt(1);
    EXPECT_EQ(N(fromFile->GetName().GetName()), "Skin2");
    ZQ::WString text;
    ASSERT_TRUE(fromFile->GetStringTable()->GetString(u"TITLE", text));
    EXPECT_EQ(N(text), "From file");
    RCPtr<ZQ::LControlDescriptor> label = TopLevel(out, "fileLabel", 1);
    ASSERT_TRUE(label);
    // A control from the file takes the application skin's name as its identity skin name.
    EXPECT_EQ(N(label->GetIdentitySkinName()), "Skin2");
}

TEST_F(SkinFolder, AppSkinFileResolvesOnlyItsOwnNames)
{
    Json file = AppSkinFile("own");
    // The file's part names a colorizer that only the descriptor defines, so reading the file
    // fails.
    file["parts"][0]["colorizer"] = "ownDescriptorInk";
    Write("Skin2.appskin", file);
    Json document = MinimalDocument("ownd");
    document["colorizers"].push_back(
        {{"name", "ownDescriptorInk"}, {"type", "solid"}, {"color", "#000000FF"}});
    document["skins"].push_back({{"name", "Skin2"}});
    Write("Application.dsc", document);
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(Load(out), S_OK);
    // Only "Skin1" is left; the load as a whole still returns S_OK.
    EXPECT_EQ(out->GetAppSkins().GetCount(), 1u);  // the file fails, its skin is left out

    // And the other way: the descriptor cannot name the file's colorizer.
    Write("Skin2.appskin", AppSkinFile("own"));
    document["parts"][0]["colorizer"] = "ownInk";
    EXPECT_EQ(ReaderError(document, Base()), "[json.exception.type_error.1000] colorizer not found");
}

// A "Framework.Skinning.appskin" file in AppSkins is added as a skin when no descriptor record has
// that name.
TEST_F(SkinFolder, FrameworkSkinningFileIsAddedUnlessTheDescriptorNamesIt)
{
    Write("AppSkins/Framework.Skinning.appskin", AppSkinFile("fs"));
    Json document = MinimalDocument("fsd");
    // With no skins in the descriptor, the file's skin is the only one and brings its "fileLabel".
    document.erase("skins");
    Write("Application.dsc", document);
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(Load(out), S_OK);
    ASSERT_EQ(out->GetAppSkins().GetCount(), 1u);
    EXPECT_EQ(N(out->GetAppSkins().GetAt(0)->GetName().GetName()), "Framework.Skinning");
    EXPECT_TRUE(TopLevel(out, "fileLabel"));

    // A descriptor record named "Framework.Skinning" is used in place of the file, so the file's
    // "fileLabel" is not read.
    document["skins"] = {{{"name", "Framework.Skinning"}, {"font", Json::object()}}};
    Write("Application.dsc", document);
    ASSERT_EQ(Load(out), S_OK);
    ASSERT_EQ(out->GetAppSkins().GetCount(), 1u);
    EXPECT_FALSE(TopLevel(out, "fileLabel"));
}

// Points the testing skin folder at the scratch folder; control files are searched for there, as
// EmptyRootFindsNoControlFile shows when it is cleared.
class ControlFiles : public SkinFolder {
protected:
    void SetUp() override
    {
        SkinFolder::SetUp();
        ZQ::SkinUtils::SetSkinFolderForTesting(Base());
    }
    // A control skin file: the shared objects, a look list of one look and one null entry, one
    // sub-control "inner", and a label entry so that "inner" has a skin.
    static Json ControlFile(const std::string& prefix)
    {
        Json file = MinimalDocument(prefix);
        file.erase("name");
        file.erase("skins");
        file.erase("controls");
        // The null entry still takes a place, so the skin's look count is 2.
        file["lookList"] = {prefix + "Look", nullptr};
        file["subControls"] = {Control("inner", "Framework.Label", prefix + "Plain")};
        file["controls"] = {
            {{"class", "Framework.Label"}, {"skin", prefix + "Plain"}, {"lookList", {prefix + "Look"}}}};
        return file;
    }
    // A panel control with "external" storage, whose skin is read from
    // AppSkins/<class>/<skin>.skn.
    static Json External(const std::string& name, const std::string& skin)
    {
        Json control = Control(name, "Framework.Panel", skin);
        control["storage"] = "external";
        return control;
    }
};

TEST_F(ControlFiles, ControlFileIsReadOnceAndSharedByItsControls)
{
    Write("AppSkins/Framework.Panel/Boxed.skn", ControlFile("cf"));
    Json document = MinimalDocument("cfd");
    document["skins"][0]["subControls"] = {External("one", "Boxed"), External("two", "Boxed")};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out, Base()), S_OK);
    RCPtr<ZQ::LControlDescriptor> one = TopLevel(out, "one");
    RCPtr<ZQ::LControlDescriptor> two = TopLevel(out, "two");
    ASSERT_TRUE(one && two);
    // In these tests, flag 1 marks a skin read from a control file and flag 0 the document's own
    // skin entry.
    EXPECT_EQ(one->GetSkinDescriptor()->GetFlag(), 1);
    EXPECT_EQ(two->GetSkinDescriptor()->GetFlag(), 1);
    EXPECT_EQ(one->GetSkinDescriptor()->GetLookCount(), 2u);
    EXPECT_EQ(SubControlNames(one), "inner");
    // The second control's skin is a branch of the first one's file: the very same child list.
    EXPECT_NE(one->GetSkinDescriptor().Get(), two->GetSkinDescriptor().Get());
    EXPECT_EQ(one->GetSkinDescriptor()->GetSubControlList().Get(),
              two->GetSkinDescriptor()->GetSubControlList().Get());
    const auto& inner = one->GetSkinDescriptor()->GetSubControlList()->GetAt(0);
    // The file's child takes the identity of the control that uses the file, panel class and
    // "Boxed", not the label class it declares.
    EXPECT_EQ(N(inner->GetIdentityClassName()), "Framework.Panel");
    EXPECT_EQ(N(inner->GetIdentitySkinName()), "Boxed");
}

TEST_F(ControlFiles, BrokenControlFileFallsBackToTheDocumentsSkin)
{
    Write("AppSkins/Framework.Panel/Boxed.skn", std::string("{ not json"));
    Json document = MinimalDocument("bad");
    // The document's own Framework.Panel/Boxed entry, with one look, is the fallback used when the
    // file cannot be read.
    document["controls"].push_back(
        {{"class", "Framework.Panel"}, {"skin", "Boxed"}, {"lookList", {"badLook"}}});
    document["skins"][0]["subControls"] = {External("one", "Boxed")};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out, Base()), S_OK);
    // Flag 0 and a single look show that the document's entry was used instead of the broken file.
    EXPECT_EQ(TopLevel(out, "one")->GetSkinDescriptor()->GetFlag(), 0);
    EXPECT_EQ(TopLevel(out, "one")->GetSkinDescriptor()->GetLookCount(), 1u);
}

TEST_F(ControlFiles, ControlFileContainingItselfFallsBack)
{
    // The file's child is the file again: the inner read fails, and with no fallback in the file
    // the whole file fails, so the control takes the document's skin.
    Json file = ControlFile("self");
    // The file's only child uses the same "Looped" file again.
    file["subControls"] = {External("again", "Looped")};
    Write("AppSkins/Framework.Panel/Looped.skn", file);
    Json document = MinimalDocument("selfd");
    document["controls"].push_back(
        {{"class", "Framework.Panel"}, {"skin", "Looped"}, {"lookList", {"selfdLook"}}});
    document["skins"][0]["subControls"] = {External("top", "Looped")};
    ConstRCPtr<LApplicationDescriptor> out;
    ASSERT_EQ(ReadDocument(document, out, Base()), S_OK);
    EXPECT_EQ(TopLevel(out, "top")->GetSkinDescriptor()->GetFlag(), 0);

    // With a fallback of its own the file reads, its child taking the file's skin entry.
    file["controls"].push_back(
        {{"class", "Framework.Panel"}, {"skin", "Looped"}, {"lookList", {"selfLook"}}});
    // This time the file carries its own Panel/Looped entry, so the inner read of the child can
    // fall back to it and the file reads.
    Write("AppSkins/Framework.Panel/Looped.skn", file);
    ASSERT_EQ(ReadDocument(document, out, Base()), S_OK);
    RCPtr<ZQ::LControlDescriptor> top = TopLevel(out, "top");
    EXPECT_EQ(top->GetSkinDescriptor()->GetFlag(), 1);
    EXPECT_EQ(SubControlNames(top), "again");
}

TEST_F(ControlFiles, EmptyRootFindsNoControlFile)
{
    Write("AppSkins/Framework.Panel/Boxed.skn", ControlFile("root"));
    // Clearing the skin folder set in SetUp makes the control file unfindable, even though the
    // scratch folder is still passed as the base path.
    ZQ::SkinUtils::SetSkinFolderForTesting(ZQ::WString());
    Json document = MinimalDocument("rootd");
    document["skins"][0]["subControls"] = {External("one", "Boxed")};
    // With no fallback entry in the document, the failed control-file read surfaces as a thrown
    // error.
    EXPECT_EQ(ReaderError(document, Base()), "[json.exception.type_error.1000] failed to load control skin");
}

}  // namespace
