// GetFolder under a temporary HOME and XDG variables: the five folders, the folders made, the failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "EnvironmentGuard.h"
#include "Platform/Resources/Module.h"
#include "ScratchFolder.h"
#include "ZQFramework/Application/ApplicationFolder.h"
#include "ZQFramework/Application/ModuleValues.h"

namespace {

namespace fs = std::filesystem;

// Converts a framework wide string to std::string through its UTF-8 form, so results compare
// directly with std::filesystem paths and string literals.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// The output starts as "stale", so the empty results the failure tests expect show that GetFolder
// overwrites its output even when the lookup fails. The return code is ignored; only the text is
// checked.
std::string Folder(int32_t id)
{
    ZQ::WString folder(u"stale");
    ZQ::GetFolder(id, folder);
    return Utf8(folder);
}

class ApplicationFolderTest : public ::testing::Test {
protected:
    // Each test gets a fresh, empty HOME inside the scratch folder, and the three XDG variables
    // are cleared through the guard. This makes every data lookup fall back to HOME unless a test
    // sets a variable again.
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before it runs if the scratch folder could not be made.
        ASSERT_TRUE(mScratch.IsValid());
        mHome = (mScratch / "home").string();
        fs::create_directory(mHome);
        mEnvironment.Set("HOME", mHome);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"})
            mEnvironment.Clear(name);
    }

    // Used to prove that a lookup created nothing under HOME.
    bool HomeIsEmpty() const { return fs::is_empty(mHome); }

    ZQTest::ScratchFolder mScratch;
    ZQTest::EnvironmentGuard mEnvironment;
    std::string mHome;
};

TEST_F(ApplicationFolderTest, ProgramFolderIsTheExecutablesFolder)
{
    // With no instance handle, the program folder is the parent of the running executable as
    // /proc/self/exe links it.
    EXPECT_EQ(Folder(ZQ::kProgramFolder), fs::read_symlink("/proc/self/exe").parent_path().string());
    // Once gInstanceHandle points at a module, the program folder is that module's path without
    // its last component. The result is captured and the global reset before the expectation, so
    // it never stays set.
    const Platform::Resources::ResourceModule module("/opt/vonek/bin/FirmwareUpdater", nullptr);
    ZQ::gInstanceHandle = &module;
    const std::string folder = Folder(ZQ::kProgramFolder);
    ZQ::gInstanceHandle = nullptr;
    EXPECT_EQ(folder, "/opt/vonek/bin");
}

TEST_F(ApplicationFolderTest, ImagesLocationTouchesNothing)
{
    // The images location is the fixed text "::", and asking for it makes no folder.
    EXPECT_EQ(Folder(ZQ::kImagesLocation), "::");
    EXPECT_TRUE(HomeIsEmpty());
}

TEST_F(ApplicationFolderTest, DataFoldersFallBackToHomeAndAreMade)
{
    // With no XDG variables, shared data goes under HOME/.local/share and user data under
    // HOME/.config, each followed by the same two name folders.
    const struct {
        int32_t id;
        const char* underHome;
    } cases[] = {{ZQ::kSharedDataFolder, "/.local/share/VONEK/ORBEL"},
                 {ZQ::kUserDataFolder, "/.config/VONEK/ORBEL"}};
    for (const auto& c : cases) {
        const std::string expected = mHome + c.underHome;
        EXPECT_EQ(Folder(c.id), expected);
        // The lookup also creates the folder. Streaming the path names it in a failure message.
        EXPECT_TRUE(fs::is_directory(expected)) << expected;
    }
}

TEST_F(ApplicationFolderTest, DataFoldersFollowAbsoluteXdgVariablesOnly)
{
    const std::string data = (mScratch / "data").string();
    const std::string config = (mScratch / "config").string();
    // The trailing slash is absorbed: the expected path has no doubled separator after data.
    mEnvironment.Set("XDG_DATA_HOME", data + "/");
    mEnvironment.Set("XDG_CONFIG_HOME", config);
    EXPECT_EQ(Folder(ZQ::kSharedDataFolder), data + "/VONEK/ORBEL");
    EXPECT_EQ(Folder(ZQ::kUserDataFolder), config + "/VONEK/ORBEL");
    EXPECT_TRUE(fs::is_directory(data + "/VONEK/ORBEL"));
    EXPECT_TRUE(fs::is_directory(config + "/VONEK/ORBEL"));
    // With both variables absolute, nothing is made under HOME.
    EXPECT_TRUE(HomeIsEmpty());

    // A relative XDG_DATA_HOME is disregarded, and the HOME fallback is used again.
    mEnvironment.Set("XDG_DATA_HOME", "relative/data");
    EXPECT_EQ(Folder(ZQ::kSharedDataFolder), mHome + "/.local/share/VONEK/ORBEL");
}

TEST_F(ApplicationFolderTest, DocumentsComeFromTheUserDirsFileElseHome)
{
    // Without a user-dirs.dirs file, the documents folder is HOME itself.
    EXPECT_EQ(Folder(ZQ::kDocumentsFolder), mHome);

    fs::create_directories(mHome + "/.config");
    // Only the XDG_DOCUMENTS_DIR line matters, with $HOME expanded. The comment line and the
    // desktop line are passed over.
    ZQTest::ScratchFolder::Write(mHome + "/.config/user-dirs.dirs",
                                 "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                 "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
    EXPECT_EQ(Folder(ZQ::kDocumentsFolder), mHome + "/Dokumente");
    // The documents folder named in the file is created.
    EXPECT_TRUE(fs::is_directory(mHome + "/Dokumente"));

    const std::string config = (mScratch / "config").string();
    fs::create_directory(config);
    // With XDG_CONFIG_HOME set, user-dirs.dirs is read from that folder instead of HOME/.config,
    // and an absolute path in it is used as written.
    ZQTest::ScratchFolder::Write(config + "/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"" + config + "/Docs\"\n");
    mEnvironment.Set("XDG_CONFIG_HOME", config);
    EXPECT_EQ(Folder(ZQ::kDocumentsFolder), config + "/Docs");
}

TEST_F(ApplicationFolderTest, WithoutHomeAndXdgTheLookUpsFail)
{
    // Without HOME, the three HOME-based lookups give empty text. The images location and the
    // program folder do not depend on HOME.
    mEnvironment.Clear("HOME");
    for (int32_t id : {ZQ::kSharedDataFolder, ZQ::kUserDataFolder, ZQ::kDocumentsFolder})
        EXPECT_EQ(Folder(id), "") << id;
    EXPECT_EQ(Folder(ZQ::kImagesLocation), "::");
    EXPECT_FALSE(Folder(ZQ::kProgramFolder).empty());

    const std::string data = (mScratch / "data").string();
    // XDG_DATA_HOME alone is enough for the shared data folder, even with HOME unset.
    mEnvironment.Set("XDG_DATA_HOME", data);
    EXPECT_EQ(Folder(ZQ::kSharedDataFolder), data + "/VONEK/ORBEL");
}

TEST_F(ApplicationFolderTest, UnknownIdsRaiseOutOfRange)
{
    // Ids above and below the known ones must each throw std::out_of_range. Reaching ADD_FAILURE
    // means the call returned normally.
    for (int32_t id : {5, 100, -1}) {
        try {
            Folder(id);
            ADD_FAILURE() << id << ": no error";
        } catch (const std::out_of_range& error) {
            const std::string text = error.what();
            // rfind at position 0 tests a prefix: the message must begin with this text, and
            // anything may follow.
            EXPECT_EQ(text.rfind("Out of Range : Unknown Path ID. : ZQ::GetFolder", 0), 0u) << text;
        }
    }
}

TEST_F(ApplicationFolderTest, NamesAreMadeValidAndAMissingOneFindsNothing)
{
    // Both values carry the translation pair of the table's single entry, so they are found under
    // it.
    const Platform::Resources::VersionTranslation translations[] = {{0x0000, 0x04B0}};
    const Platform::Resources::VersionValue values[] = {
        {{0x0000, 0x04B0}, "CompanyName", "A/B:C"},
        {{0x0000, 0x04B0}, "ProductName", "Tool?"},
    };
    const Platform::Resources::VersionResource both = {
        {1, 0, 0, 0}, {1, 0, 0, 0}, translations, 1, values, 2};
    // Same values array with a count of 1, so only CompanyName is visible and ProductName is
    // missing.
    const Platform::Resources::VersionResource companyOnly = {
        {1, 0, 0, 0}, {1, 0, 0, 0}, translations, 1, values, 1};
    const Platform::Resources::ResourceModule valid("Tool", &both);
    const Platform::Resources::ResourceModule partial("Tool", &companyOnly);

    ZQ::gInstanceHandle = &valid;
    const std::string folder = Folder(ZQ::kUserDataFolder);
    ZQ::gInstanceHandle = &partial;
    const std::string missing = Folder(ZQ::kSharedDataFolder);
    ZQ::gInstanceHandle = nullptr;
    // Each of '/', ':' and '?' becomes '_': "A/B:C" gives "A_B_C" and "Tool?" gives "Tool_".
    EXPECT_EQ(folder, mHome + "/.config/A_B_C/Tool_");
    EXPECT_TRUE(fs::is_directory(folder));
    // A missing product name gives empty text, and no .local folder is started.
    EXPECT_EQ(missing, "");
    EXPECT_FALSE(fs::exists(mHome + "/.local"));
}

TEST_F(ApplicationFolderTest, VersionErrorsAreNotCaught)
{
    const Platform::Resources::ResourceModule without("Tool", nullptr);
    ZQ::gInstanceHandle = &without;
    // A module with no version resource makes the lookup throw std::runtime_error out of GetFolder
    // instead of returning empty text.
    EXPECT_THROW(Folder(ZQ::kSharedDataFolder), std::runtime_error);
    ZQ::gInstanceHandle = nullptr;
}

// ParseDocumentsDir takes the file text and the home folder directly, with no environment or file
// access.
TEST(ApplicationFolder, DocumentsDirLinesParse)
{
    const struct {
        const char* text;
        const char* home;
        const char* documents;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u", "/home/u/Documents"},
        {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", "/home/u", "/home/u"},
        {"XDG_DOCUMENTS_DIR=\"/data/docs/\"\r\n", "", "/data/docs"},
        {"  # XDG_DOCUMENTS_DIR=\"/x\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"docs\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEdocs\"\n", "/home/u", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "", ""},
        {"XDG_DOCUMENTS_DIR=\"/a\"\nXDG_DOCUMENTS_DIR=\"/b\"", "/home/u", "/b"},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/u", ""},
    };
    // The cases show these rules: $HOME expands only alone or before '/'; a trailing slash and CR
    // are dropped; commented and other keys are skipped; relative paths and $HOME with an empty
    // home give nothing; the last matching line wins.
    for (const auto& c : cases)
        EXPECT_EQ(ZQ::ParseDocumentsDir(c.text, c.home), c.documents) << c.text;
}

}  // namespace
