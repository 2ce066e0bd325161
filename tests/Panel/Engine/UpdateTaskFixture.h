// Shared setup of the update task tests: a real engine, the simulated device, images and a notification log.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Panel/Engine/BootloaderMessages.h"
#include "Panel/Engine/UpdateEngine.h"
#include "tests/Panel/Engine/PerformerFixture.h"
#include "tests/Panel/Engine/UpdateEngineFixture.h"
#include "tools/ImageWriter/FirmwareImageWriter.h"

namespace UpdateTaskTest {

using EngineTest::Definition;
using EngineTest::DriverHive;
using EngineTest::kPortName;
using EngineTest::LEngineNotificationRecorder;
using EngineTest::SeenNotification;
using EngineTest::W;
using State = LUpdateEngineInterface::DeviceState;

// The device as the update task meets it: firmware 1.4.9.9, quick replies and restarts.
inline OrbelSimulatorOptions DeviceOptions(SimulatorMode mode = SimulatorMode::kFirmware)
{
    OrbelSimulatorOptions options = EngineTest::DeviceOptions(mode);
    options.wordA = PerformerTest::kWordA;
    options.wordB = PerformerTest::kWordB;
    options.regionCount = 2;
    options.replyDelay = std::chrono::milliseconds(2);
    options.restartDelay = std::chrono::milliseconds(20);
    options.endRestartDelay = std::chrono::milliseconds(20);
    return options;
}

inline std::vector<unsigned char> ValidImage()
{
    return WriteFirmwareImage(PerformerTest::TwoRegionImage());
}

// Counts the notifications of one name, and the completions with a given success.
inline size_t CountNamed(const std::vector<SeenNotification>& seen, const std::string& name)
{
    return static_cast<size_t>(
        std::count_if(seen.begin(), seen.end(), [&](const SeenNotification& s) { return s.name == name; }));
}

inline size_t CountCompletions(const std::vector<SeenNotification>& seen, bool success)
{
    return static_cast<size_t>(std::count_if(seen.begin(), seen.end(), [&](const SeenNotification& s) {
        return s.name == "NID_FIRMWARE_UPDATE_COMPLETED" && s.success == success;
    }));
}

// Each test: its own hive with a passing driver, hub and device layer with limits cut to 6 %
// (the device query's tries shorter still, since the hub answers within milliseconds), the
// default ("application") center pumped by a test thread, and a new engine.
class UpdateTaskTestBase : public EngineTest::EngineEnvironmentTest {
protected:
    static constexpr double kScale = 0.06;

    static EngineTiming TestTiming()
    {
        EngineTiming timing = EngineTiming().Scaled(kScale);
        timing.engineQueryReply = std::chrono::milliseconds(60);
        timing.engineUpdateModeProbe = std::chrono::milliseconds(60);
        return timing;
    }

    void SetUp() override
    {
        StartEnvironment(TestTiming(), Platform::Timing().Scaled(kScale));
        (void)LUpdateEngine::Create(mEngine, mTiming);
        ASSERT_TRUE(mEngine);
    }

    void TearDown() override
    {
        mEngine = nullptr;
        StopEnvironment();
    }

    OrbelSimulator& AddDevice(const OrbelSimulatorOptions& options = DeviceOptions())
    {
        return EngineEnvironmentTest::AddDevice(options);
    }
    OrbelSimulator& Device() { return *mSimulators.front(); }

    // An image file inside the test's own folder.
    ZQ::WString WriteImageFile(const std::vector<unsigned char>& bytes,
                               const std::string& name = "UpdateImage.vbin")
    {
        const std::filesystem::path path = mRegistry->Path() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return W(path.string().c_str());
    }

    // Initialize, the one definition, the image path, then FindDevices; the state it ends in.
    State StartAndFind(const ZQ::WString& imagePath)
    {
        EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
        ZQ::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        (void)definitions.AddItem(Definition());
        EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), S_OK);
        (void)mEngine->SetFirmwareFilePath(imagePath);
        EXPECT_EQ(mEngine->FindDevices(), S_OK);
        // Let the start-up's notifications arrive, so a test that clears the log sees only its own.
        std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
        return mEngine->GetDeviceState();
    }

    // As the main screen does after the restart request: refreshes every interval until the
    // device answers in update mode or the limit runs out.
    bool RefreshUntilUpdateMode()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
        while (std::chrono::steady_clock::now() < end) {
            (void)mEngine->RefreshCurrentDevice();
            if (mEngine->GetDeviceState() == LUpdateEngineInterface::DeviceInUpdateMode)
                return true;
            std::this_thread::sleep_for(mTiming.engineRefreshInterval);
        }
        return false;
    }

    // Starts the update and waits for its end; the update state it ended with (acknowledged).
    LUpdateEngineInterface::UpdateState RunUpdate()
    {
        // A task that has just failed ends its update before its worker is idle (its completion
        // wait returns once the state is no longer "running"): a start refused meanwhile is tried again.
        EXPECT_TRUE(ZQTest::WaitUntil([&] { return mEngine->StartFirmwareUpdate() == S_OK; }));
        EXPECT_EQ(mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS), S_OK);
        return mEngine->GetUpdateState(true);
    }

    // The device's record error code, read through the current-device slot (state 5 only).
    int32_t CurrentErrorCode() const
    {
        int32_t code = -1;
        (void)mEngine->GetDeviceErrorCode(mEngine->GetCurrentDeviceIndex(), code);
        return code;
    }

    // The completions with this success seen so far.
    size_t Completions(bool success) const { return CountCompletions(mRecorder->Seen(), success); }

    // Waits for the one completion of an update and returns every notification seen by then.
    std::vector<SeenNotification> UntilCompleted()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ZQTest::WAIT_LIMIT_MS);
        while (std::chrono::steady_clock::now() < end &&
               CountNamed(mRecorder->Seen(), "NID_FIRMWARE_UPDATE_COMPLETED") == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
        return mRecorder->Seen();
    }

    ZQ::RCPtr<LUpdateEngine> mEngine;
};

}  // namespace UpdateTaskTest
