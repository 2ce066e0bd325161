// Fuzz target: arbitrary bytes read as a hive file; an accepted file must write and read back equal.
#include "Platform/Registry/HiveFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Platform::Registry::HiveFile hive("HKEY_LOCAL_MACHINE");
    const Platform::Registry::ParseReport report = hive.Parse(text);
    if (!report.accepted) {
        if (!hive.Keys().empty() || report.reason.empty())
            std::abort();  // a refused file must leave nothing behind and say why
        return 0;
    }
    Platform::Registry::HiveFile again("HKEY_LOCAL_MACHINE");
    if (!again.Parse(hive.Serialize()).accepted || again.Keys() != hive.Keys())
        std::abort();  // what we write must read back as the same keys
    return 0;
}
