// OrbelSimulator: the simulated ORBEL on the virtual hub, playing its firmware and its bootloader.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/Midi/VirtualHub.h"
#include "tools/OrbelSimulator/SimulatorFault.h"
#include "tools/OrbelSimulator/SimulatorOptions.h"
#include "tools/OrbelSimulator/SimulatorTranscript.h"

// The device adds its ports to the hub, reads what the host sends them and answers on its own
// thread, so delays and late replies are real. All public calls are thread-safe.
class OrbelSimulator {
public:
    OrbelSimulator(std::shared_ptr<Platform::Midi::VirtualHub> hub, OrbelSimulatorOptions options = {});
    // Stops the device's thread and takes its ports away.
    ~OrbelSimulator();

    OrbelSimulator(const OrbelSimulator&) = delete;
    OrbelSimulator& operator=(const OrbelSimulator&) = delete;

    const OrbelSimulatorOptions& GetOptions() const;
    SimulatorMode GetMode() const;
    bool WaitForMode(SimulatorMode mode, std::chrono::milliseconds limit) const;

    // Faults fire in the order added; several may fire on one message.
    void AddFault(const SimulatorFault& fault);
    void ClearFaults();

    // Ports vanish now; they come back in returnMode after delay, or never without one.
    void Vanish(std::optional<SimulatorMode> returnMode = std::nullopt,
                std::chrono::milliseconds delay = std::chrono::milliseconds{0});
    // Ports appear in mode now (nothing when they are there in that mode already).
    void Appear(SimulatorMode mode);
    // Makes every open of the device's ports fail as if another program held them.
    void SetPortsOccupied(bool occupied);
    // Sends the noise a busy MIDI line carries: short messages and foreign SysEx.
    void SendNoise();
    // Sends any bytes to the host as they stand.
    void SendRaw(const std::vector<uint8_t>& bytes);

    const SimulatorTranscript& GetTranscript() const;
    SimulatorTranscript& GetTranscript();

    // What the bootloader wrote: the byte at every address written, and a run of bytes read back
    // (unwritten addresses read as 0xFF, as erased flash).
    std::map<uint32_t, uint8_t> GetFlash() const;
    std::vector<uint8_t> ReadFlash(uint32_t address, uint32_t length) const;
    // The version the firmware reports now.
    std::array<uint8_t, 4> GetVersion() const;
    // The region headers received (C5 arguments, header bytes 36-59) by region index, and whether
    // each region's last verify matched the header's verify value.
    std::map<uint32_t, std::vector<uint8_t>> GetRegionHeaders() const;
    std::map<uint32_t, bool> GetVerifiedRegions() const;
    // The count a C3 told the device, when one came.
    std::optional<uint8_t> GetToldRegionCount() const;

    // The device's ports as the hub knows them now (absent while gone).
    std::optional<Platform::Midi::DeviceId> GetInputDevice() const;
    std::optional<Platform::Midi::DeviceId> GetOutputDevice() const;

private:
    class Impl;
    std::shared_ptr<Impl> mImpl;
};
