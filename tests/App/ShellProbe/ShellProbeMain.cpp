// ShellProbe: the framework's program entry with the probe's application class.
#include "ShellProbeApp.h"
#include "ZQFramework/Application/MFCFrameworkApp.h"

int main(int argc, char** argv)
{
    return ZQ::RunFrameworkApp<ShellProbeApp>(argc, argv);
}
