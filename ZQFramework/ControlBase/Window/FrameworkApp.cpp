// The framework application's base bodies: the process-wide instance, the root-window list and the idle pass.
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"

#include <chrono>

#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/Clipboard.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"
#include "ZQFramework/ControlBase/Window/GlobalHotKeyManager.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Renderer/Font.h"

namespace ZQ {

namespace {

// The newest live application; each application remembers the one it replaced.
LFrameworkApp* gFrameworkApp = nullptr;

// The start of the application clock: the first time anyone asked.
std::chrono::steady_clock::time_point ClockStart()
{
    // A function-local static set once on the first call; it is time zero for both GetTime and
    // GetTimeMs.
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}

// Hands what the application registered for to the application; forgets it when the application goes.
class ApplicationReceiver : public LNotificationClient {
public:
    // Holds a plain pointer to the application. After Detach, incoming notifications get
    // NH_FORWARD_TO_BASE instead of reaching the application.
    explicit ApplicationReceiver(LFrameworkApp* app) : mApp(app) {}
    void Detach() { mApp = nullptr; }
    NHRESULT ReceiveNotification(const NotificationDistributorRCPtr& distributor,
                                 const ConstNotificationRCPtr& notification) override
    {
        return mApp ? mApp->ReceiveNotification(distributor, notification) : NH_FORWARD_TO_BASE;
    }

private:
    LFrameworkApp* mApp;
};

}  // namespace

// Pushes this instance as the current one and keeps the earlier one for the destructor to restore.
LFrameworkApp::LFrameworkApp() : mPreviousInstance(gFrameworkApp)
{
    mReceiver = new ApplicationReceiver(this);
    gFrameworkApp = this;
    LClipboard::Create(mClipboard);
}

// Owns the factory through mOwnedControlFactory and keeps a raw pointer to it in mControlFactory
// for GetControlFactory.
LFrameworkApp::LFrameworkApp(const RCPtr<LControlFactory>& factory,
                             const ConstRCPtr<LStringTable>& frameworkStringTable, const NString& commandLine)
    : mShellApplication(true),
      mCommandLine(commandLine),
      mOwnedControlFactory(factory),
      mFrameworkStringTable(frameworkStringTable),
      mControlFactory(factory.Get()),
      mPreviousInstance(gFrameworkApp)
{
    mReceiver = new ApplicationReceiver(this);
    gFrameworkApp = this;
    // The hot keys post their commands to the "application" center's queue.
    (void)GetHotKeyManager();
    LClipboard::Create(mClipboard);
    // Skin strings come only from a given factory; without one, GetAppString returns empty
    // strings.
    if (factory)
        factory->GetCurrentSkinStringTable(mSkinStringTable);
}

LFrameworkApp::~LFrameworkApp()
{
    (void)UnregisterForAllNotifications();
    // The receiver is unregistered and detached first, so no notification reaches an application
    // being destroyed.
    static_cast<ApplicationReceiver*>(mReceiver.Get())->Detach();
    // Only the shell application tears down the notification center manager and turns off
    // notification pooling.
    if (mShellApplication) {
        LNotificationCenterManager::ReleaseInstance();
        LNotification::EnablePooling(false);
    }
    // The previous instance comes back only when this one is still the current one.
    if (gFrameworkApp == this)
        gFrameworkApp = mPreviousInstance;
    // Its registrations on the default center go with it.
    if (mClipboard)
        (void)mClipboard->ReleaseInternalReferences();
}

NotificationID LFrameworkApp::RegisterForNotification(const NotificationDistributorRCPtr& distributor,
                                                      const char16_t* name, uint32_t flags)
{
    return mReceiver->RegisterForNotification(distributor, name, flags);
}

int32_t LFrameworkApp::UnregisterForAllNotifications()
{
    return mReceiver->UnregisterForAllNotifications();
}

const RCPtr<LGlobalHotKeyManager>& LFrameworkApp::GetHotKeyManager()
{
    // Created on first use with the default center's posting receiver, or with a null receiver
    // when there is no default center.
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
    // Alt+F4 maps to NID_APP_EXIT_REQ only when the loaded table maps nothing to that key, so an
    // entry in the table takes precedence.
    if (shortcuts.FindCommand(altF4).IsEmpty())
        (void)shortcuts.AddKeyCode(altF4, u"NID_APP_EXIT_REQ");
}

RCPtr<LRootWindow> LFrameworkApp::GetTopVisibleRootWindow()
{
    // Searches from the newest window to the oldest, and counts a window only when it has OS
    // services.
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

WString LFrameworkApp::GetAppString(const char16_t* id)
{
    WString text;
    const LFrameworkApp* app = GetInstance();
    // Returns an empty string when there is no application, no skin table, or no entry for id.
    if (!app || !app->GetSkinStringTable() || !app->GetSkinStringTable()->GetString(id, text))
        return WString();
    return text;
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
    // Milliseconds are cut to 32 bits, so the value wraps after about 49.7 days;
    // StepSizeAnimation's unsigned differences stay correct across the wrap.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void LFrameworkApp::GetKeyState(int32_t, bool& down, bool& toggled)
{
    // The base class reports every key as up and untoggled.
    down = false;
    toggled = false;
}

int32_t LFrameworkApp::AddRootWindow(const RCPtr<LRootWindow>& rootWindow)
{
    // A null window gets -1, and a window already listed keeps its index instead of being added
    // twice.
    if (!rootWindow)
        return -1;
    const int32_t index = FindRootWindow(rootWindow.Get());
    if (index >= 0)
        return index;
    mRootWindows.push_back(rootWindow);
    return static_cast<int32_t>(mRootWindows.size() - 1);
}

int32_t LFrameworkApp::RemoveRootWindow(const LRootWindow* rootWindow)
{
    const int32_t index = FindRootWindow(rootWindow);
    if (index < 0)
        return -1;
    mRootWindows.erase(mRootWindows.begin() + index);
    // Returns the number of windows left, not the removed index, or -1 when the window was not
    // listed.
    return static_cast<int32_t>(mRootWindows.size());
}

PointL LFrameworkApp::GetCursorPosition()
{
    const RCPtr<LRootWindow>& active = GetActiveRootWindow();
    if (active && active->GetOSServices())
        return active->GetOSServices()->ClientToScreen(active->GetMousePosition());
    return GetSystemCursorPosition();
}

PointL LFrameworkApp::GetSystemCursorPosition()
{
    return {};
}

uint32_t LFrameworkApp::GetMouseButtons()
{
    const RCPtr<LRootWindow>& active = GetActiveRootWindow();
    // Uses the active window's button state when there is one; otherwise it polls each button as a
    // virtual key.
    if (active)
        return active->GetMouseButtons();
    // Virtual keys of the buttons and their bits: left 1, middle 2, right 4.
    constexpr struct {
        int32_t virtualKey;
        uint32_t bit;
    } kButtons[] = {{1, 1}, {4, 2}, {2, 4}};
    uint32_t buttons = 0;
    for (const auto& button : kButtons) {
        bool down = false;
        bool toggled = false;
        // With the base GetKeyState every button reads up, so this path yields 0.
        GetKeyState(button.virtualKey, down, toggled);
        if (down)
            buttons |= button.bit;
    }
    return buttons;
}

bool LFrameworkApp::Idle(bool first)
{
    // pending becomes true when the notification queue or any root window still has work.
    bool pending = LNotificationCenterManager::GetInstance()->ProcessNotifications(first);
    // A copy: an idle step may end a window, which leaves the list.
    const std::vector<RCPtr<LRootWindow>> windows(mRootWindows);
    // Visits the windows from the newest to the oldest.
    for (size_t i = windows.size(); i-- > 0;) {
        if (windows[i] && windows[i]->ProcessIdle(first))
            pending = true;
    }
    return pending;
}

bool LFrameworkApp::OnIdle(int32_t idleCount)
{
    // Returns true only while work remains and idleCount is 0 or 1, so an idleCount of 2 or more
    // always returns false; only a count of 0 marks the first pass.
    return Idle(idleCount == 0) && idleCount < 2;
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
    // Created on the first request and then kept until SetDefaultFont replaces it.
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
    // An index past the end gives a null pointer.
    return index < mRootWindows.size() ? mRootWindows[index] : RCPtr<LRootWindow>();
}

int32_t LFrameworkApp::FindRootWindow(const LRootWindow* rootWindow) const
{
    // Matches by pointer identity and searches from the end.
    for (size_t i = mRootWindows.size(); i-- > 0;) {
        if (mRootWindows[i].Get() == rootWindow)
            return static_cast<int32_t>(i);
    }
    return -1;
}

CursorHandle GetApplicationCursor(const WString& cursorKey)
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Without an application the result is 0, which means no cursor.
    return app ? app->GetCursor(cursorKey) : 0;
}

}  // namespace ZQ
