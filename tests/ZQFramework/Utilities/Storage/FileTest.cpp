// ZQ::File in a temporary folder: open modes, reads and writes, errors with their texts, folders and listings.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

namespace {

namespace fs = std::filesystem;

// Converts through the WString constructor that takes a C string.
ZQ::WString W(const std::string& text)
{
    return ZQ::WString(text.c_str());
}
// The reverse direction, so paths can be compared with std::filesystem strings.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// The fixture gives each test a fresh folder under the system temp directory and removes it with
// all its contents afterwards.
class FileTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zq-file-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, which is why the string's own buffer is passed. A
        // null result stops the test before mFolder is set.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override { fs::remove_all(mFolder); }

    void MakeFile(const std::string& name, const std::string& contents)
    {
        // Binary mode keeps the contents byte for byte. The stream is a temporary, so the file is
        // flushed and closed before the test goes on.
        std::ofstream(mFolder / name, std::ios::binary) << contents;
    }
    ZQ::WString Folder() const { return W(mFolder.string()); }

    fs::path mFolder;
};

// The text of a runtime error raised by the call, or "" when nothing was raised.
template <class Call>
std::string RuntimeErrorOf(Call call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return std::string();
}

// The thrown text must start with "Runtime Error : message : method : " and must also name
// File.cpp with a line number; rfind at position 0 is a starts-with test.
bool HasErrorText(const std::string& text, const std::string& message, const std::string& method)
{
    const std::string prefix = "Runtime Error : " + message + " : " + method + " : ";
    return text.rfind(prefix, 0) == 0 && text.find("File.cpp : Line ") != std::string::npos;
}

TEST_F(FileTest, MissingFileFailsToOpenForReadingButIsCreatedForWriting)
{
    ZQ::File reader;
    // A failed open still records the joined path, as the GetPath check shows.
    EXPECT_EQ(reader.Open(Folder(), W("new.bin"), ZQ::File::kModeRead), E_FAIL);
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_EQ(Utf8(reader.GetPath()), (mFolder / "new.bin").string());

    ZQ::File writer;
    // kModeReadWriteCreate creates the missing file, and it starts empty.
    EXPECT_EQ(writer.Open(Folder(), W("new.bin"), ZQ::File::kModeReadWriteCreate), S_OK);
    EXPECT_TRUE(writer.IsOpen());
    EXPECT_EQ(writer.GetLength(), 0);
    EXPECT_TRUE(fs::exists(mFolder / "new.bin"));
}

TEST_F(FileTest, ExclusiveCreateRefusesAnExistingFile)
{
    MakeFile("there.bin", "x");
    ZQ::File file;
    // With kModeExclusive the open fails when the name already exists and succeeds on a new one.
    EXPECT_EQ(file.Open(Folder(), W("there.bin"), ZQ::File::kModeReadWriteCreate | ZQ::File::kModeExclusive),
              E_FAIL);
    EXPECT_EQ(file.Open(Folder(), W("fresh.bin"), ZQ::File::kModeReadWriteCreate | ZQ::File::kModeExclusive),
              S_OK);
}

TEST_F(FileTest, SecondOpenKeepsTheFirstFile)
{
    MakeFile("a.bin", "first");
    MakeFile("b.bin", "second");
    ZQ::File file;
    ASSERT_EQ(file.Open(Folder(), W("a.bin"), ZQ::File::kModeRead), S_OK);
    // S_FALSE reports that the object was already open. The second file is not opened, and the
    // first stays attached, with its length of 5 for "first".
    EXPECT_EQ(file.Open(Folder(), W("b.bin"), ZQ::File::kModeRead), S_FALSE);
    EXPECT_EQ(file.GetLength(), 5);
    EXPECT_EQ(Utf8(file.GetName()), "a.bin");
}

TEST_F(FileTest, FolderAloneOrNameAloneIsTheWholePath)
{
    MakeFile("whole.bin", "abc");
    ZQ::File byFolder;
    // When either the folder or the name is empty, the other is taken as the whole path.
    EXPECT_EQ(byFolder.Open(W((mFolder / "whole.bin").string()), ZQ::WString(), ZQ::File::kModeRead), S_OK);
    EXPECT_EQ(byFolder.GetLength(), 3);
    ZQ::File byName;
    EXPECT_EQ(byName.Open(ZQ::WString(), W((mFolder / "whole.bin").string()), ZQ::File::kModeRead), S_OK);
    EXPECT_EQ(Utf8(byName.GetPath()), (mFolder / "whole.bin").string());
}

TEST_F(FileTest, FolderIsNotOpenedAsAFile)
{
    ZQ::File file;
    // The folder exists but is not a regular file, so Open returns E_FAIL instead of raising.
    EXPECT_EQ(file.Open(Folder(), ZQ::WString(), ZQ::File::kModeRead), E_FAIL);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(FileTest, EmptyFolderAndNameRaiseInvalidPathname)
{
    ZQ::File file;
    const std::string text = RuntimeErrorOf(
        [&] { file.Open(ZQ::WString(), ZQ::WString(), ZQ::File::kModeRead); });
    EXPECT_TRUE(HasErrorText(text, "invalid pathname", "ZQ::File::Open")) << text;
    EXPECT_EQ(RuntimeErrorOf([&] { ZQ::File missing(Folder(), W("none"), ZQ::File::kModeRead); }), "");
}

TEST_F(FileTest, ReadsFollowThePosition)
{
    MakeFile("data.bin", "abcdef");
    ZQ::File file(Folder(), W("data.bin"), ZQ::File::kModeRead);
    ASSERT_TRUE(file.IsOpen());
    char buffer[8] = {};
    // An offset of -1 reads at the current position and advances it; a non-negative offset reads
    // from that absolute place. Reading at offset 6, the end of "abcdef", returns 0 bytes.
    EXPECT_EQ(file.Read(buffer, 2, -1), 2);
    EXPECT_EQ(std::string(buffer, 2), "ab");
    EXPECT_EQ(file.Read(buffer, 2, -1), 2);
    EXPECT_EQ(std::string(buffer, 2), "cd");
    EXPECT_EQ(file.Read(buffer, 3, 0), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
    EXPECT_EQ(file.Read(buffer, 8, 6), 0);
    // Origin 2 counts from the end, and the new position is returned: 6 - 2 = 4. A seek before the
    // start returns -1 instead of raising.
    EXPECT_EQ(file.Seek(-2, 2), 4);
    EXPECT_EQ(file.Read(buffer, 8, -1), 2);
    EXPECT_EQ(std::string(buffer, 2), "ef");
    EXPECT_EQ(file.Seek(-100, 0), -1);
}

TEST_F(FileTest, WriteThenReadBack)
{
    ZQ::File file(Folder(), W("out.bin"), ZQ::File::kModeReadWriteCreate);
    ASSERT_TRUE(file.IsOpen());
    // Writing at offset 6 overwrites one byte in place, so the length stays 11 and "world" becomes
    // "World".
    EXPECT_EQ(file.Write("hello world", 11, -1), 11);
    EXPECT_EQ(file.Write("W", 1, 6), 1);
    EXPECT_EQ(file.GetLength(), 11);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, sizeof buffer, 0), 11);
    EXPECT_EQ(std::string(buffer, 11), "hello World");
    // Trunc sets the length to its argument, down to zero.
    file.Trunc(5);
    EXPECT_EQ(file.GetLength(), 5);
    file.Trunc(0);
    EXPECT_EQ(file.GetLength(), 0);
}

TEST_F(FileTest, ReadOnlyFileRefusesWriteAndTruncWithoutTouchingIt)
{
    MakeFile("ro.bin", "keep");
    ZQ::File file(Folder(), W("ro.bin"), ZQ::File::kModeRead);
    // Both refusals come from the open mode; the length check afterwards shows that the four bytes
    // are still there.
    const std::string write = RuntimeErrorOf([&] { file.Write("x", 1, 0); });
    EXPECT_TRUE(HasErrorText(write, "file is read only", "ZQ::File::Write")) << write;
    const std::string trunc = RuntimeErrorOf([&] { file.Trunc(0); });
    EXPECT_TRUE(HasErrorText(trunc, "file is read only", "ZQ::File::Trunc")) << trunc;
    EXPECT_EQ(file.GetLength(), 4);
}

TEST_F(FileTest, FailedSeekReadAndSizeRaiseTheirTexts)
{
    MakeFile("r.bin", "abc");
    ZQ::File file(Folder(), W("r.bin"), ZQ::File::kModeReadWriteCreate);
    char buffer[4];
    // A negative offset other than -1 makes the seek fail, and each method reports it under its
    // own name. Trunc(-1) fails inside ftruncate.
    const std::string lseek = RuntimeErrorOf([&] { file.Read(buffer, 1, -5); });
    EXPECT_TRUE(HasErrorText(lseek, "lseek", "ZQ::File::Read")) << lseek;
    const std::string writeSeek = RuntimeErrorOf([&] { file.Write(buffer, 1, -5); });
    EXPECT_TRUE(HasErrorText(writeSeek, "lseek", "ZQ::File::Write")) << writeSeek;
    const std::string truncate = RuntimeErrorOf([&] { file.Trunc(-1); });
    EXPECT_TRUE(HasErrorText(truncate, "ftruncate", "ZQ::File::Trunc")) << truncate;

    // A File that was never opened reports length 0 rather than raising, but reading from it
    // raises with the "read" message.
    ZQ::File closed;
    EXPECT_EQ(closed.GetLength(), 0);
    const std::string read = RuntimeErrorOf([&] { closed.Read(buffer, 1, -1); });
    EXPECT_TRUE(HasErrorText(read, "read", "ZQ::File::Read")) << read;
}

TEST_F(FileTest, DeleteOnCloseRemovesTheFile)
{
    ZQ::File file(Folder(), W("temp.bin"), ZQ::File::kModeReadWriteCreate | ZQ::File::kModeDeleteOnClose);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_TRUE(ZQ::File::Exists(file.GetPath()));
    // Close removes the file. A second Close on the already closed object still returns S_OK.
    EXPECT_EQ(file.Close(), S_OK);
    EXPECT_FALSE(fs::exists(mFolder / "temp.bin"));
    EXPECT_EQ(file.Close(), S_OK);
}

// A FIFO without a writer would block the open for ever, a device its reads: neither is a file of bytes.
TEST_F(FileTest, OpenRefusesFifosAndDevicesWithoutBlocking)
{
    // A FIFO and a character device must each be refused with E_FAIL and leave the object closed.
    ASSERT_EQ(::mkfifo((mFolder / "pipe").c_str(), 0600), 0);
    for (const std::string& path : {(mFolder / "pipe").string(), std::string("/dev/null")}) {
        ZQ::File file;
        EXPECT_EQ(file.Open(W(path), ZQ::WString(), ZQ::File::kModeRead), E_FAIL) << path;
        EXPECT_FALSE(file.IsOpen()) << path;
    }
    // A regular file still opens, and reads block as usual (no O_NONBLOCK is left behind).
    MakeFile("plain.bin", "bytes");
    ZQ::File file;
    ASSERT_EQ(file.Open(Folder(), W("plain.bin"), ZQ::File::kModeRead), S_OK);
    char buffer[8] = {};
    // A read into a larger buffer from offset 0 returns only the five bytes present.
    EXPECT_EQ(file.Read(buffer, sizeof buffer, 0), 5);
}

TEST_F(FileTest, ExistsTellsFilesFromFolders)
{
    MakeFile("f.txt", "");
    // Exists is true only for regular files. DirectoryExists accepts a trailing slash and the
    // root, and rejects files and the empty path.
    EXPECT_TRUE(ZQ::File::Exists(W((mFolder / "f.txt").string())));
    EXPECT_FALSE(ZQ::File::Exists(Folder()));
    EXPECT_FALSE(ZQ::File::Exists(W((mFolder / "missing").string())));
    EXPECT_TRUE(ZQ::File::DirectoryExists(Folder()));
    EXPECT_TRUE(ZQ::File::DirectoryExists(W(mFolder.string() + "/")));
    EXPECT_TRUE(ZQ::File::DirectoryExists(W("/")));
    EXPECT_FALSE(ZQ::File::DirectoryExists(W((mFolder / "f.txt").string())));
    EXPECT_FALSE(ZQ::File::DirectoryExists(ZQ::WString()));
}

TEST_F(FileTest, CreateDirectoryPathMakesEveryMissingFolder)
{
    const ZQ::WString deep = W((mFolder / "a" / "b" / "c").string());
    // S_OK when folders were made, S_FALSE when the whole path already exists, and E_FAIL when a
    // file stands where a folder is needed, whether at the end or in the middle.
    EXPECT_EQ(ZQ::File::CreateDirectoryPath(deep), S_OK);
    EXPECT_TRUE(fs::is_directory(mFolder / "a" / "b" / "c"));
    EXPECT_EQ(ZQ::File::CreateDirectoryPath(deep), S_FALSE);
    MakeFile("plain", "x");
    EXPECT_EQ(ZQ::File::CreateDirectoryPath(W((mFolder / "plain").string())), E_FAIL);
    EXPECT_EQ(ZQ::File::CreateDirectoryPath(W((mFolder / "plain" / "under").string())), E_FAIL);
}

TEST_F(FileTest, ListDirectoryFindsMatchingFilesOnly)
{
    MakeFile("a.ttf", "");
    MakeFile("B.TTF", "");
    MakeFile("b.ttc", "");
    fs::create_directory(mFolder / "x.ttf");
    ZQ::WStringArray list;
    // The stale entry shows that the list is cleared before it is filled.
    list.Add(W("stale"));
    // The return value is the match count. Matching ignores case, so B.TTF is found, but ".ttc" is
    // not. A folder whose name matches is skipped, and entries are full paths.
    EXPECT_EQ(ZQ::File::ListDirectory(Folder(), W("*.ttf"), list), 2);
    std::vector<std::string> found;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        found.push_back(Utf8(list.GetAt(i)));
    // Sorted so the comparison does not depend on the order of the listing.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{(mFolder / "B.TTF").string(), (mFolder / "a.ttf").string()}));

    // No match returns 0 and still clears the list.
    EXPECT_EQ(ZQ::File::ListDirectory(Folder(), W("*.none"), list), 0);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(FileTest, ListDirectoryOfMissingFolderIsNotImplementedAndEmpty)
{
    ZQ::WStringArray list;
    list.Add(W("stale"));
    // A folder that cannot be listed returns E_NOTIMPL, and the list is still emptied.
    EXPECT_EQ(ZQ::File::ListDirectory(W((mFolder / "missing").string()), W("*"), list), E_NOTIMPL);
    EXPECT_EQ(list.GetCount(), 0u);
}

TEST_F(FileTest, LongPathNameIsThePathItself)
{
    MakeFile("long-name.txt", "");
    const ZQ::WString existing = W((mFolder / "long-name.txt").string());
    // The long path name is the input unchanged, whether or not the file exists.
    EXPECT_EQ(Utf8(ZQ::File::GetLongPathName(existing)), Utf8(existing));
    const ZQ::WString missing = W((mFolder / "nowhere" / "x").string());
    EXPECT_EQ(Utf8(ZQ::File::GetLongPathName(missing)), Utf8(missing));
}

}  // namespace
