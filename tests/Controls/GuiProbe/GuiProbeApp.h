// GuiProbeApp: the GUI probe's application class: a skin file and a root control from the command line, shown in a real window.
#pragma once

#include <string>
#include <vector>

#include "ZQFramework/Application/ApplicationBase.h"

// Options (names in any letter case, values as written; each may repeat where it says so):
//   -SKIN=<file>                    the descriptor file whose first skin is used (required)
//   -ROOT=<name>                    the top-level control of that skin made the window's root control; its
//                                   layout's sizes give the window's client size (required)
//   -ADD=<name>[@x,y,w,h]           a top-level control placed under the root (its own layout, or that
//                                   position and size in pixels); repeats
//   -COMMAND=NID_X                  a direct handler on the root control; repeats
//   -DISTRIBUTOR=NID_X              a registration on the root window's distributor; repeats
//   -LISTEN=<control>:NID_X         a registration on the first control of that name; repeats
//   -RANGE=<path>:min,max           the value range of a control, set after every control is made; repeats
//   -TEXT=<path>                    reports the control's text whenever it changes; repeats
//   -RECTS                          reports the visible controls' rects after every idle step
// A path is a control's name, or names joined with "/" from the root's children down (as the rect lines).
// Standard output: "ready" once the window is shown and every option is applied, then the lines of
// GuiProbeRoot. A failing option writes "error: <what>" and ends the program with exit code 2.
class GuiProbeApp : public ZQ::LApplicationBase<GuiProbeApp> {
public:
    GuiProbeApp(const ZQ::RCPtr<ZQ::LControlFactory>& factory,
                const ZQ::ConstRCPtr<ZQ::LStringTable>& frameworkStringTable, const ZQ::WString& commandLine,
                ZQ::ApplicationPlatform platform = {});

    ZQ::WString GetMainControlName() override { return mRootName; }
    bool CanClose() override { return true; }
    ZQRESULT RunApplicationStartup() override;
    void OnBeforeMessageLoop() override;
    bool OnIdle(int32_t idleCount) override;
    void GetBuiltInControlClassTables(std::vector<ZQ::ControlClassTable>& tables) override;

    // The values of every "<name>=<value>" argument, in order.
    static std::vector<ZQ::WString> OptionValues(const ZQ::WString& commandLine, const char16_t* name);

private:
    // Writes the error line and asks the program to end.
    void Fail(const std::string& what);
    // The skin file in place of the program's own descriptor; false (after Fail) when it cannot be used.
    bool LoadSkinFile();
    bool AddControl(const ZQ::WString& option);
    bool SetRange(const ZQ::WString& option);

    ZQ::WString mCommandLine;
    ZQ::WString mRootName;
    bool mReportRects = false;
    std::vector<ZQ::WString> mTextPaths;
    bool mReady = false;
};
