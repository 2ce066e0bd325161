// Version information: copying a version resource and answering queries by path.
#include "Platform/Resources/VersionInfo.h"

#include <algorithm>
#include <cstring>

namespace Platform::Resources {

namespace {

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    // Only 'A' to 'Z' are folded; every other byte, UTF-8 included, is compared as it is.
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // The size check comes first, so the three-iterator std::equal never reads past the end of b.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

void AppendHex4(std::string& out, uint16_t value)
{
    static const char kDigits[] = "0123456789abcdef";
    // Four digits from the highest nibble down, zero-padded: 0x1A2B appends "1a2b" and 0x00F0
    // appends "00f0".
    for (int shift = 12; shift >= 0; shift -= 4)
        out.push_back(kDigits[(value >> shift) & 0xF]);
}

}  // namespace

VersionInfo::VersionInfo(const VersionResource& resource)
{
    std::copy(resource.fileVersion, resource.fileVersion + 4, mFileVersion);
    std::copy(resource.productVersion, resource.productVersion + 4, mProductVersion);
    // Presence follows the pointer, not the count: a non-null table with count 0 still answers
    // QueryTranslations, with an empty list.
    mHasTranslationTable = resource.translations != nullptr;
    if (mHasTranslationTable)
        mTranslations.assign(resource.translations, resource.translations + resource.translationCount);
    for (size_t i = 0; i < resource.valueCount; ++i) {
        const VersionValue& value = resource.values[i];
        // Values without a key are dropped; a null value text becomes an empty string.
        if (value.key)
            mValues.push_back({ValuePath(value.translation, value.key), value.value ? value.value : ""});
    }
}

bool VersionInfo::QueryTranslations(std::vector<VersionTranslation>& translations) const
{
    if (!mHasTranslationTable)
        return false;
    translations = mTranslations;
    return true;
}

bool VersionInfo::QueryValue(std::string_view path, std::string& value) const
{
    for (const Value& entry : mValues) {
        // A linear scan; with duplicate paths the first value in resource order wins.
        if (EqualIgnoringAsciiCase(entry.path, path)) {
            value = entry.text;
            return true;
        }
    }
    return false;
}

std::string VersionInfo::ValuePath(const VersionTranslation& translation, std::string_view key)
{
    // For language 0x1A2B, code page 0x00F0 and key "Name" the path is
    // "\StringFileInfo\1a2b00f0\Name".
    std::string path = "\\StringFileInfo\\";
    AppendHex4(path, translation.language);
    AppendHex4(path, translation.codePage);
    path += '\\';
    path += key;
    return path;
}

uint32_t GetVersionResourceSize(const VersionResource& resource)
{
    // The fixed parts plus every key and value text with its terminator; a null text adds nothing.
    size_t size = sizeof(VersionResource) + resource.translationCount * sizeof(VersionTranslation);
    for (size_t i = 0; i < resource.valueCount; ++i) {
        const VersionValue& value = resource.values[i];
        size += sizeof(VersionValue) + (value.key ? std::strlen(value.key) + 1 : 0) +
                (value.value ? std::strlen(value.value) + 1 : 0);
    }
    // Clamped, so a huge total reads as UINT32_MAX instead of wrapping to a small number.
    return static_cast<uint32_t>(std::min<size_t>(size, UINT32_MAX));
}

}  // namespace Platform::Resources
