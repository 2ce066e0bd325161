// SimulatorJackRelay: mirrors the ports of a local virtual hub as ports of JACK clients.
#pragma once

#include <memory>
#include <string>

#include "Platform/Midi/VirtualHub.h"

// The simulated device lives on a hub of this process; the relay shows its ports on the JACK server
// that JACK_DEFAULT_SERVER names, one JACK client per port name, so a host that names a device by
// its client (one port per direction) sees the names the device definitions expect. Bytes the
// device sends leave on the client's output port, each message one JACK event; events arriving on
// its input port reach the device message by message. A port that leaves the hub takes its whole
// client with it at once; the ports still on the hub come back with the next Reconcile.
class SimulatorJackRelay final : private Platform::Midi::MidiBackendListener {
public:
    explicit SimulatorJackRelay(std::shared_ptr<Platform::Midi::VirtualHub> hub);
    ~SimulatorJackRelay() override;

    SimulatorJackRelay(const SimulatorJackRelay&) = delete;
    SimulatorJackRelay& operator=(const SimulatorJackRelay&) = delete;

    // Brings the JACK clients in line with the hub's ports now; false when the server did not answer
    // (said once on stderr until it answers again).
    bool Reconcile();
    // Whether a host has one of the ports connected.
    bool IsConnected() const;

private:
    void OnInput(Platform::Midi::DeviceId device, const uint8_t* bytes, size_t count) override;
    void OnOutputDone(uint64_t token) override;
    void OnDeviceRemoved(Platform::Midi::Direction direction, Platform::Midi::DeviceId device) override;

    class Impl;
    std::unique_ptr<Impl> mImpl;
};
