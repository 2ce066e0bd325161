// Strict UTF-8 / UTF-16 conversions and ASCII case folding for hive files and key names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform::Registry {

class TextCodec {
public:
    // The UTF-16 form of well-formed UTF-8 (no overlong forms, no surrogates, nothing above
    // U+10FFFF); nothing when the text is ill-formed.
    static std::optional<std::u16string> Utf8ToUtf16(std::string_view text);

    // The UTF-8 form of UTF-16 whose surrogates all pair; nothing otherwise.
    static std::optional<std::string> Utf16ToUtf8(std::u16string_view text);

    // True when the text is well-formed UTF-8.
    static bool IsUtf8(std::string_view text);

    // The text with the ASCII letters in lower case; other bytes (non-ASCII UTF-8) unchanged.
    static std::string FoldAscii(std::string_view text);

    // Equality under ASCII case folding.
    static bool EqualFolded(std::string_view a, std::string_view b);
};

}  // namespace Platform::Registry
