// One frame of the cross-process MIDI bridge, with the protocol it carries.
#include "Platform/Midi/BridgeFrame.h"

#include <sys/socket.h>
#include <cerrno>

namespace Platform::Midi {

namespace {

// recv may return fewer bytes than asked, so it loops. A return of 0 means the peer closed, which
// is a failure even part-way through a frame, and EINTR is retried.
bool ReadExactly(int fd, uint8_t* out, size_t count)
{
    while (count > 0) {
        const ssize_t n = ::recv(fd, out, count, 0);
        if (n == 0) {
            return false;
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        out += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

BridgeFrame& BridgeFrame::PutU8(uint8_t value)
{
    mPayload.push_back(value);
    return *this;
}

BridgeFrame& BridgeFrame::PutU32(uint32_t value)
{
    // Little-endian, lowest byte first: 0x01020304 is pushed as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) {
        mPayload.push_back(static_cast<uint8_t>(value >> shift));
    }
    return *this;
}

BridgeFrame& BridgeFrame::PutBytes(const uint8_t* bytes, size_t count)
{
    mPayload.insert(mPayload.end(), bytes, bytes + count);
    return *this;
}

BridgeFrame& BridgeFrame::PutText(std::string_view text)
{
    return PutBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

bool BridgeFrame::Write(int fd) const
{
    // The length counts the type byte plus the payload, so an empty payload gives 1. An oversized
    // frame is refused before any byte is sent, so the peer never gets a partial frame.
    const size_t length = mPayload.size() + 1;
    if (length > kMaxLength) {
        return false;
    }
    std::vector<uint8_t> wire;
    wire.reserve(length + 4);
    for (int shift = 0; shift < 32; shift += 8) {
        wire.push_back(static_cast<uint8_t>(length >> shift));
    }
    wire.push_back(mType);
    wire.insert(wire.end(), mPayload.begin(), mPayload.end());
    const uint8_t* p = wire.data();
    size_t left = wire.size();
    while (left > 0) {
        // Send may accept only part of the buffer, hence the loop. MSG_NOSIGNAL turns a vanished
        // peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(fd, p, left, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool BridgeFrame::Read(int fd, BridgeFrame& out)
{
    uint8_t head[4];
    if (!ReadExactly(fd, head, sizeof head)) {
        return false;
    }
    uint32_t length = 0;
    // A length of 0 is refused because the type byte is required. The upper bound caps the resize
    // below at 1 MiB.
    if (!Bytes::ByteReader(head).U32(length) || length < 1 || length > kMaxLength) {
        return false;
    }
    if (!ReadExactly(fd, &out.mType, 1)) {
        return false;
    }
    // On a short read, out keeps a partly filled payload and the result is false.
    out.mPayload.resize(length - 1);
    return ReadExactly(fd, out.mPayload.data(), out.mPayload.size());
}

}  // namespace Platform::Midi
