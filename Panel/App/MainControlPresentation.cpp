// ZQ::LMainControl: the engine's states turned into texts and visibilities, and the engine's notifications.
#include <string>

#include "Panel/App/Application.h"
#include "Panel/App/MainControl.h"
#include "Panel/Engine/DeviceStateChangeNotificationData.h"
#include "Panel/Engine/FirmwareFileStateChangeNotificationData.h"
#include "Panel/Engine/FirmwareUpdateCompletedNotificationData.h"
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/ControlBase/Window/SkinCursorKeys.h"
#include "ZQFramework/ControlBase/Window/WaitCursor.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

template <class T>
const T* AttachedAs(const ConstNotificationRCPtr& notification)
{
    // Yields the notification's attached object as T, or nullptr when the notification is null,
    // has no attached object, or carries an object of another type; every handler below uses it
    // and gives up on nullptr.
    return notification ? dynamic_cast<const T*>(notification->GetAttachedObject().Get()) : nullptr;
}

bool RestartsAfterUpdate(int32_t resetMode)
{
    // Only reset modes 1 and 4 lead OnFirmwareUpdateCompletedNotification into its wait for the
    // device to come back; every other mode, 0 included, gets false.
    return resetMode == 4 || resetMode == 1;
}

}  // namespace

// --- label texts ----------------------------------------------------------------------------------------

void LMainControl::SetLabelText(const RCPtr<LLabel>& label, const char16_t* id)
{
    // A null label is skipped, but the id is still recorded below when mProcessLabel is null too,
    // since both Get() calls then return null.
    if (label)
        (void)label->SetText(label->GetString(WString(id)));
    // The id is kept only for the process label, so the debug line in UpdateControls can name the
    // text that label holds.
    if (label.Get() == mProcessLabel.Get())
        mProcessLabelId = WString(id);
}

void LMainControl::UpdateDeviceInformationLabel(int32_t deviceState)
{
    // Indexed by device state; a nullptr entry means that state has no device text and the label
    // keeps whatever it showed before.
    static constexpr const char16_t* kIds[] = {
        u"LABEL_NO_DEVICE_DEFINED",
        u"LABEL_NO_DRIVER_INSTALLED",
        u"LABEL_NO_DEVICE_FOUND",
        u"LABEL_SCANNING_FOR_DEVICE",
        u"LABEL_DEVICES_AVAILABLE_NONE_SELECTED",
        nullptr,
        u"LABEL_DEVICE_NOT_IN_UPDATE_MODE",
        nullptr,
        u"LABEL_DEVICE_IN_UPDATE_MODE",
        nullptr,
    };
    // Out-of-range states and nullptr entries change nothing; for example state 8 shows
    // LABEL_DEVICE_IN_UPDATE_MODE, while states 5, 7 and 9 leave the label as it was.
    if (deviceState >= 0 && deviceState < static_cast<int32_t>(std::size(kIds)) && kIds[deviceState])
        SetLabelText(mDeviceLabel, kIds[deviceState]);
}

void LMainControl::UpdateFirmwareFileInformationLabel(int32_t fileState)
{
    // Any file state not listed here leaves the file label's text unchanged.
    switch (fileState) {
    case Engine::NoFileDefined:
        SetLabelText(mFileLabel, u"LABEL_NO_FILE_DEFINED");
        break;
    case Engine::FileInvalid:
    // A file whose version cannot be read gets the same text as an invalid file.
    case Engine::FileFoundVersionUnknown:
        SetLabelText(mFileLabel, u"LABEL_FIRMARE_FILE_INVALID");
        break;
    case Engine::FileFoundVersionKnown:
        SetLabelText(mFileLabel, u"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN");
        break;
    default:
        break;
    }
}

void LMainControl::UpdateProcessInformationLabel(int32_t updateState, int32_t deviceState)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    // A missing engine counts as "update not needed", which picks the downgrade text in Idle and
    // the success text after an update.
    const bool needed = engine && engine->IsUpdateNeeded();
    switch (updateState) {
    case Engine::Idle:
        // This text is the preloaded mTransitioningText, not a string-table lookup, so the id is
        // recorded by hand because SetLabelText is not called.
        if (deviceState == Engine::TransitioningToUpdateMode) {
            (void)mProcessLabel->SetText(mTransitioningText);
            mProcessLabelId = WString(u"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE");
        } else if (deviceState != Engine::DeviceInUpdateMode) {
            SetLabelText(mProcessLabel,
                         needed ? u"LABEL_READY_FOR_UPDATE" : u"LABEL_READY_FOR_DOWNGRADE_UPDATE");
        }
        break;
    case Engine::Running:
        SetLabelText(mProcessLabel, u"LABEL_UPDATE_IN_PROGRESS");
        break;
    case Engine::Aborted:
        SetLabelText(mProcessLabel, u"LABEL_UPDATE_ABORTED");
        break;
    case Engine::Succeeded:
        // The device is back in normal mode: if the engine still reports an update as needed, the
        // firmware was sent but did not take.
        if (deviceState == Engine::DeviceNotInUpdateMode) {
            SetLabelText(mProcessLabel,
                         needed ? u"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL" : u"LABEL_UPDATE_SUCCEEDED");
        } else if (mUpdateStarted) {
            WString ignored;
            const ConstRCPtr<LStringTable>& table = mProcessLabel->GetStringTable();
            // The lookup only tests whether the skin defines the after-update text; ignored
            // receives the string and is dropped, and without that text the in-progress text
            // stays.
            const bool hasResetText = table &&
                                      table->GetString(u"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE", ignored);
            SetLabelText(mProcessLabel, hasResetText ? u"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE"
                                                     : u"LABEL_UPDATE_IN_PROGRESS");
        } else {
            SetLabelText(mProcessLabel, u"LABEL_UPDATE_SUCESS_UNKNOWN");
        }
        break;
    default:
        break;
    }
}

void LMainControl::UpdateCannotUpdateErrorLabel(bool updateAllowed)
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    int32_t code = 0;
    // A failing error-code query or a missing engine is treated as code 0, the no-reason entry of
    // the table below.
    if (!engine || engine->GetCurrentDeviceErrorCode(code) < 0)
        code = 0;
    // A device that cannot be updated is told why, whatever the always-update flag says; "not needed"
    // is said only of a device that runs or has run its firmware (state 6 and above).
    const int32_t deviceState = engine ? engine->GetDeviceState() : 0;
    if (!updateAllowed && deviceState != Engine::DeviceCannotBeUpdated) {
        // States below DeviceNotInUpdateMode get no text at all here, so the label keeps its old
        // one.
        if (deviceState >= Engine::DeviceNotInUpdateMode)
            SetLabelText(mCannotUpdateLabel, code == Engine::DriverTooOld ? u"LABEL_DRIVER_IS_TOO_OLD"
                                                                          : u"LABEL_UPDATE_NOT_NEEDED");
        return;
    }
    // Indexed by the engine's device error code; it is reached when an update is allowed or the
    // device cannot be updated, and codes outside 0..4 leave the label unchanged.
    static constexpr const char16_t* kIds[] = {
        u"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON", u"LABEL_DRIVER_IS_TOO_OLD",
        u"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE",       u"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
        u"LABEL_DEVICE_DEVICE_ACCESS_FAILURE",
    };
    if (code >= 0 && code < static_cast<int32_t>(std::size(kIds)))
        SetLabelText(mCannotUpdateLabel, kIds[code]);
}

void LMainControl::UpdateDeviceFirmwareVersionLabel()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    WString version;
    // The label's own "LABEL" string serves as the format that receives the version text; when the
    // version query fails the label keeps its previous text.
    if (engine && engine->GetCurrentDeviceFirmwareVersionText(version) == S_OK)
        (void)mDeviceVersionLabel->SetText(
            WString::FromFormat(mDeviceVersionLabel->GetString(WString(u"LABEL")).GetString(), version));
}

void LMainControl::UpdateFileFirmwareVersionLabel()
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    WString version;
    // Same scheme as the device version label, with the version read from the firmware file.
    if (engine && engine->GetFirmwareFileVersionText(version) == S_OK)
        (void)mFileVersionLabel->SetText(
            WString::FromFormat(mFileVersionLabel->GetString(WString(u"LABEL")).GetString(), version));
}

// --- predicates ---------------------------------------------------------------------------------------

bool LMainControl::IsUpdateAllowed() const
{
    // The always-update flag wins over the engine's own judgement; without it a missing engine
    // means no update is allowed.
    if (mUpdateProcessor && mUpdateProcessor->GetAlwaysUpdate())
        return true;
    const RCPtr<Engine> engine = GetUpdateEngine();
    return engine && engine->IsUpdateNeeded();
}

bool LMainControl::CanStartUpdate(int32_t deviceState, int32_t fileState) const
{
    // All three must hold: a file with a known version, an update that is allowed, and a device in
    // normal mode or already in update mode.
    return fileState == Engine::FileFoundVersionKnown && IsUpdateAllowed() &&
           (deviceState == Engine::DeviceNotInUpdateMode || deviceState == Engine::DeviceInUpdateMode);
}

bool LMainControl::IsCannotUpdateErrorShown(int32_t deviceState, int32_t fileState) const
{
    // The checks run in order: a device that cannot be updated always shows the error, states up
    // to DevicesAvailableNoneSelected never do, and otherwise the error appears only for a
    // known-version file whose update is not allowed.
    if (deviceState == Engine::DeviceCannotBeUpdated)
        return true;
    if (deviceState <= Engine::DevicesAvailableNoneSelected)
        return false;
    if (fileState != Engine::FileFoundVersionKnown)
        return false;
    return !IsUpdateAllowed();
}

bool LMainControl::IsReinitializeButtonShown(int32_t deviceState, int32_t updateState,
                                             int32_t fileState) const
{
    if (updateState == Engine::Succeeded) {
        // While mUpdateStarted is set, the completion handler is still waiting for the device to
        // return, so no reinitialize is offered.
        if (mUpdateStarted)
            return false;
        // After success the button shows if the device is not back in normal mode, or if it is
        // back but the engine still wants an update.
        if (deviceState != Engine::DeviceNotInUpdateMode)
            return true;
        const RCPtr<Engine> engine = GetUpdateEngine();
        return engine && engine->IsUpdateNeeded();
    }
    if (updateState == Engine::Idle)
        return deviceState == Engine::DeviceCannotBeUpdated && fileState > Engine::FileInvalid;
    return false;
}

bool LMainControl::IsDeviceFirmwareVersionShown() const
{
    const RCPtr<Engine> engine = GetUpdateEngine();
    if (!engine)
        return false;
    const int32_t deviceState = engine->GetDeviceState();
    WString version;
    // A failing version query hides the version in every case, even though an empty version text
    // alone would not in reset mode 0.
    if (engine->GetCurrentDeviceFirmwareVersionText(version) < 0)
        return false;
    const bool fileKnown = engine->GetFirmwareFileState() == Engine::FileFoundVersionKnown;
    // With reset mode 0 the version also shows while transitioning to update mode, empty or not;
    // every mode needs a known-version file.
    if (engine->GetDeviceResetMode() == 0)
        return fileKnown && ((!version.IsEmpty() && deviceState == Engine::DeviceNotInUpdateMode) ||
                             deviceState == Engine::TransitioningToUpdateMode);
    return !version.IsEmpty() && deviceState == Engine::DeviceNotInUpdateMode && fileKnown;
}

// --- the refresh ----------------------------------------------------------------------------------------

void LMainControl::SetVisibility(const RCPtr<LControl>& control, bool visible)
{
    if (control)
        (void)control->SetVisible(visible);
}

void LMainControl::UpdateControls(const int32_t& updateState, const int32_t& deviceState,
                                  const int32_t& fileState)
{
    // The rest of the method works on these copies, so a change to the referenced variables during
    // the calls below cannot alter the decisions.
    const int32_t u = updateState;
    const int32_t d = deviceState;
    const int32_t f = fileState;
    // Texts are set first, for every update state; the visibilities that follow depend on the
    // update state.
    UpdateDeviceInformationLabel(d);
    UpdateFirmwareFileInformationLabel(f);
    UpdateProcessInformationLabel(u, d);
    UpdateDeviceFirmwareVersionLabel();
    UpdateFileFirmwareVersionLabel();
    UpdateCannotUpdateErrorLabel(IsUpdateAllowed());
    // The select-file button follows only the file state and is set before the range check, so it
    // updates even for unknown update states.
    SetVisibility(mSelectFileButton, f != Engine::FileFoundVersionKnown);
    // The process id is written as "-" when no process text has been recorded.
    gDebugLog.WriteNarrow(
        "LMainControl: UpdateControls u=" + std::to_string(u) + " d=" + std::to_string(d) +
        " f=" + std::to_string(f) + " process=" +
        (mProcessLabelId.IsEmpty() ? std::string("-") : std::string(mProcessLabelId.ToUtf8().GetString())) +
        "\n");
    // For an update state outside Idle..Succeeded, every visibility set below stays as it was;
    // this check also keeps the kRows[u] lookup inside the table.
    if (u < Engine::Idle || u > Engine::Succeeded)
        return;

    const bool known = f == Engine::FileFoundVersionKnown;
    // Read once for both branches because it queries the engine several times.
    const bool deviceVersionShown = IsDeviceFirmwareVersionShown();
    if (u == Engine::Idle) {
        const bool canStart = CanStartUpdate(d, f);
        bool deviceLabelShown = false;
        // Device text: never for an un-updatable device; for states up to none-selected only with
        // a known file; in normal mode only with a known file and an allowed update; for the
        // remaining states unless a known file's update is disallowed.
        if (d == Engine::DeviceCannotBeUpdated)
            deviceLabelShown = false;
        else if (d <= Engine::DevicesAvailableNoneSelected)
            deviceLabelShown = known;
        else if (d == Engine::DeviceNotInUpdateMode)
            deviceLabelShown = known && IsUpdateAllowed();
        else
            deviceLabelShown = !known || IsUpdateAllowed();
        // The file text shows only for a file without a known version, and only while the device
        // is absent or in normal mode.
        SetVisibility(
            mFileLabel,
            (d <= Engine::DevicesAvailableNoneSelected || d == Engine::DeviceNotInUpdateMode) && !known);
        SetVisibility(mDeviceLabel, deviceLabelShown);
        // The file version hides when no driver is installed, even for a known file.
        SetVisibility(mFileVersionLabel, known && d != Engine::NoDriverInstalled);
        SetVisibility(mDeviceVersionLabel, deviceVersionShown);
        SetVisibility(mProgressBar, d == Engine::UpdateInProgress);
        SetVisibility(mUpdateButton, canStart);
        SetVisibility(mProcessLabel,
                      canStart || d == Engine::TransitioningToUpdateMode || d == Engine::UpdateInProgress);
        SetVisibility(mCannotUpdateLabel, IsCannotUpdateErrorShown(d, f));
        // Engine::Idle is passed directly; it equals u in this branch.
        SetVisibility(mReinitializeButton, IsReinitializeButtonShown(d, Engine::Idle, f));
        SetVisibility(mScanButton,
                      known && (d == Engine::NoDeviceFound || d == Engine::DevicesAvailableNoneSelected) &&
                          !mNoScanButton);
        SetVisibility(mDeviceReadyButton, d == Engine::TransitioningToUpdateMode);
        SetVisibility(mRescanAfterUpdateButton, false);
        // The transitioning control replaces the device and cannot-update labels, overriding what
        // was set for them above.
        if (mTransitioningControl && d == Engine::TransitioningToUpdateMode) {
            // A progress-bar transitioning control needs idle processing, which is started only
            // when the idle count is zero.
            if (dynamic_cast<LProgressBar*>(mTransitioningControl.Get()) && GetIdleCount() == 0)
                (void)StartIdleProcessing();
            SetVisibility(mDeviceLabel, false);
            SetVisibility(mCannotUpdateLabel, false);
            SetVisibility(mTransitioningControl, true);
        } else {
            SetVisibility(mTransitioningControl, false);
        }
        SetVisibility(mDeviceNotFoundControl,
                      d == Engine::NoDeviceFound && (f == Engine::FileFoundVersionUnknown || known));
        // Exit is hidden only while the device is transitioning to update mode; abort stays
        // visible throughout Idle.
        SetVisibility(mExitButton, d != Engine::TransitioningToUpdateMode);
        SetVisibility(mAbortButton, true);
        SetVisibility(mWebLinkButton, d == Engine::NoDriverInstalled);
        return;
    }

    // For each non-Idle update state, which of these seven controls show.
    struct Row {
        bool fileLabel, processLabel, progressBar, exitButton, retryButton, cannotUpdate, abortButton;
    };
    // Row 0 is never read, because Idle returned above.
    static constexpr Row kRows[] = {
        {},
        {false, true, true, false, false, false, true},   // 1 in progress
        {true, false, false, true, true, true, false},    // 2 failed
        {false, true, false, true, true, false, false},   // 3 aborted
        {false, true, false, true, false, false, false},  // 4 succeeded (retry by rule)
    };
    const Row& row = kRows[u];
    SetVisibility(mDeviceLabel, false);
    SetVisibility(mFileLabel, row.fileLabel);
    SetVisibility(mProcessLabel, row.processLabel);
    SetVisibility(mUpdateButton, false);
    SetVisibility(mFileVersionLabel, true);
    SetVisibility(mDeviceVersionLabel, deviceVersionShown);
    SetVisibility(mProgressBar, row.progressBar);
    SetVisibility(mExitButton, row.exitButton);
    // For Succeeded the reinitialize button follows IsReinitializeButtonShown instead of the row's
    // false.
    SetVisibility(mReinitializeButton, u == Engine::Succeeded
                                           ? IsReinitializeButtonShown(d, Engine::Succeeded, f)
                                           : row.retryButton);
    SetVisibility(mCannotUpdateLabel, row.cannotUpdate);
    SetVisibility(mScanButton, false);
    SetVisibility(mDeviceReadyButton, false);
    // The rescan button appears only after a success while the device has not come back to normal
    // mode.
    SetVisibility(mRescanAfterUpdateButton, u == Engine::Succeeded && d != Engine::DeviceNotInUpdateMode);
    if (mTransitioningControl) {
        // Idle processing for a progress-bar transitioning control stops here unless
        // mFollowPending is set.
        if (dynamic_cast<LProgressBar*>(mTransitioningControl.Get()) && GetIdleCount() > 0 && !mFollowPending)
            (void)StopIdleProcessing();
        SetVisibility(mTransitioningControl, false);
    }
    SetVisibility(mDeviceNotFoundControl, false);
    SetVisibility(mAbortButton, row.abortButton);
}

// --- engine notifications -----------------------------------------------------------------------------

NHRESULT LMainControl::OnDeviceStateChangeNotification(const NotificationDistributorRCPtr&,
                                                       const ConstNotificationRCPtr& notification)
{
    const auto* data = AttachedAs<LDeviceStateChangeNotificationData>(notification);
    // Every handler in this file returns 1 on every path, including the early exits.
    if (!data)
        return 1;
    const int32_t state = data->GetNewState();
    // The device text is updated before the engine check, so it changes even when no engine is
    // present.
    UpdateDeviceInformationLabel(state);
    const RCPtr<Engine> engine = GetUpdateEngine();
    if (!engine)
        return 1;
    const int32_t updateState = engine->GetUpdateState(false);
    const int32_t fileState = engine->GetFirmwareFileState();
    if (const RCPtr<LRootWindow> root = GetRootWindowPtr())
        (void)root->SetCursor(GetApplicationCursor(SkinCursorKey(SkinCursor::Arrow)));
    // With the scan button suppressed, a "no device found" state starts the next scan at once.
    if (state == Engine::NoDeviceFound && mNoScanButton)
        ScanForDeviceInBackground();
    if (state == Engine::DevicesAvailableNoneSelected) {
        // Several devices: the first one found is the one updated, and the user is told so.
        (void)LFrameworkApp::GetInstance()->SetStatusText(WString(kMultipleDevicesText), false);
        (void)engine->SelectDevice(0);
    }
    // The device state comes from the notification, not from the engine, while update and file
    // states are read fresh.
    UpdateControls(updateState, state, fileState);
    return 1;
}

NHRESULT LMainControl::OnFirmwareFileStateChangeNotification(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr& notification)
{
    if (const auto* data = AttachedAs<LFirmwareFileStateChangeNotificationData>(notification)) {
        UpdateFirmwareFileInformationLabel(data->GetNewState());
        // The file version label is refreshed only once a version is known.
        if (data->GetNewState() == Engine::FileFoundVersionKnown)
            UpdateFileFirmwareVersionLabel();
    }
    // The full refresh runs even for a notification without file-state data.
    UpdateControlsWithCurrentStates();
    return 1;
}

NHRESULT LMainControl::OnFoundDeviceListChangeNotification(const NotificationDistributorRCPtr&,
                                                           const ConstNotificationRCPtr&)
{
    // Changes to the found-device list are ignored; device state notifications drive the screen.
    return 1;
}

NHRESULT LMainControl::OnFirmwareUpdateProgressNotification(const NotificationDistributorRCPtr&,
                                                            const ConstNotificationRCPtr& notification)
{
    const auto* data = AttachedAs<LFirmwareUpdateProgressNotificationData>(notification);
    if (!data)
        return 1;
    (void)mProgressBar->SetValue(data->GetFraction());
    // The remaining-time text is set from the notification only when the engine does not time the
    // update itself.
    if (!data->GetAutomaticTiming())
        mProgressBar->UpdateTimeRemainingText(static_cast<int32_t>(data->GetRemainingTime()));
    mProgressBar->SetTimingActive(data->GetAutomaticTiming());
    // The notification's text is also shown as the application status text, when an application
    // instance exists.
    if (LFrameworkApp* app = LFrameworkApp::GetInstance())
        (void)app->SetStatusText(data->GetText(), false);
    return 1;
}

NHRESULT LMainControl::OnFirmwareUpdateCompletedNotification(const NotificationDistributorRCPtr&,
                                                             const ConstNotificationRCPtr& notification)
{
    const auto* data = AttachedAs<LFirmwareUpdateCompletedNotificationData>(notification);
    const RCPtr<Engine> engine = GetUpdateEngine();
    if (!data || !engine)
        return 1;
    // Without a device restart the refresh runs while mUpdateStarted is still set, and the flag is
    // cleared afterwards with no further refresh.
    if (!RestartsAfterUpdate(engine->GetDeviceResetMode())) {
        UpdateControlsWithCurrentStates();
        mUpdateStarted = false;
        return 1;
    }
    // A failed update clears the flag before refreshing, so the reinitialize logic no longer
    // treats the update as pending.
    if (!data->GetSuccess()) {
        mUpdateStarted = false;
        UpdateControlsWithCurrentStates();
        return 1;
    }
    // The wait cursor shows for the whole rest of this handler, the blocking loop included.
    LWaitCursor wait(kResetWaitText);
    // Refresh and redraw while mUpdateStarted is still set, so the after-update text is painted
    // before the loop blocks.
    UpdateControlsWithCurrentStates();
    RedrawMainWindow();
    const EngineTiming timing = GetTiming();
    const ScreenClock clock = GetClock();
    // A step begins only before the deadline; its poll may end after it.
    const ScreenClock::TimePoint deadline = clock.now() + timing.screenResetReturn;
    // Each pass sleeps, then polls; the loop ends on a failing refresh, on the device reaching
    // normal mode, or at the deadline; for example a 10 s screenResetReturn with a 500 ms interval
    // allows about 20 polls.
    while (clock.now() < deadline) {
        clock.sleep(timing.engineRefreshInterval);
        if (engine->RefreshCurrentDevice() < 0 || engine->GetDeviceState() == Engine::DeviceNotInUpdateMode)
            break;
    }
    // The flag is cleared before the last refresh, so the final text and buttons are chosen as for
    // a finished update.
    mUpdateStarted = false;
    UpdateControlsWithCurrentStates();
    return 1;
}

}  // namespace ZQ
