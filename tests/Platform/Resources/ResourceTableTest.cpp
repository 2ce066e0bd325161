// The embedded resource table of this test program: names, types, bytes, and the zero-size entry.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Platform/Resources/ResourceTable.h"

namespace {

using Platform::Resources::Resource;
using Platform::Resources::ResourceTable;

// Reads the source file in binary from the folder named by ZQ_RESOURCE_DATA; a missing file gives
// an empty string.
std::string ReadSource(const std::string& name)
{
    std::ifstream file(std::string(ZQ_RESOURCE_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Copies exactly size bytes so they compare with the source file's text.
std::string BytesOf(const Resource& resource)
{
    return std::string(reinterpret_cast<const char*>(resource.data), resource.size);
}

TEST(ResourceTable, HoldsEveryFileOfTheManifestInOneTable)
{
    EXPECT_EQ(ResourceTable::GetTableCount(), 1u);
    // Four entries: the three files named below plus the empty one.
    EXPECT_EQ(ResourceTable::GetResourceCount(), 4u);
}

// A resource type and name, with the source file whose bytes they should give.
struct NamedFile {
    const char* type;
    const char* name;
    const char* file;
};

class ResourceTableFiles : public testing::TestWithParam<NamedFile> {};

TEST_P(ResourceTableFiles, ServesTheFileBytesUnderItsUpperCasedName)
{
    // Each name is the file name upper-cased with dots and spaces turned into underscores: "My
    // Skin.json" becomes MY_SKIN_JSON.
    const Resource* resource = ResourceTable::Find(GetParam().type, GetParam().name);
    ASSERT_NE(resource, nullptr);
    const std::string expected = ReadSource(GetParam().file);
    // Guards against a missing source file, whose empty text could match an empty resource.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(BytesOf(*resource), expected);
}

INSTANTIATE_TEST_SUITE_P(Names, ResourceTableFiles,
                         testing::Values(NamedFile{"ZQJSON", "APPLICATION_DSC", "Application.dsc"},
                                         NamedFile{"ZQJSON", "MY_SKIN_JSON", "My Skin.json"},
                                         NamedFile{"GDIPLUS", "KW_PNG", "KW.png"},
                                         // Names and types compare without ASCII case, as resource
                                         // lookups do on the original platform.
                                         NamedFile{"zqjson", "application_dsc", "Application.dsc"},
                                         NamedFile{"GdiPlus", "kw_png", "KW.png"}));

TEST(ResourceTable, WrongTypeOrUnknownNameFindsNothing)
{
    // The name exists, but under ZQJSON, so another type finds nothing.
    EXPECT_EQ(ResourceTable::Find("GDIPLUS", "APPLICATION_DSC"), nullptr);
    EXPECT_EQ(ResourceTable::Find("ZQXML", "MY_SKIN_JSON"), nullptr);
    // Only the underscored name is stored; the dotted spelling and a shortened prefix both miss.
    EXPECT_EQ(ResourceTable::Find("ZQJSON", "APPLICATION.DSC"), nullptr);
    EXPECT_EQ(ResourceTable::Find("ZQJSON", "APPLICATION_DS"), nullptr);
    EXPECT_EQ(ResourceTable::Find("", ""), nullptr);
}

TEST(ResourceTable, EmptyFileIsListedWithSizeZeroAndNoBytes)
{
    const Resource* resource = ResourceTable::Find("ZQJSON", "EMPTY_JSON");
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->size, 0u);
    // A zero-size entry has a null data pointer rather than a pointer to zero bytes.
    EXPECT_EQ(resource->data, nullptr);
}

}  // namespace
