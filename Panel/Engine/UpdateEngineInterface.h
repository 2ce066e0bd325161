// LUpdateEngineInterface: the update engine's interface, its records and states, and its state-keeping operations.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/FirmwareVersion.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/System/Event.h"
#include "ZQFramework/System/RetriggerableThreader.h"
#include "ZQFramework/System/ThreadWorker.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/Holder.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

// The one engine of the process stands between the device and the rest of the program. Failures
// come back as result codes, never as exceptions; why a device cannot be updated is kept as the
// error code of its found-device record. Every state change is posted to the "application"
// notification center, so the screen learns of it on its own thread.
class LUpdateEngineInterface : protected virtual ZQ::LThreadWorker, public virtual ZQ::LRefCountedObject {
public:
    enum DeviceState : int32_t {
        NoDeviceDefined = 0,
        NoDriverInstalled = 1,
        NoDeviceFound = 2,
        ScanningForDevice = 3,
        DevicesAvailableNoneSelected = 4,
        DeviceCannotBeUpdated = 5,
        DeviceNotInUpdateMode = 6,
        TransitioningToUpdateMode = 7,
        DeviceInUpdateMode = 8,
        UpdateInProgress = 9,
    };

    enum ErrorCode : int32_t {
        NoReason = 0,
        DriverTooOld = 1,
        SystemFailure = 2,
        FileAccessFailure = 3,
        DeviceAccessFailure = 4,
    };

    enum FirmwareFileState : int32_t {
        NoFileDefined = 0,
        FileInvalid = 1,
        FileFoundVersionUnknown = 2,
        FileFoundVersionKnown = 3,
    };

    enum UpdateState : int32_t {
        Idle = 0,
        Running = 1,
        Failed = 2,
        Aborted = 3,
        Succeeded = 4,
    };

    enum ThreadWorkerTask : int32_t {
        EnterUpdateModeTask = 0,
        FirmwareUpdateTask = 1,
    };

    using ThreadWorkerTaskHolder = ZQ::LHolder<ThreadWorkerTask>;

    // One supported device: the port names it uses while it runs its firmware (normal mode) and
    // while it runs its bootloader (update mode). The reserved fields are carried, never read.
    struct DeviceDefinition {
        std::array<uint32_t, 4> reserved{};
        ZQ::WString normalModeInputName;
        ZQ::WString updateModeInputName;
        ZQ::WString normalModeOutputName;
        ZQ::WString updateModeOutputName;
        ZQ::WString reservedText;
    };

    // The answer of the slot that the screen reads as its device reset mode: the device restarts
    // both into update mode and after an update.
    static constexpr int32_t kUpdateFlowKind = 4;

    // Makes the MIDI engine (defined beside LUpdateEngine); out holds it (null only when allocation
    // fails). The program passes the default timing; tests pass a scaled copy.
    static ZQ::RCPtr<LUpdateEngineInterface>& Create(ZQ::RCPtr<LUpdateEngineInterface>& out,
                                                     const EngineTiming& timing = EngineTiming());

    // --- slots 0 to 41 -------------------------------------------------------------------------

    virtual ZQRESULT Initialize(const ZQ::WString& commandLine);
    virtual DeviceState GetDeviceState() const;
    virtual ZQRESULT Uninitialize(int32_t unused);
    // E_FAIL in states 3, 7 and 9; else copies the definitions, clears the selection and enters 2.
    virtual ZQRESULT SetDeviceDefinitions(const ZQ::IArray<DeviceDefinition>& definitions);
    // E_FAIL in states 3, 7 and 9; else scans and selects: none found 2, one found 6/8/5, several 4.
    virtual ZQRESULT FindDevices();
    virtual ZQRESULT ScanForDevices() = 0;
    virtual ZQRESULT GetFoundDevices(ZQ::IArray<DeviceDefinition>& definitions) = 0;
    virtual uint32_t GetNumberOfFoundDevices() const = 0;
    // E_FAIL, out untouched, for an index not below the count.
    virtual ZQRESULT GetDeviceFirmwareVersion(int32_t index, FirmwareVersion& version) const = 0;
    // E_FAIL below state 4 and in 7 and 9; E_INVALIDARG (state 4) for an index past the found devices.
    virtual ZQRESULT SelectDevice(int32_t index);
    virtual int32_t GetCurrentDeviceIndex() const;
    // Outside state 5 writes 0 and answers E_FAIL.
    virtual ZQRESULT GetCurrentDeviceErrorCode(int32_t& code) const;
    // "N/A" and E_FAIL unless a device above state 4 has a readable version.
    virtual ZQRESULT GetCurrentDeviceFirmwareVersionText(ZQ::WString& text) const;
    virtual ZQRESULT RefreshCurrentDevice() = 0;
    virtual int32_t GetUpdateFlowKind() const;
    virtual ZQRESULT EnterUpdateMode() = 0;
    virtual ZQRESULT StartEnterUpdateMode();
    virtual bool IsUpdateNeeded() const;
    virtual int32_t GetReservedValue() const;
    // E_FAIL unless the file state is at least 2 and the device state 8; else state 9, update
    // state 1 and the update task handed to the worker (E_FAIL when the worker refuses it).
    virtual ZQRESULT StartFirmwareUpdate();
    // While the update state is 1: E_FAIL when the task does not end within the time-out.
    virtual ZQRESULT WaitForUpdateCompletion(uint32_t timeoutMs);
    virtual ZQRESULT AbortUpdate() = 0;
    // With acknowledge, a finished state (2, 3, 4) is answered once and then becomes 0.
    virtual UpdateState GetUpdateState(bool acknowledge);
    virtual FirmwareFileState GetFirmwareFileState() const;
    virtual ZQRESULT SetFirmwareFile(const ZQ::WString& path, const FirmwareVersion& version);
    // The image's version is fixed: an existing file gets 1.5.0.2 without being read.
    virtual ZQRESULT SetFirmwareFilePath(const ZQ::WString& path);
    virtual void SetFirmwareFileVersion(const FirmwareVersion& version);
    virtual ZQRESULT GetFirmwareFilePath(ZQ::WString& path) const;
    virtual ZQRESULT GetFirmwareFileVersionText(ZQ::WString& text) const;
    virtual ZQRESULT GetFirmwareFileVersion(FirmwareVersion& version) const;
    // Reads "_V<major>_<minor><patch>" out of the image file's name, e.g. Image_V1_50 -> 1.5.0.
    virtual bool GetVersionFromFileName();
    virtual void SetDeviceState(DeviceState state, bool silent);
    virtual bool IsAsynchronous() const;
    // The automatic timing flag comes before the remaining time here; the data stores them the other way.
    virtual void NotifyFirmwareUpdateProgress(int32_t reservedValue, double fraction, bool automaticTiming,
                                              uint32_t remainingTime, bool reservedFlag,
                                              const ZQ::WString& text);
    virtual void NotifyDeviceStateChange(DeviceState newState, DeviceState oldState);
    virtual void NotifyFirmwareFileStateChange(FirmwareFileState newState, FirmwareFileState oldState);
    virtual void NotifyFoundDeviceListChange();
    virtual void NotifyFirmwareUpdateCompleted(bool success);
    virtual void SetFirmwareFileState(FirmwareFileState state);
    virtual bool IsDeviceInUpdateMode(int32_t index) const = 0;
    // While the driver check has failed: 1 and S_OK for any index.
    virtual ZQRESULT GetDeviceErrorCode(int32_t index, int32_t& code) const = 0;
    virtual ZQRESULT PerformFirmwareUpdate() = 0;

    // The name the main screen knows the flow kind by.
    int32_t GetDeviceResetMode() const { return GetUpdateFlowKind(); }

    // For inspection.
    bool IsAbortRequested() const { return mAbortFlag.load(); }
    // Busy from the update's start until its task ends, which is before its completion is posted:
    // a completion handler may refresh the device at once.
    bool IsWorkerBusy() const { return mTaskRunning.load(); }
    const EngineTiming& GetTiming() const { return mTiming; }

protected:
    explicit LUpdateEngineInterface(const EngineTiming& timing);
    // Stops a busy worker and waits for it (see StopWorker).
    ~LUpdateEngineInterface() override;

    // Asks a busy worker to stop for good (every wait of its task ends early) and waits for it
    // without a time limit, so no member is released under a running task. An idle one is left alone.
    void StopWorker();

    // Runs one task on the worker: task 0 is the enter-update-mode request, task 1 the update
    // followed by its completion notification.
    uint32_t DoWork(ZQ::RCPtr<ZQ::LRefCountedObject>& parameters) override;

    void SetUpdateState(UpdateState state) { mUpdateState.store(state); }
    void SetAbortFlag(bool set) { mAbortFlag.store(set); }
    void SetCurrentDeviceIndex(int32_t index) { mCurrentDeviceIndex.store(index); }
    const ZQ::Array<DeviceDefinition>& GetDeviceDefinitions() const { return mDeviceDefinitions; }

private:
    // Posts one notification to the default center; the post's result is not examined.
    static void Post(const char16_t* name, const ZQ::ConstRCPtr<ZQ::LRefCountedObject>& data);

    const EngineTiming mTiming;
    ZQ::RetriggerableThreader mWorker;
    ZQ::RCPtr<ZQ::LEvent> mCompletionEventRCPtr;
    // The states are read on the screen's thread while the worker's task changes them.
    std::atomic<DeviceState> mDeviceState{NoDeviceDefined};
    ZQ::Array<DeviceDefinition> mDeviceDefinitions;
    // Always -1 or a valid index into the found devices.
    std::atomic<int32_t> mCurrentDeviceIndex{-1};
    std::atomic<UpdateState> mUpdateState{Idle};
    std::atomic<bool> mAbortFlag{false};
    std::atomic<bool> mTaskRunning{false};
    bool mAsynchronous = false;
    std::atomic<FirmwareFileState> mFirmwareFileState{NoFileDefined};
    // The update task reads the path and version on the worker thread.
    mutable std::mutex mFirmwareFileLock;
    ZQ::WString mFirmwareFilePath;
    FirmwareVersion mFirmwareFileVersion;
};

using UpdateEngineInterfaceRCPtr = ZQ::RCPtr<LUpdateEngineInterface>;
