// ZQ::Version: a module's version information, read in the translation that suits the user's language.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "Platform/Resources/Module.h"
#include "Platform/Resources/VersionInfo.h"
#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LStringTable;

// The two languages the translation choice compares with, as language ids.
struct VersionLanguages {
    uint16_t user;
    uint16_t system;

    // The user's locale and the system's locale setting.
    static VersionLanguages FromPlatform();
};

// A plain object, made for one look-up and dropped: nothing is cached between two of them.
class Version {
public:
    using ModuleHandle = Platform::Resources::ModuleHandle;
    using Translation = Platform::Resources::VersionTranslation;

    // Null stands for the program itself. Raises a runtime error (903 no file name, 902 no version
    // information, 901 unreadable, 900 no translation table) or a bad alloc.
    explicit Version(ModuleHandle module = nullptr);
    Version(ModuleHandle module, const VersionLanguages& languages);
    ~Version();
    Version(const Version&) = delete;
    Version& operator=(const Version&) = delete;

    // The named value of the chosen translation; empty when missing, empty or without translation.
    void GetString(WString& text, const char* key) const;
    void GetProductName(WString& text) const;

    // Null when the table had no entries.
    const Translation* GetTranslation() const { return mHasTranslation ? &mTranslation : nullptr; }

    // The entry of the user's primary language, else the system's, else English, else the first;
    // -1 for an empty table.
    static int32_t ChooseTranslation(std::span<const Translation> translations,
                                     const VersionLanguages& languages);

private:
    std::unique_ptr<Platform::Resources::VersionInfo> mData;
    Translation mTranslation = {0, 0};
    bool mHasTranslation = false;
};

// The framework string table that start-up error texts come from; null while no framework application
// (or no table) exists. The framework application installs its query when it is made.
using FrameworkStringTableQuery = ConstRCPtr<LStringTable> (*)();
void SetFrameworkStringTableQuery(FrameworkStringTableQuery query);

// The text of a start-up error: "EXCEPTION_ID" of the framework string table with the code (empty when
// the table has no such id), else the built-in start-up text with the code.
void GetStartupErrorText(WString& text, int32_t errorCode);
// As above with the table given (null: no framework application).
void GetStartupErrorText(WString& text, int32_t errorCode, const LStringTable* frameworkTable);

}  // namespace ZQ
