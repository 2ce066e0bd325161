// ZQ::LFrameworkApp: the one framework application of the process: time, input state, cursors, fonts, root windows, idle.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LClipboard;
class LControl;
class LControlFactory;
class LFont;
class LGlobalHotKeyManager;
class LRootWindow;
class LStringTable;

// The control base and the windows reach the application through the process-wide instance
// (GetInstance): whichever application object was constructed last and still lives. The shell
// derives the program's application from it; tests derive one with fake clocks and input.
// User-interface thread only.
class LFrameworkApp {
public:
    LFrameworkApp();
    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;
    virtual ~LFrameworkApp();

    // Null while no application object exists.
    static LFrameworkApp* GetInstance();

    // A second copy's command line; ignored here.
    virtual ZQRESULT ProcessCommandLine(const WString& commandLine);
    virtual WString GetProductName();
    // "1_0_0".
    virtual WString GetSettingsVersion();
    // The cursor of a skin cursor key such as "UI_CURSOR_ARROW"; 0 here (no platform cursors yet).
    virtual CursorHandle GetCursor(const WString& cursorKey);
    // The virtual screen as x, y, width, height.
    virtual RectL GetVirtualScreenRect();
    // 1 gives "::", the base path of the skin in the program's resources; other folders are empty here.
    virtual WString GetFolder(int32_t which);
    // The application time in seconds, and in milliseconds as a 32-bit count.
    virtual double GetTime();
    virtual uint32_t GetTimeMs();
    // Whether the virtual key is held and whether it is toggled on.
    virtual void GetKeyState(int32_t virtualKey, bool& down, bool& toggled);
    // Appends a root window that is not yet listed; removes one.
    virtual void AddRootWindow(const RCPtr<LRootWindow>& rootWindow);
    virtual void RemoveRootWindow(const LRootWindow* rootWindow);
    // The pointer in screen coordinates.
    virtual PointL GetCursorPosition();
    // 1 left, 2 middle, 4 right.
    virtual uint32_t GetMouseButtons();
    // The queues of every notification center, last to first, then every root window's idle step,
    // last to first; true while any of them has work left.
    virtual bool Idle(bool first);
    // 1: the Cairo renderer standing in for GDI+.
    virtual int32_t GetRendererType();
    // A hook; nothing happens here.
    virtual ZQRESULT ProcessDisplayRectChange(LRootWindow* rootWindow, const RectL& previousRect,
                                              const RectL& newRect);
    virtual int32_t OnPowerBroadcast(uint32_t event, uintptr_t data);
    // The base font of every control that does not take its parent's; made on first use.
    virtual RCPtr<LFont> GetDefaultFont();
    virtual LControlFactory* GetControlFactory();
    // Services the controls call; the shell's application gives them their real bodies.
    // Moves the pointer to a screen point: 0, or E_FAIL when it cannot be moved (here: never).
    virtual ZQRESULT SetCursorPos(const PointL& screenPoint);
    // The first root window's status bar text, set at once or posted; E_FAIL without a status bar (here).
    virtual ZQRESULT SetStatusText(const WString& text, bool immediate);
    virtual ZQRESULT ResetStatusText(bool immediate);
    // Runs the control in a new modal root window: its modal result, E_FAIL when none could be made (here).
    virtual int32_t DoModal(const RCPtr<LControl>& control, bool flag);

    // The application's hot keys, delivering to the default notification center; made on first use.
    const RCPtr<LGlobalHotKeyManager>& GetHotKeyManager();
    // Start-up: the "GHK" keys of the descriptor's table (none for null), then Alt+F4 for
    // "NID_APP_EXIT_REQ" unless that key is bound already.
    void LoadHotKeys(const ConstRCPtr<LStringTable>& stringTable);

    // The application's one clipboard, made with the application; start-up initialises it and
    // hands it the window system.
    const RCPtr<LClipboard>& GetClipboard() const { return mClipboard; }

    void SetDefaultFont(const RCPtr<LFont>& font);
    // Not owned: the shell keeps the factory for the application's life.
    void SetControlFactory(LControlFactory* factory) { mControlFactory = factory; }

    uint32_t GetRootWindowCount() const { return static_cast<uint32_t>(mRootWindows.size()); }
    // The window that edit requests act on: the last listed root window that has a native
    // window (a modal window is listed after its owner); null when none.
    virtual RCPtr<LRootWindow> GetTopVisibleRootWindow();
    // The first is the main window; null past the end.
    RCPtr<LRootWindow> GetRootWindow(uint32_t index) const;
    // The index, searched from the end; -1 when not listed.
    int32_t FindRootWindow(const LRootWindow* rootWindow) const;

private:
    std::vector<RCPtr<LRootWindow>> mRootWindows;
    RCPtr<LFont> mDefaultFont;
    RCPtr<LGlobalHotKeyManager> mHotKeyManager;
    RCPtr<LClipboard> mClipboard;
    LControlFactory* mControlFactory = nullptr;
    LFrameworkApp* mPreviousInstance = nullptr;
};

// The cursor of a skin cursor key through the application; 0 without one.
CursorHandle GetApplicationCursor(const WString& cursorKey);

}  // namespace ZQ
