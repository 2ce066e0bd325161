// Fuzz target: arbitrary text as a locale settings file, a locale name and a user folder list.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Platform/Resources/Language.h"
#include "ZQFramework/Application/ApplicationFolder.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // A LANG value is one line's text: never longer than the input and never holding a line break.
    const std::string lang = Platform::Resources::ParseLangSetting(text);
    Check(lang.size() <= size && lang.find('\n') == std::string::npos);
    const uint16_t id = Platform::Resources::LanguageIdFromLocaleName(text);
    Check(id != 0);

    // A documents folder is absolute or nothing.
    for (const char* home : {"", "/home/user"}) {
        const std::string documents = ZQ::ParseDocumentsDir(std::string(text), home);
        Check(documents.empty() || documents.front() == '/');
    }
    return 0;
}
