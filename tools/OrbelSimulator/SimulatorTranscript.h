// SimulatorTranscript: every message the simulated device received and sent, and every port change, with times.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "tools/OrbelSimulator/SimulatorOptions.h"

struct TranscriptEntry {
    enum class Kind {
        kReceived,   // from the host
        kSent,       // to the host
        kPortsGone,  // the ports vanished
        kPortsBack,  // the ports (re)appeared in mode
        kNote,       // something the device decided (an ignored message, an update judged incomplete)
    };

    Kind kind = Kind::kNote;
    std::chrono::steady_clock::time_point time;
    std::vector<uint8_t> message;
    // Message type byte ('p', 'q', 'r', 's'), 0 for anything else.
    uint8_t type = 0;
    // The decoded body of an 's' message, and its code (body byte 8); -1 without one.
    std::vector<uint8_t> body;
    int32_t code = -1;
    SimulatorMode mode = SimulatorMode::kAbsent;
    std::string note;

    // The u32 argument at body offset 9 + k (0 when the body is too short).
    uint32_t Argument(uint32_t k) const;
};

// Thread-safe: the simulator appends on its own thread while tests read and wait.
class SimulatorTranscript {
public:
    void Add(TranscriptEntry entry);
    std::vector<TranscriptEntry> Entries() const;
    void Clear();

    // The codes of the 's' messages received (commands) or sent (replies), in order.
    std::vector<uint8_t> ReceivedCodes() const;
    std::vector<uint8_t> SentCodes() const;
    // The received 's' entries with this command code.
    std::vector<TranscriptEntry> Received(uint8_t code) const;
    size_t Count(TranscriptEntry::Kind kind, int32_t code = -1) const;

    // Waits until the predicate over the entries holds; false when the limit ran out.
    bool WaitUntil(const std::function<bool(const std::vector<TranscriptEntry>&)>& predicate,
                   std::chrono::milliseconds limit) const;

private:
    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    std::vector<TranscriptEntry> mEntries;
};
