// ZQ::LMainControl: initialisation, the button and menu commands, the update start and the waits for the device.
#include "Panel/App/MainControl.h"

#include <chrono>
#include <string>
#include <thread>

#include "Panel/App/Application.h"
#include "ZQFramework/Application/OpenUrl.h"
#include "ZQFramework/Application/Version.h"
#include "ZQFramework/ControlBase/Skin/MenuDescriptor.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/IWindowOSServices.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/WaitCursor.h"
#include "ZQFramework/Controls/ComboMenu.h"
#include "ZQFramework/Controls/MainMenu.h"
#include "ZQFramework/Controls/PopupMenu.h"
#include "ZQFramework/Notification/Notification.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Method and source names put into each ErrorText raised by the set-up; ProcessRootWindowAquired
// reuses kSource but passes its own method name.
constexpr const char* kInitializeMethod = "ZQ::LMainControl::Initialize";
constexpr const char* kSource = "Panel/App/MainControl";
// String id looked up with GetAppString to title the wait cursor during every wait for the device
// to reach update mode.
constexpr const char16_t* kUpdateModeCursorTitle = u"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE";

// The message carries the missing child's name in UTF-8. BindRequired and BindButton pass their
// own __LINE__, so the name, not the line, tells which child was absent.
[[noreturn]] void RaiseCouldNotFind(const char16_t* name, int line)
{
    const std::string message = "LMainControl couldn't find " +
                                std::string(WString(name).ToUtf8().GetString());
    ThrowRuntimeErrorString(
        ErrorText("Runtime Error", {"Null Pointer", message}, kInitializeMethod, kSource, line));
}

// Turns a negative result of a handler registration into a thrown failed-result error, so
// Initialize never goes on with a handler missing; zero and positive results pass.
void VerifyRegistered(ZQRESULT result, int line)
{
    if (result < 0)
        ThrowFailedResult(ErrorText("Failed Result", {FailedResultException::ResultToString(result)},
                                    kInitializeMethod, kSource, line));
}

// Only reset modes 3 and 4 make the screen wait for the device to come back. For any other mode,
// StartUpdateProcess and FollowTransitionToUpdateMode skip the wait, and ProcessIdle draws no
// animation.
bool RestartsIntoUpdateMode(int32_t resetMode)
{
    return resetMode == 4 || resetMode == 3;
}

}  // namespace

LMainControl::LMainControl(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LMainControl::~LMainControl() = default;

// --- set-up ---------------------------------------------------------------------------------------------

template <class T>
RCPtr<T> LMainControl::BindRequired(const char16_t* name)
{
    // A null child raises instead of returning, so callers use the result without a check.
    RCPtr<T> child = GetChildAs<T>(name);
    if (!child)
        RaiseCouldNotFind(name, __LINE__);
    return child;
}

// An absent optional button comes back null with no handler. A found button always gets its
// left-click command, and a failed registration throws even when the button is optional.
RCPtr<LButton> LMainControl::BindButton(const char16_t* name, ClassHandlerMethod command, bool required)
{
    RCPtr<LButton> button = GetChildAs<LButton>(name);
    if (!button) {
        if (required)
            RaiseCouldNotFind(name, __LINE__);
        return button;
    }
    VerifyRegistered(
        RegisterClassHandler(command, NotificationDistributorRCPtr(button.Get()), u"NID_LEFT_CLICK"),
        __LINE__);
    return button;
}

ZQRESULT LMainControl::Initialize()
{
    // A failing base initialization is returned before any handler or child is bound.
    const ZQRESULT result = LControl::Initialize();
    if (result < 0)
        return result;
    // ProcessRootWindowAquired runs first and may already have made the table; making it only when
    // absent keeps the window's menu handlers registered there.
    if (!mNotificationHandlerRCPtr)
        MakeHandlerTable();
    // The engine's five notifications come through the notification center, each routed to its own
    // member handler.
    const NotificationDistributorRCPtr center(GetNotificationCenter().Get());
    VerifyRegistered(RegisterClassHandler(&LMainControl::OnDeviceStateChangeNotification, center,
                                          u"NID_DEVICE_STATE_CHANGE"),
                     __LINE__);
    VerifyRegistered(RegisterClassHandler(&LMainControl::OnFirmwareFileStateChangeNotification, center,
                                          u"NID_FIRMWARE_FILE_STATE_CHANGE"),
                     __LINE__);
    VerifyRegistered(RegisterClassHandler(&LMainControl::OnFoundDeviceListChangeNotification, center,
                                          u"NID_FOUND_DEVICE_LIST_CHANGE"),
                     __LINE__);
    VerifyRegistered(RegisterClassHandler(&LMainControl::OnFirmwareUpdateProgressNotification, center,
                                          u"NID_FIRMWARE_UPDATE_PROGRESS"),
                     __LINE__);
    VerifyRegistered(RegisterClassHandler(&LMainControl::OnFirmwareUpdateCompletedNotification, center,
                                          u"NID_FIRMWARE_UPDATE_COMPLETED"),
                     __LINE__);
    // A menu bar's drop-down hands its command to the root control itself, without a distributor.
    VerifyRegistered(RegisterClassDirectHandler(&LMainControl::SelectFirmwareFile, u"NID_MENU_FILE_SELECT"),
                     __LINE__);
    VerifyRegistered(RegisterClassDirectHandler(&LMainControl::OnExitClicked, u"NID_MENU_FILE_EXIT_REQ"),
                     __LINE__);
    VerifyRegistered(
        RegisterClassDirectHandler(&LMainControl::OnAllowDowngrade, u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE"),
        __LINE__);

    // Exit, update and reinitialize must exist. The other six buttons may be missing from the skin
    // and then stay null: mScanButton feeds mNoScanButton, and mWebLinkButton is checked before
    // use.
    mExitButton = BindButton(u"buttonExit", &LMainControl::OnExitClicked, true);
    mUpdateButton = BindButton(u"buttonUpdateFirmware", &LMainControl::OnUpdateFirmwareClicked, true);
    mReinitializeButton = BindButton(u"buttonReinitialize", &LMainControl::OnReinitializeClicked, true);
    mScanButton = BindButton(u"buttonScanForDevice", &LMainControl::OnScanForDeviceClicked, false);
    mDeviceReadyButton = BindButton(u"buttonManualDeviceReadyForUpdateButton",
                                    &LMainControl::OnManualDeviceReadyForUpdateClicked, false);
    mRescanAfterUpdateButton = BindButton(u"buttonManualDeviceHasUpdatedRescanButton",
                                          &LMainControl::OnManualDeviceHasUpdatedRescanClicked, false);
    mSelectFileButton = BindButton(u"buttonSelectFirmwareFile", &LMainControl::SelectFirmwareFile, false);
    mAbortButton = BindButton(u"buttonAbort", &LMainControl::OnAbortClicked, false);
    mWebLinkButton = BindButton(u"buttonWebLink", &LMainControl::OnWebLinkClicked, false);
    // Every label and the progress bar are required. The transitioning and not-found controls come
    // from FindChild and may be null.
    mDeviceLabel = BindRequired<LLabel>(u"labelDeviceInformation");
    mFileLabel = BindRequired<LLabel>(u"labelFirmwareFileInformation");
    mProcessLabel = BindRequired<LLabel>(u"labelUpdateProcessInformation");
    mFileVersionLabel = BindRequired<LLabel>(u"labelFileFirmwareVersion");
    mDeviceVersionLabel = BindRequired<LLabel>(u"labelDeviceFirmwareVersion");
    mCannotUpdateLabel = BindRequired<LLabel>(u"labelDeviceCannotUpdateError");
    mProgressBar = BindRequired<LProgressBar>(u"progressBar");
    mTransitioningControl = FindChild(WString(u"controlTransitioningToUpdateMode"));
    mDeviceNotFoundControl = FindChild(WString(u"labelDeviceNotFound"));
    // Required too, but raised with a message naming only the child.
    const RCPtr<LLabel> versionLabel = GetChildAs<LLabel>(u"updaterVersionLabel");
    if (!versionLabel)
        ThrowRuntimeErrorString(ErrorText("Runtime Error", {"Null Pointer", "updaterVersionLabel"},
                                          kInitializeMethod, kSource, __LINE__));

    // The label's own LABEL string is a format that receives the product version read from the
    // module's version resource.
    WString productVersion;
    Version(gInstanceHandle).GetString(productVersion, "ProductVersion");
    (void)versionLabel->SetText(
        WString::FromFormat(versionLabel->GetString(WString(u"LABEL")).GetString(), productVersion));
    // Kept for the process label while the device moves into update mode.
    mTransitioningText = mProcessLabel->GetString(WString(u"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE"));

    // A skin without a main menu is allowed. Bar items lacking a title or a popup are skipped.
    if (const RCPtr<LMainMenu> menu = GetChildAs<LMainMenu>(u"mainMenu")) {
        (void)menu->SetMenuItemUpdater(GetMenuItemUpdater());
        // The bar's drop-downs took their owner while this control was being made, before the window
        // had it as its root control: name this screen as the one that receives their commands.
        for (int32_t i = 0; i < menu->GetBarItemCount(); ++i) {
            const RCPtr<LComboMenu> title = menu->GetBarItem(i);
            if (const RCPtr<LPopupMenu> popup = title ? title->GetPopupMenu() : nullptr)
                popup->SetCommandReceiver(NotificationReceiverRCPtr(this));
        }
    }

    // Outside an LApplication, mUpdateProcessor stays null and every engine read below falls back
    // to 0.
    if (auto* application = dynamic_cast<LApplication*>(LFrameworkApp::GetInstance()))
        application->GetUpdateProcessor(mUpdateProcessor);
    const RCPtr<Engine> engine = GetUpdateEngine();
    // The device state seen at start is cached. mNoScanButton records that the skin has no scan
    // button, and OnReinitializeClicked sets both again.
    mDeviceState = engine ? engine->GetDeviceState() : 0;
    mNoScanButton = !mScanButton;
    const int32_t updateState = engine ? engine->GetUpdateState(false) : 0;
    const int32_t fileState = engine ? engine->GetFirmwareFileState() : 0;
    // An automatic start may open the window on a device that restarts into update mode or is
    // already being updated: the screen follows it.
    if (mDeviceState == Engine::UpdateInProgress)
        mUpdateStarted = true;
    // The controls show the current states before any follow, so the screen is right even before
    // the first idle.
    UpdateControls(updateState, mDeviceState, fileState);
    // The blocking wait is not done here: mFollowPending hands it to the first ProcessIdle, which
    // then follows the transition once.
    if (mDeviceState == Engine::TransitioningToUpdateMode) {
        mFollowPending = true;
        (void)StartIdleProcessing();
    }
    return result;
}

void LMainControl::ProcessRootWindowAquired()
{
    // After the base attachment a root window must exist; without one this throws.
    LControl::ProcessRootWindowAquired();
    const RCPtr<LRootWindow> root = FindRootWindow();
    if (!root)
        ThrowRuntimeErrorString(ErrorText("Runtime Error", {"No Root Window!"},
                                          "ZQ::LMainControl::ProcessRootWindowAquired", kSource, __LINE__));
    // The window is made topmost for 10 ms and then cleared, so it does not stay topmost.
    if (IWindowOSServices* services = root->GetOSServices()) {
        (void)services->SetTopmost(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        (void)services->SetTopmost(false);
    }
    // The attachment comes before Initialize: the table made here is the one Initialize fills.
    if (!mNotificationHandlerRCPtr)
        MakeHandlerTable();
    // Menu commands coming from the window are also registered with the window as their
    // distributor. Unlike in Initialize, failures here are ignored.
    const NotificationDistributorRCPtr window(root.Get());
    (void)RegisterClassHandler(&LMainControl::SelectFirmwareFile, window, u"NID_MENU_FILE_SELECT");
    (void)RegisterClassHandler(&LMainControl::OnExitClicked, window, u"NID_MENU_FILE_EXIT_REQ");
    (void)RegisterClassHandler(&LMainControl::OnAllowDowngrade, window, u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE");
}

RCPtr<LRootWindow> LMainControl::FindRootWindow() const
{
    // Uses GetRootWindowPtr when the control has a parent and GetRootWindow otherwise. Either may
    // be null, and the callers test it.
    return GetParent() ? GetRootWindowPtr() : GetRootWindow();
}

// --- engine access ------------------------------------------------------------------------------------

RCPtr<LMainControl::Engine> LMainControl::GetUpdateEngine() const
{
    // Null when Initialize got no processor; callers test it before use.
    return mUpdateProcessor ? mUpdateProcessor->GetEngine() : RCPtr<Engine>();
}

bool LMainControl::CanClose() const
{
    // No processor counts as closable; otherwise the processor's not-updating answer decides.
    return !mUpdateProcessor || mUpdateProcessor->IsNotUpdating();
}

ScreenClock LMainControl::GetClock() const
{
    // The application's clock can be replaced through its Options. Without an LApplication, the
    // default clock has no window system, so its sleep only sleeps the thread.
    if (auto* application = dynamic_cast<LApplication*>(LFrameworkApp::GetInstance()))
        return application->GetScreenClock();
    return LApplication::DefaultScreenClock(nullptr);
}

EngineTiming LMainControl::GetTiming() const
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // Without an engine, a default-made EngineTiming supplies the intervals.
    return engine ? engine->GetTiming() : EngineTiming();
}

void LMainControl::UpdateControlsWithCurrentStates()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // All three states are read fresh from the engine rather than from mDeviceState; nothing
    // changes without an engine.
    if (!engine)
        return;
    const int32_t updateState = engine->GetUpdateState(false);
    const int32_t deviceState = engine->GetDeviceState();
    const int32_t fileState = engine->GetFirmwareFileState();
    UpdateControls(updateState, deviceState, fileState);
}

void LMainControl::RedrawMainWindow()
{
    // An immediate repaint, done before and during the blocking waits so the screen shows the
    // state being waited on.
    if (const RCPtr<LRootWindow> root = FindRootWindow())
        (void)root->RedrawAllNow();
}

// --- commands -----------------------------------------------------------------------------------------

NHRESULT LMainControl::OnExitClicked(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // The button and the menu command both end here. The exit itself is left to whatever handles
    // NID_APP_EXIT_REQ on the default center.
    RequestExit();
    return 1;
}

void LMainControl::RequestExit()
{
    if (const NotificationCenterRCPtr center = LNotificationCenterManager::GetDefaultNotificationCenter())
        (void)center->Post(LNotification::Create(u"NID_APP_EXIT_REQ"));
}

NHRESULT LMainControl::OnUpdateFirmwareClicked(const NotificationDistributorRCPtr&,
                                               const ConstNotificationRCPtr&)
{
    StartUpdateProcess();
    return 1;
}

NHRESULT LMainControl::OnReinitializeClicked(const NotificationDistributorRCPtr&,
                                             const ConstNotificationRCPtr&)
{
    // After the processor reinitializes, the cached device state and scan flag are read again, the
    // states are shown, and a search runs.
    if (!mUpdateProcessor)
        return 1;
    (void)mUpdateProcessor->Reinitialize();
    const RCPtr<Engine> engine = GetUpdateEngine();
    mDeviceState = engine->GetDeviceState();
    mNoScanButton = !mScanButton;
    UpdateControlsWithCurrentStates();
    (void)engine->FindDevices();
    // The search may leave the device moving into update mode. A follow is then queued for the
    // idle as in Initialize, and the mFollowPending test keeps idle processing from being started
    // twice.
    if (engine->GetDeviceState() == Engine::TransitioningToUpdateMode && !mFollowPending) {
        mFollowPending = true;
        (void)StartIdleProcessing();
    }
    return 1;
}

NHRESULT LMainControl::OnScanForDeviceClicked(const NotificationDistributorRCPtr&,
                                              const ConstNotificationRCPtr&)
{
    if (const RCPtr<Engine> engine = GetUpdateEngine())
        (void)engine->FindDevices();
    return 1;
}

NHRESULT LMainControl::OnManualDeviceReadyForUpdateClicked(const NotificationDistributorRCPtr&,
                                                           const ConstNotificationRCPtr&)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // The update starts only when a refresh succeeds and the device then reports update mode;
    // otherwise nothing changes.
    if (engine && RefreshCurrentDevice() >= 0 && engine->GetDeviceState() == Engine::DeviceInUpdateMode)
        StartUpdateProcess();
    return 1;
}

NHRESULT LMainControl::OnManualDeviceHasUpdatedRescanClicked(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr&)
{
    const WString title = LFrameworkApp::GetAppString(kUpdateModeCursorTitle);
    // The titled wait cursor lasts until return and covers the refresh below, which shows its own
    // untitled one.
    LWaitCursor wait(title.GetString());
    const RCPtr<Engine> engine = GetUpdateEngine();
    // mUpdateStarted is cleared only when the refreshed device is out of update mode, so the
    // controls go back to their look before the update.
    if (engine && RefreshCurrentDevice() >= 0 && engine->GetDeviceState() == Engine::DeviceNotInUpdateMode) {
        mUpdateStarted = false;
        UpdateControlsWithCurrentStates();
    }
    return 1;
}

NHRESULT LMainControl::OnAbortClicked(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // An abort is passed on only in the two states where update mode is being entered or the
    // update runs.
    if (engine && (engine->GetDeviceState() == Engine::TransitioningToUpdateMode ||
                   engine->GetDeviceState() == Engine::UpdateInProgress))
        (void)engine->AbortUpdate();
    return 1;
}

NHRESULT LMainControl::OnWebLinkClicked(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    // The address is the button's own WEB_LINK string; without the button nothing opens.
    if (mWebLinkButton)
        (void)OpenUrl(mWebLinkButton->GetString(WString(u"WEB_LINK")));
    return 1;
}

NHRESULT LMainControl::OnAllowDowngrade(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    if (mUpdateProcessor) {
        (void)mUpdateProcessor->SetAlwaysUpdate(!mUpdateProcessor->GetAlwaysUpdate());
        UpdateControlsWithCurrentStates();
    }
    return 1;
}

ZQRESULT LMainControl::UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>&, int32_t,
                                           const WString& command, MenuItemInfo& info)
{
    // Only the downgrade item's check mark is set; every other item keeps its info, and the result
    // is always 0.
    if (!command.IsEmpty() && command == WString(u"NID_MENU_OPTIONS_ALLOW_DOWNGRADE") && mUpdateProcessor)
        info.checked = mUpdateProcessor->GetAlwaysUpdate();
    return 0;
}

NHRESULT LMainControl::SelectFirmwareFile(const NotificationDistributorRCPtr&, const ConstNotificationRCPtr&)
{
    const WString title = LFrameworkApp::GetAppString(u"SELECT_FIRMWARE_FILE_DIALOG_TITLE");
    const WString filter = LFrameworkApp::GetAppString(u"SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER");
    const WString extension = LFrameworkApp::GetAppString(u"SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION");
    // The dialog is made on first use and kept for later selections.
    if (!mFileDialog)
        mFileDialog = new LFileDialog(WString());
    // A negative Show result leaves the engine's firmware path unchanged.
    if (mFileDialog->Show(filter, extension, title, false) >= 0) {
        if (const RCPtr<Engine> engine = GetUpdateEngine())
            (void)engine->SetFirmwareFilePath(mFileDialog->GetFileName());
    }
    return 1;
}

// --- the update and the waits -------------------------------------------------------------------------

ZQRESULT LMainControl::RefreshCurrentDevice()
{
    // Untitled wait cursor for the refresh; E_FAIL when there is no engine.
    LWaitCursor wait(u"");
    const RCPtr<Engine> engine = GetUpdateEngine();
    return engine ? engine->RefreshCurrentDevice() : E_FAIL;
}

void LMainControl::StartUpdateProcess()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // Nothing starts unless the file is found and its version is known.
    if (!engine || engine->GetFirmwareFileState() != Engine::FileFoundVersionKnown)
        return;
    // The transitioning state is shown and painted before the blocking steps below, so the screen
    // already says what is being waited for.
    if (engine->GetDeviceState() == Engine::DeviceNotInUpdateMode) {
        const int32_t idle = Engine::Idle;
        const int32_t transitioning = Engine::TransitioningToUpdateMode;
        const int32_t fileKnown = Engine::FileFoundVersionKnown;
        UpdateControls(idle, transitioning, fileKnown);
        RedrawMainWindow();
        const WString title = LFrameworkApp::GetAppString(kUpdateModeCursorTitle);
        LWaitCursor wait(title.GetString());
        // The chain stops at the first false, so a failed start, a state other than transitioning,
        // or a reset mode without a wait leaves the state as it is. Only a failed wait marks
        // NoDeviceFound.
        if (engine->StartEnterUpdateMode() >= 0 &&
            engine->GetDeviceState() == Engine::TransitioningToUpdateMode &&
            RestartsIntoUpdateMode(engine->GetDeviceResetMode()) && WaitForDeviceToEnterUpdateMode() < 0)
            engine->SetDeviceState(Engine::NoDeviceFound, false);
    }
    // Reached in every case, including a device already in update mode; the transfer starts only
    // if the device is now in update mode.
    StartTransferInUpdateMode(*engine);
}

void LMainControl::StartTransferInUpdateMode(Engine& engine)
{
    if (engine.GetDeviceState() == Engine::DeviceInUpdateMode) {
        // The flag is set, the bar reset to 0 and its timing switched off before the engine starts
        // the transfer.
        mUpdateStarted = true;
        (void)mProgressBar->SetValue(0.0);
        mProgressBar->SetTimingActive(false);
        (void)engine.StartFirmwareUpdate();
    }
    // Runs whether or not the transfer started, so a failed entry into update mode is shown as
    // well.
    UpdateControlsWithCurrentStates();
    RedrawMainWindow();
}

ZQRESULT LMainControl::WaitForDeviceToEnterUpdateMode()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // The same guard as the callers, so the method is correct when called alone.
    if (!engine || !RestartsIntoUpdateMode(engine->GetDeviceResetMode()))
        return E_FAIL;
    const EngineTiming timing = GetTiming();
    const ScreenClock clock = GetClock();
    const WString title = LFrameworkApp::GetAppString(kUpdateModeCursorTitle);
    // A step begins only before the deadline; its poll may end after it.
    const ScreenClock::TimePoint deadline = clock.now() + timing.engineUpdateModeReturn;
    // Each step repaints, sleeps one interval (the default clock keeps painting and drops input
    // once video runs), then refreshes. A failed refresh just tries again on the next step.
    while (clock.now() < deadline) {
        RedrawMainWindow();
        LWaitCursor wait(title.GetString());
        clock.sleep(timing.engineRefreshInterval);
        if (engine->RefreshCurrentDevice() >= 0) {
            const int32_t state = engine->GetDeviceState();
            // Update mode ends the wait with success. Any state other than transitioning, such as
            // a lost device, ends it with failure.
            if (state == Engine::DeviceInUpdateMode)
                return S_OK;
            if (state != Engine::TransitioningToUpdateMode)
                return E_FAIL;
        }
    }
    // The deadline passed with the device still transitioning or every refresh failing.
    return E_FAIL;
}

void LMainControl::FollowTransitionToUpdateMode()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // By the time the idle arrives the device may have left the transitioning state; then nothing
    // is done.
    if (!engine || engine->GetDeviceState() != Engine::TransitioningToUpdateMode)
        return;
    {
        const WString title = LFrameworkApp::GetAppString(kUpdateModeCursorTitle);
        LWaitCursor wait(title.GetString());
        if (RestartsIntoUpdateMode(engine->GetDeviceResetMode()) && WaitForDeviceToEnterUpdateMode() < 0)
            engine->SetDeviceState(Engine::NoDeviceFound, false);
    }
    StartTransferInUpdateMode(*engine);
}

void LMainControl::ProcessIdle()
{
    // Clearing the flag before the blocking wait means a later idle never repeats the follow.
    if (mFollowPending) {
        mFollowPending = false;
        // The follow's own start of the idle processing; the animation may hold another.
        (void)StopIdleProcessing();
        FollowTransitionToUpdateMode();
        return;
    }
    const RCPtr<Engine> engine = GetUpdateEngine();
    // mTransitioningControl animates only when it is a progress bar, the device is transitioning,
    // and its reset mode is one that is waited for.
    auto* bar = dynamic_cast<LProgressBar*>(mTransitioningControl.Get());
    if (!engine || !bar || engine->GetDeviceState() != Engine::TransitioningToUpdateMode ||
        !RestartsIntoUpdateMode(engine->GetDeviceResetMode()))
        return;
    // Each idle adds 2 in the 0 to 100 value range and wraps: 98 becomes 100, and 100 becomes 102,
    // which is over 100 and is set to 0. Converting both ways keeps the step independent of the
    // bar's normalized scale.
    double value = bar->NormalizedToValue(bar->GetValue()) + 2.0;
    if (value > 100.0)
        value = 0.0;
    (void)bar->SetValue(bar->ValueToNormalized(value));
}

}  // namespace ZQ
