// ControlsTestApp: the controls tests' application: a millisecond fake clock, a key-state table, recorders of pointer warps, status texts and modal runs, and the library's classes in its factory.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/ZQFramework/ControlBase/Window/WindowTestSupport.h"

namespace ZQTest {

class ControlsTestApp : public TestFrameworkApp {
public:
    ControlsTestApp();
    ~ControlsTestApp() override;

    // --- Fake clock: whole milliseconds, seconds derived exactly from them -------------------------------
    uint32_t NowMs() const { return mNowMs; }
    void SetMs(uint32_t ms) { mNowMs = ms; }
    void StepMs(uint32_t ms) { mNowMs += ms; }
    double GetTime() override { return static_cast<double>(mNowMs) / 1000.0; }
    uint32_t GetTimeMs() override { return mNowMs; }

    // --- Key-state table ----------------------------------------------------------------------------------
    void SetKeyState(int32_t virtualKey, bool down, bool toggled = false)
    {
        mKeyStates[virtualKey] = {down, toggled};
    }
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override;

    // --- Recorders -----------------------------------------------------------------------------------------
    struct StatusText {
        std::string text;
        bool immediate;
    };
    std::vector<ZQ::PointL> cursorWarps;
    ZQRESULT cursorWarpResult = S_OK;
    std::vector<StatusText> statusTexts;
    std::vector<bool> statusResets;
    ZQRESULT statusResult = S_OK;
    // The names of the controls run modally, and the result every run answers.
    std::vector<std::string> modalRuns;
    int32_t modalResult = 1;

    // The text box's and the splitters' hover cursors answer handles of their own; other keys as the base.
    ZQ::CursorHandle ibeamCursor = 0xA1;
    ZQ::CursorHandle sizeNSCursor = 0xA2;
    ZQ::CursorHandle sizeWECursor = 0xA3;
    ZQ::CursorHandle GetCursor(const ZQ::WString& key) override
    {
        if (key == ZQ::WString(u"UI_CURSOR_IBEAM"))
            return ibeamCursor;
        if (key == ZQ::WString(u"UI_CURSOR_SIZE_NS"))
            return sizeNSCursor;
        if (key == ZQ::WString(u"UI_CURSOR_SIZE_WE"))
            return sizeWECursor;
        return TestFrameworkApp::GetCursor(key);
    }

    ZQRESULT SetCursorPos(const ZQ::PointL& screenPoint) override;
    ZQRESULT SetStatusText(const ZQ::WString& text, bool immediate) override;
    ZQRESULT ResetStatusText(bool immediate) override;
    int32_t DoModal(const ZQ::RCPtr<ZQ::LControl>& control, bool flag) override;

    // --- The English framework strings -----------------------------------------------------------------------
    // The text of a built-in string ("EDIT_CUT" -> "Cut"); empty when the id is unknown.
    static ZQ::WString FrameworkString(const char16_t* id);

private:
    uint32_t mNowMs = 1000;
    std::map<int32_t, std::pair<bool, bool>> mKeyStates;
};

}  // namespace ZQTest
