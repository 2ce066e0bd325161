// SimulatorBridgeRelay: mirrors the ports of a local virtual hub on a host's cross-process bridge.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Platform/Midi/BridgeClient.h"
#include "Platform/Midi/VirtualHub.h"
#include "Platform/Timing.h"

// The simulated device lives on a hub of this process; the relay is that hub's host. Every port
// the device has is added to the host's hub over the bridge, bytes the device sends go to the
// host and messages the host sends go to the device. A host that goes away loses the ports; the
// device keeps its state for the next host.
class SimulatorBridgeRelay final : private Platform::Midi::MidiBackendListener {
public:
    SimulatorBridgeRelay(std::shared_ptr<Platform::Midi::VirtualHub> hub, const Platform::Timing& timing);
    ~SimulatorBridgeRelay() override;

    SimulatorBridgeRelay(const SimulatorBridgeRelay&) = delete;
    SimulatorBridgeRelay& operator=(const SimulatorBridgeRelay&) = delete;

    // Connects to the host serving path (retrying up to the bridge limit); false when no host answered.
    bool Connect(const std::string& path);
    bool IsConnected() const;
    // True once the connected host went away (then the relay is disconnected).
    bool WaitDisconnected(std::chrono::milliseconds limit);
    // Brings the host's ports in line with the device's ports now.
    void Reconcile();
    void Disconnect();

private:
    void OnInput(Platform::Midi::DeviceId device, const uint8_t* bytes, size_t count) override;
    void OnOutputDone(uint64_t token) override;
    void OnDeviceRemoved(Platform::Midi::Direction direction, Platform::Midi::DeviceId device) override;
    void OnHostMessage(uint32_t port, const std::vector<uint8_t>& message);

    const std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    const Platform::Timing mTiming;
    mutable std::mutex mLock;
    std::unique_ptr<Platform::Midi::BridgeClient> mClient;
    // Local device -> bridge port, and back for the host's messages.
    std::map<Platform::Midi::DeviceId, uint32_t> mPorts;
    std::map<uint32_t, Platform::Midi::DeviceId> mDevices;
    std::atomic<uint64_t> mNextToken{1};
};
