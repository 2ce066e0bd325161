// A temporary skin project for the code generators: descriptors, classes files, templates, goldens and the framework table.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "tests/Support/ScratchFolder.h"
#include "tests/ZQFramework/ControlBase/Storage/JsonReaderFixture.h"

namespace ZQTest::Codegen {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using ZQ::NString;
using ZQ::SkinUtils::ControlClassInfo;
using ZQ::SkinUtils::ControlClassInfoArray;

// ZQ_CODEGEN_DATA must be a string literal, because kGolden relies on literal concatenation.
const fs::path kCodegenData = ZQ_CODEGEN_DATA;
const fs::path kGolden = ZQ_CODEGEN_DATA "/Golden";

inline std::string Bytes(const NString& text)
{
    // Takes GetLength() bytes rather than stopping at the first NUL.
    return std::string(text.GetString(), text.GetLength());
}

inline ControlClassInfo Record(const std::string& name, const std::string& className,
                               const std::string& baseClassName)
{
    // Built through c_str(), so each field ends at the first NUL of its std::string. The brace
    // order is name, class name, base class name.
    return {NString(name.c_str()), NString(className.c_str()), NString(baseClassName.c_str())};
}

inline ControlClassInfoArray Records(std::initializer_list<ControlClassInfo> records)
{
    ControlClassInfoArray array;
    // AddItem's result is discarded; the fixture assumes every add succeeds.
    for (const ControlClassInfo& record : records)
        (void)array.AddItem(record);
    return array;
}

// The text of a classes file holding these records (hand-written JSON, not the writer's).
inline std::string ClassesJson(const std::vector<std::vector<std::string>>& records)
{
    // Each inner vector must hold at least three strings, since record[0..2] is read unchecked.
    // dump(1) indents by one space per level.
    Json classes = Json::array();
    for (const auto& record : records)
        classes.push_back({{"Name", record[0]}, {"C++ Class", record[1]}, {"C++ Base Class", record[2]}});
    return Json{{"version", 1}, {"classes", classes}}.dump(1);
}

// The framework application's record of its own control classes, as the framework registers them.
inline ZQ::SkinUtils::FrameworkControlClasses FrameworkClasses()
{
    ZQ::SkinUtils::FrameworkControlClasses table;
    for (const char* name : {"LButton",
                             "LListBox",
                             "LListBoxItem",
                             "LCheckedListBox",
                             "LCheckedListBoxItem",
                             "LMultiColumnListBox",
                             "LScrollbar",
                             "LPanel",
                             "LComboBox",
                             "LComboView",
                             "LCheckedComboBox",
                             "LComboSlider",
                             "LSlider",
                             "LCenteredSlider",
                             "LKnob",
                             "LTabControl",
                             "LLabel",
                             "LTextBox",
                             "LNumericUpDown",
                             "LToolTip",
                             "LPopupMenu",
                             "LMenuListBoxItem",
                             "LComboMenu",
                             "LMainMenu",
                             "LFileDropper",
                             "LStatusBar",
                             "LSplitterH",
                             "LSplitterV",
                             "LLevelMeter",
                             "LProgressBar",
                             "LTreeView",
                             "LTreeViewItem",
                             "LDropper",
                             "LScrollView",
                             "LDialog",
                             "LPanel",
                             "LRadioButtonPanel",
                             "LGraph",
                             "LMultiStateButton"})
        table.classNames.Add(ZQ::WString(name));
    // Maps the registered names of this table to their C++ classes. Any other name, such as
    // "Demo.MyPanel", gives an empty WString.
    const std::map<std::string, std::string> registered = {
        {"Framework.Button", "LButton"},       {"Framework.Label", "LLabel"},
        {"Framework.Panel", "LPanel"},         {"Framework.ProgressBar", "LProgressBar"},
        {"Framework.StatusBar", "LStatusBar"}, {"Framework.MainMenu", "LMainMenu"},
        {"Framework.ToolTip", "LToolTip"},     {"Framework.ScrollBar", "LScrollbar"},
        {"Framework.Knob", "LKnob"},           {"Framework.Dialog", "LDialog"}};
    // The map is captured by value, so the lookup stays valid after this function returns.
    table.registeredClassOf = [registered](const ZQ::WString& name) {
        const auto found = registered.find(ZQTest::N(name));
        return found == registered.end() ? ZQ::WString() : ZQ::WString(found->second.c_str());
    };
    return table;
}

// Compares with the golden file; ZQ_UPDATE_GOLDENS=1 rewrites it and fails until it has been looked at.
inline void ExpectGolden(const std::string& goldenName, const std::string& actual)
{
    const fs::path golden = kGolden / goldenName;
    // Only the exact value "1" rewrites the golden; any other value, or no value, compares as
    // usual.
    if (const char* update = std::getenv("ZQ_UPDATE_GOLDENS"); update && std::string(update) == "1") {
        fs::create_directories(golden.parent_path());
        ScratchFolder::Write(golden, actual);
        // ADD_FAILURE makes an updating run always fail, so a rewritten golden cannot pass unseen.
        ADD_FAILURE() << "golden " << golden
                      << " rewritten; look at it, then run again without ZQ_UPDATE_GOLDENS";
        return;
    }
    // ASSERT_TRUE returns from the helper when the golden is missing, so nothing is compared
    // against an empty read.
    ASSERT_TRUE(fs::exists(golden)) << golden;
    EXPECT_EQ(actual, ScratchFolder::Read(golden)) << "golden " << goldenName;
}

// Splits on '\n' only and keeps any '\r'. A final '\n' adds no empty last line: "a\nb\n" gives
// {"a","b"}, "a\n\nb" gives {"a","","b"}, and "" gives {}. The line-count checks in the writer
// tests depend on this.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The names in a folder, sorted, one a line.
inline std::string Listing(const fs::path& folder)
{
    // Not recursive, and the folder must exist, or directory_iterator throws. The sort is
    // bytewise, so upper-case names come before lower-case ones.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names)
        text += name + "\n";
    return text;
}

// Nanosecond modification time, or -1 when the file is missing.
inline int64_t ModificationTime(const fs::path& file)
{
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0)
        return -1;
    // POSIX st_mtim as nanoseconds: 2 s plus 5 ns gives 2000000005.
    return static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
}

// Sets a file's modification time into the past, so a rewrite always shows.
inline void AgeFile(const fs::path& file)
{
    // After this, any rewrite stamps a time at least an hour later, whatever the file system's
    // timestamp resolution.
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(1));
}

// A control entry of a document's "controls": a class's skin and its children.
inline Json ClassSkin(const std::string& className, const std::string& skin, const Json& children,
                      const std::string& prefix)
{
    // The look list holds the one entry prefix + "Look", for example "cnLook" for prefix "cn".
    Json entry = {{"class", className}, {"skin", skin}, {"lookList", {prefix + "Look"}}};
    // A null Json() counts as empty, so a class without children gets no "subControls" key. A
    // single object is wrapped in a one-element array.
    if (!children.empty())
        entry["subControls"] = children.is_array() ? children : Json::array({children});
    return entry;
}

// A skin project under a scratch folder ("project", beside an "outside" folder that nothing may
// touch), the root pointed at it for the test's life, and no injected faults.
class CodegenProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test body from running.
        ASSERT_TRUE(mScratch.IsValid());
        mRoot = mScratch.Path() / "project";
        fs::create_directories(mRoot);
        fs::create_directories(mScratch.Path() / "outside");
        // Gives OutsideTree a file with known bytes, so any rewrite or deletion outside the
        // project shows up.
        ScratchFolder::Write(mScratch.Path() / "outside" / "keep.txt", "outside\n");
        // Every generator and reader under test resolves its paths from this root.
        ZQ::SkinUtils::SetSkinFolderForTesting(W(mRoot.string()));
    }
    void TearDown() override
    {
        // Clears the fault hook and the root, so no test inherits another's injected failure or
        // project.
        ZQ::SkinUtils::SetCodeFileFaultForTesting(nullptr);
        ZQ::SkinUtils::SetSkinFolderForTesting(ZQ::WString());
    }

    fs::path AppSkins() const { return mRoot / "AppSkins"; }
    fs::path GeneratedCode() const { return mRoot / "GeneratedCode"; }
    // Skeletons lie inside AppSkins, which is why the AppSkins listing includes "SkeletonSources".
    fs::path Skeletons() const { return mRoot / "AppSkins" / "SkeletonSources"; }
    fs::path ClassesFile() const { return AppSkins() / "Application.classes"; }
    fs::path Templates() const { return mRoot / "SharedComponents" / "SkeletonTemplates"; }

    void WriteClassesFile(const std::string& text) const
    {
        // Creates AppSkins first so the classes file has a folder to land in.
        fs::create_directories(AppSkins());
        ScratchFolder::Write(ClassesFile(), text);
    }
    // The fixture template pair that uses every placeholder.
    void InstallTemplates() const
    {
        fs::create_directories(Templates());
        // overwrite_existing lets the templates be installed again in the same project without
        // copy_file throwing.
        fs::copy_file(kCodegenData / "HeaderTemplate.h.in", Templates() / "HeaderTemplate.h",
                      fs::copy_options::overwrite_existing);
        fs::copy_file(kCodegenData / "SourceTemplate.cpp.in", Templates() / "SourceTemplate.cpp",
                      fs::copy_options::overwrite_existing);
    }

    // Every file under the scratch folder outside the project, with its bytes.
    std::map<std::string, std::string> OutsideTree() const
    {
        std::map<std::string, std::string> tree;
        // Folders map to "<folder>", so even a new empty folder changes the tree. Paths starting
        // with the root string are skipped by prefix.
        for (const auto& entry : fs::recursive_directory_iterator(mScratch.Path())) {
            const std::string path = entry.path().string();
            if (path.rfind(mRoot.string(), 0) == 0)
                continue;
            tree[path] = entry.is_regular_file() ? ScratchFolder::Read(entry.path()) : "<folder>";
        }
        return tree;
    }

    ScratchFolder mScratch;
    fs::path mRoot;
};

}  // namespace ZQTest::Codegen
