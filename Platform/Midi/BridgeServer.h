// The host side of the cross-process MIDI bridge: serves a socket and mirrors clients' ports in a hub.
#pragma once

#include "Platform/Midi/MidiTypes.h"
#include "Platform/Timing.h"

#include <memory>
#include <string>

namespace Platform::Midi {

class VirtualHub;

// Speaks the protocol described in BridgeFrame.h. Each client's ports become devices of the hub;
// they go away when the client disconnects or the server is destroyed.
class BridgeServer {
public:
    BridgeServer(VirtualHub& hub, const Timing& timing);
    ~BridgeServer();

    BridgeServer(const BridgeServer&) = delete;
    BridgeServer& operator=(const BridgeServer&) = delete;

    // Binds (replacing a stale socket file) and starts accepting; MidiError when the socket
    // cannot be set up (the reason is reported as a platform problem).
    MidiResult Listen(const std::string& path);

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
