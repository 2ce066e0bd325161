// The framework application's base bodies: the process-wide instance, the root-window list and the idle pass.
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

#include <chrono>

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Font.h"

namespace ZQ {

namespace {

// The newest live application; each application remembers the one it replaced.
LFrameworkApp* gFrameworkApp = nullptr;

// The start of the application clock: the first time anyone asked.
std::chrono::steady_clock::time_point ClockStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

}  // namespace

LFrameworkApp::LFrameworkApp() : mPreviousInstance(gFrameworkApp)
{
    gFrameworkApp = this;
    LClipboard::Create(mClipboard);
}

LFrameworkApp::~LFrameworkApp()
{
    if (gFrameworkApp == this)
        gFrameworkApp = mPreviousInstance;
    // Its registrations on the default center go with it.
    if (mClipboard)
        (void)mClipboard->ReleaseInternalReferences();
}

const RCPtr<LGlobalHotKeyManager>& LFrameworkApp::GetHotKeyManager()
{
    if (!mHotKeyManager) {
        NotificationReceiverRCPtr receiver;
        if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
            receiver = center->GetPostingReceiver();
        mHotKeyManager = new LGlobalHotKeyManager(receiver);
    }
    return mHotKeyManager;
}

void LFrameworkApp::LoadHotKeys(const ConstRCPtr<LStringTable>& stringTable)
{
    ShortcutTable& shortcuts = GetHotKeyManager()->GetShortcuts();
    if (stringTable)
        (void)shortcuts.LoadFromStringTable(stringTable, u"GHK");
    const KeyCode altF4 = KeyCode::FromText(u"Alt+VKEY_F4");
    if (shortcuts.FindCommand(altF4).IsEmpty())
        (void)shortcuts.AddKeyCode(altF4, u"NID_APP_EXIT_REQ");
}

RCPtr<LRootWindow> LFrameworkApp::GetTopVisibleRootWindow()
{
    for (auto it = mRootWindows.rbegin(); it != mRootWindows.rend(); ++it) {
        if (*it && (*it)->GetOSServices())
            return *it;
    }
    return nullptr;
}

LFrameworkApp* LFrameworkApp::GetInstance()
{
    return gFrameworkApp;
}

ZQRESULT LFrameworkApp::ProcessCommandLine(const WString&)
{
    return S_OK;
}

WString LFrameworkApp::GetProductName()
{
    return WString();
}

WString LFrameworkApp::GetSettingsVersion()
{
    return WString(u"1_0_0");
}

CursorHandle LFrameworkApp::GetCursor(const WString&)
{
    return 0;
}

RectL LFrameworkApp::GetVirtualScreenRect()
{
    return {0, 0, 1920, 1080};
}

WString LFrameworkApp::GetFolder(int32_t which)
{
    return which == 1 ? WString(u"::") : WString();
}

double LFrameworkApp::GetTime()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - ClockStart()).count();
}

uint32_t LFrameworkApp::GetTimeMs()
{
    const auto elapsed = std::chrono::steady_clock::now() - ClockStart();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void LFrameworkApp::GetKeyState(int32_t, bool& down, bool& toggled)
{
    down = false;
    toggled = false;
}

void LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    if (rootWindow && FindRootWindow(rootWindow.Get()) < 0)
        mRootWindows.push_back(rootWindow);
}

void LFrameworkApp::RemoveRootWindow(const LRootWindow* rootWindow)
{
    const int32_t index = FindRootWindow(rootWindow);
    if (index >= 0)
        mRootWindows.erase(mRootWindows.begin() + index);
}

PointL LFrameworkApp::GetCursorPosition()
{
    return {};
}

uint32_t LFrameworkApp::GetMouseButtons()
{
    return 0;
}

bool LFrameworkApp::Idle(bool first)
{
    bool pending = LNotificationCenterManager::GetInstance()->ProcessNotifications(first);
    // A copy: an idle step may end a window, which leaves the list.
    const std::vector<RCPtr<LRootWindow>> windows(mRootWindows);
    for (size_t i = windows.size(); i-- > 0;) {
        if (windows[i] && windows[i]->ProcessIdle(first))
            pending = true;
    }
    return pending;
}

int32_t LFrameworkApp::GetRendererType()
{
    return 1;
}

ZQRESULT LFrameworkApp::ProcessDisplayRectChange(LRootWindow*, const RectL&, const RectL&)
{
    return S_OK;
}

int32_t LFrameworkApp::OnPowerBroadcast(uint32_t, uintptr_t)
{
    return 1;
}

RCPtr<LFont> LFrameworkApp::GetDefaultFont()
{
    if (!mDefaultFont)
        mDefaultFont = LFont::GetFont(WString(u"Arial"), 12.0f, 0);
    return mDefaultFont;
}

LControlFactory* LFrameworkApp::GetControlFactory()
{
    return mControlFactory;
}

void LFrameworkApp::SetDefaultFont(const RCPtr<LFont>& font)
{
    mDefaultFont = font;
}

RCPtr<LRootWindow> LFrameworkApp::GetRootWindow(uint32_t index) const
{
    return index < mRootWindows.size() ? mRootWindows[index] : RCPtr<LRootWindow>();
}

int32_t LFrameworkApp::FindRootWindow(const LRootWindow* rootWindow) const
{
    for (size_t i = mRootWindows.size(); i-- > 0;) {
        if (mRootWindows[i].Get() == rootWindow)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ZQRESULT LFrameworkApp::SetCursorPos(const PointL&)
{
    return E_FAIL;
}

ZQRESULT LFrameworkApp::SetStatusText(const WString&, bool)
{
    return E_FAIL;
}

ZQRESULT LFrameworkApp::ResetStatusText(bool)
{
    return E_FAIL;
}

int32_t LFrameworkApp::DoModal(const RCPtr<LControl>&, bool)
{
    return E_FAIL;
}

CursorHandle GetApplicationCursor(const WString& cursorKey)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetCursor(cursorKey) : 0;
}

}  // namespace ZQ
