// OrbelSimulatorOptions: how the simulated device identifies itself, names its ports and times its restarts.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

// What the device runs, or that it is not connected at all.
enum class SimulatorMode {
    kFirmware,
    kBootloader,
    kAbsent,
};

const char* SimulatorModeName(SimulatorMode mode);

struct OrbelSimulatorOptions {
    // The two identification words of its 'q' answer, echoed in its bootloader replies.
    uint32_t wordA = 0x0000A5B1u;
    uint32_t wordB = 0x00C0FFEEu;
    // Versions most significant first: what the firmware reports, and what it reports after an
    // update that ended with every region verified.
    std::array<uint8_t, 4> version{1, 4, 9, 9};
    std::array<uint8_t, 4> updatedVersion{1, 5, 0, 2};
    SimulatorMode startMode = SimulatorMode::kFirmware;

    // Port names while the firmware runs (normal mode) and while the bootloader runs (update mode).
    std::string normalInputName = "Vonek ORBEL Control";
    std::string normalOutputName = "Vonek ORBEL Control";
    std::string updateInputName = "Vonek ORBEL Control";
    std::string updateOutputName = "Vonek ORBEL Control";
    // One handle at a time per port, as the real driver allows.
    bool exclusivePorts = true;

    // The region count the bootloader answers C2 with.
    uint8_t regionCount = 2;

    // How long the ports stay away after 'r' and after a C1 that completes an update.
    std::chrono::milliseconds restartDelay{100};
    std::chrono::milliseconds endRestartDelay{100};

    // How long the device takes to report a message from the host done. With a delay, replies
    // reach the host before its send returns: an "instant" device.
    std::chrono::milliseconds sendDoneDelay{0};
    // How long every reply takes (faults add to it). A delay makes replies reach the host only
    // after its send has returned.
    std::chrono::milliseconds replyDelay{0};
};
