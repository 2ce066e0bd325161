// ZQ::DebugDatagramSender over BSD sockets: resolve with getaddrinfo, announce once, then plain datagrams.
#include "ZQFramework/System/DebugDatagramSender.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace ZQ {

namespace {

// The first IPv4 address of a name in dotted form, or empty.
std::string ResolveIPv4(const char* name)
{
    // Only IPv4 datagram entries are requested. The loop stops at the first IPv4 entry even when
    // inet_ntop fails, which leaves the text empty.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    // A failed lookup and an empty list both give the empty string, which the caller treats as a
    // cue to try the next choice.
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0 || !found)
        return std::string();
    std::string text;
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family != AF_INET || !entry->ai_addr)
            continue;
        char dotted[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
        if (::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted))
            text = dotted;
        break;
    }
    ::freeaddrinfo(found);
    return text;
}

}  // namespace

DebugDatagramSender::~DebugDatagramSender()
{
    if (mSocket >= 0)
        ::close(mSocket);
}

bool DebugDatagramSender::IsSetUp() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mSocket >= 0;
}

std::string DebugDatagramSender::GetDestinationText() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mDestinationText;
}

bool DebugDatagramSender::SetUpLocked(const char* host, int32_t port)
{
    std::string destination;
    if (host)
        destination = ResolveIPv4(host);
    if (destination.empty()) {
        // The size passed to gethostname is one less than the buffer, so the zeroed last byte
        // keeps a truncated name terminated.
        char name[64] = {};
        if (::gethostname(name, sizeof name - 1) == 0)
            destination = ResolveIPv4(name);
    }
    if (destination.empty())
        destination = "127.0.0.1";

    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is cast to 16 bits, so 70000 wraps to 4464; htons then puts it in network byte
    // order.
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::inet_pton(AF_INET, destination.c_str(), &address.sin_addr) != 1)
        return false;
    const int handle = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (handle < 0)
        return false;
    // State is stored only after both the address parse and the socket succeed. A failed set-up
    // therefore leaves mSocket at -1, and the next Send retries.
    mSocket = handle;
    mDestination = address;
    mDestinationText = destination;
    return true;
}

void DebugDatagramSender::SendLocked(const char* text) const
{
    const size_t length = text ? std::strlen(text) : 0;
    if (length == 0 || mSocket < 0)
        return;
    // A lost datagram is no reason to disturb the program; the next text is sent all the same.
    (void)::sendto(mSocket, text, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&mDestination),
                   sizeof mDestination);
}

void DebugDatagramSender::Send(const char* host, int32_t port, const char* text)
{
    std::lock_guard<std::mutex> guard(mLock);
    // The announcement goes out once, right after the first successful set-up and before the
    // caller's text. It is sent under the lock, so other Send calls cannot interleave with it.
    if (mSocket < 0 && SetUpLocked(host, port)) {
        SendLocked(kAnnouncement);
        SendLocked(mDestinationText.c_str());
        SendLocked(kAnnouncementEnd);
    }
    SendLocked(text);
}

DebugDatagramSender& GetDebugDatagramSender()
{
    // The sender is allocated and never deleted, so its destructor never runs and the socket stays
    // open for writers during exit.
    static DebugDatagramSender* const sender = new DebugDatagramSender;
    return *sender;
}

void SendDebugDatagram(const char* host, int32_t port, const char* text)
{
    GetDebugDatagramSender().Send(host, port, text);
}

}  // namespace ZQ
