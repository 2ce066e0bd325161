// Fuzz target: arbitrary bytes as the skin project's classes file, then the records it gives through the writers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Storage/ControlClassRegistrations.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonSources.h"

namespace {

bool SameRecords(const ZQ::SkinUtils::ControlClassInfoArray& a, const ZQ::SkinUtils::ControlClassInfoArray& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (uint32_t i = 0; i < a.GetCount(); ++i) {
        const auto& x = a.GetAt(i);
        const auto& y = b.GetAt(i);
        if (!(x.name == y.name) || !(x.className == y.className) || !(x.baseClassName == y.baseClassName))
            return false;
    }
    return true;
}

// Lines of the registration header: the two opening lines, one per registered record, the closing one.
size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (const char c : text)
        lines += c == '\n' ? 1 : 0;
    return lines;
}

size_t CountRegistrations(const std::string& text)
{
    size_t count = 0;
    for (size_t at = text.find("\n\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"");
         at != std::string::npos;
         at = text.find("\n\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"", at + 1))
        ++count;
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZQ::SkinUtils::ControlClassInfoArray records;
    try {
        ZQ::SkinUtils::ParseControlClassesJson(std::string_view(reinterpret_cast<const char*>(data), size),
                                               records);
    } catch (const nlohmann::json::exception&) {
        return 0;  // a bad file raises the JSON library's error: that is its answer
    }
    // What the writer makes of the records reads back as the same records.
    ZQ::SkinUtils::ControlClassInfoArray again;
    ZQ::SkinUtils::ParseControlClassesJson(ZQ::SkinUtils::FormatControlClassesJson(records), again);
    if (!SameRecords(records, again))
        std::abort();
    // No record adds a line of its own to the generated headers.
    const std::string registrations = ZQ::SkinUtils::FormatControlClassRegistrations(records);
    if (CountLines(registrations) != 3 + CountRegistrations(registrations))
        std::abort();
    const ZQ::SkinUtils::FrameworkControlClasses framework;
    const std::string appControls = ZQ::SkinUtils::FormatAppControlsHeader(records, framework);
    if (CountLines(appControls) > 21 + records.GetCount())
        std::abort();
    return 0;
}
