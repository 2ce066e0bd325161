// ZQ::CreateDebugConsole and the "-DEBUG_CONSOLE" options of the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ZQ {

class DebugLog;

// What the command line asks of the debug log.
struct DebugConsoleOption {
    enum class Kind {
        None,     // no "-DEBUG_CONSOLE"
        Console,  // "-DEBUG_CONSOLE" without a colon: the debug log on standard error
        Remote,   // "-DEBUG_CONSOLE:<port>:<host>": the port, and the host when one was given
        Ignored,  // "-DEBUG_CONSOLE:" with fewer than 2 characters before the next colon
    };
    Kind kind = Kind::None;
    int32_t port = 0;
    // Upper-cased with the rest of the line; empty: the local machine.
    std::string host;
};

// Reads the options from the UTF-8 command line, upper-cased first (ASCII letters only) so they match
// in any letter case. The option is "-DEBUG_CONSOLE:", the port and ":" and the host up to the next
// blank; the port is read as the C library's atoi reads it (blanks, a sign, digits up to the first
// other character), in any locale. A port that does not fit 0 to 65535 is 0 (no remote log).
DebugConsoleOption ParseDebugConsoleOption(std::string_view commandLine);

// Points the debug log at standard error: its two output streams (wide text as UTF-8) and every
// flushed debug text. Stays for the life of the process.
void CreateDebugConsole(DebugLog& log);

// Console: CreateDebugConsole; Remote: the log's port, and its host when one was given.
void ApplyDebugConsoleOption(const DebugConsoleOption& option, DebugLog& log);

}  // namespace ZQ
