// Locale names to language ids, and where the user's and the system's locale are read from.
#include "Platform/Resources/Language.h"

#include <cstdlib>
#include <fstream>

namespace Platform::Resources {

namespace {

struct LocaleId {
    const char* name;  // "ll" or "ll_TT"
    uint16_t id;
};

// A language's own line (without territory) gives its main id.
const LocaleId kLocaleIds[] = {
    {"ar", 0x0401},    {"ar_SA", 0x0401}, {"ar_EG", 0x0C01}, {"bg", 0x0402},    {"ca", 0x0403},
    {"cs", 0x0405},    {"da", 0x0406},    {"de", 0x0407},    {"de_DE", 0x0407}, {"de_CH", 0x0807},
    {"de_AT", 0x0C07}, {"de_LU", 0x1007}, {"el", 0x0408},    {"en", 0x0409},    {"en_US", 0x0409},
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809},
    {"es", 0x0C0A},    {"es_ES", 0x0C0A}, {"es_MX", 0x080A}, {"fi", 0x040B},    {"fr", 0x040C},
    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C}, {"fr_CH", 0x100C}, {"he", 0x040D},
    {"hu", 0x040E},    {"is", 0x040F},    {"it", 0x0410},    {"it_IT", 0x0410}, {"it_CH", 0x0810},
    {"ja", 0x0411},    {"ja_JP", 0x0411}, {"ko", 0x0412},    {"ko_KR", 0x0412}, {"nl", 0x0413},
    {"nl_NL", 0x0413}, {"nl_BE", 0x0813}, {"nb", 0x0414},    {"no", 0x0414},    {"nn", 0x0814},
    {"pl", 0x0415},    {"pt", 0x0816},    {"pt_PT", 0x0816}, {"pt_BR", 0x0416}, {"ro", 0x0418},
    {"ru", 0x0419},    {"hr", 0x041A},    {"sk", 0x041B},    {"sv", 0x041D},    {"th", 0x041E},
    {"tr", 0x041F},    {"uk", 0x0422},    {"zh", 0x0804},    {"zh_CN", 0x0804}, {"zh_SG", 0x1004},
    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_MO", 0x1404},
};

// A linear search for an exact, case-sensitive match; 0 means not found, which callers test as
// false, and no table entry has id 0.
uint16_t Find(std::string_view name)
{
    for (const LocaleId& entry : kLocaleIds) {
        if (name == entry.name)
            return entry.id;
    }
    return 0;
}

std::string_view Trim(std::string_view text)
{
    // Carriage returns count as blanks, so lines of a file with CRLF endings compare as they would
    // with LF endings; an all-blank line gives empty.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

}  // namespace

uint16_t LanguageIdFromLocaleName(std::string_view name)
{
    // "ll_TT.codeset@modifier": only language and territory count.
    name = name.substr(0, name.find_first_of(".@"));
    // The cut is taken first, so "C.UTF-8" becomes "C" and gives English.
    if (name.empty() || name == "C" || name == "POSIX")
        return kEnglishUnitedStates;
    if (const uint16_t id = Find(name))
        return id;
    // The fallback drops the territory: "de_XX.UTF-8" finds no "de_XX" but finds "de"; a name
    // without '_' is simply looked up again whole.
    if (const uint16_t id = Find(name.substr(0, name.find('_'))))
        return id;
    return kEnglishUnitedStates;
}

uint16_t GetUserDefaultLanguageId()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A variable that is set but empty is skipped; a set value ends the search even when it
        // maps to English.
        if (value && *value)
            return LanguageIdFromLocaleName(value);
    }
    return kEnglishUnitedStates;
}

std::string ReadLangSetting(const std::string& file)
{
    constexpr size_t kMaxBytes = 64 * 1024;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    std::string text(kMaxBytes, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // gcount is the number of bytes actually read, so a shorter file shrinks the buffer to its
    // length and a longer one is cut at the limit.
    text.resize(static_cast<size_t>(in.gcount()));
    return ParseLangSetting(text);
}

std::string ParseLangSetting(std::string_view text)
{
    std::string lang;
    std::string_view rest = text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = Trim(rest.substr(0, end));
        // A last line without a newline is still handled, after which rest becomes empty and the
        // loop ends.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.substr(0, 7) == "export ")
            line = Trim(line.substr(7));
        // Other assignments, such as LC_ALL=, are ignored; only LANG counts.
        if (line.substr(0, 5) != "LANG=")
            continue;
        std::string_view value = line.substr(5);
        // Quotes are stripped only when the same kind opens and closes the value; "de_DE with no
        // closing quote is kept as written.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        // A later assignment wins, as when the file is sourced.
        lang = std::string(value);
    }
    return lang;
}

uint16_t GetSystemDefaultLanguageId(const std::string& file)
{
    const std::string lang = ReadLangSetting(file);
    return lang.empty() ? kEnglishUnitedStates : LanguageIdFromLocaleName(lang);
}

}  // namespace Platform::Resources
