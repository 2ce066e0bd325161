// Shared setup of the update engine tests: hive files, a virtual hub, simulated devices and a notification log.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Panel/Engine/DeviceStateChangeNotificationData.h"
#include "Panel/Engine/DriverCheck.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/FirmwareFileStateChangeNotificationData.h"
#include "Panel/Engine/FirmwareUpdateCompletedNotificationData.h"
#include "Panel/Engine/FirmwareUpdateProgressNotificationData.h"
#include "Panel/Engine/UpdateEngine.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"
#include "Platform/Timing.h"
#include "TempRegistryFolder.h"
#include "WaitUntil.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "ZQFramework/Notification/NotificationClient.h"
#include "tools/OrbelSimulator/OrbelSimulator.h"

namespace EngineTest {

inline constexpr const char* kPortName = "Vonek ORBEL Control";
inline constexpr const char* kProductCode = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";

// What a receiver of the engine's notifications read out of one of them.
struct SeenNotification {
    std::string name;
    bool hasData = false;
    int32_t newState = -1;
    int32_t oldState = -1;
    bool success = false;
    int32_t reservedValue = -1;
    double fraction = -1.0;
    uint32_t remainingTime = 0;
    bool automaticTiming = false;
    bool reservedFlag = true;
    std::u16string text;
    std::thread::id thread;
};

// Registered with the default center for the engine's five names; reads each data object on receipt.
class LEngineNotificationRecorder : public ZQ::LNotificationClient {
public:
    static constexpr const char16_t* kNames[] = {
        u"NID_DEVICE_STATE_CHANGE", u"NID_FIRMWARE_FILE_STATE_CHANGE", u"NID_FOUND_DEVICE_LIST_CHANGE",
        u"NID_FIRMWARE_UPDATE_PROGRESS", u"NID_FIRMWARE_UPDATE_COMPLETED"};

    ZQ::NHRESULT ReceiveNotification(const ZQ::NotificationDistributorRCPtr&,
                                     const ZQ::ConstNotificationRCPtr& notification) override
    {
        SeenNotification seen;
        seen.name = ZQ::NString(notification->GetNotificationName().GetString()).GetString();
        seen.thread = std::this_thread::get_id();
        const ZQ::LRefCountedObject* data = notification->GetAttachedObject().Get();
        seen.hasData = data != nullptr;
        if (const auto* state = dynamic_cast<const ZQ::LDeviceStateChangeNotificationData*>(data)) {
            seen.newState = state->GetNewState();
            seen.oldState = state->GetOldState();
        } else if (const auto* file = dynamic_cast<const ZQ::LFirmwareFileStateChangeNotificationData*>(
                       data)) {
            seen.newState = file->GetNewState();
            seen.oldState = file->GetOldState();
        } else if (const auto* done = dynamic_cast<const ZQ::LFirmwareUpdateCompletedNotificationData*>(
                       data)) {
            seen.success = done->GetSuccess();
        } else if (const auto* progress = dynamic_cast<const ZQ::LFirmwareUpdateProgressNotificationData*>(
                       data)) {
            seen.reservedValue = progress->GetReservedValue();
            seen.fraction = progress->GetFraction();
            seen.remainingTime = progress->GetRemainingTime();
            seen.automaticTiming = progress->GetAutomaticTiming();
            seen.reservedFlag = progress->GetReservedFlag();
            seen.text.assign(progress->GetText().GetString(), progress->GetText().GetLength());
        }
        {
            std::lock_guard<std::mutex> guard(mLock);
            mSeen.push_back(std::move(seen));
        }
        mChanged.notify_all();
        return ZQ::NH_HANDLED;
    }

    std::vector<SeenNotification> Seen() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        return mSeen;
    }
    // The device state changes seen, as {new, old} pairs.
    std::vector<std::pair<int32_t, int32_t>> DeviceStateChanges() const
    {
        std::vector<std::pair<int32_t, int32_t>> changes;
        for (const auto& seen : Seen())
            if (seen.name == "NID_DEVICE_STATE_CHANGE")
                changes.emplace_back(seen.newState, seen.oldState);
        return changes;
    }
    bool WaitForCount(size_t count, uint32_t limitMs = ZQTest::WAIT_LIMIT_MS) const
    {
        std::unique_lock<std::mutex> lock(mLock);
        return mChanged.wait_for(lock, std::chrono::milliseconds(limitMs),
                                 [&] { return mSeen.size() >= count; });
    }
    void Clear()
    {
        std::lock_guard<std::mutex> guard(mLock);
        mSeen.clear();
    }

private:
    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    std::vector<SeenNotification> mSeen;
};

// Gives the tests the engine's protected steps.
class LTestEngine : public LUpdateEngine {
public:
    explicit LTestEngine(const EngineTiming& timing) : LUpdateEngine(timing) {}

    using LUpdateEngine::GetReplySignal;
    using LUpdateEngineInterface::SetUpdateState;

    // A stand-in for the update task: waits until released, then answers the given result.
    ZQRESULT PerformFirmwareUpdate() override
    {
        mTaskStarted.Set();
        (void)mReleaseTask.WaitIgnoringStop(ZQTest::WAIT_LIMIT_MS);
        return mTaskResult;
    }

    // As a completion handler would: refreshes the device the moment the completion is posted.
    void NotifyFirmwareUpdateCompleted(bool success) override
    {
        if (mRefreshOnCompletion)
            mRefreshAtCompletion.store(RefreshCurrentDevice());
        LUpdateEngine::NotifyFirmwareUpdateCompleted(success);
    }

    ZQ::Event mTaskStarted{false};
    ZQ::Event mReleaseTask{false};
    ZQRESULT mTaskResult = S_OK;
    bool mRefreshOnCompletion = false;
    std::atomic<ZQRESULT> mRefreshAtCompletion{S_FALSE};
};

using TestEngineRCPtr = ZQ::RCPtr<LTestEngine>;

// The hive text of an installed driver: driver key with product code, uninstall entry with version.
inline std::string DriverHive(const std::string& displayVersion)
{
    const std::string keyName = ZQ::NString(GetDriverProductCodeKeyName().GetString()).GetString();
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\" +
           keyName + "]\n\"ProductCode\"=\"" + kProductCode +
           "\"\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
           kProductCode + "]\n\"DisplayVersion\"=\"" + displayVersion + "\"\n";
}

inline ZQ::WString W(const char* text)
{
    return ZQ::WString(text);
}

inline std::string Narrow(const ZQ::WString& text)
{
    return ZQ::NString(text.GetString()).GetString();
}

inline LUpdateEngineInterface::DeviceDefinition Definition(const std::string& name = kPortName)
{
    LUpdateEngineInterface::DeviceDefinition definition;
    definition.normalModeInputName = W(name.c_str());
    definition.updateModeInputName = W(name.c_str());
    definition.normalModeOutputName = W(name.c_str());
    definition.updateModeOutputName = W(name.c_str());
    return definition;
}

inline OrbelSimulatorOptions DeviceOptions(SimulatorMode mode, const std::string& name = kPortName)
{
    OrbelSimulatorOptions options;
    options.startMode = mode;
    options.normalInputName = options.normalOutputName = name;
    options.updateInputName = options.updateOutputName = name;
    // Answers reach the host after its send returned, as with a real device.
    options.replyDelay = std::chrono::milliseconds(1);
    return options;
}

// A fault that drops the answer to the n-th query message.
inline SimulatorFault DropQueryAnswer(uint32_t occurrence)
{
    SimulatorFault fault;
    fault.action = FaultAction::kDropReply;
    fault.message = 0x70;
    fault.occurrence = occurrence;
    return fault;
}

// Each test: its own hive folder with a passing driver, its own hub and device layer with the
// limits cut to a fortieth, the default center pumped by a test thread, and a new engine.
// The world an engine test runs in: its own hive with a passing driver, hub and device layer
// with the given limits, and the default ("application") center pumped by a test thread into
// a recorder. Each suite adds its own engine.
class EngineEnvironmentTest : public ::testing::Test {
protected:
    void StartEnvironment(const EngineTiming& timing, const Platform::Timing& midiTiming)
    {
        mRegistry = std::make_unique<ZQTest::TempRegistryFolder>();
        mRegistry->WriteMachine(DriverHive("6.1.0"));
        mTiming = timing;
        mMidiTiming = midiTiming;
        mHub = std::make_shared<Platform::Midi::VirtualHub>(mMidiTiming);
        mSystem = std::make_shared<Platform::Midi::MidiSystem>(mHub, mMidiTiming);
        Platform::Midi::MidiSystem::Install(mSystem);
        mCenter = ZQ::LNotificationCenterManager::GetDefaultNotificationCenter();
        (void)mCenter->Clear();
        mRecorder = ZQ::RCPtr<LEngineNotificationRecorder>(new LEngineNotificationRecorder());
        for (const char16_t* name : LEngineNotificationRecorder::kNames)
            ASSERT_NE(mRecorder->RegisterForNotification(mCenter, name, 0), 0u);
        mPumping.store(true);
        mPump = std::thread([this] {
            while (mPumping.load()) {
                (void)mCenter->ProcessNotifications(false);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }

    // After the suite has released its engine.
    void StopEnvironment()
    {
        mSimulators.clear();
        mPumping.store(false);
        if (mPump.joinable())
            mPump.join();
        if (mCenter)
            (void)mCenter->Clear();
        if (mRecorder)
            (void)mRecorder->UnregisterForAllNotifications();
        mRecorder = nullptr;
        mCenter = nullptr;
        Platform::Midi::MidiSystem::Install(nullptr);
        mSystem.reset();
        mHub.reset();
        mRegistry.reset();
    }

    OrbelSimulator& AddDevice(const OrbelSimulatorOptions& options)
    {
        mSimulators.push_back(std::make_unique<OrbelSimulator>(mHub, options));
        return *mSimulators.back();
    }

    // Waits until every notification posted so far has been delivered to the recorder.
    std::vector<SeenNotification> Delivered(size_t expected)
    {
        EXPECT_TRUE(mRecorder->WaitForCount(expected));
        // A few passes more, so that an unexpected extra one would show.
        std::this_thread::sleep_for(std::chrono::milliseconds(ZQTest::SHORT_WAIT_MS));
        return mRecorder->Seen();
    }

    std::unique_ptr<ZQTest::TempRegistryFolder> mRegistry;
    EngineTiming mTiming;
    Platform::Timing mMidiTiming;
    std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    ZQ::NotificationCenterRCPtr mCenter;
    ZQ::RCPtr<LEngineNotificationRecorder> mRecorder;
    std::atomic<bool> mPumping{false};
    std::thread mPump;
    std::vector<std::unique_ptr<OrbelSimulator>> mSimulators;
};

class UpdateEngineTest : public EngineEnvironmentTest {
protected:
    static constexpr double kScale = 0.025;

    void SetUp() override
    {
        StartEnvironment(EngineTiming().Scaled(kScale), Platform::Timing().Scaled(kScale));
        mEngine = TestEngineRCPtr(new LTestEngine(mTiming));
    }

    void TearDown() override
    {
        if (mEngine) {
            mEngine->mReleaseTask.Set();
            (void)mEngine->WaitForUpdateCompletion(ZQTest::WAIT_LIMIT_MS);
        }
        mEngine = nullptr;
        for (const auto& file : mFiles) {
            std::error_code ignored;
            std::filesystem::remove(file, ignored);
        }
        StopEnvironment();
    }

    // Initialize, one definition per name, then FindDevices; the result of FindDevices.
    ZQRESULT StartAndFind(const std::vector<std::string>& names = {kPortName})
    {
        EXPECT_EQ(mEngine->Initialize(W("")), S_OK);
        ZQ::Array<LUpdateEngineInterface::DeviceDefinition> definitions;
        for (const auto& name : names)
            (void)definitions.AddItem(Definition(name));
        EXPECT_EQ(mEngine->SetDeviceDefinitions(definitions), S_OK);
        return mEngine->FindDevices();
    }

    // A file that exists for the test's life.
    ZQ::WString MakeFile(const std::string& name)
    {
        const std::filesystem::path path = mRegistry->Path() / name;
        std::ofstream(path, std::ios::binary) << "image";
        mFiles.push_back(path);
        return W(path.string().c_str());
    }

    std::vector<std::filesystem::path> mFiles;
    TestEngineRCPtr mEngine;
};

}  // namespace EngineTest
