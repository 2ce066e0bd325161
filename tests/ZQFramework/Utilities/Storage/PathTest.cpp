// Path splitting with both separators, extensions and valid file names: tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/Utilities/Storage/File.h"

namespace {

// Converts to UTF-8 so gtest can compare the result against the narrow literals and print it.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

struct SplitCase {
    const char* path;
    const char* directory;
    const char* fileName;
    const char* withoutExtension;
};

TEST(Path, SplittingAcceptsBothSeparators)
{
    // A trailing separator leaves the directory without it but makes the whole path the file name.
    // A dot counts as an extension only in the last component and not at its start, so a.tar.gz
    // loses only .gz. The root folder is given as /, even for a path that starts with a backslash.
    const SplitCase cases[] = {
        {"C:\\dir\\file.txt", "C:\\dir", "file.txt", "C:\\dir\\file"},
        {"C:\\dir/file.txt", "C:\\dir", "file.txt", "C:\\dir/file"},
        {"/home/user/fw.bin", "/home/user", "fw.bin", "/home/user/fw"},
        {"dir\\sub/name", "dir\\sub", "name", "dir\\sub/name"},
        {"C:\\dir\\", "C:\\dir", "C:\\dir\\", "C:\\dir\\"},
        {"dir/", "dir", "dir/", "dir/"},
        {"file.txt", "", "file.txt", "file"},
        {".profile", "", ".profile", ".profile"},
        {"/etc/.profile", "/etc", ".profile", "/etc/.profile"},
        {"C:\\dir.x\\file", "C:\\dir.x", "file", "C:\\dir.x\\file"},
        {"a.tar.gz", "", "a.tar.gz", "a.tar"},
        {"/file", "/", "file", "/file"},  // the root folder is a folder too
        {"/x.vbin", "/", "x.vbin", "/x"},
        {"\\x.vbin", "/", "x.vbin", "\\x"},
        {"/", "/", "/", "/"},
        {"", "", "", ""},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.path);
        const ZQ::WString path(c.path);
        EXPECT_EQ(Utf8(ZQ::File::GetDirectory(path)), c.directory);
        EXPECT_EQ(Utf8(ZQ::File::GetFileName(path)), c.fileName);
        EXPECT_EQ(Utf8(ZQ::File::RemoveExtension(path)), c.withoutExtension);
    }
}

TEST(Path, EndsWithBackslashCountsBothSeparators)
{
    // Either separator at the end counts, so a\b/ is true, and the empty path is false.
    const struct {
        const char* path;
        bool ends;
    } cases[] = {
        {"C:\\dir\\", true}, {"/home/user/", true}, {"/", true}, {"\\", true},
        {"C:\\dir", false},  {"dir/name", false},   {"", false}, {"a\\b/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ZQ::File::EndsWithBackslash(ZQ::WString(c.path)), c.ends);
    }
}

// A file in the root folder opens from its split parts: "/" and the name join without a second
// separator.
TEST(Path, FolderEndingInASeparatorJoinsWithoutASecondOne)
{
    const ZQ::WString image(u"/zq-no-such-image.vbin");
    // For /zq-no-such-image.vbin the folder is / and the name is zq-no-such-image.vbin.
    const ZQ::WString folder = ZQ::File::GetDirectory(image);
    const ZQ::WString name = ZQ::File::GetFileName(image);
    ASSERT_FALSE(folder.IsEmpty());
    ZQ::File file;
    // Opening a missing file fails with E_FAIL, yet the joined path is still recorded.
    EXPECT_EQ(file.Open(folder, name, ZQ::File::kModeRead), E_FAIL);  // it does not exist
    EXPECT_EQ(Utf8(file.GetPath()), "/zq-no-such-image.vbin");
    ZQ::File status;
    // A folder that already ends in / joins with status to give /proc/self/status. This check
    // needs a Linux procfs to succeed.
    EXPECT_EQ(status.Open(ZQ::WString(u"/proc/self/"), ZQ::WString(u"status"), ZQ::File::kModeRead), S_OK);
    EXPECT_EQ(Utf8(status.GetPath()), "/proc/self/status");
}

TEST(Path, MakeValidFileNameReplacesTheFifteenCharacters)
{
    // The second row lists the fifteen replaced characters, and each becomes an underscore.
    // Letters, digits, space, dot and dash are kept.
    const struct {
        const char* text;
        const char* valid;
    } cases[] = {
        {"a/b:c (d)", "a_b_c _d_"},
        {"\\/:*?\"<>|&;,^()", "_______________"},
        {"Plain name.v2 - ok", "Plain name.v2 - ok"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Utf8(ZQ::File::MakeValidFileName(ZQ::WString(c.text))), c.valid);
    }
}

}  // namespace
