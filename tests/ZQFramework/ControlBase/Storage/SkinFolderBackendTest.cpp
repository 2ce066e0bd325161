// The skin folder side of the JSON storage: part, look and non-client list files, the cache, listings, image paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/DockedPart.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "tests/Support/ScratchFolder.h"

namespace {

using Json = nlohmann::json;
using ZQ::ConstRCPtr;
using ZQ::JsonSkinStorageBackend;
using ZQ::RCPtr;
using ZQ::WString;
using ZQTest::ScratchFolder;
namespace fs = std::filesystem;

// Builds a WString from the text's C string. The tests pass narrow names and filesystem path
// strings through it.
WString W(const std::string& text)
{
    return WString(text.c_str());
}

// Converts back through ToUtf8, so results can be compared with std::string and std::filesystem
// path strings.
std::string N(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// Copies the entries in index order, so a comparison also checks the order the listing produced.
std::vector<std::string> Names(const ZQ::WStringArray& names)
{
    std::vector<std::string> out;
    for (uint32_t i = 0; i < names.GetCount(); ++i)
        out.push_back(N(names.GetAt(i)));
    return out;
}

// The smallest part JSON the tests treat as valid: a size, a resize mode and an object-valued
// colorizer. Other tests copy it and change one key to get a bad or image-bearing variant.
Json ColorPart(int width = 4)
{
    return {{"width", width},
            {"height", 3},
            {"resize", "tile"},
            {"colorizer", {{"type", "solid"}, {"color", "#FF0000FF"}}}};
}

// Gives each test a scratch skin root. The process-wide skin folder and the backend's base path
// are set to the same folder, so part files and image paths resolve under one root.
class SkinFolderBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp ends the test before any file work if the scratch folder could not be
        // made.
        ASSERT_TRUE(mRoot.IsValid());
        ZQ::SkinUtils::SetSkinFolderForTesting(W(mRoot.Path().string()));
        mBackend.SetBasePath(W(mRoot.Path().string()));
    }
    // Resets the root to an empty WString, so no later test inherits this scratch folder as its
    // skin root.
    void TearDown() override { ZQ::SkinUtils::SetSkinFolderForTesting(WString()); }

    // Registered names are process-wide: every test gives its objects names of its own.
    std::string Name(const std::string& base) const
    {
        // Prefixes the running test's name. For example, Name("Fill") inside
        // MissingPartIsNotCachedAndIsReadOnceItsFileExists gives
        // "MissingPartIsNotCachedAndIsReadOnceItsFileExistsFill".
        return std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + base;
    }
    fs::path Shared(const std::string& folder) const { return mRoot.Path() / "SharedComponents" / folder; }
    // Creates the parent folders first, so a file can go into a kind folder such as Looks or
    // NonClientLists that no earlier step made.
    void Write(const fs::path& file, const std::string& bytes) const
    {
        fs::create_directories(file.parent_path());
        ScratchFolder::Write(file, bytes);
    }
    void WritePart(const std::string& name, const Json& part) const
    {
        Write(Shared("Parts") / (name + ".vpt"), part.dump());
    }
    // LoadPart fills an out-parameter that stays null when nothing is loaded. Exceptions thrown
    // while reading a bad file reach the caller, as the bad-file test relies on.
    RCPtr<ZQ::LVisualPartDescriptor> Part(const std::string& name)
    {
        RCPtr<ZQ::LVisualPartDescriptor> part;
        mBackend.LoadPart(part, W(name));
        return part;
    }

    ScratchFolder mRoot;
    // A new backend per test, because gtest builds a fresh fixture for each test. The look test
    // shows that a second backend does not see this one's cached results.
    JsonSkinStorageBackend mBackend;
};

TEST_F(SkinFolderBackend, MissingPartIsNotCachedAndIsReadOnceItsFileExists)
{
    const std::string name = Name("Fill");
    EXPECT_FALSE(Part(name));
    WritePart(name, ColorPart(7));
    const RCPtr<ZQ::LVisualPartDescriptor> part = Part(name);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetWidth(), 7);
    EXPECT_EQ(part->GetResizeType(), ZQ::ResizeType::Tile);
    EXPECT_FLOAT_EQ(part->GetAlphaModifier(), 1.0f);
    ASSERT_TRUE(part->GetColorizer());
    EXPECT_FLOAT_EQ(part->GetColorizer()->GetColor().red, 1.0f);
}

// Once a part is cached, deleting its file makes LoadPart return null. When a file reappears, the
// first object comes back by pointer identity even though the new file is not valid JSON, so the
// cached part is returned without parsing the file again.
TEST_F(SkinFolderBackend, DeletedFileLoadsEmptyAndItsReturnGivesTheCachedPartUnread)
{
    const std::string name = Name("Fill");
    WritePart(name, ColorPart(5));
    const RCPtr<ZQ::LVisualPartDescriptor> first = Part(name);
    ASSERT_TRUE(first);
    fs::remove(Shared("Parts") / (name + ".vpt"));
    EXPECT_FALSE(Part(name));
    WritePart(name, "not json at all");
    EXPECT_EQ(Part(name).Get(), first.Get());
}

// Image and mask names are resolved against the base path's Images folder. imageLocX/imageLocY
// become the source rect's x and y, and the colorizer is kept alongside the image.
TEST_F(SkinFolderBackend, ImagePartCarriesItsColorizerAndImagesLieUnderTheBasePath)
{
    const std::string name = Name("Image");
    Json part = ColorPart();
    part["imageFile"] = "knob.png";
    part["imageLocX"] = 2;
    part["imageLocY"] = 3;
    part["colorizerAlphaMod"] = 0.5;
    part["maskFile"] = "mask.png";
    part["maskLocX"] = 1;
    part["maskLocY"] = 0;
    WritePart(name, part);
    const RCPtr<ZQ::LVisualPartDescriptor> loaded = Part(name);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->GetColorizer());
    EXPECT_FLOAT_EQ(loaded->GetAlphaModifier(), 0.5f);
    EXPECT_EQ(N(loaded->GetImageSource().fileName), (mRoot.Path() / "Images" / "knob.png").string());
    EXPECT_EQ(loaded->GetImageSource().rect.x, 2);
    EXPECT_EQ(loaded->GetImageSource().rect.y, 3);
    EXPECT_EQ(N(loaded->GetMaskSource().fileName), (mRoot.Path() / "Images" / "mask.png").string());
}

// Each case breaks one rule of a part file. The check is that the thrown nlohmann exception's text
// contains the expected phrase, and that a failed read leaves nothing cached.
TEST_F(SkinFolderBackend, BadPartFilesRaiseTheirErrorsAndAreNotCached)
{
    struct Case {
        const char* label;
        Json part;
        const char* text;
    };
    Json namedColorizer = ColorPart();
    // A colorizer given by name as a string, where an object is required.
    namedColorizer["colorizer"] = "Red";
    Json emptyImage = ColorPart();
    emptyImage["imageFile"] = "";
    Json neither = {{"width", 1}, {"height", 1}, {"resize", "stretch"}};
    Json badResize = ColorPart();
    badResize["resize"] = "fill";
    const Case cases[] = {
        {"colorizer name", namedColorizer, "type must be object, but is string"},
        {"empty image", emptyImage, "'imageFile' is defined but empty"},
        {"neither", neither, "neither colorizer nor imageFile is defined"},
        {"resize", badResize, "unexpected resize type: fill"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own name (Bad0 to Bad3), so one case's outcome cannot affect the
        // next.
        const std::string name = Name("Bad") + std::to_string(index++);
        WritePart(name, c.part);
        try {
            Part(name);
            ADD_FAILURE() << "no error";
        } catch (const nlohmann::json::exception& error) {
            EXPECT_NE(std::string(error.what()).find(c.text), std::string::npos) << error.what();
        }
        // Not cached: a mended file is read.
        WritePart(name, ColorPart());
        EXPECT_TRUE(Part(name));
    }
}

// Each list entry names a part and may carry offsets and a size. The given offset keys set the
// dock flags, and entries whose part file is missing are dropped from the list.
TEST_F(SkinFolderBackend, NonClientListDockingFollowsTheGivenKeys)
{
    const std::string part = Name("Edge");
    const std::string list = Name("Frame");
    WritePart(part, ColorPart());
    // First entry: offsetTop 4 and offsetRight -3 give kDockTop|kDockRight, while width 0 and
    // height -5 leave no fixed size. Second entry: only width 6, so flags are 0 and hasWidth is
    // true. Third entry: a part with no file.
    const Json file = {
        {"parts",
         {{{"name", part}, {"offsetTop", 4}, {"offsetRight", -3}, {"width", 0}, {"height", -5}},
          {{"name", part}, {"width", 6}},
          {{"name", Name("Missing")}}}}};
    Write(Shared("NonClientLists") / (list + ".ncl"), file.dump());
    RCPtr<ZQ::LNonClientList> loaded;
    mBackend.LoadNonClientList(loaded, W(list));
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->GetDockedParts().size(), 2u);  // the entry whose part file is missing is left out
    // The list keeps its own order: find the entries by what they dock.
    const ZQ::DockingInfo* first = nullptr;
    const ZQ::DockingInfo* second = nullptr;
    for (const auto& docked : loaded->GetDockedParts())
        (docked->GetDocking().flags != 0 ? first : second) = &docked->GetDocking();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->flags, ZQ::kDockTop | ZQ::kDockRight);
    EXPECT_EQ(first->topOffset, 4);
    EXPECT_EQ(first->rightOffset, -3);
    EXPECT_FALSE(first->hasWidth);
    EXPECT_FALSE(first->hasHeight);
    EXPECT_TRUE(second->hasWidth);
    EXPECT_EQ(second->width, 6);
}

// Each text offset is read as a two-element array. A longer array yields its first two elements, a
// one-element array throws out_of_range, and a scalar throws type_error.
TEST_F(SkinFolderBackend, LookTextArraysReadTwoElementsAndRefuseOthers)
{
    const std::string part = Name("Fill");
    WritePart(part, ColorPart());
    const Json client = {
        {"name", part}, {"offsetLeft", 1}, {"offsetTop", 2}, {"offsetRight", 3}, {"offsetBottom", 4}};
    // Only xRelOffset varies between the looks written below. The other keys stay fixed at valid
    // two-element arrays.
    auto text = [&](const Json& xRel) {
        return Json{{"xAlignment", 0.5},    {"xRelOffset", xRel},   {"xAbsOffset", {1, 2}}, {"yAlignment", 0},
                    {"yRelOffset", {0, 1}}, {"yAbsOffset", {3, 4}}, {"part", part}};
    };
    const std::string good = Name("Good");
    Write(Shared("Looks") / (good + ".lkd"),
          Json{{"clientPart", client}, {"text", text({0.1, 0.9, 0.5})}}.dump());
    ConstRCPtr<ZQ::LLookDescriptorBase> look;
    mBackend.LoadLook(look, W(good));
    ASSERT_TRUE(look);
    ASSERT_TRUE(look->GetTextDescriptor());
    EXPECT_FLOAT_EQ(look->GetTextDescriptor()->GetPlacement().xRelOffset0, 0.1f);
    EXPECT_FLOAT_EQ(look->GetTextDescriptor()->GetPlacement().xRelOffset1, 0.9f);
    EXPECT_EQ(look->GetTextDescriptor()->GetPlacement().yAbsOffset1, 4);
    // The client part has all four offset keys, and the test expects the flags to come to 15.
    EXPECT_EQ(look->GetClientPart()->GetDocking().flags, 15u);
    EXPECT_EQ(look->GetClientPart()->GetDocking().bottomOffset, 4);

    const std::string shortList = Name("Short");
    // A single element, so reading the second element fails.
    Write(Shared("Looks") / (shortList + ".lkd"), Json{{"clientPart", client}, {"text", text({0.1})}}.dump());
    EXPECT_THROW(mBackend.LoadLook(look, W(shortList)), nlohmann::json::out_of_range);
    const std::string number = Name("Number");
    Write(Shared("Looks") / (number + ".lkd"), Json{{"clientPart", client}, {"text", text(0.5)}}.dump());
    try {
        mBackend.LoadLook(look, W(number));
        ADD_FAILURE() << "no error";
    } catch (const nlohmann::json::type_error& error) {
        EXPECT_NE(std::string(error.what()).find("type must be array, but is number"), std::string::npos);
    }
}

// A look whose non-client list file is missing loads as null, and that null result stays in this
// backend's cache. Writing the list later changes nothing until a new backend reads the look.
TEST_F(SkinFolderBackend, LookWithAMissingListFileIsCachedAsTheNullLook)
{
    const std::string part = Name("Fill");
    const std::string lookName = Name("Look");
    const std::string listName = Name("Frame");
    WritePart(part, ColorPart());
    const Json client = {
        {"name", part}, {"offsetLeft", 0}, {"offsetTop", 0}, {"offsetRight", 0}, {"offsetBottom", 0}};
    Write(Shared("Looks") / (lookName + ".lkd"),
          Json{{"clientPart", client}, {"nonClientList", listName}}.dump());
    ConstRCPtr<ZQ::LLookDescriptorBase> look;
    mBackend.LoadLook(look, W(lookName));
    EXPECT_FALSE(look);
    Write(Shared("NonClientLists") / (listName + ".ncl"), Json{{"parts", Json::array()}}.dump());
    mBackend.LoadLook(look, W(lookName));
    EXPECT_FALSE(look);  // the null look stays cached
    // A second backend has its own cache, so it reads the look and the now-present list from disk.
    JsonSkinStorageBackend fresh;
    fresh.LoadLook(look, W(lookName));
    EXPECT_TRUE(look);

    // Without its client part file a look cannot be made either.
    const std::string lonely = Name("Lonely");
    // The client part "Gone" has no file, so this look also loads as null.
    Write(Shared("Looks") / (lonely + ".lkd"), Json{{"clientPart",
                                                     {{"name", Name("Gone")},
                                                      {"offsetLeft", 0},
                                                      {"offsetTop", 0},
                                                      {"offsetRight", 0},
                                                      {"offsetBottom", 0}}}}
                                                   .dump());
    fresh.LoadLook(look, W(lonely));
    EXPECT_FALSE(look);
}

// The part, look and list listings give stems of regular files carrying the kind's extension.
// Image names come from both the root Images folder and SharedComponents/Images, each name once
// and in sorted order.
TEST_F(SkinFolderBackend, ListingsGiveTheFilesOfTheirKindOnly)
{
    WritePart("One", ColorPart());
    Write(Shared("Parts") / "notes.txt", "x");
    // An empty stem, a folder with the part extension, and a .txt file: none of them is listed.
    Write(Shared("Parts") / ".vpt", "x");
    fs::create_directories(Shared("Parts") / "Folder.vpt");
    Write(Shared("Looks") / "Plain.lkd", "{}");
    Write(mRoot.Path() / "Images" / "b.png", "x");
    Write(mRoot.Path() / "Images" / "a.png", "x");
    Write(mRoot.Path() / "Images" / "B.PNG", "x");
    Write(Shared("Images") / "a.png", "shared");
    Write(Shared("Images") / "c.png", "x");
    ZQ::WStringArray names;
    mBackend.GetPartNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"One"});
    mBackend.GetLookNames(names);
    EXPECT_EQ(Names(names), std::vector<std::string>{"Plain"});
    mBackend.GetNonClientListNames(names);
    // No NonClientLists folder was created, and the listing comes back empty rather than failing.
    EXPECT_TRUE(Names(names).empty());
    mBackend.GetImageFileNames(names);
    // a.png lies in both image folders yet is listed once, and B.PNG is not listed.
    EXPECT_EQ(Names(names), (std::vector<std::string>{"a.png", "b.png", "c.png"}));

    WString path;
    // a.png exists in both folders. The root Images copy is returned, so that folder is searched
    // first.
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_EQ(N(path), (mRoot.Path() / "Images" / "a.png").string());
    mBackend.ResolveImagePath(path, W("c.png"));
    EXPECT_EQ(N(path), (Shared("Images") / "c.png").string());
    mBackend.ResolveImagePath(path, W("d.png"));
    EXPECT_TRUE(path.IsEmpty());
}

// Part and image names that hold a parent step, a separator, an absolute path or nothing at all
// load nothing.
TEST_F(SkinFolderBackend, NamesThatLeaveTheFoldersAreRefused)
{
    WritePart("Inside", ColorPart());
    // Outside.vpt sits one level above Parts, so "../Outside" would reach a real file if such
    // names were followed.
    Write(mRoot.Path() / "SharedComponents" / "Outside.vpt", ColorPart().dump());
    Write(mRoot.Path() / "Images" / "a.png", "x");
    for (const char* name : {"../Outside", "Sub/Inside", "..", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Part(name));
    }
    // An absolute path to an existing part, given without its extension, is refused like the
    // relative escapes.
    const std::string absolute = (Shared("Parts") / "Inside").string();
    EXPECT_FALSE(Part(absolute));
    WString path;
    mBackend.ResolveImagePath(path, W("../Images/a.png"));
    EXPECT_TRUE(path.IsEmpty());
    mBackend.ResolveImagePath(path, W((mRoot.Path() / "Images" / "a.png").string()));
    EXPECT_TRUE(path.IsEmpty());
}

// With an empty root, path building gives an empty path, loads give null, and listings and image
// resolution clear their output instead of keeping old content.
TEST_F(SkinFolderBackend, EmptyRootMeansNoSkinFolder)
{
    WritePart("Inside", ColorPart());
    ZQ::SkinUtils::SetSkinFolderForTesting(WString());
    EXPECT_TRUE(ZQ::SkinUtils::GetPartFilePath(W("Inside")).IsEmpty());
    EXPECT_FALSE(Part("Inside"));
    ZQ::WStringArray names;
    // The stale entry shows that the listing empties the array rather than appending to it.
    names.AddItem(W("stale"));
    mBackend.GetPartNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    names.AddItem(W("stale"));
    mBackend.GetImageFileNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    WString path(u"stale");
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_TRUE(path.IsEmpty());
    // Once the root is set again the file is read: nothing was cached under the empty root.
    ZQ::SkinUtils::SetSkinFolderForTesting(W(mRoot.Path().string()));
    EXPECT_TRUE(Part("Inside"));
}

// Folders that cannot be listed or entered give empty results and null loads, and no exception
// escapes, since one would fail the test.
TEST_F(SkinFolderBackend, FoldersThatCannotBeListedListNothing)
{
    // A regular file where the Parts folder belongs, and a loop of links for the Looks folder.
    Write(mRoot.Path() / "SharedComponents" / "Parts", "a file");
    // A link that points to itself, so following it never reaches a folder.
    fs::create_symlink(Shared("Looks"), Shared("Looks"));
    ZQ::WStringArray names;
    mBackend.GetPartNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    mBackend.GetLookNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    EXPECT_FALSE(Part("x"));
    WString path;
    fs::create_symlink(mRoot.Path() / "Images", mRoot.Path() / "Images");
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_TRUE(path.IsEmpty());

    // The same as the root itself.
    ScratchFolder other;
    Write(other.Path() / "root", "a file");
    // The root itself is a regular file, so every folder under it is missing.
    ZQ::SkinUtils::SetSkinFolderForTesting(W((other.Path() / "root").string()));
    mBackend.GetImageFileNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    // The root itself is a self-referencing link.
    fs::create_symlink(other.Path() / "loop", other.Path() / "loop");
    ZQ::SkinUtils::SetSkinFolderForTesting(W((other.Path() / "loop").string()));
    mBackend.GetPartNames(names);
    EXPECT_EQ(names.GetCount(), 0u);
    mBackend.ResolveImagePath(path, W("a.png"));
    EXPECT_TRUE(path.IsEmpty());
}

}  // namespace
