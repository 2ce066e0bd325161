// Version resources copied into version information, queried by path; modules over a caller's table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Resources/Module.h"
#include "Platform/Resources/VersionInfo.h"

namespace {

using namespace Platform::Resources;

// Two translations, each a language and a code page.
const VersionTranslation kTranslations[] = {{0x0409, 0x04B0}, {0x0407, 0x04E4}};
// Values are keyed by translation and name; Comments exists only for the first translation and is
// empty.
const VersionValue kValues[] = {
    {{0x0409, 0x04B0}, "CompanyName", "Example"},
    {{0x0407, 0x04E4}, "CompanyName", "Beispiel \xc3\xa4"},
    {{0x0409, 0x04B0}, "Comments", ""},
};
const VersionResource kResource = {{1, 2, 3, 4}, {1, 2, 3, 0}, kTranslations, 2, kValues, 3};
// No translation table, and only the first value.
const VersionResource kWithoutTranslationTable = {{1, 0, 0, 0}, {1, 0, 0, 0}, nullptr, 0, kValues, 1};

TEST(VersionInfo, ValuePathsUseLowerCaseHexadecimal)
{
    // Language then code page, each as four lowercase hex digits: {0x0C0A, 0xFDE9} becomes
    // 0c0afde9.
    EXPECT_EQ(VersionInfo::ValuePath({0x0000, 0x04B0}, "CompanyName"),
              "\\StringFileInfo\\000004b0\\CompanyName");
    EXPECT_EQ(VersionInfo::ValuePath({0x0C0A, 0xFDE9}, "X"), "\\StringFileInfo\\0c0afde9\\X");
}

TEST(VersionInfo, ValuesAreFoundByPathOfTheirTranslation)
{
    const VersionInfo info(kResource);
    std::string value;
    EXPECT_TRUE(info.QueryValue("\\StringFileInfo\\040704e4\\CompanyName", value));
    EXPECT_EQ(value, "Beispiel \xc3\xa4");
    // The whole path matches without ASCII case, hex digits included.
    EXPECT_TRUE(info.QueryValue("\\STRINGFILEINFO\\040904B0\\companyname", value));
    EXPECT_EQ(value, "Example");
    // An empty value is still found and reported as true.
    EXPECT_TRUE(info.QueryValue("\\StringFileInfo\\040904b0\\Comments", value));
    EXPECT_EQ(value, "");
    // A failed query leaves value as it was.
    value = "kept";
    EXPECT_FALSE(info.QueryValue("\\StringFileInfo\\040904b0\\ProductName", value));
    // Comments exists only under 040904b0, so the other translation misses it.
    EXPECT_FALSE(info.QueryValue("\\StringFileInfo\\040704e4\\Comments", value));
    EXPECT_EQ(value, "kept");
    // Index 3 is the last of the four file version parts.
    EXPECT_EQ(info.GetFileVersion()[3], 4);
}

TEST(VersionInfo, TranslationTableQueryFailsWithoutOne)
{
    std::vector<VersionTranslation> translations;
    ASSERT_TRUE(VersionInfo(kResource).QueryTranslations(translations));
    ASSERT_EQ(translations.size(), 2u);
    EXPECT_EQ(translations[1].language, 0x0407);
    EXPECT_EQ(translations[1].codePage, 0x04E4);
    // A resource with no translations makes the query fail.
    EXPECT_FALSE(VersionInfo(kWithoutTranslationTable).QueryTranslations(translations));
}

TEST(VersionInfo, ResourceModuleAnswersForItsOwnBareFileNameOnly)
{
    // The module answers only to the bare name of its file, here Tool.
    const ResourceModule module("/opt/tool/bin/Tool", &kResource);
    EXPECT_EQ(module.GetFileName(), "/opt/tool/bin/Tool");
    EXPECT_GT(module.GetVersionInfoSize("Tool"), 0u);
    EXPECT_EQ(module.GetVersionInfoSize("Other"), 0u);
    VersionInfo info;
    EXPECT_TRUE(module.GetVersionInfo("Tool", info));
    EXPECT_FALSE(module.GetVersionInfo("Other", info));

    // With no resource, even its own name gives size 0 and no information.
    const ResourceModule without("C:\\Tool\\Tool.exe", nullptr);
    EXPECT_EQ(without.GetVersionInfoSize("Tool.exe"), 0u);
    EXPECT_FALSE(without.GetVersionInfo("Tool.exe", info));
}

TEST(VersionInfo, BareFileNamesSplitAtEitherSeparator)
{
    EXPECT_EQ(BareFileName("/a/b/c"), "c");
    EXPECT_EQ(BareFileName("C:\\a\\b.exe"), "b.exe");
    EXPECT_EQ(BareFileName("plain"), "plain");
    // A trailing separator leaves an empty bare name.
    EXPECT_EQ(BareFileName("dir/"), "");
}

TEST(VersionInfo, NullHandleResolvesToTheProgram)
{
    const ResourceModule module("x", nullptr);
    // A null module means the program itself.
    EXPECT_EQ(&ResolveModule(nullptr), &GetProgramModule());
    EXPECT_EQ(&ResolveModule(&module), &module);
    // This test program registers no version resource: the program module has none to give.
    const std::string file = GetProgramModule().GetFileName();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(ProgramVersionResource::Get(), nullptr);
    // The program's own bare file name gets size 0, since the program has no version resource.
    EXPECT_EQ(GetProgramModule().GetVersionInfoSize(BareFileName(file)), 0u);
}

}  // namespace
