// ZQ::LMainControl: the updater's one screen, binding the skin's controls to the update engine.
#pragma once

#include <cstdint>

#include "Panel/App/ScreenClock.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/UpdateEngineInterface.h"
#include "Panel/Engine/UpdateProcessor.h"
#include "ZQFramework/Application/FileDialog.h"
#include "ZQFramework/Controls/Button.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Label.h"
#include "ZQFramework/Controls/ProgressBar.h"

namespace ZQ {

// The root control of the main window. It owns no update logic: it reads and drives the engine of
// the application's update processor and shows the engine's states (UpdateControls). Everything runs
// on the user-interface thread; the waits for the device block it in engineRefreshInterval steps
// while the window keeps painting.
class LMainControl : public LControl {
    ZQ_CONTROL_CLASS(LMainControl, LControl)

public:
    using Engine = LUpdateEngineInterface;

    LMainControl(const ControlRCPtr& parent, const WString& name);

    // --- control operations --------------------------------------------------------------------------
    void ProcessRootWindowAquired() override;
    ZQRESULT UpdateMenuItemState(const ConstRCPtr<LMenuDescriptor>& menu, int32_t index,
                                 const WString& command, MenuItemInfo& info) override;
    void ProcessIdle() override;
    ZQRESULT Initialize() override;

    // --- the screen's own operations -----------------------------------------------------------------
    // False while the engine's device state is 9 (an update runs).
    bool CanClose() const;
    RCPtr<Engine> GetUpdateEngine() const;
    void StartUpdateProcess();
    ZQRESULT WaitForDeviceToEnterUpdateMode();
    ZQRESULT RefreshCurrentDevice();
    NHRESULT SelectFirmwareFile(const NotificationDistributorRCPtr& distributor,
                                const ConstNotificationRCPtr& notification);
    void RequestExit();
    // A screen without a scan button searches nothing by itself here.
    void ScanForDeviceInBackground() {}

    // --- presentation of the engine's states ---------------------------------------------------------
    void UpdateControls(const int32_t& updateState, const int32_t& deviceState, const int32_t& fileState);
    void UpdateDeviceInformationLabel(int32_t deviceState);
    void UpdateFirmwareFileInformationLabel(int32_t fileState);
    void UpdateProcessInformationLabel(int32_t updateState, int32_t deviceState);
    void UpdateCannotUpdateErrorLabel(bool updateAllowed);
    void UpdateDeviceFirmwareVersionLabel();
    void UpdateFileFirmwareVersionLabel();
    bool IsUpdateAllowed() const;
    bool CanStartUpdate(int32_t deviceState, int32_t fileState) const;
    bool IsCannotUpdateErrorShown(int32_t deviceState, int32_t fileState) const;
    bool IsReinitializeButtonShown(int32_t deviceState, int32_t updateState, int32_t fileState) const;
    bool IsDeviceFirmwareVersionShown() const;

    // For the tests and the debug log.
    bool IsUpdateStarted() const { return mUpdateStarted; }
    const WString& GetProcessLabelStringId() const { return mProcessLabelId; }
    int32_t GetCachedDeviceState() const { return mDeviceState; }

    static constexpr const char16_t* kMultipleDevicesText =
        u"Multiple devices found. Handling multiple devices is not implemented. Only the first connected "
        u"device will be updated.";
    static constexpr const char16_t* kResetWaitText = u"Waiting for Device Reset To Complete...";

protected:
    ~LMainControl() override;

private:
    // Engine notifications.
    NHRESULT OnDeviceStateChangeNotification(const NotificationDistributorRCPtr& distributor,
                                             const ConstNotificationRCPtr& notification);
    NHRESULT OnFirmwareFileStateChangeNotification(const NotificationDistributorRCPtr& distributor,
                                                   const ConstNotificationRCPtr& notification);
    NHRESULT OnFoundDeviceListChangeNotification(const NotificationDistributorRCPtr& distributor,
                                                 const ConstNotificationRCPtr& notification);
    NHRESULT OnFirmwareUpdateProgressNotification(const NotificationDistributorRCPtr& distributor,
                                                  const ConstNotificationRCPtr& notification);
    NHRESULT OnFirmwareUpdateCompletedNotification(const NotificationDistributorRCPtr& distributor,
                                                   const ConstNotificationRCPtr& notification);
    // Button and menu commands.
    NHRESULT OnExitClicked(const NotificationDistributorRCPtr& distributor,
                           const ConstNotificationRCPtr& notification);
    NHRESULT OnUpdateFirmwareClicked(const NotificationDistributorRCPtr& distributor,
                                     const ConstNotificationRCPtr& notification);
    NHRESULT OnReinitializeClicked(const NotificationDistributorRCPtr& distributor,
                                   const ConstNotificationRCPtr& notification);
    NHRESULT OnScanForDeviceClicked(const NotificationDistributorRCPtr& distributor,
                                    const ConstNotificationRCPtr& notification);
    NHRESULT OnManualDeviceReadyForUpdateClicked(const NotificationDistributorRCPtr& distributor,
                                                 const ConstNotificationRCPtr& notification);
    NHRESULT OnManualDeviceHasUpdatedRescanClicked(const NotificationDistributorRCPtr& distributor,
                                                   const ConstNotificationRCPtr& notification);
    NHRESULT OnAbortClicked(const NotificationDistributorRCPtr& distributor,
                            const ConstNotificationRCPtr& notification);
    NHRESULT OnWebLinkClicked(const NotificationDistributorRCPtr& distributor,
                              const ConstNotificationRCPtr& notification);
    NHRESULT OnAllowDowngrade(const NotificationDistributorRCPtr& distributor,
                              const ConstNotificationRCPtr& notification);

    // A required button or label: raises "LMainControl couldn't find <name>" when absent.
    template <class T>
    RCPtr<T> BindRequired(const char16_t* name);
    // A button bound with its click command (optional ones may come back null).
    RCPtr<LButton> BindButton(const char16_t* name, ClassHandlerMethod command, bool required);
    void UpdateControlsWithCurrentStates();
    void SetVisibility(const RCPtr<LControl>& control, bool visible);
    // Sets the label's text to its own string of the id (empty when the table lacks it).
    void SetLabelText(const RCPtr<LLabel>& label, const char16_t* id);
    void RedrawMainWindow();
    RCPtr<LRootWindow> FindRootWindow() const;
    // The state-7 follow: the wait of StartUpdateProcess, then the transfer, at the first idle.
    void FollowTransitionToUpdateMode();
    // Starts the transfer when the device is in update mode, then shows the states.
    void StartTransferInUpdateMode(Engine& engine);
    ScreenClock GetClock() const;
    EngineTiming GetTiming() const;

    RCPtr<LButton> mUpdateButton;
    RCPtr<LButton> mScanButton;
    RCPtr<LButton> mExitButton;
    RCPtr<LButton> mReinitializeButton;
    RCPtr<LButton> mDeviceReadyButton;
    RCPtr<LButton> mRescanAfterUpdateButton;
    RCPtr<LButton> mSelectFileButton;
    RCPtr<LButton> mAbortButton;
    RCPtr<LButton> mWebLinkButton;
    RCPtr<LLabel> mDeviceLabel;
    RCPtr<LLabel> mFileLabel;
    RCPtr<LLabel> mProcessLabel;
    RCPtr<LLabel> mFileVersionLabel;
    RCPtr<LLabel> mDeviceVersionLabel;
    RCPtr<LLabel> mCannotUpdateLabel;
    RCPtr<LControl> mTransitioningControl;
    RCPtr<LControl> mDeviceNotFoundControl;
    RCPtr<LProgressBar> mProgressBar;
    RCPtr<LUpdateProcessor> mUpdateProcessor;
    RCPtr<LFileDialog> mFileDialog;
    int32_t mDeviceState = 0;
    bool mNoScanButton = false;
    bool mUpdateStarted = false;
    WString mTransitioningText;
    // The string id the process label shows (for the debug log); empty before the first.
    WString mProcessLabelId;
    // Set when the screen finds the device moving into update mode; the first idle follows it.
    bool mFollowPending = false;
};

}  // namespace ZQ
