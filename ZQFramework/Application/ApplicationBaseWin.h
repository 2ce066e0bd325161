// ZQ::LApplicationBaseWin: the platform half of the framework application (the body of LApplicationBase<T>).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "Platform/Window/WindowSystem.h"
#include "ZQFramework/ControlBase/Storage/IniFileManager.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

namespace ZQ {

class OSWindow;

// What the application base takes from the platform; tests hand in a headless window system and a
// hand-driven clock.
struct ApplicationPlatform {
    // Null: the process's SDL window system, made on first use (video starts with the first window).
    Platform::WindowSystem* windowSystem = nullptr;
    // The millisecond counter behind GetTime and GetTimeMs; empty: CLOCK_MONOTONIC.
    std::function<uint32_t()> millisecondClock;
};

// Implements the framework application's platform operations over Platform/: version texts, cursors,
// the default font, screens, time, keys, message boxes, the settings-file manager, the main window
// and further root windows, modal runs, the exit request and the message loop. The application class
// adds the settings version, the main control's name, the settings documents, the renderer type and
// CanClose. User-interface thread only.
class LApplicationBaseWin : public LFrameworkApp {
public:
    // Skin cursor keys and the cursor ids the native window loads for them.
    static constexpr int32_t kArrowCursorId = 32512;

    LApplicationBaseWin(const RCPtr<LControlFactory>& factory,
                        const ConstRCPtr<LStringTable>& frameworkStringTable, const WString& commandLine,
                        ApplicationPlatform platform = {});
    ~LApplicationBaseWin() override;

    // --- The framework application's operations ------------------------------------------------------------
    // "NID_APP_EXIT_REQ": an application editor that refuses, or CanClose false, drops it; else the
    // framework's handling, then the main window closes and the message loop ends.
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                 const ConstNotificationRCPtr& notification) override;
    WString GetCompanyName() override;
    WString GetProductName() override;
    WString GetProductVersion() override;
    WString GetApplicationName() override;
    CursorHandle GetCursor(const WString& cursorKey) override;
    uint32_t GetLanguageId() override { return mLanguageId; }
    using LFrameworkApp::GetDefaultFont;
    // Fontconfig's match for "sans-serif" at 9 points, style 0; "DejaVu Sans" when it finds none.
    ZQRESULT GetDefaultFont(WString& face, float& size, uint32_t& style) override;
    RectL GetVirtualScreenRect() override;
    WString GetFolder(int32_t which) override;
    // Seconds since construction, advanced by each call by the milliseconds since the previous one
    // (a signed 32-bit difference, so the counter's wrap does no harm).
    double GetTime() override;
    uint32_t GetTimeMs() override;
    void GetKeyState(int32_t virtualKey, bool& down, bool& toggled) override;
    IIniFileManager* GetIniFileManager() override { return mIniFileManager.Get(); }
    ZQRESULT CreateControl(RCPtr<LControl>& out, const WString& controlName) override;
    int32_t DoModal(const RCPtr<LControl>& control, bool closeBox) override;
    int32_t CreateDefaultRootWindow(const RCPtr<LControl>& control, bool closeBox, bool minimizeBox,
                                    bool maximizeBox) override;
    int32_t ShowCursor(bool show) override;
    ZQRESULT SetCursorPos(const PointL& screenPoint) override;
    int32_t OnPowerBroadcast(uint32_t event, uintptr_t data) override;
    // Makes the main window for the main control's descriptor (raises "Invalid Control Name" without
    // one), its renderer and root window, then places it. E_FAIL when the window cannot be made.
    ZQRESULT CreateMainWindow(int32_t rendererType) override;
    // Window class name, the framework's start-up, the exit request and Alt+F4. E_FAIL when the
    // framework's start-up failed.
    ZQRESULT RunApplicationStartup() override;
    // The window system's loop until the quit request, SIGINT and SIGTERM posting "NID_APP_EXIT_REQ"
    // meanwhile; the main window is destroyed when it ends.
    void RunMessageLoop() override;
    ZQRESULT Shutdown() override;
    ZQRESULT SetStatusText(const WString& text, bool immediate) override;
    ZQRESULT ResetStatusText(bool immediate) override;
    void GetBuiltInControlClassTables(std::vector<ControlClassTable>& tables) override;
    bool OnIdle(int32_t idleCount) override;

    // --- The base's own operations --------------------------------------------------------------------------
    // The primary monitor's usable area (without panels), else the virtual screen.
    virtual RectL GetWorkArea();
    virtual bool CanClose() = 0;
    // The embedded window icon as straight 0xAARRGGBB pixels; empty when the program has none.
    virtual bool LoadAppIcon(std::vector<uint32_t>& pixels, int32_t& width, int32_t& height);
    // The stored main-window placement record; none here (the program entry reads its profile).
    virtual std::optional<std::vector<uint8_t>> ReadMainWindowPlacement();
    // Where the main window's placement goes when it is destroyed; nowhere here.
    virtual void SaveMainWindowPlacement(std::span<const uint8_t> record);

    // A further native window for the control: a modal dialog, or a standalone editor window with a
    // sizing frame unless its layout fixes the size. Its index in the root window list, or E_FAIL.
    int32_t CreateRootWindow(const RCPtr<LControl>& control, bool standalone, bool closeBox, bool minimizeBox,
                             bool maximizeBox);
    // Applies a stored placement (else the work area is the limit) and moves the main window inside.
    void PlaceMainWindow();

    // The cursor id of a skin cursor key (exact case), the arrow's for any other key.
    static int32_t GetCursorIdOfKey(const WString& cursorKey);

    // The language id the program entry found.
    void SetLanguageId(uint32_t languageId) { mLanguageId = languageId; }
    // What each idle step of the message loop runs instead of Idle (the program entry's idle handler).
    void SetIdleHook(std::function<bool(int32_t idleCount)> hook) { mIdleHook = std::move(hook); }
    OSWindow* GetMainWindow() const { return mMainWindow; }
    Platform::WindowSystem& GetWindowSystem();

protected:
    PointL GetSystemCursorPosition() override;

private:
    uint32_t ReadClock() const;
    void SetWindowIcon(Platform::WindowHandle window);
    // Destroys the main window (the exit's close).
    void CloseMainWindow();

    OSWindow* mMainWindow = nullptr;
    uint32_t mLastTick = 0;
    double mElapsedSeconds = 0.0;
    RCPtr<LIniFileManager> mIniFileManager;
    ApplicationPlatform mPlatform;
    uint32_t mLanguageId = 0x0409;
    std::map<int32_t, CursorHandle> mCursors;
    int32_t mCursorDisplayCount = 0;
    std::function<bool(int32_t)> mIdleHook;
};

}  // namespace ZQ
