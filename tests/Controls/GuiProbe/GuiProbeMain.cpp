// GuiProbe: the framework's program entry with the GUI probe's application class.
#include "GuiProbeApp.h"
#include "ZQFramework/Application/MFCFrameworkApp.h"

// Libraries that keep what they allocated until the end: fontconfig's patterns (offsets LeakSanitizer
// cannot follow), libdbus under SDL's X11 driver, Cairo's Xlib backend. Not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libcairo.so\n";
}

int main(int argc, char** argv)
{
    return ZQ::RunFrameworkApp<GuiProbeApp>(argc, argv);
}
