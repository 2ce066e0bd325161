// Platform::Shell::OpenUrl: xdg-open started as a child without a shell.
#include "Platform/Shell/OpenUrl.h"

#include <cstring>
#include <string>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Shell/ChildProgram.h"

namespace Platform::Shell {

// Returns whether the child started; a failure is reported here, and an unsuccessful end is not
// known by this return.
bool OpenUrl(std::string_view text)
{
    // Start answers an errno-style code, 0 when the child started, which is why std::strerror can
    // describe it.
    const int error = ChildProgram::Start({"xdg-open", std::string(text)});
    if (error != 0)
        Diagnostics::ReportProblemFormatted("open \"%.*s\": cannot start xdg-open: %s",
                                            static_cast<int>(text.size()), text.data(), std::strerror(error));
    return error == 0;
}

}  // namespace Platform::Shell
