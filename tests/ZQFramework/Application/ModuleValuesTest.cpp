// The application module's values: window class and mutex names, file-name constants, null references.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Resources/Module.h"
#include "ZQFramework/Application/ModuleValues.h"

namespace {

// Gives a module string as a std::string for comparison.
std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

TEST(ModuleValues, WindowClassNameIsMadeOnceWithItsFixedText)
{
    // Calling twice yields the same pointer, so the text is built once and kept; the mutex name is
    // the class name text with "Prevent" appended.
    const char16_t* first = ZQ::GetApplicationWindowClassName();
    EXPECT_EQ(ZQ::GetApplicationWindowClassName(), first);
    EXPECT_EQ(Utf8(ZQ::WString(first)), "VONEK_DEVICE_FAMILY_NAME_String_FirmwareUpdater");
    EXPECT_EQ(Utf8(ZQ::WString(ZQ::GetApplicationMutexName())),
              "VONEK_DEVICE_FAMILY_NAME_String_FirmwareUpdaterPrevent");
    EXPECT_EQ(ZQ::GetApplicationMutexName(), ZQ::GetApplicationMutexName());
}

TEST(ModuleValues, FileNameConstantsHoldTheirTexts)
{
    // Members are references, so each case reads the current value of the global constant.
    const struct {
        const ZQ::WString& value;
        const char* text;
    } cases[] = {
        {ZQ::gAppSkinFileExtension, ".appskin"},
        {ZQ::gApplicationDescriptorFileName, "Application.dsc"},
        {ZQ::gImagesFolderName, "Images"},
        {ZQ::gAppSkinsFolderName, "AppSkins"},
        {ZQ::gApplicationClassesFileName, "Application.classes"},
        {ZQ::gControlClassRegistrationsFileName, "ControlClassRegistrations.h"},
        {ZQ::gGeneratedCodeFolderName, "GeneratedCode"},
        {ZQ::gLookFileExtension, ".lkd"},
        {ZQ::gNonClientListFileExtension, ".ncl"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8(c.value), c.text);
}

// The shared null references all test false, and in tests the instance handle and window class
// name stay null.
TEST(ModuleValues, SharedReferencesAreNullAndTheInstanceIsTheProgram)
{
    EXPECT_FALSE(ZQ::gNullMidiCommInterface);
    EXPECT_FALSE(ZQ::gNullBuffer);
    EXPECT_FALSE(ZQ::gNullNotification);
    EXPECT_FALSE(ZQ::gNullAppSkin);
    EXPECT_FALSE(ZQ::gNullControl);
    EXPECT_FALSE(ZQ::gNullMeasurementRenderer);
    EXPECT_FALSE(ZQ::gNullRootWindow);
    EXPECT_EQ(ZQ::gInstanceHandle, nullptr);
    EXPECT_EQ(ZQ::gWindowClassName, nullptr);
}

// With no instance module, the company and product names come from the program's own version
// resource.
TEST(ModuleValues, CompanyAndProductComeFromTheInstanceModule)
{
    ZQ::WString company;
    ZQ::WString product;
    ZQ::GetApplicationCompanyName(company);
    ZQ::GetApplicationProductName(product);
    EXPECT_EQ(Utf8(company), "VONEK");
    EXPECT_EQ(Utf8(product), "ORBEL");

    // One translation, and a value table holding only CompanyName for that same translation.
    const Platform::Resources::VersionTranslation translations[] = {{0x0000, 0x04B0}};
    const Platform::Resources::VersionValue values[] = {{{0x0000, 0x04B0}, "CompanyName", "Other"}};
    // Fields in order: file version, product version, translations and their count, values and
    // their count.
    const Platform::Resources::VersionResource resource = {
        {1, 0, 0, 0}, {1, 0, 0, 0}, translations, 1, values, 1};
    const Platform::Resources::ResourceModule module("Other", &resource);
    // The handle is cleared right after the look-ups so later tests read the program resource
    // again; the product comes back empty because the module has no ProductName.
    ZQ::gInstanceHandle = &module;
    ZQ::GetApplicationCompanyName(company);
    ZQ::GetApplicationProductName(product);
    ZQ::gInstanceHandle = nullptr;
    EXPECT_EQ(Utf8(company), "Other");
    EXPECT_EQ(Utf8(product), "");
}

}  // namespace
