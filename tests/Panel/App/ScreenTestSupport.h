// The main screen's test kit: a scripted update engine, a hand clock, and the updater's own skin in a headless window.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Panel/App/Application.h"
#include "Panel/App/MainControl.h"
#include "Panel/Engine/UpdateEngineInterface.h"
#include "Platform/Window/HeadlessWindowSystem.h"
#include "PngWriter.h"
#include "ZQFramework/ControlBase/Window/ControlFactory.h"

namespace ZQTest {

// An engine whose states a test sets, answering every query from them and recording each call that
// drives it ("FindDevices", "SelectDevice 0", "RefreshCurrentDevice", "SetFirmwareFilePath <path>" ...).
class FakeUpdateEngine : public LUpdateEngineInterface {
public:
    explicit FakeUpdateEngine(const EngineTiming& timing) : LUpdateEngineInterface(timing) {}

    int32_t deviceState = NoDeviceFound;
    int32_t updateState = Idle;
    int32_t fileState = FileFoundVersionKnown;
    int32_t errorCode = 0;
    bool updateNeeded = true;
    int32_t resetMode = kUpdateFlowKind;
    std::string deviceVersion = "1.4.9.9";
    std::string fileVersion = "1.5.0.2";
    // What a refresh does (the device's next state, a blocking poll ...); its result.
    std::function<ZQRESULT()> onRefresh;
    // What the enter-update-mode request leaves: the device restarting.
    int32_t stateAfterEnterUpdateMode = TransitioningToUpdateMode;
    std::vector<std::string> calls;

    size_t Count(const std::string& call) const;

    ZQRESULT Initialize(const ZQ::WString&) override { return S_OK; }
    DeviceState GetDeviceState() const override { return static_cast<DeviceState>(deviceState); }
    ZQRESULT SetDeviceDefinitions(const ZQ::IArray<DeviceDefinition>&) override;
    ZQRESULT FindDevices() override;
    ZQRESULT ScanForDevices() override { return S_OK; }
    ZQRESULT GetFoundDevices(ZQ::IArray<DeviceDefinition>&) override { return S_OK; }
    uint32_t GetNumberOfFoundDevices() const override { return 1; }
    ZQRESULT GetDeviceFirmwareVersion(int32_t, FirmwareVersion&) const override { return E_FAIL; }
    ZQRESULT SelectDevice(int32_t index) override;
    ZQRESULT GetCurrentDeviceErrorCode(int32_t& code) const override;
    ZQRESULT GetCurrentDeviceFirmwareVersionText(ZQ::WString& text) const override;
    ZQRESULT RefreshCurrentDevice() override;
    int32_t GetUpdateFlowKind() const override { return resetMode; }
    ZQRESULT EnterUpdateMode() override { return S_OK; }
    ZQRESULT StartEnterUpdateMode() override;
    bool IsUpdateNeeded() const override { return updateNeeded; }
    ZQRESULT StartFirmwareUpdate() override;
    ZQRESULT AbortUpdate() override;
    UpdateState GetUpdateState(bool) override { return static_cast<UpdateState>(updateState); }
    FirmwareFileState GetFirmwareFileState() const override
    {
        return static_cast<FirmwareFileState>(fileState);
    }
    ZQRESULT SetFirmwareFilePath(const ZQ::WString& path) override;
    ZQRESULT GetFirmwareFileVersionText(ZQ::WString& text) const override;
    void SetDeviceState(DeviceState state, bool silent) override;
    bool IsDeviceInUpdateMode(int32_t) const override { return deviceState == DeviceInUpdateMode; }
    ZQRESULT GetDeviceErrorCode(int32_t, int32_t& code) const override;
    ZQRESULT PerformFirmwareUpdate() override { return S_OK; }

protected:
    ~FakeUpdateEngine() override = default;
};

// The steady clock by hand: a sleep moves it on and runs the test's step.
struct HandClock {
    std::chrono::steady_clock::time_point now{};
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> onSleep;

    ScreenClock Make();
};

// The updater's application over a headless window system, the scripted engine and the hand clock,
// with its main window made from the program's own descriptor. The chooser and message boxes are the
// test's to install.
class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Start-up with the command line, the main window and its screen (the engine's states as set
    // before). False when anything failed (reported).
    bool Open(const std::string& commandLine = "FirmwareUpdater");
    // Runs the window's idle passes: notifications are delivered and the screen's idle work runs.
    void Idle(int passes = 3);
    // Posts an engine notification, as the engine's threads do.
    void PostDeviceState(int32_t state);
    void PostCompletion(bool success);

    ZQ::LMainControl& Screen() const { return *mScreen; }
    ZQ::RCPtr<ZQ::LControl> Child(const char16_t* name) const;
    bool Shown(const char16_t* name) const;
    std::string TextOf(const char16_t* name) const;
    // The label's own text for the id, as the skin words it.
    std::string SkinText(const char16_t* label, const char16_t* id) const;
    // The whole window as the headless surface holds it, after an immediate redraw.
    PixelImage Render();

    Platform::HeadlessWindowSystem mSystem;
    HandClock mClock;
    ZQ::RCPtr<FakeUpdateEngine> mEngine;
    ZQ::RCPtr<ZQ::LControlFactory> mFactory;
    std::unique_ptr<LApplication> mApplication;
    ZQ::LMainControl* mScreen = nullptr;
    EngineTiming mTiming;
};

std::string Narrow(const ZQ::WString& text);

}  // namespace ZQTest
