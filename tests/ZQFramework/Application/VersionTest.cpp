// ZQ::Version: the program's own resource, the translation choice, look-ups, and every failure of the constructor.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "Platform/Resources/Module.h"
#include "ZQFramework/Application/Version.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"

namespace {

using Platform::Resources::ResourceModule;
using Platform::Resources::VersionInfo;
using Platform::Resources::VersionResource;
using Platform::Resources::VersionTranslation;
using Platform::Resources::VersionValue;
using Translation = ZQ::Version::Translation;

std::string Utf8(const ZQ::WString& text)
{
    return text.ToUtf8().GetString();
}

// The text is pre-filled with "stale", so a look-up that finds nothing must overwrite it to match
// "".
std::string Value(const ZQ::Version& version, const char* key)
{
    ZQ::WString text(u"stale");
    version.GetString(text, key);
    return Utf8(text);
}

// Two translations; the value table has ProductName in both and an empty Comments only in the
// second one.
const VersionTranslation kEnglishGerman[] = {{0x0409, 0x04B0}, {0x0407, 0x04B0}};
const VersionValue kEnglishGermanValues[] = {
    {{0x0409, 0x04B0}, "ProductName", "Updater"},
    {{0x0407, 0x04B0}, "ProductName", "Aktualisierer"},
    {{0x0407, 0x04B0}, "Comments", ""},
};
const VersionResource kEnglishGermanResource = {
    {1, 0, 0, 0}, {1, 0, 0, 0}, kEnglishGerman, 2, kEnglishGermanValues, 3};
// No table at all: a null pointer with count 0.
const VersionResource kNoTranslationTable = {{1, 0, 0, 0}, {1, 0, 0, 0}, nullptr, 0, kEnglishGermanValues, 3};
// A table pointer that is present but has a count of 0.
const VersionResource kEmptyTranslationTable = {
    {1, 0, 0, 0}, {1, 0, 0, 0}, kEnglishGerman, 0, kEnglishGermanValues, 3};

// The user language comes first, then the system language, as the translation cases show.
const ZQ::VersionLanguages kGermanUser = {0x0407, 0x0409};

// A module whose file name or version information cannot be read.
class FailingModule : public Platform::Resources::Module {
public:
    enum class Failure { FileName, Read, Memory };
    explicit FailingModule(Failure failure) : mFailure(failure) {}

    // Only the FileName failure gives an empty name.
    std::string GetFileName() const override { return mFailure == Failure::FileName ? "" : "/bin/Failing"; }
    // A non-zero size lets construction go on to GetVersionInfo, where the Read and Memory
    // failures happen.
    uint32_t GetVersionInfoSize(std::string_view) const override { return 64; }
    bool GetVersionInfo(std::string_view, VersionInfo&) const override
    {
        if (mFailure == Failure::Memory)
            throw std::bad_alloc();
        return false;
    }

private:
    Failure mFailure;
};

// A null module means the program's own resource, whose only translation is neutral (0x0000), so
// it is chosen even for a German user.
TEST(Version, ProgramResourceNamesTheCompanyProductAndVersion)
{
    const ZQ::Version version(nullptr, kGermanUser);
    ASSERT_NE(version.GetTranslation(), nullptr);
    EXPECT_EQ(version.GetTranslation()->language, 0x0000);
    EXPECT_EQ(version.GetTranslation()->codePage, 0x04B0);
    EXPECT_EQ(Value(version, "CompanyName"), "VONEK");
    EXPECT_EQ(Value(version, "ProductName"), "ORBEL");
    EXPECT_EQ(Value(version, "ProductVersion"), "1.1.3");
    ZQ::WString product;
    version.GetProductName(product);
    EXPECT_EQ(Utf8(product), "ORBEL");

    const VersionResource* resource = Platform::Resources::ProgramVersionResource::Get();
    ASSERT_NE(resource, nullptr);
    const std::vector<uint16_t> fileVersion(resource->fileVersion, resource->fileVersion + 4);
    const std::vector<uint16_t> productVersion(resource->productVersion, resource->productVersion + 4);
    // The file version has four parts, and the product version is the same.
    EXPECT_EQ(fileVersion, (std::vector<uint16_t>{1, 1, 3, 23859}));
    EXPECT_EQ(productVersion, fileVersion);
}

// The default constructor reads the same resource using the platform's own languages.
TEST(Version, ProgramResourceIsReadWithThePlatformLanguages)
{
    EXPECT_EQ(Value(ZQ::Version(), "CompanyName"), "VONEK");
}

// ChooseTranslation answers an index into the table, or -1; Austrian German (0x0C07) and the
// English 0x0809 are picked through their primary language, not an exact match.
TEST(Version, TranslationFollowsUserThenSystemThenEnglishThenFirst)
{
    const struct {
        const char* situation;
        std::vector<Translation> table;
        ZQ::VersionLanguages languages;
        int32_t chosen;
    } cases[] = {
        {"German user finds 0407 listed second", {{0x0409, 0x04B0}, {0x0407, 0x04B0}}, {0x0407, 0x0409}, 1},
        {"Austrian German matches German by primary language",
         {{0x0409, 0x04B0}, {0x0407, 0x04B0}},
         {0x0C07, 0x0409},
         1},
        {"German user, neutral only", {{0x0000, 0x04B0}}, {0x0407, 0x0407}, 0},
        {"no user match takes the system's", {{0x0409, 0x04B0}, {0x040C, 0x04B0}}, {0x0411, 0x040C}, 1},
        {"neither takes English", {{0x0407, 0x04B0}, {0x0809, 0x04B0}}, {0x0411, 0x040C}, 1},
        {"nothing matches takes the first", {{0x0407, 0x04B0}, {0x040C, 0x04B0}}, {0x0411, 0x0412}, 0},
        {"empty table chooses none", {}, {0x0409, 0x0409}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZQ::Version::ChooseTranslation(c.table, c.languages), c.chosen) << c.situation;
}

// The German user reads the German entry; Comments, present but empty, and CompanyName, absent,
// both come back as "".
TEST(Version, InjectedTableIsReadInTheChosenTranslation)
{
    const ResourceModule module("/opt/app/Updater", &kEnglishGermanResource);
    const ZQ::Version german(&module, kGermanUser);
    ASSERT_NE(german.GetTranslation(), nullptr);
    EXPECT_EQ(german.GetTranslation()->language, 0x0407);
    EXPECT_EQ(Value(german, "ProductName"), "Aktualisierer");
    EXPECT_EQ(Value(german, "Comments"), "");
    EXPECT_EQ(Value(german, "CompanyName"), "");

    const ZQ::Version english(&module, {0x0409, 0x0407});
    EXPECT_EQ(Value(english, "ProductName"), "Updater");
}

// An empty table that has a pointer gives no translation and empty texts without throwing, unlike
// a null table, which fails with code 900.
TEST(Version, EmptyTranslationTableGivesEmptyTexts)
{
    const ResourceModule module("Updater", &kEmptyTranslationTable);
    const ZQ::Version version(&module, kGermanUser);
    EXPECT_EQ(version.GetTranslation(), nullptr);
    EXPECT_EQ(Value(version, "ProductName"), "");
}

// The fallback text used when no string table answers; note the two spaces before "(Error code".
std::string StartupText(int32_t code)
{
    return "The application encountered problems during startup and will now close.  (Error code = " +
           std::to_string(code) + ")";
}

// Each failure raises a runtime_error whose text starts with "Runtime Error : ", then the fallback
// startup text with its code, then " : ", and that names the constructor.
TEST(Version, ConstructorFailuresRaiseRuntimeErrorsWithTheirCodes)
{
    const ResourceModule noResource("/opt/app/Updater", nullptr);
    const ResourceModule noTable("/opt/app/Updater", &kNoTranslationTable);
    const FailingModule noName(FailingModule::Failure::FileName);
    const FailingModule unreadable(FailingModule::Failure::Read);
    const struct {
        const char* situation;
        const Platform::Resources::Module* module;
        int32_t code;
    } cases[] = {
        {"no file name", &noName, 903},
        {"no version information", &noResource, 902},
        {"unreadable version information", &unreadable, 901},
        {"no translation table", &noTable, 900},
    };
    for (const auto& c : cases) {
        try {
            ZQ::Version version(c.module, kGermanUser);
            ADD_FAILURE() << c.situation << ": no error";
        } catch (const std::runtime_error& error) {
            const std::string text = error.what();
            // rfind at position 0 returning 0 is a starts-with test.
            EXPECT_EQ(text.rfind("Runtime Error : " + StartupText(c.code) + " : ", 0), 0u) << text;
            EXPECT_NE(text.find("ZQ::Version::Version"), std::string::npos) << text;
            EXPECT_NE(text.find("Version"), std::string::npos) << text;
        }
    }
}

// A bad_alloc from the module comes out as bad_alloc, not runtime_error; its text names the
// constructor but carries no startup text.
TEST(Version, MemoryShortageRaisesBadAllocWithoutMessage)
{
    const FailingModule module(FailingModule::Failure::Memory);
    try {
        ZQ::Version version(&module, kGermanUser);
        ADD_FAILURE() << "no error";
    } catch (const std::bad_alloc& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.rfind("Bad Alloc : ZQ::Version::Version", 0), 0u) << text;
    }
}

// Without a table the fallback text is used; with the framework table its own text for 902 is
// used.
TEST(Version, StartupErrorTextComesFromTheFrameworkTableOnceItExists)
{
    ZQ::WString text;
    ZQ::GetStartupErrorText(text, 902);
    EXPECT_EQ(Utf8(text), StartupText(902));

    ZQ::ConstRCPtr<ZQ::LStringTable> framework;
    ZQ::LStringTable::CreateFrameworkStringTable(framework);
    ZQ::GetStartupErrorText(text, 902, framework.Get());
    EXPECT_EQ(Utf8(text),
              "The application has encountered Error ID 902.  Please contact Valdra Technical Support.");

    const ZQ::LStringTable withoutId{ZQ::LStringTable::EntryMap()};
    text = ZQ::WString(u"stale");
    // A table that lacks the ID gives an empty text, overwriting "stale".
    ZQ::GetStartupErrorText(text, 902, &withoutId);
    EXPECT_EQ(Utf8(text), "");
}

// A query that builds a fresh framework string table on each call.
ZQ::ConstRCPtr<ZQ::LStringTable> FrameworkTable()
{
    ZQ::ConstRCPtr<ZQ::LStringTable> table;
    ZQ::LStringTable::CreateFrameworkStringTable(table);
    return table;
}

TEST(Version, InjectedFailureCarriesTheFrameworkTextWhileTheApplicationExists)
{
    // While this query is installed, constructor failures take their text from the framework
    // table.
    ZQ::SetFrameworkStringTableQuery(&FrameworkTable);
    const ResourceModule noResource("Updater", nullptr);
    std::string text;
    try {
        ZQ::Version version(&noResource, kGermanUser);
    } catch (const std::runtime_error& error) {
        text = error.what();
    }
    // The query is cleared so later tests see the fallback text again; it runs whether or not
    // anything was thrown, since the catch only records the text.
    ZQ::SetFrameworkStringTableQuery(nullptr);
    EXPECT_EQ(
        text.rfind("Runtime Error : The application has encountered Error ID 902.  Please contact Valdra "
                   "Technical Support. : ",
                   0),
        0u)
        << text;
}

}  // namespace
