// ZQ::LFrameworkApp: the one framework application of the process: time, input state, cursors, fonts, root windows, idle.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "ZQFramework/ControlBase/Storage/IIniFileManager.h"
#include "ZQFramework/ControlBase/Window/ControlClassTable.h"
#include "ZQFramework/ControlBase/Window/CursorHandle.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LClipboard;
class LControl;
class LControlFactory;
class LFont;
class LGlobalHotKeyManager;
class LRenderer;
class LRootWindow;
class LStatusBar;
class LStringTable;

// The eight fields of the local time, each widened to 32 bits.
struct LocalTimeRecord {
    int32_t year = 0;
    int32_t month = 0;
    int32_t dayOfWeek = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;
};

// The control base and the windows reach the application through the process-wide instance
// (GetInstance): whichever application object was constructed last and still lives. The shell
// derives the program's application from it; tests derive one with fake clocks and input.
// User-interface thread only.
class LFrameworkApp {
public:
    LFrameworkApp();
    // The shell's application: keeps the factory (released by Shutdown), the framework string table
    // and the UTF-8 command line; makes the hot-key manager over the "application" center's queue and
    // the clipboard service, and takes the factory's current skin string table.
    LFrameworkApp(const RCPtr<LControlFactory>& factory, const ConstRCPtr<LStringTable>& frameworkStringTable,
                  const NString& commandLine);
    LFrameworkApp(const LFrameworkApp&) = delete;
    LFrameworkApp& operator=(const LFrameworkApp&) = delete;
    virtual ~LFrameworkApp();

    // Null while no application object exists.
    static LFrameworkApp* GetInstance();
    // The text of an id in the application's skin string table; empty without an application, a
    // table or the id.
    static WString GetAppString(const char16_t* id);

    // --- The shell's operations, in the order of the application's slots ----------------------------------
    // "NID_OPEN_APP_EDITOR_REQ" runs the installed editor hook; "NID_APP_EXIT_REQ" sets the exit flag and
    // asks every root window but the first to close, last first. Anything else is ignored.
    virtual NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                         const ConstNotificationRCPtr& notification);
    // Both do nothing here and answer 0.
    virtual ZQRESULT PreProcessCommandLine(const WString& commandLine);
    virtual ZQRESULT ProcessForwardedCommandLine(const WString& commandLine);
    // The guarded main loop: redraw the main window, OnBeforeMessageLoop, Idle(true), RunMessageLoop
    // (an exception out of it shows the start-up error box and posts "NID_APP_EXIT_REQ"), Idle(true).
    virtual void RunMainLoop();
    virtual bool IsExitRequested();
    // The version resource's texts; empty here.
    virtual WString GetCompanyName();
    virtual WString GetProductVersion();
    virtual WString GetApplicationName();
    virtual WString GetMainControlName();
    // Leaves out null here: the application class finds its status bar.
    virtual void GetStatusBar(RCPtr<LStatusBar>& out);
    // 0x0409 here.
    virtual uint32_t GetLanguageId();
    // The system's default face, size in points and style bits; "DejaVu Sans", 9 pt, 0 here.
    virtual ZQRESULT GetDefaultFont(WString& face, float& size, uint32_t& style);
    // The renderer of the first root window; null without one.
    virtual void GetRenderer(RCPtr<LRenderer>& out);
    // The user settings' "CurrentSkinIndex", else the factory's index (0 when that is negative and
    // settings exist).
    virtual int32_t GetCurrentSkinIndex();
    // Sets the factory's skin and default font, re-skins every root window that is no skin editor
    // window, stores "CurrentSkinIndex" in the user settings (unwritten). Raises "Failed Result" when
    // GetDefaultFont fails.
    virtual ZQRESULT SetSkin(int32_t skinIndex);
    virtual ZQRESULT GetLocalTime(LocalTimeRecord& out);
    // The answer of the box (1 OK ...). Through the platform's message box here.
    virtual int32_t MessageBox(const WString& text, const WString& caption, uint32_t type);
    // GetIniFileManager.
    virtual IIniFileManager* GetSettingsManager();
    // None here.
    virtual IIniFileManager* GetIniFileManager();
    // The settings document: 0 the application's, 1 the user's; none here.
    virtual IniFileHandle GetSettings(int32_t which);
    // A top-level control of that name from the factory; E_FAIL here.
    virtual ZQRESULT CreateControl(RCPtr<LControl>& out, const WString& controlName);
    // Runs the control in a new modal root window: its modal result, E_FAIL when none could be made
    // (here: no native windows).
    virtual int32_t DoModal(const RCPtr<LControl>& control, bool closeBox);
    virtual int32_t CreateDefaultRootWindow(const RCPtr<LControl>& control, bool closeBox, bool minimizeBox,
                                            bool maximizeBox);
    // The display count; 0 here.
    virtual int32_t ShowCursor(bool show);
    // Moves the pointer to a screen point: 0, or E_FAIL when it cannot be moved (here: never).
    virtual ZQRESULT SetCursorPos(const PointL& screenPoint);
    // Has no caller; answers S_OK.
    virtual ZQRESULT ObjectHook(RCPtr<LRefCountedObject> object, intptr_t first, intptr_t second);
    virtual ZQRESULT CreateMainWindow(int32_t rendererType);
    // Pooling on, every control class table (built-in first, then the installed ones), the skin's
    // "GHK" keys, the clipboard service, the stored skin clamped to the skins. 0, or E_FAIL when a step
    // raised.
    virtual ZQRESULT RunApplicationStartup();
    virtual void OnBeforeMessageLoop();
    // Nothing here.
    virtual void RunMessageLoop();
    // Releases the factory, the hot-key manager and the clipboard service.
    virtual ZQRESULT Shutdown();
    // Status text on the status bar: E_FAIL without root window or status bar. Without a status bar
    // class here, always E_FAIL; the application base shows it.
    virtual ZQRESULT SetStatusText(const WString& text, bool immediate);
    virtual ZQRESULT ResetStatusText(bool immediate);
    // The built-in control class tables, registered before the installed ones; none here.
    virtual void GetBuiltInControlClassTables(std::vector<ControlClassTable>& tables);

    // The last listed root window whose native window is active; the shared null pointer without one.
    const RCPtr<LRootWindow>& GetActiveRootWindow();
    // Asks an open application editor (root windows last to second) to close; true when none refuses.
    bool CloseAppEditor();
    const NString& GetCommandLine() const { return mCommandLine; }
    const ConstRCPtr<LStringTable>& GetFrameworkStringTable() const { return mFrameworkStringTable; }
    // Applications made without a table (tests) install one here.
    void SetFrameworkStringTable(const ConstRCPtr<LStringTable>& table) { mFrameworkStringTable = table; }
    const ConstRCPtr<LStringTable>& GetSkinStringTable() const { return mSkinStringTable; }
    // The framework's own control classes ("LButton" ...), filled by RunApplicationStartup.
    const WStringArray& GetControlClassNames() const { return mControlClassNames; }
    // The C++ class registered for a class name by RunApplicationStartup; empty when not registered.
    WString GetRegisteredClassName(const WString& className) const;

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
    // Appends a root window that is not yet listed and answers its index (the old index when it was
    // listed; -1 for null); removes one and answers the new count (-1 when it was not listed).
    virtual int32_t AddRootWindow(const RCPtr<LRootWindow>& rootWindow);
    virtual int32_t RemoveRootWindow(const LRootWindow* rootWindow);
    // The pointer in screen coordinates: the active root window's pointer, else the system's.
    virtual PointL GetCursorPosition();
    // 1 left, 2 middle, 4 right: the active root window's, else from GetKeyState.
    virtual uint32_t GetMouseButtons();
    // The queues of every notification center, last to first, then every root window's idle step,
    // last to first; true while any of them has work left.
    virtual bool Idle(bool first);
    // One idle step of a native window's loop (idleCount 0 first): Idle(first) here, asking for
    // another step while it has work and the count is below 2.
    virtual bool OnIdle(int32_t idleCount);
    // 1: the Cairo renderer standing in for GDI+.
    virtual int32_t GetRendererType();
    // A hook; nothing happens here.
    virtual ZQRESULT ProcessDisplayRectChange(LRootWindow* rootWindow, const RectL& previousRect,
                                              const RectL& newRect);
    virtual int32_t OnPowerBroadcast(uint32_t event, uintptr_t data);
    // The base font of every control that does not take its parent's; made on first use.
    virtual RCPtr<LFont> GetDefaultFont();
    virtual LControlFactory* GetControlFactory();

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

protected:
    // The system cursor position when no root window is active; (0, 0) here.
    virtual PointL GetSystemCursorPosition();
    // The application as a notification client: notifications of the registration reach
    // ReceiveNotification. The id, or 0 when nothing was registered.
    NotificationID RegisterForNotification(const NotificationDistributorRCPtr& distributor,
                                           const char16_t* name, uint32_t flags);
    int32_t UnregisterForAllNotifications();

private:
    // Registers one table's rows with the factory; a listed table appends each class after its last name.
    void RegisterControlClassTable(const ControlClassTable& table);

    // Forwards what the application registered for to ReceiveNotification.
    RCPtr<LNotificationClient> mReceiver;
    // Made by the shell's constructor: the destructor takes the notification machinery down.
    bool mShellApplication = false;
    NString mCommandLine;
    RCPtr<LControlFactory> mOwnedControlFactory;
    ConstRCPtr<LStringTable> mFrameworkStringTable;
    ConstRCPtr<LStringTable> mSkinStringTable;
    bool mExitRequested = false;
    RCPtr<LClipboard> mClipboard;
    WStringArray mControlClassNames;
    std::map<WString, WString> mRegisteredClassNames;
    std::vector<RCPtr<LRootWindow>> mRootWindows;
    RCPtr<LFont> mDefaultFont;
    RCPtr<LGlobalHotKeyManager> mHotKeyManager;
    LControlFactory* mControlFactory = nullptr;
    LFrameworkApp* mPreviousInstance = nullptr;
};

// The cursor of a skin cursor key through the application; 0 without one.
CursorHandle GetApplicationCursor(const WString& cursorKey);

// What "NID_OPEN_APP_EDITOR_REQ" runs: the skin editor installs it; none (the default) does nothing.
using ShowAppEditorHook = void (*)();
void SetShowAppEditorHook(ShowAppEditorHook hook);

}  // namespace ZQ
