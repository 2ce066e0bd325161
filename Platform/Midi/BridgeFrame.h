// One frame of the cross-process MIDI bridge, with the protocol it carries.
#pragma once

#include "Platform/Bytes/ByteReader.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Platform::Midi {

// The bridge lets a separate process (the simulated device) own ports of the host's virtual hub.
// The host serves a UNIX-domain stream socket; each device-side client speaks in frames:
//
//   frame = u32 length | u8 type | payload      length counts type and payload, 1 .. 1 MiB;
//                                               all integers little-endian
// client -> host
//   0x01 Hello        u32 version (1)                        first frame; answered by Welcome
//   0x02 AddPort      u32 port, u8 direction, u8 flags, name  direction 0: the host reads the port
//                                                             (an input), 1: the host writes it (an
//                                                             output); flags bit 0: exclusive open;
//                                                             name in UTF-8; answered by PortAdded
//   0x03 RemovePort   u32 port
//   0x04 DeviceBytes  u32 port, bytes                         raw MIDI from the device, any chunking
// host -> client
//   0x81 Welcome      u32 version
//   0x82 PortAdded    u32 port, u32 result                    0, or 11 for a bad or repeated port number
//   0x84 HostMessage  u32 port, bytes                         one message the host sent, boundaries kept
//
// Port numbers are chosen by the client and are its own. A client that disconnects loses every
// port it added, which is how a device vanishing across processes looks to the host. A malformed
// frame ends the connection. Writes use MSG_NOSIGNAL, so a vanished peer never raises SIGPIPE.
class BridgeFrame {
public:
    enum Type : uint8_t {
        Hello = 0x01,
        AddPort = 0x02,
        RemovePort = 0x03,
        DeviceBytes = 0x04,
        Welcome = 0x81,
        PortAdded = 0x82,
        HostMessage = 0x84,
    };

    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kMaxLength = 1u << 20;

    BridgeFrame() = default;
    explicit BridgeFrame(Type type) : mType(type) {}

    uint8_t GetType() const { return mType; }
    const std::vector<uint8_t>& Payload() const { return mPayload; }
    // The payload under the bounded reader that every outside byte goes through.
    Bytes::ByteReader PayloadReader() const { return Bytes::ByteReader(mPayload); }

    BridgeFrame& PutU8(uint8_t value);
    BridgeFrame& PutU32(uint32_t value);
    BridgeFrame& PutBytes(const uint8_t* bytes, size_t count);
    BridgeFrame& PutText(std::string_view text);

    // Whole-frame socket I/O; false when the peer is gone or the frame is malformed.
    bool Write(int fd) const;
    static bool Read(int fd, BridgeFrame& out);

private:
    uint8_t mType = 0;
    std::vector<uint8_t> mPayload;
};

}  // namespace Platform::Midi
