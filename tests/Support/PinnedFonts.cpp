// Pins fontconfig to the project's file before any test runs, so text results never depend on the host.
#include "PinnedFonts.h"

#include <cstdlib>

namespace ZQTest {

const char* PinnedFontconfigFile()
{
    return ZQ_TEST_FONTCONFIG_FILE;
}

namespace {

// Runs before main: fontconfig reads FONTCONFIG_FILE once, when it is first used.
[[maybe_unused]] const bool gPinned = [] {
    return ::setenv("FONTCONFIG_FILE", ZQ_TEST_FONTCONFIG_FILE, 1) == 0;
}();

}  // namespace

}  // namespace ZQTest

// Fontconfig keeps the pointers inside its patterns as offsets from the pattern, so LeakSanitizer
// cannot follow them from the process-wide window-less renderer that holds fonts until exit, and
// reports those patterns as leaked. Only fontconfig's own allocations are excused. SDL's X11 driver
// opens libdbus for input methods, which keeps its buffers until a dbus_shutdown SDL never calls.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
