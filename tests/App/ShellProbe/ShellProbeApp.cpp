// ShellProbeApp: start-up results chosen by option, and what it prints for the tests.
#include "ShellProbeApp.h"

#include <cstdio>
#include <stdexcept>
#include <string>

#include "ZQFramework/Application/CommandLine.h"
#include "ZQFramework/Application/MFCFrameworkAppBase.h"
#include "ZQFramework/Application/ModuleValues.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace {

// Converts to UTF-8 and raises only ASCII a–z, so options match in any ASCII letter case; other
// bytes pass unchanged.
std::string Upper(const ZQ::WString& text)
{
    std::string bytes = ZQ::Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength()));
    for (char& c : bytes)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return bytes;
}

// Registers the class name "ShellProbe.MainControl" with a creator of a plain LControl;
// GetBuiltInControlClassTables adds this table.
const ZQ::ControlClassEntry kProbeClasses[] = {
    {u"ShellProbe.MainControl", &ZQ::LControl::Create<ZQ::LControl>, "ZQ::LControl"},
};

}  // namespace

// Keeps the command line so that RunApplicationStartup can read the probe options from it.
ShellProbeApp::ShellProbeApp(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                             const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable,
                             const ZQ::WString& commandLine, ZQ::ApplicationPlatform platform)
    : LApplicationBase<ShellProbeApp>(factory, frameworkStringTable, commandLine, std::move(platform)),
      mCommandLine(commandLine)
{
}

// Compares whole arguments: "-probe_throw" matches "-PROBE_THROW", but "-PROBE_THROW=1" does not.
bool ShellProbeApp::HasOption(const ZQ::WString& commandLine, const char16_t* name)
{
    const std::string wanted = Upper(ZQ::WString(name));
    for (const ZQ::WString& argument : ZQ::CommandLine::Split(commandLine))
        if (Upper(argument) == wanted)
            return true;
    return false;
}

// The first argument starting with "NAME=" wins. Base 0 makes "0x8000A020" (uppercased to
// "0X8000A020") hexadecimal and "7" decimal. Text after the prefix that is not a number makes
// std::stoll throw.
int64_t ShellProbeApp::NumberOption(const ZQ::WString& commandLine, const char16_t* name, int64_t fallback)
{
    const std::string prefix = Upper(ZQ::WString(name)) + "=";
    for (const ZQ::WString& argument : ZQ::CommandLine::Split(commandLine)) {
        const std::string text = Upper(argument);
        if (text.compare(0, prefix.size(), prefix) == 0)
            return std::stoll(text.substr(prefix.size()), nullptr, 0);
    }
    return fallback;
}

ZQRESULT ShellProbeApp::RunApplicationStartup()
{
    // The framework's start-up runs first; a negative result is returned as is, and the probe
    // options are then never read.
    const ZQRESULT framework = LApplicationBase<ShellProbeApp>::RunApplicationStartup();
    if (framework < 0)
        return framework;
    ZQ::gDebugLog.WriteNarrow("ShellProbe: start-up ran\n");
    // The error is raised before the exit code is set.
    if (HasOption(mCommandLine, u"-PROBE_THROW"))
        throw std::runtime_error("ShellProbe: the start-up raises as asked");
    ZQ::gExitCode = static_cast<int32_t>(NumberOption(mCommandLine, u"-PROBE_EXIT_CODE", 0));
    // The number passes through uint32_t, keeping its low 32 bits, so a value such as 0x8000A020
    // keeps its bit pattern in the result.
    return static_cast<ZQRESULT>(static_cast<uint32_t>(NumberOption(mCommandLine, u"-PROBE_STARTUP", 0)));
}

ZQRESULT ShellProbeApp::ProcessForwardedCommandLine(const ZQ::WString& commandLine)
{
    // Flushed at once, so a parent reading the pipe sees each handed-over line while this copy
    // keeps running.
    std::printf(
        "forwarded: %s\n",
        ZQ::Utf16ToUtf8Text(std::u16string_view(commandLine.GetString(), commandLine.GetLength())).c_str());
    std::fflush(stdout);
    return 0;
}

void ShellProbeApp::OnBeforeMessageLoop()
{
    // The marker tests wait for before they treat a copy as running.
    std::printf("running\n");
    std::fflush(stdout);
}

void ShellProbeApp::GetBuiltInControlClassTables(std::vector<ZQ::ControlClassTable>& tables)
{
    LApplicationBase<ShellProbeApp>::GetBuiltInControlClassTables(tables);
    // The probe's table goes after the framework's tables.
    tables.push_back(ZQ::ControlClassTable{kProbeClasses, false});
}

std::optional<std::vector<uint8_t>> ShellProbeApp::ReadMainWindowPlacement()
{
    // Without an application instance there is no placement; otherwise it reads entry "WP" in the
    // section named by the window class.
    ZQ::MFCFrameworkAppBase* app = ZQ::MFCFrameworkAppBase::GetInstance();
    return app ? app->GetProfileBinary(ZQ::WString(ZQ::GetApplicationWindowClassName()), ZQ::WString(u"WP"))
               : std::nullopt;
}

void ShellProbeApp::SaveMainWindowPlacement(std::span<const uint8_t> record)
{
    // The result of the write is ignored.
    if (ZQ::MFCFrameworkAppBase* app = ZQ::MFCFrameworkAppBase::GetInstance())
        (void)app->WriteProfileBinary(ZQ::WString(ZQ::GetApplicationWindowClassName()), ZQ::WString(u"WP"),
                                      record);
}
