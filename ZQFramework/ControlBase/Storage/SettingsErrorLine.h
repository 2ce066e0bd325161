// ZQ::WriteSettingsErrorLine: where a settings document's parse error line goes (the error stream).
#pragma once

#include <string_view>

namespace ZQ {

// Writes one whole line, "<file>:<line>: <reason>\n", to the standard error stream.
void WriteSettingsErrorLine(std::string_view line);

}  // namespace ZQ
