// Debug-log report of a scope's failure during unwinding.
#include "ZQFramework/Renderer/UnwindingFailure.h"

#include <string>

#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

void LogFailureDuringUnwinding(std::string_view scope, std::string_view step,
                               const std::exception_ptr& failure)
{
    // Rethrowing is the standard way to read what an exception_ptr holds; a non-standard exception
    // gets a fixed text instead.
    std::string text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        text = error.what();
    } catch (...) {
        text = "an exception of unknown type";
    }
    // For example, scope "Frame" and step "End" give "Frame: End failed while another exception
    // passed: <text>".
    DebugLog::Get().WriteNarrow(std::string(scope) + ": " + std::string(step) +
                                " failed while another exception passed: " + text + "\n");
}

}  // namespace ZQ
