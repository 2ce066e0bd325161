// Path splitting with both separators, extensions and valid file names: tables of cases.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/Utilities/Storage/File.h"

namespace {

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
        {"/file", "", "file", "/file"},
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

TEST(Path, MakeValidFileNameReplacesTheFifteenCharacters)
{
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
