// Shared setup of the update processor tests: a hive with the driver entry, a virtual hub, simulated devices.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Panel/Engine/DriverCheck.h"
#include "Panel/Engine/EngineTiming.h"
#include "Panel/Engine/UpdateProcessor.h"
#include "Platform/Midi/MidiSystem.h"
#include "Platform/Midi/VirtualHub.h"
#include "Platform/Timing.h"
#include "TempRegistryFolder.h"
#include "ZQFramework/Notification/NotificationCenterManager.h"
#include "tools/OrbelSimulator/OrbelSimulator.h"

namespace ProcessorTest {

inline std::string Narrow(const ZQ::WString& text)
{
    return ZQ::NString(text.GetString()).GetString();
}

inline ZQ::WString W(const std::string& text)
{
    return ZQ::WString(text.c_str());
}

// The hive text of an installed driver of the given version.
inline std::string DriverHive(const std::string& displayVersion)
{
    const std::string productCode = "{0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9}";
    return "Windows Registry Editor Version 5.00\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Velmora\\Audio\\Drivers\\" +
           Narrow(GetDriverProductCodeKeyName()) + "]\n\"ProductCode\"=\"" + productCode +
           "\"\n\n"
           "[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
           productCode + "]\n\"DisplayVersion\"=\"" + displayVersion + "\"\n";
}

// Each test: its own hive folder (driver installed), its own hub and device layer with the limits
// cut to a fortieth, the exit code back at 0, and a processor whose program folder is the hive folder.
class UpdateProcessorTest : public ::testing::Test {
protected:
    static constexpr double kScale = 0.025;

    void SetUp() override
    {
        ZQ::gExitCode = 0;
        mRegistry = std::make_unique<ZQTest::TempRegistryFolder>();
        mRegistry->WriteMachine(DriverHive("6.1.0"));
        mTiming = EngineTiming().Scaled(kScale);
        mMidiTiming = Platform::Timing().Scaled(kScale);
        mHub = std::make_shared<Platform::Midi::VirtualHub>(mMidiTiming);
        mSystem = std::make_shared<Platform::Midi::MidiSystem>(mHub, mMidiTiming);
        Platform::Midi::MidiSystem::Install(mSystem);
        mProcessor = UpdateProcessorRCPtr(new LUpdateProcessor(W(Folder().string()), mTiming));
    }

    void TearDown() override
    {
        mProcessor = nullptr;
        mDevices.clear();
        (void)ZQ::LNotificationCenterManager::GetDefaultNotificationCenter()->Clear();
        Platform::Midi::MidiSystem::Install(nullptr);
        mSystem.reset();
        mHub.reset();
        mRegistry.reset();
        ZQ::gExitCode = 0;
    }

    std::filesystem::path Folder() const { return mRegistry->Path(); }

    // A file that exists in the program folder; its path.
    std::string MakeImage(const std::string& name = "UpdateImage.vbin")
    {
        const std::filesystem::path path = Folder() / name;
        std::ofstream(path, std::ios::binary) << "image";
        return path.string();
    }

    OrbelSimulator& AddDevice(SimulatorMode mode, std::array<uint8_t, 4> version = {1, 4, 9, 9})
    {
        OrbelSimulatorOptions options;
        options.startMode = mode;
        options.version = version;
        options.replyDelay = std::chrono::milliseconds(1);
        mDevices.push_back(std::make_unique<OrbelSimulator>(mHub, options));
        return *mDevices.back();
    }

    std::string EnginePath() const
    {
        ZQ::WString path;
        (void)mProcessor->GetEngine()->GetFirmwareFilePath(path);
        return Narrow(path);
    }

    std::unique_ptr<ZQTest::TempRegistryFolder> mRegistry;
    EngineTiming mTiming;
    Platform::Timing mMidiTiming;
    std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    std::shared_ptr<Platform::Midi::MidiSystem> mSystem;
    std::vector<std::unique_ptr<OrbelSimulator>> mDevices;
    UpdateProcessorRCPtr mProcessor;
};

}  // namespace ProcessorTest
