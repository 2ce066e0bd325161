// ShellProbeApp: a small application class that drives the framework's program entry in process tests.
#pragma once

#include "ZQFramework/Application/ApplicationBase.h"

// Options, in any letter case:
//   -PROBE_STARTUP=<number>    what the start-up answers after the framework's (0x8000A020 ends without a window)
//   -PROBE_EXIT_CODE=<number>  the exit code the start-up sets
//   -PROBE_THROW               the start-up raises an error
// The debug log: "ShellProbe: start-up ran". Standard output: "running" once the main loop starts, "forwarded: <line>" for each handed-over line.
class ShellProbeApp : public ZQ::LApplicationBase<ShellProbeApp> {
public:
    ShellProbeApp(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                  const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable,
                  const ZQ::WString& commandLine, ZQ::ApplicationPlatform platform = {});

    ZQ::WString GetMainControlName() override { return ZQ::WString(u"mainControl"); }
    bool CanClose() override { return true; }
    ZQRESULT RunApplicationStartup() override;
    ZQRESULT ProcessForwardedCommandLine(const ZQ::WString& commandLine) override;
    void OnBeforeMessageLoop() override;
    void GetBuiltInControlClassTables(std::vector<ZQ::ControlClassTable>& tables) override;
    // The main window's placement in the application profile, entry "WP" of the window class's section.
    std::optional<std::vector<uint8_t>> ReadMainWindowPlacement() override;
    void SaveMainWindowPlacement(std::span<const uint8_t> record) override;

    // The number after "<name>=" on the command line; fallback without the option.
    static int64_t NumberOption(const ZQ::WString& commandLine, const char16_t* name, int64_t fallback);
    static bool HasOption(const ZQ::WString& commandLine, const char16_t* name);

private:
    ZQ::WString mCommandLine;
};
