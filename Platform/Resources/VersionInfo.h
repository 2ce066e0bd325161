// Version resources: their translations and named values, and the copy of one that the version functions query.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Resources {

// A language id followed by a code page, as one entry of a translation table.
struct VersionTranslation {
    uint16_t language;
    uint16_t codePage;
};

// One named value of the string block of a translation. Key ASCII, value UTF-8.
struct VersionValue {
    VersionTranslation translation;
    const char* key;
    const char* value;
};

// A version resource as the build writes it; its texts are constants that live as long as the program.
struct VersionResource {
    uint16_t fileVersion[4];
    uint16_t productVersion[4];
    // Null when the resource has no translation table (its query then fails).
    const VersionTranslation* translations;
    size_t translationCount;
    const VersionValue* values;
    size_t valueCount;
};

// A module's version information copied out of its resource, owning every text.
class VersionInfo {
public:
    VersionInfo() = default;
    explicit VersionInfo(const VersionResource& resource);

    // The translation table ("\VarFileInfo\Translation"); false when the resource has none.
    bool QueryTranslations(std::vector<VersionTranslation>& translations) const;
    // A value by its path "\StringFileInfo\<language><code page>\<key>" (eight hexadecimal digits;
    // path compared without ASCII case). False when there is no such value.
    bool QueryValue(std::string_view path, std::string& value) const;

    // The path of a value of a translation, the hexadecimal digits in lower case.
    static std::string ValuePath(const VersionTranslation& translation, std::string_view key);

    const uint16_t* GetFileVersion() const { return mFileVersion; }
    const uint16_t* GetProductVersion() const { return mProductVersion; }

private:
    struct Value {
        std::string path;
        std::string text;
    };

    uint16_t mFileVersion[4] = {};
    uint16_t mProductVersion[4] = {};
    bool mHasTranslationTable = false;
    std::vector<VersionTranslation> mTranslations;
    std::vector<Value> mValues;
};

// The size a version resource takes in bytes; at least 1, so a present resource never reads as none.
uint32_t GetVersionResourceSize(const VersionResource& resource);

}  // namespace Platform::Resources
