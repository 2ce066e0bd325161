// The settings-file manager: opening, typed reads and writes, arrays, closed handles, saving and failed writes.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ScratchFolder.h"
#include "XNodeDump.h"
#include "ZQFramework/ControlBase/Storage/IniFileManager.h"
#include "ZQFramework/System/DebugOutputSink.h"

namespace {

using ZQ::IniFileHandle;
using ZQ::LIniFileManager;
using ZQTest::ScratchFolder;

ZQ::WString W(const std::string& text)
{
    return ZQ::WString(text.c_str());
}

std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// ZQ_STORAGE_GOLDEN is a compile-time definition naming the folder of expected files.
std::string Golden(const std::string& name)
{
    return ScratchFolder::Read(std::string(ZQ_STORAGE_GOLDEN) + "/" + name);
}

const char* const kProduct = "ORBEL Firmware Updater";

class SettingsManager : public testing::Test {
protected:
    // The live XNode count is recorded here, and TearDown requires it again, so any test that
    // leaves document nodes alive fails.
    void SetUp() override
    {
        ASSERT_TRUE(mFolder.IsValid());
        mLiveNodes = XNode::GetLiveCount();
    }
    void TearDown() override
    {
        // The manager is released before the check, because files it still holds keep their nodes
        // alive.
        mManager = nullptr;
        EXPECT_EQ(XNode::GetLiveCount(), mLiveNodes);
    }

    std::string PathOf(const std::string& name) const { return (mFolder / name).string(); }

    // The result is expected to be 0, a fresh open; a path that is already open gives 1, as a
    // later test shows.
    IniFileHandle Open(const std::string& name, const char* section = "1_0_0", const char* product = kProduct)
    {
        IniFileHandle handle = nullptr;
        EXPECT_EQ(mManager->OpenFile(W(PathOf(name)), W(section), W(product), handle), 0);
        EXPECT_NE(handle, nullptr);
        return handle;
    }

    ScratchFolder mFolder;
    ZQ::RCPtr<LIniFileManager> mManager = LIniFileManager::Create();
    int64_t mLiveNodes = 0;
};

// ---- Opening and saving ----------------------------------------------------------------------------

TEST_F(SettingsManager, MissingUserSettingsOpensTheDefaultAndSavesTheSkinIndexAsTheGoldenFile)
{
    const IniFileHandle handle = Open("UserSettings.ini");
    int32_t index = 7;
    // A missing file opens with default contents, so the read returns the given default, 7, and
    // the key does not exist.
    EXPECT_EQ(mManager->GetInteger(handle, W("CurrentSkinIndex"), 7, index), 0);
    EXPECT_EQ(index, 7);
    EXPECT_FALSE(mManager->HasKey(handle, W("CurrentSkinIndex")));
    // SaveFile writes only a changed document, so the folder stays empty.
    EXPECT_EQ(mManager->SaveFile(handle), 0);  // nothing changed: nothing written
    EXPECT_EQ(mFolder.Listing(), "");

    EXPECT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    EXPECT_EQ(mManager->SaveFile(handle), 0);
    EXPECT_EQ(ScratchFolder::Read(PathOf("UserSettings.ini")), Golden("UserSettings.ini"));
    EXPECT_EQ(mFolder.Listing(), "UserSettings.ini\n");
    // Key lookup ignores case: "currentskinindex" finds the value set as "CurrentSkinIndex".
    EXPECT_EQ(mManager->GetInteger(handle, W("currentskinindex"), 7, index), 0);
    EXPECT_EQ(index, 2);
}

TEST_F(SettingsManager, SamePathTwiceGivesOneAndTheFirstHandleWithoutReloading)
{
    const IniFileHandle first = Open("UserSettings.ini");
    ASSERT_EQ(mManager->SetInteger(first, W("Volume"), 3), 0);
    IniFileHandle second = nullptr;
    // Opening an open path again returns 1 and the first handle, ignoring the section and product
    // passed here.
    EXPECT_EQ(mManager->OpenFile(W(PathOf("UserSettings.ini")), W("other"), W("other"), second), 1);
    EXPECT_EQ(second, first);
    int32_t volume = 0;
    EXPECT_EQ(mManager->GetInteger(second, W("Volume"), 0, volume), 0);
    EXPECT_EQ(volume, 3);  // the unsaved change is still there: nothing was reloaded

    // The path comparison is case-sensitive, so a differently cased name is opened as a separate
    // file.
    const IniFileHandle otherCase = Open("usersettings.ini");
    EXPECT_NE(otherCase, first);
}

TEST_F(SettingsManager, EmptySectionKeepsKeysAtTheTopWhereTheApplicationNameIs)
{
    const IniFileHandle handle = Open("AppSettings.ini", "");
    ZQ::WString product;
    // With an empty section, keys are read from the top of the document, where the product name
    // sits under "Application".
    EXPECT_EQ(mManager->GetString(handle, W("Application"), W("none"), product), 0);
    EXPECT_EQ(Utf8(product), kProduct);
    int32_t count = 0;
    // The empty path names that top level, whose only entry in a new file is "Application".
    EXPECT_EQ(mManager->GetChildCount(handle, W(""), count), 0);
    EXPECT_EQ(count, 1);
}

TEST_F(SettingsManager, DotsInTheSectionNameBecomeUnderscores)
{
    // Dots in key paths separate levels, so the section "1.0.0" is stored as the single key
    // "1_0_0".
    const IniFileHandle handle = Open("AppSettings.ini", "1.0.0");
    ASSERT_EQ(mManager->SetInteger(handle, W("a"), 1), 0);
    ASSERT_EQ(mManager->CloseFile(handle, true), 0);
    const IniFileHandle reopened = Open("AppSettings.ini", "");
    int32_t value = 0;
    EXPECT_EQ(mManager->GetInteger(reopened, W("1_0_0.a"), 0, value), 0);
    EXPECT_EQ(value, 1);
}

TEST_F(SettingsManager, ApplicationNameWithMarkupCharactersOpensSavesAndReopens)
{
    IniFileHandle handle = Open("Settings.ini", "", "A<&B");
    ZQ::WString name;
    EXPECT_EQ(mManager->GetString(handle, W("Application"), W(""), name), 0);
    EXPECT_EQ(Utf8(name), "A<&B");
    ASSERT_EQ(mManager->SetInteger(handle, W("x"), 1), 0);
    ASSERT_EQ(mManager->CloseFile(handle, true), 0);
    // The saved file escapes '<' and '&' as entities inside the string element.
    EXPECT_NE(ScratchFolder::Read(PathOf("Settings.ini")).find("<string>A&lt;&amp;B</string>"),
              std::string::npos);

    // On reopening, the product argument is ignored, because the stored name exists.
    handle = Open("Settings.ini", "", "Other");
    EXPECT_EQ(mManager->GetString(handle, W("Application"), W(""), name), 0);
    EXPECT_EQ(Utf8(name), "A<&B");  // read from the file, not the default
}

TEST_F(SettingsManager, FileThatDoesNotParseOpensTheDefaultAndIsReplacedAtTheNextSave)
{
    ScratchFolder::Write(PathOf("UserSettings.ini"), "<dict><key>broken</key></string>");
    testing::internal::CaptureStderr();
    const IniFileHandle handle = Open("UserSettings.ini");
    // The parse error goes to stderr as "path:line: message", and the open still succeeds with
    // default contents.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), PathOf("UserSettings.ini") + ":1: mismatched tag\n");
    ASSERT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    ASSERT_EQ(mManager->SaveFile(handle), 0);
    // The next save replaces the broken file entirely with the freshly built document.
    EXPECT_EQ(ScratchFolder::Read(PathOf("UserSettings.ini")), Golden("UserSettings.ini"));
}

TEST_F(SettingsManager, CloseWithoutSaveDropsChangesAndCloseWithSaveWritesThem)
{
    IniFileHandle handle = Open("UserSettings.ini");
    ASSERT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    EXPECT_EQ(mManager->CloseFile(handle, false), 0);
    EXPECT_EQ(mFolder.Listing(), "");
    // Closing a handle that is already closed gives -3.
    EXPECT_EQ(mManager->CloseFile(handle, false), -3);

    handle = Open("UserSettings.ini");
    ASSERT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    EXPECT_EQ(mManager->CloseFile(handle, true), 0);
    EXPECT_EQ(ScratchFolder::Read(PathOf("UserSettings.ini")), Golden("UserSettings.ini"));
}

TEST_F(SettingsManager, DestroyingTheManagerFreesOpenFilesWithoutSaving)
{
    const IniFileHandle first = Open("UserSettings.ini");
    const IniFileHandle second = Open("AppSettings.ini");
    ASSERT_EQ(mManager->SetArrayString(first, W("Recent"), 5, W("x")), 0);
    // Both files are changed and unsaved, so the manager holds extra nodes.
    ASSERT_EQ(mManager->SetString(second, W("Name"), W("y")), 0);
    EXPECT_GT(XNode::GetLiveCount(), mLiveNodes);
    // Releasing the manager frees every open document and saves none of them.
    mManager = nullptr;
    EXPECT_EQ(XNode::GetLiveCount(), mLiveNodes);  // and LeakSanitizer sees nothing left
    EXPECT_EQ(mFolder.Listing(), "");
}

// ---- Typed reads --------------------------------------------------------------------------------

const char* const kTypedDocument =
    "<dict><key>S</key><dict>"
    "<key>str5</key><string>5</string>"
    "<key>real</key><real>2.9</real><key>negreal</key><real>-2.9</real>"
    "<key>big</key><real>3e10</real><key>small</key><real>-3e10</real><key>nan</key><real>nan</real>"
    "<key>yes</key><true/><key>no</key><false/><key>int</key><integer>-7</integer>"
    "<key>data</key><data>bytes</data><key>empty</key><string></string>"
    "<key>dict</key><dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer></dict>"
    "<key>arr</key><array><string>x</string><integer>4</integer><string></string></array>"
    "</dict></dict>";

// The fixture writes kTypedDocument and opens it at section "S", so every key in these tests is
// relative to that dictionary.
class TypedReads : public SettingsManager {
protected:
    void SetUp() override
    {
        SettingsManager::SetUp();
        ScratchFolder::Write(PathOf("Typed.ini"), kTypedDocument);
        mHandle = Open("Typed.ini", "S");
    }

    // Reads leave the file untouched: closing with the save flag writes nothing.
    void TearDown() override
    {
        EXPECT_EQ(mManager->CloseFile(mHandle, true), 0);
        EXPECT_EQ(ScratchFolder::Read(PathOf("Typed.ini")), kTypedDocument);
        SettingsManager::TearDown();
    }

    IniFileHandle mHandle = nullptr;
};

TEST_F(TypedReads, GetIntegerByType)
{
    const struct {
        const char* key;
        int32_t value;
    } cases[] = {{"str5", 0},    {"real", 2},   {"negreal", -2}, {"big", INT32_MAX}, {"small", INT32_MIN},
                 {"nan", 0},     {"yes", 1},    {"no", 0},       {"int", -7},        {"INT", -7},
                 {"dict", 0},    {"dict.b", 2}, {"arr[1]", 4},   {"missing", 99},    {"dict.c", 99},
                 {"arr[7]", 99}, {"data", 0}};
    for (const auto& c : cases) {
        int32_t value = -1;
        EXPECT_EQ(mManager->GetInteger(mHandle, W(c.key), 99, value), 0) << c.key;
        EXPECT_EQ(value, c.value) << c.key;
    }
}

TEST_F(TypedReads, GetStringByType)
{
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"str5", "5"}, {"data", "bytes"}, {"empty", ""},  {"int", ""},         {"yes", ""},
                 {"dict", ""},  {"arr[0]", "x"},   {"arr[1]", ""}, {"missing", "dflt"}, {"Str5", "5"}};
    for (const auto& c : cases) {
        ZQ::WString value;
        EXPECT_EQ(mManager->GetString(mHandle, W(c.key), W("dflt"), value), 0) << c.key;
        EXPECT_EQ(Utf8(value), c.value) << c.key;
    }
}

TEST_F(TypedReads, ChildrenAndArrays)
{
    const struct {
        const char* key;
        int32_t childResult, childCount, arrayResult, arrayCount;
    } counts[] = {
        {"dict", 0, 2, -1, 0}, {"arr", 0, 3, 0, 3}, {"int", 0, 0, -1, 0}, {"missing", -1, 0, -1, 0}};
    for (const auto& c : counts) {
        int32_t count = -5;
        EXPECT_EQ(mManager->GetChildCount(mHandle, W(c.key), count), c.childResult) << c.key;
        EXPECT_EQ(count, c.childCount) << c.key;
        count = -5;
        EXPECT_EQ(mManager->GetArrayCount(mHandle, W(c.key), count), c.arrayResult) << c.key;
        EXPECT_EQ(count, c.arrayCount) << c.key;
    }

    const struct {
        const char* key;
        int32_t index;
        int32_t result;
        const char* name;
    } keys[] = {{"dict", 0, 0, "a"}, {"dict", 1, 0, "b"}, {"dict", 2, -1, ""},   {"dict", -1, -1, ""},
                {"arr", 0, 0, ""},   {"int", 0, -1, ""},  {"missing", 0, -1, ""}};
    for (const auto& c : keys) {
        ZQ::WString name = W("before");
        EXPECT_EQ(mManager->GetChildKey(mHandle, W(c.key), c.index, name), c.result) << c.key << c.index;
        EXPECT_EQ(Utf8(name), c.name) << c.key << c.index;
    }

    const struct {
        const char* key;
        int32_t index;
        int32_t result;
        const char* value;
    } items[] = {{"arr", 0, 0, "x"},  {"arr", 1, 0, ""},   {"arr", 2, 0, ""},     {"arr", 3, -1, ""},
                 {"arr", -1, -1, ""}, {"dict", 0, -1, ""}, {"missing", 0, -1, ""}};
    for (const auto& c : items) {
        ZQ::WString value = W("before");
        EXPECT_EQ(mManager->GetArrayString(mHandle, W(c.key), c.index, value), c.result) << c.key << c.index;
        EXPECT_EQ(Utf8(value), c.value) << c.key << c.index;
    }

    // The empty path names the section itself, and "dict[1]" counts as present because the dict
    // has a second entry.
    for (const char* present : {"str5", "dict.a", "arr[2]", "DICT.B", "", "dict[1]"})
        EXPECT_TRUE(mManager->HasKey(mHandle, W(present))) << present;
    // A path through a string finds nothing, and an index too large for 32 bits does not wrap
    // around to an existing one.
    for (const char* absent : {"nope", "arr[3]", "dict.c", "str5.x", "arr[4294967296]"})
        EXPECT_FALSE(mManager->HasKey(mHandle, W(absent))) << absent;
}

// ---- Writes and arrays ------------------------------------------------------------------------------

// A file opened under the section "S"; Section() saves it and dumps the section as read back.
class Writes : public SettingsManager {
protected:
    void SetUp() override
    {
        SettingsManager::SetUp();
        mHandle = Open("Writes.ini", "S");
    }
    std::string Section()
    {
        // The file's document, written and read back, shows exactly what a save would keep.
        EXPECT_EQ(mManager->SaveFile(mHandle), 0);
        // A save with nothing changed writes nothing, so the file may not exist, and LoadFile then
        // gives null.
        std::unique_ptr<XNode> root(XNode::LoadFile(PathOf("Writes.ini").c_str(), nullptr));
        if (!root)
            return "no file";
        return ZQTest::DumpNode(root->FindPath("S", false));
    }

    IniFileHandle mHandle = nullptr;
};

TEST_F(Writes, ArrayOperationsFollowTheTable)
{
    const struct {
        const char* label;
        std::function<int32_t(LIniFileManager&, IniFileHandle)> step;
        int32_t result;
        const char* section;  // dump of the section after the step
    } steps[] = {
        {"SetArrayString at 3 of a missing key makes four strings",
         [](auto& m, auto h) { return m.SetArrayString(h, W("List"), 3, W("d")); }, 0,
         "S={List=[s'',s'',s'',s'd']}"},
        {"SetArrayString inside the array",
         [](auto& m, auto h) { return m.SetArrayString(h, W("list"), 1, W("b")); }, 0,
         "S={List=[s'',s'b',s'',s'd']}"},
        {"RemoveArrayItem moves the later ones down",
         [](auto& m, auto h) { return m.RemoveArrayItem(h, W("List"), 0); }, 0, "S={List=[s'b',s'',s'd']}"},
        {"RemoveArrayItem past the end", [](auto& m, auto h) { return m.RemoveArrayItem(h, W("List"), 3); },
         -1, "S={List=[s'b',s'',s'd']}"},
        {"SetArrayCount to 1 keeps the first",
         [](auto& m, auto h) { return m.SetArrayCount(h, W("List"), 1); }, 0, "S={List=[s'b']}"},
        {"SetArrayCount lengthens with empty strings",
         [](auto& m, auto h) { return m.SetArrayCount(h, W("List"), 3); }, 0, "S={List=[s'b',s'',s'']}"},
        {"SetArrayCount negative changes nothing",
         [](auto& m, auto h) { return m.SetArrayCount(h, W("Other"), -1); }, -1, "S={List=[s'b',s'',s'']}"},
        {"SetString on an array discards it",
         [](auto& m, auto h) { return m.SetString(h, W("List"), W("v")); }, 0, "S={List=s'v'}"},
        {"SetArrayCount on a string makes an array",
         [](auto& m, auto h) { return m.SetArrayCount(h, W("List"), 2); }, 0, "S={List=[s'',s'']}"},
        {"RemoveArrayItem of a string", [](auto& m, auto h) { return m.RemoveArrayItem(h, W("Name"), 0); },
         -1, "S={List=[s'',s'']}"},
        {"SetString makes nested dicts", [](auto& m, auto h) { return m.SetString(h, W("A.B"), W("x")); }, 0,
         "S={List=[s'',s''],A={B=s'x'}}"},
        {"SetString on a dict discards its entries",
         [](auto& m, auto h) { return m.SetString(h, W("A"), W("flat")); }, 0,
         "S={List=[s'',s''],A=s'flat'}"},
        {"SetInteger through an index", [](auto& m, auto h) { return m.SetInteger(h, W("Grid[1].w"), 5); }, 0,
         "S={List=[s'',s''],A=s'flat',Grid=[{},{w=5}]}"},
        {"SetArrayString at the largest index",
         [](auto& m, auto h) { return m.SetArrayString(h, W("Big"), INT32_MAX, W("x")); }, -1,
         "S={List=[s'',s''],A=s'flat',Grid=[{},{w=5}]}"},
        {"SetArrayString at a negative index",
         [](auto& m, auto h) { return m.SetArrayString(h, W("Neg"), -1, W("x")); }, -1,
         "S={List=[s'',s''],A=s'flat',Grid=[{},{w=5}]}"},
        {"SetInteger through an index beyond 32 bits",
         [](auto& m, auto h) { return m.SetInteger(h, W("Huge[4294967296]"), 1); }, -1,
         "S={List=[s'',s''],A=s'flat',Grid=[{},{w=5}]}"},
        {"SetArrayCount to 0 empties", [](auto& m, auto h) { return m.SetArrayCount(h, W("List"), 0); }, 0,
         "S={List=[],A=s'flat',Grid=[{},{w=5}]}"},
    };
    // Section() saves after every step, so each dump shows what a save would write.
    for (const auto& s : steps) {
        EXPECT_EQ(s.step(*mManager, mHandle), s.result) << s.label;
        EXPECT_EQ(Section(), s.section) << s.label;
    }
}

TEST_F(Writes, KeysDifferingInCaseNameTheSameSetting)
{
    ASSERT_EQ(mManager->SetInteger(mHandle, W("Volume"), 3), 0);
    // The second write updates the same entry and keeps the first spelling, "Volume".
    ASSERT_EQ(mManager->SetInteger(mHandle, W("VOLUME"), 4), 0);
    int32_t value = 0;
    EXPECT_EQ(mManager->GetInteger(mHandle, W("volume"), 0, value), 0);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(Section(), "S={Volume=4}");
}

TEST_F(Writes, KeyPathsStopAtSixtyFourLevels)
{
    // The root is level 1 and the section level 2, so 62 names reach level 64.
    std::string path = "k";
    for (int i = 1; i < 62; ++i)
        path += ".k";
    // The path has 62 names, so adding ".k" makes 63, which would be level 65 and is refused.
    EXPECT_EQ(mManager->SetInteger(mHandle, W(path + ".k"), 1), -1);
    EXPECT_EQ(mManager->SetArrayCount(mHandle, W(path), 1), -1);  // its entries would be on level 65
    EXPECT_EQ(mManager->SetArrayString(mHandle, W(path), 0, W("x")), -1);
    EXPECT_EQ(Section(), "no file");  // nothing was made, so nothing was written
    // An empty array at level 64 has no entries below it, so it is allowed, and SetInteger then
    // replaces it with a number.
    EXPECT_EQ(mManager->SetArrayCount(mHandle, W(path), 0), 0);
    EXPECT_EQ(mManager->SetInteger(mHandle, W(path), 1), 0);
    std::unique_ptr<XNode> root;
    ASSERT_EQ(mManager->SaveFile(mHandle), 0);
    root.reset(XNode::LoadFile(PathOf("Writes.ini").c_str(), nullptr));
    ASSERT_NE(root, nullptr);  // the deepest document still reads
    EXPECT_EQ(ZQTest::DumpNode(root->FindPath(("S." + path).c_str(), false)), "k=1");
}

// ---- Closed handles ---------------------------------------------------------------------------------

TEST_F(SettingsManager, EveryOperationOnAClosedHandleGivesMinusThree)
{
    const IniFileHandle closed = Open("UserSettings.ini");
    ASSERT_EQ(mManager->CloseFile(closed, false), 0);
    int never = 0;
    // The three handles are a closed handle, null, and the address of an unrelated int. Each one
    // is rejected with -3 and never used as a document.
    for (const IniFileHandle handle :
         {closed, static_cast<IniFileHandle>(nullptr), static_cast<IniFileHandle>(&never)}) {
        LIniFileManager& m = *mManager;
        int32_t number = 11;
        ZQ::WString text = W("kept");
        EXPECT_EQ(m.SaveFile(handle), -3);
        EXPECT_EQ(m.CloseFile(handle, true), -3);
        EXPECT_FALSE(m.HasKey(handle, W("a")));
        // Even when it fails, GetInteger stores the default, GetString stores the default text,
        // counts are set to 0, and key or item reads clear the text.
        EXPECT_EQ(m.GetInteger(handle, W("a"), 5, number), -3);
        EXPECT_EQ(number, 5);
        EXPECT_EQ(m.SetInteger(handle, W("a"), 1), -3);
        EXPECT_EQ(m.GetString(handle, W("a"), W("default"), text), -3);
        EXPECT_EQ(Utf8(text), "default");
        EXPECT_EQ(m.SetString(handle, W("a"), W("x")), -3);
        EXPECT_EQ(m.GetChildCount(handle, W("a"), number), -3);
        EXPECT_EQ(number, 0);
        EXPECT_EQ(m.GetChildKey(handle, W("a"), 0, text), -3);
        EXPECT_EQ(Utf8(text), "");
        number = 11;
        EXPECT_EQ(m.GetArrayCount(handle, W("a"), number), -3);
        EXPECT_EQ(number, 0);
        EXPECT_EQ(m.SetArrayCount(handle, W("a"), 1), -3);
        text = W("kept");
        EXPECT_EQ(m.GetArrayString(handle, W("a"), 0, text), -3);
        EXPECT_EQ(Utf8(text), "");
        EXPECT_EQ(m.SetArrayString(handle, W("a"), 0, W("x")), -3);
        EXPECT_EQ(m.RemoveArrayItem(handle, W("a"), 0), -3);
    }
    // Initialize still succeeds after all the rejected calls, and nothing was written.
    EXPECT_EQ(mManager->Initialize(0), 0);
    EXPECT_EQ(mFolder.Listing(), "");
}

// ---- Failed writes ----------------------------------------------------------------------------------

// Lets this process write files of at most limit bytes while it lives (writes past it fail with
// EFBIG instead of raising SIGXFSZ).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        // SIGXFSZ is ignored first, so a write past the limit fails with EFBIG instead of ending
        // the process.
        mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit lowered = mOld;
        // Only the soft limit changes, so the destructor can raise it back to mOld.
        lowered.rlim_cur = limit;
        // If setrlimit fails, the limit is not in force; tests check IsActive before relying on
        // it.
        mActive = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mOldHandler);
    }
    bool IsActive() const { return mActive; }

private:
    rlimit mOld{};
    void (*mOldHandler)(int) = nullptr;
    bool mActive = false;
};

TEST_F(SettingsManager, FailedWriteKeepsTheOldFileAndTheChangesForALaterSave)
{
    ScratchFolder::Write(PathOf("UserSettings.ini"), Golden("UserSettings.ini"));
    const IniFileHandle handle = Open("UserSettings.ini");
    // The 400-character value makes the saved document far longer than the 64 bytes allowed below.
    ASSERT_EQ(mManager->SetString(handle, W("Long"), W(std::string(400, 'x'))), 0);
    {
        // The sink's writes fail once the file passes 64 bytes.
        FileSizeLimit limit(64);
        ASSERT_TRUE(limit.IsActive());
        EXPECT_EQ(mManager->SaveFile(handle), -1);
        EXPECT_EQ(mManager->SaveFile(handle), -1);  // still dirty: it tries again
    }
    // Neither failed save touched the golden file that was on disk before.
    EXPECT_EQ(ScratchFolder::Read(PathOf("UserSettings.ini")), Golden("UserSettings.ini"));
    EXPECT_EQ(mFolder.Listing(), "UserSettings.ini\n");  // the temporary files are gone

    // With the limit gone, the changes still pending from before are written.
    EXPECT_EQ(mManager->SaveFile(handle), 0);
    EXPECT_NE(ScratchFolder::Read(PathOf("UserSettings.ini")).find(std::string(400, 'x')), std::string::npos);
}

TEST_F(SettingsManager, FileInAFolderThatIsARegularFileFailsToSaveUntilTheFolderExists)
{
    ScratchFolder::Write(PathOf("Settings"), "a file where the folder should be");
    const std::string path = PathOf("Settings") + "/UserSettings.ini";
    IniFileHandle handle = nullptr;
    // Opening succeeds even though the path's parent is a regular file; the document starts with
    // defaults.
    ASSERT_EQ(mManager->OpenFile(W(path), W("1_0_0"), W(kProduct), handle), 0);
    ASSERT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    // The save cannot create the file under a regular file, so it gives -1 and leaves that file
    // untouched.
    EXPECT_EQ(mManager->SaveFile(handle), -1);
    EXPECT_EQ(ScratchFolder::Read(PathOf("Settings")), "a file where the folder should be");

    std::filesystem::remove(PathOf("Settings"));
    std::filesystem::create_directory(PathOf("Settings"));
    EXPECT_EQ(mManager->SaveFile(handle), 0);  // still dirty, so the later save writes
    EXPECT_EQ(ScratchFolder::Read(path), Golden("UserSettings.ini"));
    EXPECT_EQ(mManager->CloseFile(handle, true), 0);  // clean now: nothing to write
}

TEST_F(SettingsManager, CloseWithSaveThatFailsGivesMinusOneAndClosesAllTheSame)
{
    ScratchFolder::Write(PathOf("Settings"), "");
    IniFileHandle handle = nullptr;
    ASSERT_EQ(
        mManager->OpenFile(W(PathOf("Settings") + "/UserSettings.ini"), W("1_0_0"), W(kProduct), handle), 0);
    ASSERT_EQ(mManager->SetInteger(handle, W("CurrentSkinIndex"), 2), 0);
    // The failed save gives -1, but the handle is closed anyway, so any later call on it gives -3.
    EXPECT_EQ(mManager->CloseFile(handle, true), -1);
    EXPECT_EQ(mManager->SaveFile(handle), -3);
    EXPECT_EQ(mFolder.Listing(), "Settings\n");
}

// Collects narrow debug output for one test. The mutex keeps Output and Text from touching mText
// at the same time, and UTF-16 output is dropped.
class CapturedLog : public ZQ::IDebugOutputSink {
public:
    void Output(std::string_view text) override
    {
        std::lock_guard guard(mLock);
        mText += text;
    }
    void Output(std::u16string_view) override {}
    std::string Text()
    {
        std::lock_guard guard(mLock);
        return mText;
    }

private:
    std::mutex mLock;
    std::string mText;
};

TEST_F(SettingsManager, CloseAllFilesWritesEveryDirtyFileGoingOnPastAFailure)
{
    ScratchFolder::Write(PathOf("Blocked"), "");
    const std::string blocked = PathOf("Blocked") + "/UserSettings.ini";
    IniFileHandle first = nullptr;
    ASSERT_EQ(mManager->OpenFile(W(PathOf("UserSettings.ini")), W("1_0_0"), W(kProduct), first), 0);
    IniFileHandle failing = nullptr;
    ASSERT_EQ(mManager->OpenFile(W(blocked), W("1_0_0"), W(kProduct), failing), 0);
    const IniFileHandle clean = Open("AppSettings.ini");
    ASSERT_EQ(mManager->SetInteger(first, W("CurrentSkinIndex"), 2), 0);
    ASSERT_EQ(mManager->SetInteger(failing, W("CurrentSkinIndex"), 3), 0);

    auto log = std::make_shared<CapturedLog>();
    const auto previous = ZQ::SetDebugOutputSink(log);
    // CloseAllFiles returns 0 even though one save fails. It saves each dirty file, logs the path
    // that failed and goes on to the next.
    EXPECT_EQ(mManager->CloseAllFiles(), 0);
    // The previous sink is put back before the checks, so later output no longer reaches the
    // captured log.
    ZQ::SetDebugOutputSink(previous);

    EXPECT_EQ(ScratchFolder::Read(PathOf("UserSettings.ini")), Golden("UserSettings.ini"));
    EXPECT_NE(log->Text().find(blocked), std::string::npos) << log->Text();
    // The unchanged AppSettings.ini was closed without being written.
    EXPECT_EQ(mFolder.Listing(), "Blocked\nUserSettings.ini\n");  // the clean file was not written
    // All three files are closed afterwards, including the one whose save failed.
    for (const IniFileHandle handle : {first, failing, clean})
        EXPECT_EQ(mManager->SaveFile(handle), -3);
}

}  // namespace
