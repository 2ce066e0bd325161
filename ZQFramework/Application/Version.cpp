// Reading a module's version information and choosing its translation; the start-up error text.
#include "ZQFramework/Application/Version.h"

#include <new>
#include <string>
#include <vector>

#include "Platform/Resources/Language.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQ {

namespace {

// Set by SetFrameworkStringTableQuery and read by GetStartupErrorText; null until a framework
// application installs its query.
FrameworkStringTableQuery gFrameworkStringTableQuery = nullptr;

enum : int32_t {
    kNoTranslationTable = 900,
    kUnreadable = 901,
    kNoVersionInformation = 902,
    kNoFileName = 903,
};

// The message field of a start-up error, in UTF-8.
std::string StartupErrorMessage(int32_t code)
{
    // Uses the same text as GetStartupErrorText, so a table's "EXCEPTION_ID" format applies to
    // thrown messages too.
    WString text;
    GetStartupErrorText(text, code);
    return text.ToUtf8().GetString();
}

}  // namespace

VersionLanguages VersionLanguages::FromPlatform()
{
    return {Platform::Resources::GetUserDefaultLanguageId(),
            Platform::Resources::GetSystemDefaultLanguageId()};
}

Version::Version(ModuleHandle module) : Version(module, VersionLanguages::FromPlatform())
{
}

Version::Version(ModuleHandle module, const VersionLanguages& languages)
{
    // The checks run in this order, so a module without a file name raises 903 before version
    // information is looked at, and a size of zero raises 902 before any read is tried.
    const Platform::Resources::Module& source = Platform::Resources::ResolveModule(module);
    const std::string path = source.GetFileName();
    if (path.empty())
        ZQ_THROW_RUNTIME_ERROR(StartupErrorMessage(kNoFileName));
    // The bare name: the module search order finds the file, starting with the program's folder.
    const std::string name(Platform::Resources::BareFileName(path));
    if (source.GetVersionInfoSize(name) == 0)
        ZQ_THROW_RUNTIME_ERROR(StartupErrorMessage(kNoVersionInformation));
    bool read = false;
    // Allocating or filling the buffer can run out of memory; that std::bad_alloc is re-raised
    // through the framework's bad-alloc macro rather than passing through as is.
    try {
        mData = std::make_unique<Platform::Resources::VersionInfo>();
        read = source.GetVersionInfo(name, *mData);
    } catch (const std::bad_alloc&) {
        ZQ_THROW_BAD_ALLOC();
    }
    if (!read)
        ZQ_THROW_RUNTIME_ERROR(StartupErrorMessage(kUnreadable));
    std::vector<Translation> translations;
    if (!mData->QueryTranslations(translations))
        ZQ_THROW_RUNTIME_ERROR(StartupErrorMessage(kNoTranslationTable));
    // A table with entries always yields an index, so mHasTranslation stays false only for an
    // empty table, and GetString then returns empty text.
    const int32_t chosen = ChooseTranslation(translations, languages);
    if (chosen >= 0) {
        mTranslation = translations[static_cast<size_t>(chosen)];
        mHasTranslation = true;
    }
}

Version::~Version() = default;

int32_t Version::ChooseTranslation(std::span<const Translation> translations,
                                   const VersionLanguages& languages)
{
    using Platform::Resources::kPrimaryLanguageMask;
    // Only the primary-language bits are compared, so two ids that differ only outside
    // kPrimaryLanguageMask count as the same language, and the first such entry in table order
    // wins.
    auto find = [&](uint16_t language) -> int32_t {
        for (size_t i = 0; i < translations.size(); ++i) {
            if ((translations[i].language & kPrimaryLanguageMask) == (language & kPrimaryLanguageMask))
                return static_cast<int32_t>(i);
        }
        return -1;
    };
    constexpr uint16_t kEnglish = 9;
    // Example: with entries [A, B, C] where only C shares the system's primary language, the
    // user's language finds nothing and the system's returns 2; if nothing matches at all, 0.
    for (const uint16_t language : {languages.user, languages.system, kEnglish}) {
        if (const int32_t index = find(language); index >= 0)
            return index;
    }
    return translations.empty() ? -1 : 0;
}

void Version::GetString(WString& text, const char* key) const
{
    // Cleared first so every early return leaves the caller with empty text rather than its old
    // contents.
    text = WString();
    if (!mData || !mHasTranslation || !key)
        return;
    std::string value;
    if (!mData->QueryValue(Platform::Resources::VersionInfo::ValuePath(mTranslation, key), value) ||
        value.empty())
        return;
    text = WString(Utf8ToUtf16Text(value).c_str());
}

void Version::GetProductName(WString& text) const
{
    GetString(text, "ProductName");
}

void SetFrameworkStringTableQuery(FrameworkStringTableQuery query)
{
    gFrameworkStringTableQuery = query;
}

void GetStartupErrorText(WString& text, int32_t errorCode)
{
    ConstRCPtr<LStringTable> table;
    // Without an installed query the table stays null and the built-in text is used.
    if (gFrameworkStringTableQuery)
        table = gFrameworkStringTableQuery();
    GetStartupErrorText(text, errorCode, table.Get());
}

void GetStartupErrorText(WString& text, int32_t errorCode, const LStringTable* frameworkTable)
{
    if (frameworkTable) {
        WString format;
        frameworkTable->GetString(u"EXCEPTION_ID", format);
        // A table whose "EXCEPTION_ID" is missing or empty gives empty text, without falling back
        // to the built-in text.
        text = format.IsEmpty() ? WString() : WString(FormatText(format.GetString(), errorCode).c_str());
        return;
    }
    text = WString(FormatText(u"The application encountered problems during startup and will now close.  "
                              u"(Error code = %d)",
                              errorCode)
                       .c_str());
}

}  // namespace ZQ
