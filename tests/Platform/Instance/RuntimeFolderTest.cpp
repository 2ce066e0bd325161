// The runtime folder of the single-instance files: $XDG_RUNTIME_DIR, else a checked folder of our own.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Instance/RuntimeFolder.h"
#include "ScratchFolder.h"

namespace {

using Platform::Instance::RuntimeFolder;
namespace fs = std::filesystem;

// Class name the folder names are built from: OwnFolder joins it to the user id, so uid 1000 gives
// "ProbeClass-1000" under the base folder passed to Choose.
constexpr const char* kClass = "ProbeClass";

// Each test gets a fresh scratch folder, which it passes to Choose as the base folder, and a
// problem sink that collects every reported warning in mProblems.
class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mScratch.IsValid());
        // The previous sink is kept and put back in TearDown, so later tests report to wherever
        // reports went before.
        mPreviousSink = Platform::Diagnostics::SetProblemSink(
            [this](std::string_view text) { mProblems += text; });
    }
    void TearDown() override { Platform::Diagnostics::SetProblemSink(mPreviousSink); }

    // Fallback path Choose is expected to make or check: the base folder plus "<class>-<uid>",
    // e.g. <scratch>/ProbeClass-1000 for uid 1000.
    fs::path OwnFolder() const { return mScratch / (std::string(kClass) + "-" + std::to_string(::getuid())); }

    ZQTest::ScratchFolder mScratch;
    Platform::Diagnostics::ProblemSink mPreviousSink;
    std::string mProblems;
};

TEST_F(RuntimeFolderTest, RuntimeVariableNamingAFolderIsUsedAsItIs)
{
    // The variable names an existing absolute folder, so Choose returns it unchanged and reports
    // nothing.
    const auto choice = RuntimeFolder::Choose(kClass, mScratch.Path().string(), mScratch.Path(), ::getuid());
    EXPECT_EQ(choice.folder, mScratch.Path());
    EXPECT_TRUE(choice.problem.empty());
    // A usable variable must not cause the fallback folder to be made.
    EXPECT_FALSE(fs::exists(OwnFolder()));
}

TEST_F(RuntimeFolderTest, UnusableRuntimeVariableFallsBackToOwnFolderWithAWarning)
{
    // Two unusable values: a relative path, and an absolute path that does not exist; each must
    // fall back to the fallback folder.
    for (const std::string& runtime : {std::string("relative/run"), (mScratch / "missing").string()}) {
        mProblems.clear();
        const auto choice = RuntimeFolder::Choose(kClass, runtime, mScratch.Path(), ::getuid());
        EXPECT_EQ(choice.folder, OwnFolder()) << runtime;
        // The warning goes to the problem sink rather than choice.problem, and it must quote the
        // rejected value.
        EXPECT_NE(mProblems.find(runtime), std::string::npos) << mProblems;
    }
}

TEST_F(RuntimeFolderTest, MissingRuntimeVariableMakesOwnFolderWithMode0700)
{
    // An empty variable counts as missing.
    const auto choice = RuntimeFolder::Choose(kClass, "", mScratch.Path(), ::getuid());
    ASSERT_EQ(choice.folder, OwnFolder()) << choice.problem;
    struct stat info {};
    // lstat rather than stat, so a link in that place would show as a link instead of being
    // followed.
    ASSERT_EQ(::lstat(OwnFolder().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The 07777 mask keeps the permission, setuid, setgid and sticky bits, so a directory mode of
    // 040700 gives 0700.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    // A second choice takes the folder that now exists.
    EXPECT_EQ(RuntimeFolder::Choose(kClass, "", mScratch.Path(), ::getuid()).folder, OwnFolder());
}

TEST_F(RuntimeFolderTest, FolderOpenToOthersIsRefusedAndLeftAsItIs)
{
    ASSERT_EQ(::mkdir(OwnFolder().c_str(), 0700), 0);
    // mkdir's mode is cut by the umask; chmod sets 0755 exactly.
    ASSERT_EQ(::chmod(OwnFolder().c_str(), 0755), 0);
    const auto choice = RuntimeFolder::Choose(kClass, "", mScratch.Path(), ::getuid());
    EXPECT_TRUE(choice.folder.empty());
    // A refusal leaves folder empty and names both the path and the mode in octal.
    EXPECT_NE(choice.problem.find(OwnFolder().string()), std::string::npos) << choice.problem;
    EXPECT_NE(choice.problem.find("0755"), std::string::npos) << choice.problem;
    struct stat info {};
    ASSERT_EQ(::lstat(OwnFolder().c_str(), &info), 0);
    // Choose must not tighten the mode of a folder it refuses.
    EXPECT_EQ(info.st_mode & 07777, 0755u);
}

TEST_F(RuntimeFolderTest, FolderOfAnotherUserIsRefused)
{
    // The folder is made by this user; the choice is asked for another one, whose name it carries.
    const uid_t other = ::getuid() + 1;
    // Named for the other user but owned by this one, since this user makes it.
    const fs::path foreign = mScratch / (std::string(kClass) + "-" + std::to_string(other));
    ASSERT_EQ(::mkdir(foreign.c_str(), 0700), 0);
    const auto choice = RuntimeFolder::Choose(kClass, "", mScratch.Path(), other);
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_NE(choice.problem.find("belongs to user " + std::to_string(::getuid())), std::string::npos)
        << choice.problem;
}

TEST_F(RuntimeFolderTest, LinkOrFileInPlaceOfTheFolderIsRefused)
{
    // The link target is a proper 0700 directory, so only the link itself can cause the refusal.
    const fs::path target = mScratch / "elsewhere";
    ASSERT_EQ(::mkdir(target.c_str(), 0700), 0);
    fs::create_directory_symlink(target, OwnFolder());
    auto choice = RuntimeFolder::Choose(kClass, "", mScratch.Path(), ::getuid());
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_NE(choice.problem.find("not a folder"), std::string::npos) << choice.problem;

    // Removing the link leaves its target in place; a plain file then takes the link's place.
    fs::remove(OwnFolder());
    ZQTest::ScratchFolder::Write(OwnFolder(), "x");
    choice = RuntimeFolder::Choose(kClass, "", mScratch.Path(), ::getuid());
    EXPECT_TRUE(choice.folder.empty());
    EXPECT_NE(choice.problem.find("not a folder"), std::string::npos) << choice.problem;
}

}  // namespace
