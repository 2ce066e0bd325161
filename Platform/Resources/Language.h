// The user's and the system's language as Windows language ids (LCIDs), from POSIX locale names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform::Resources {

inline constexpr uint16_t kEnglishUnitedStates = 0x0409;
inline constexpr uint16_t kPrimaryLanguageMask = 0x3FF;

// The language id of a locale name such as "de_DE.UTF-8" or "pt_BR@euro": the language and territory
// when known, else the language's main id; English (0x0409) for "C", "POSIX", empty and unknown names.
uint16_t LanguageIdFromLocaleName(std::string_view name);

// The locale of the user's messages: LC_ALL, else LC_MESSAGES, else LANG (the first set and non-empty).
uint16_t GetUserDefaultLanguageId();

// The value of LANG in the text of a locale settings file; empty when it sets none.
std::string ParseLangSetting(std::string_view text);
// The value of LANG in a locale settings file ("LANG=de_DE.UTF-8", quotes allowed, '#' comments);
// empty when the file cannot be read or sets none. Reads at most 64 KiB.
std::string ReadLangSetting(const std::string& file);

// The system's language: LANG of /etc/default/locale, else English.
inline constexpr const char* kSystemLocaleFile = "/etc/default/locale";
uint16_t GetSystemDefaultLanguageId(const std::string& file = kSystemLocaleFile);

}  // namespace Platform::Resources
