// The start-up names of the skin project and the shared empty-string copies.
#include <gtest/gtest.h>

#include <string>

#include "ZQFramework/Utilities/Storage/Base64Alphabet.h"
#include "ZQFramework/Utilities/Storage/SkinProjectNames.h"

namespace {

// The names are compared as UTF-8, so plain narrow literals can be used as the expected values.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// These globals are checked as the first thing a test does. Each length constant must match its
// string: "--" is 2 and "_" is 1.
TEST(SkinProjectNames, NamesHoldTheirValuesBeforeAnyUserCode)
{
    EXPECT_EQ(Utf8(ZQ::gSharedComponentsFolder), "SharedComponents");
    EXPECT_EQ(Utf8(ZQ::gSharedImagesFolder), "SharedComponents/Images");
    EXPECT_EQ(Utf8(ZQ::gSharedLooksFolder), "SharedComponents/Looks");
    EXPECT_EQ(Utf8(ZQ::gSharedNonClientListsFolder), "SharedComponents/NonClientLists");
    EXPECT_EQ(Utf8(ZQ::gSharedSkinsFolder), "SharedComponents/Skins");
    EXPECT_EQ(Utf8(ZQ::gSharedPartsFolder), "SharedComponents/Parts");
    EXPECT_EQ(Utf8(ZQ::gFrameworkSkinName), "Framework.Skinning");
    EXPECT_EQ(Utf8(ZQ::gSkinFileExtension), ".skn");
    EXPECT_EQ(Utf8(ZQ::gPartFileExtension), ".vpt");
    EXPECT_EQ(Utf8(ZQ::gSkinSuffixSeparator), "--");
    EXPECT_EQ(ZQ::gSkinSuffixSeparatorLength, 2u);
    EXPECT_EQ(Utf8(ZQ::gSkinSuffixJoiner), "_");
    EXPECT_EQ(ZQ::gSkinSuffixJoinerLength, 1u);
}

TEST(SkinProjectNames, EmptyStringCopiesShareTheEmptyBuffer)
{
    EXPECT_EQ(ZQ::gClassScanText.GetLength(), 0u);
    // Both strings are empty and share the buffer of WString::GetEmpty(), so they own no storage
    // of their own.
    EXPECT_TRUE(ZQ::gClassScanText.SharesBufferWith(ZQ::WString::GetEmpty()));
    EXPECT_TRUE(ZQ::gEmptyString.SharesBufferWith(ZQ::WString::GetEmpty()));
    EXPECT_EQ(ZQ::gBase64Alphabet.size(), 64u);
    // The alphabet has 64 characters and ends with '+' and '/'.
    EXPECT_EQ(ZQ::gBase64Alphabet[62], '+');
    EXPECT_EQ(ZQ::gBase64Alphabet[63], '/');
}

}  // namespace
