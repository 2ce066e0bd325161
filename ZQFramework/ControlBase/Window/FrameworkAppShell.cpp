// The framework application's shell operations: notifications, the guarded main loop, the active root
// window, the editor windows, status texts and the answers of an application without a platform.
#include <chrono>
#include <ctime>

#include "Platform/Shell/MessageBox.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinEditorWindow.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Installed by SetShowAppEditorHook; ReceiveNotification calls it for "NID_OPEN_APP_EDITOR_REQ"
// only while it is non-null.
ShowAppEditorHook gShowAppEditorHook = nullptr;

// What GetActiveRootWindow answers when no window is active.
const RCPtr<LRootWindow>& NullRootWindow()
{
    // Made on the first call and never destroyed, so the reference GetActiveRootWindow hands out
    // stays valid for the rest of the process, even while static objects are being torn down.
    static const auto* null = new RCPtr<LRootWindow>();
    return *null;
}

ISkinEditorWindow* AsSkinEditorWindow(const RCPtr<LRootWindow>& window)
{
    // Null for a null window and for a root control that does not implement ISkinEditorWindow.
    return window ? dynamic_cast<ISkinEditorWindow*>(window->GetRootControl().Get()) : nullptr;
}

}  // namespace

void SetShowAppEditorHook(ShowAppEditorHook hook)
{
    gShowAppEditorHook = hook;
}

NHRESULT LFrameworkApp::ReceiveNotification(const NotificationDistributorRCPtr&,
                                            const ConstNotificationRCPtr& notification)
{
    // A null notification gives an empty name, which matches neither request and falls through to
    // the common answer.
    const WString name = notification ? notification->GetNotificationName() : WString();
    if (name == WString(u"NID_OPEN_APP_EDITOR_REQ")) {
        if (gShowAppEditorHook)
            gShowAppEditorHook();
    } else if (name == WString(u"NID_APP_EXIT_REQ")) {
        mExitRequested = true;
        // The main window is the application base's to close; the others close last first. A copy:
        // a closing window leaves the list.
        const std::vector<RCPtr<LRootWindow>> windows(mRootWindows);
        // The condition i-- > 1 visits indices size-1 down to 1 and never reaches 0; with three
        // windows it asks 2, then 1. With zero or one window the body never runs.
        for (size_t i = windows.size(); i-- > 1;) {
            if (windows[i])
                (void)windows[i]->RequestClose();
        }
    }
    // Handled and ignored notifications alike answer NH_FORWARD_TO_BASE.
    return NH_FORWARD_TO_BASE;
}

ZQRESULT LFrameworkApp::PreProcessCommandLine(const WString&)
{
    return 0;
}

ZQRESULT LFrameworkApp::ProcessForwardedCommandLine(const WString&)
{
    return 0;
}

void LFrameworkApp::RunMainLoop()
{
    // Invalidates and redraws the main window once before the loop starts; skipped when no root
    // window is listed, and the redraw is skipped without OS services.
    if (const RCPtr<LRootWindow> main = GetRootWindow(0)) {
        (void)main->InvalidateAll();
        if (main->GetOSServices())
            (void)main->GetOSServices()->RedrawNow();
    }
    // Order: the hook first, then one idle pass that drains the notification queues before the
    // loop runs.
    OnBeforeMessageLoop();
    (void)Idle(true);
    try {
        // Any exception escaping the loop, of any type, is caught here, so RunMainLoop itself
        // always returns normally and still runs the closing idle pass.
        RunMessageLoop();
    } catch (...) {
        WString text;
        WString caption;
        // Without a framework string table the error box shows an empty text and caption.
        if (mFrameworkStringTable) {
            (void)mFrameworkStringTable->GetString(u"STARTUP_ERROR", text);
            (void)mFrameworkStringTable->GetString(u"STARTUP_ERROR_CAPTION", caption);
        }
        gDebugLog.WriteNarrow("FrameworkApp: the message loop ended with an exception\n");
        (void)MessageBox(text, caption, Platform::Shell::MessageBoxStyle::kIconError);
        // The exit request is posted to the default center's queue rather than handled directly;
        // nothing is posted when no default center exists.
        if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
            (void)center->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
    }
    (void)Idle(true);
}

bool LFrameworkApp::IsExitRequested()
{
    return mExitRequested;
}

WString LFrameworkApp::GetCompanyName()
{
    return WString();
}

WString LFrameworkApp::GetProductVersion()
{
    return WString();
}

WString LFrameworkApp::GetApplicationName()
{
    // The application name defaults to the product name.
    return GetProductName();
}

WString LFrameworkApp::GetMainControlName()
{
    return WString();
}

void LFrameworkApp::GetStatusBar(RCPtr<LStatusBar>&)
{
}

uint32_t LFrameworkApp::GetLanguageId()
{
    return 0x0409;
}

ZQRESULT LFrameworkApp::GetDefaultFont(WString& face, float& size, uint32_t& style)
{
    face = WString(u"DejaVu Sans");
    size = 9.0f;
    style = 0;
    return S_OK;
}

void LFrameworkApp::GetRenderer(RCPtr<LRenderer>& out)
{
    const RCPtr<LRootWindow> first = GetRootWindow(0);
    // Null when no root window is listed or the first one has no renderer.
    out = first ? first->GetRenderer() : RCPtr<LRenderer>();
}

ZQRESULT LFrameworkApp::GetLocalTime(LocalTimeRecord& out)
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    // localtime_r is the reentrant POSIX form; when it fails, out is left untouched and E_FAIL is
    // returned.
    if (!localtime_r(&seconds, &local))
        return E_FAIL;
    // tm counts years from 1900 and months from 0, hence the offsets; dayOfWeek keeps tm's 0-based
    // count starting at Sunday.
    out.year = local.tm_year + 1900;
    out.month = local.tm_mon + 1;
    out.dayOfWeek = local.tm_wday;
    out.day = local.tm_mday;
    out.hour = local.tm_hour;
    out.minute = local.tm_min;
    out.second = local.tm_sec;
    // Taken from the same instant as the other fields: the epoch milliseconds modulo 1000, so a
    // count ending in 1234 gives 234.
    out.milliseconds = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return S_OK;
}

int32_t LFrameworkApp::MessageBox(const WString& text, const WString& caption, uint32_t type)
{
    Platform::Shell::MessageBoxRequest request;
    // Both texts go to the platform request as UTF-8; type passes through unchanged as the style
    // bits.
    request.text = text.ToUtf8().GetString();
    request.caption = caption.ToUtf8().GetString();
    request.style = type;
    return Platform::Shell::MessageBox::Show(request);
}

IIniFileManager* LFrameworkApp::GetSettingsManager()
{
    return GetIniFileManager();
}

IIniFileManager* LFrameworkApp::GetIniFileManager()
{
    return nullptr;
}

IniFileHandle LFrameworkApp::GetSettings(int32_t)
{
    return nullptr;
}

ZQRESULT LFrameworkApp::CreateControl(RCPtr<LControl>&, const WString&)
{
    return E_FAIL;
}

int32_t LFrameworkApp::DoModal(const RCPtr<LControl>&, bool)
{
    return E_FAIL;
}

int32_t LFrameworkApp::CreateDefaultRootWindow(const RCPtr<LControl>&, bool, bool, bool)
{
    return E_FAIL;
}

int32_t LFrameworkApp::ShowCursor(bool)
{
    return 0;
}

ZQRESULT LFrameworkApp::SetCursorPos(const PointL&)
{
    return E_FAIL;
}

ZQRESULT LFrameworkApp::ObjectHook(RCPtr<LRefCountedObject>, intptr_t, intptr_t)
{
    return S_OK;
}

ZQRESULT LFrameworkApp::CreateMainWindow(int32_t)
{
    return E_FAIL;
}

void LFrameworkApp::OnBeforeMessageLoop()
{
}

void LFrameworkApp::RunMessageLoop()
{
}

ZQRESULT LFrameworkApp::Shutdown()
{
    // The borrowed pointer is cleared only when it points at the owned factory, so it cannot
    // dangle once that factory is released below, while a factory set from elsewhere stays
    // installed.
    if (mControlFactory == mOwnedControlFactory.Get())
        mControlFactory = nullptr;
    mOwnedControlFactory = nullptr;
    mHotKeyManager = nullptr;
    mClipboard = nullptr;
    return S_OK;
}

ZQRESULT LFrameworkApp::SetStatusText(const WString&, bool)
{
    return E_FAIL;
}

ZQRESULT LFrameworkApp::ResetStatusText(bool)
{
    return E_FAIL;
}

const RCPtr<LRootWindow>& LFrameworkApp::GetActiveRootWindow()
{
    // Searching from the end lets a modal window, listed after its owner, win when both report
    // active.
    for (size_t i = mRootWindows.size(); i-- > 0;) {
        IWindowOSServices* services = mRootWindows[i] ? mRootWindows[i]->GetOSServices() : nullptr;
        if (services && services->IsActive())
            return mRootWindows[i];
    }
    // The result is a reference, so a long-lived null object is needed rather than a temporary.
    return NullRootWindow();
}

bool LFrameworkApp::CloseAppEditor()
{
    // The main window is never an editor.
    const std::vector<RCPtr<LRootWindow>> windows(mRootWindows);
    // Only the first application editor found from the end is asked, and its answer is returned; a
    // window that is not an app editor is passed over.
    for (size_t i = windows.size(); i-- > 1;) {
        ISkinEditorWindow* editor = AsSkinEditorWindow(windows[i]);
        if (editor && editor->IsAppEditor())
            return editor->CloseEditor();
    }
    // True when no application editor is open.
    return true;
}

WString LFrameworkApp::GetRegisteredClassName(const WString& className) const
{
    const auto found = mRegisteredClassNames.find(className);
    // An empty string for a name that was never registered.
    return found != mRegisteredClassNames.end() ? found->second : WString();
}

}  // namespace ZQ
