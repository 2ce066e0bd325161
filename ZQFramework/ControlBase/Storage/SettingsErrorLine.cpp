// The settings documents' error line, written to the standard error stream in one piece.
#include "ZQFramework/ControlBase/Storage/SettingsErrorLine.h"

#include <cstdio>

namespace ZQ {

void WriteSettingsErrorLine(std::string_view line)
{
    // Nothing to do when the error stream itself fails: it is the last place to report to.
    (void)std::fwrite(line.data(), 1, line.size(), stderr);
    (void)std::fflush(stderr);
}

}  // namespace ZQ
