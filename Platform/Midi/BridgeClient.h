// The device side of the cross-process MIDI bridge: adds ports to a host's hub and carries bytes.
#pragma once

#include "Platform/Midi/MidiTypes.h"
#include "Platform/Timing.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform::Midi {

// Used by the simulated device program. Directions are the host's: an Input port is one the host
// reads (the device sends on it), an Output port one the host writes.
class BridgeClient {
public:
    using Handler = std::function<void(uint32_t port, const std::vector<uint8_t>& message)>;

    explicit BridgeClient(const Timing& timing);
    ~BridgeClient();

    BridgeClient(const BridgeClient&) = delete;
    BridgeClient& operator=(const BridgeClient&) = delete;

    // Connects (retrying while the host is not serving yet, up to the bridge limit) and greets.
    MidiResult Connect(const std::string& path);
    // The port number, or nullopt when the host refused it or did not answer in time.
    std::optional<uint32_t> AddPort(Direction direction, const std::string& name, bool exclusive = true);
    MidiResult RemovePort(uint32_t port);
    // Bytes the device sends on one of its Input ports.
    MidiResult Send(uint32_t port, const uint8_t* bytes, size_t count);

    // Messages the host sends arrive at the handler (on the client's reader thread) or, without
    // one, wait for NextMessage.
    void SetHandler(Handler handler);
    bool NextMessage(uint32_t& port, std::vector<uint8_t>& message, std::chrono::milliseconds limit);
    // True once the host closed the connection.
    bool WaitDisconnected(std::chrono::milliseconds limit);

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
