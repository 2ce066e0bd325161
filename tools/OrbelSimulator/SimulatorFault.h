// SimulatorFault: one fault the simulated device injects, chosen by message, occurrence, region and packet.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "tools/OrbelSimulator/SimulatorOptions.h"

enum class FaultAction {
    kDropReply,       // the reply is not sent
    kDelayReply,      // the reply goes out after delay
    kDuplicateReply,  // the reply goes out twice
    kCorruptReply,    // one data bit of the reply's last packed byte is flipped
    kWrongCrc,        // a value reply carries value + 1 (C6 and C8)
    kWrongCode,       // the reply carries code value instead of its own
    kWrongIndex,      // a 0x83 reply names region value
    kWrongCount,      // a 0x84 reply carries count value
    kDropData,        // the packet's data is silently not written (C6 and C7; a C6 still answers)
    kVanish,          // the ports vanish instead of answering; they return after delay in returnMode
    kOldVersion,      // a completing C1 brings the firmware back with the old version
    kNoise,           // short messages and foreign SysEx go out before the reply
};

const char* FaultActionName(FaultAction action);

struct SimulatorFault {
    FaultAction action = FaultAction::kDropReply;
    // The message the fault is tied to: a command code (0xC0 to 0xC8), or 'p' (0x70) or 'r' (0x72).
    uint8_t message = 0;
    // Which matching message fires it, counting from 1; 0 fires on every match.
    uint32_t occurrence = 1;
    // Only while this region is selected (C4); any region when absent.
    std::optional<uint32_t> region;
    // Only for this data packet of the region, counting C7 and C6 from 1 since the region's C5.
    std::optional<uint32_t> packet;
    // kDelayReply: how late; kVanish: how long the ports stay away.
    std::chrono::milliseconds delay{0};
    // kVanish: the mode the device comes back in; absent: it never comes back.
    std::optional<SimulatorMode> returnMode;
    // kWrongCode, kWrongIndex, kWrongCount: the value sent instead.
    uint32_t value = 0;
};
