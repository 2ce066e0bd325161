// ZQ::DebugDatagramSender: the UDP sender of the debug log (IPv4, one socket made on first use).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <mutex>
#include <string>

namespace ZQ {

class DebugDatagramSender {
public:
    // Announced ahead of the first text, as three datagrams around the destination address.
    static constexpr const char* kAnnouncement = "*** APPLICATION Launched on ";
    static constexpr const char* kAnnouncementEnd = "***\n";

    DebugDatagramSender() = default;
    DebugDatagramSender(const DebugDatagramSender&) = delete;
    DebugDatagramSender& operator=(const DebugDatagramSender&) = delete;
    ~DebugDatagramSender();

    // Sends the text (when not empty) as one datagram. The first call, and every call after a
    // failed set-up, resolves the destination (the host, else this machine's name, else
    // 127.0.0.1), makes the socket and sends the announcement. Network failures are silent:
    // the debug log must never disturb the program.
    void Send(const char* host, int32_t port, const char* text);

    bool IsSetUp() const;
    // The dotted address chosen at set-up; empty before.
    std::string GetDestinationText() const;

private:
    bool SetUpLocked(const char* host, int32_t port);
    void SendLocked(const char* text) const;

    mutable std::mutex mLock;
    int mSocket = -1;
    sockaddr_in mDestination{};
    std::string mDestinationText;
};

// The process-wide sender (never destroyed: the socket ends with the process).
void SendDebugDatagram(const char* host, int32_t port, const char* text);
DebugDatagramSender& GetDebugDatagramSender();

}  // namespace ZQ
