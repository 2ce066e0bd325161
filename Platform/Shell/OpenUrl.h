// Platform::Shell::OpenUrl: opens a text (a web address, a file) with the desktop's default program.
#pragma once

#include <string_view>

namespace Platform::Shell {

// Starts xdg-open with text (UTF-8) as its one argument, without a shell, and leaves it running (a
// background thread reaps it and reports an unsuccessful end). True when it started.
bool OpenUrl(std::string_view text);

}  // namespace Platform::Shell
