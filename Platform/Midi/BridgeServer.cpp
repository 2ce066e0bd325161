// The host side of the cross-process MIDI bridge: serves a socket and mirrors clients' ports in a hub.
#include "Platform/Midi/BridgeServer.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/BridgeFrame.h"
#include "Platform/Midi/VirtualHub.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Platform::Midi {

namespace {

// One connected client: its socket, its ports, its reader thread and its writer thread. Frames to the
// client wait in a bounded queue that only the writer drains, so a client that stops reading stalls
// nobody else (least of all the hub's one delivery thread); once the queue is full the client is
// dropped and that is reported.
struct Connection {
    // The most frames that may wait unsent for one client before it is dropped.
    static constexpr size_t kMaxQueuedFrames = 1024;

    std::mutex writeMutex;  // guards fd, the queue and the flags
    std::condition_variable wake;
    std::deque<BridgeFrame> outgoing;
    bool stopping = false;
    bool overflowed = false;
    int fd = -1;
    std::map<uint32_t, DeviceId> ports;  // touched by the reader thread only
    std::thread reader;
    std::thread writer;

    // False once the client is gone or was dropped for falling behind.
    bool Send(BridgeFrame frame)
    {
        std::lock_guard lock(writeMutex);
        if (fd < 0 || stopping || overflowed)
            return false;
        // Once 1024 frames are waiting, overflowed is set. That makes the writer return and every
        // later Send fail.
        if (outgoing.size() >= kMaxQueuedFrames) {
            overflowed = true;
            Diagnostics::ReportProblemFormatted(
                "midi bridge: a client read none of its last %zu frames; dropping it", kMaxQueuedFrames);
            // Wakes the reader (which removes the client's ports) and a writer stuck in a write.
            ::shutdown(fd, SHUT_RDWR);
            wake.notify_all();
            return false;
        }
        outgoing.push_back(std::move(frame));
        wake.notify_all();
        return true;
    }

    void Write()
    {
        std::unique_lock lock(writeMutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || overflowed || !outgoing.empty(); });
            if (stopping || overflowed)
                return;
            // The frame is taken off the queue and the lock is released for the blocking write, so
            // Send from other threads (such as the hub's delivery thread) is not held up by a slow
            // socket. fd stays valid because Serve closes it only after joining the writer.
            const BridgeFrame frame = std::move(outgoing.front());
            outgoing.pop_front();
            const int target = fd;
            lock.unlock();
            const bool written = frame.Write(target);
            lock.lock();
            if (!written) {
                // The peer went: the reader sees the same and ends the connection.
                ::shutdown(fd, SHUT_RDWR);
                return;
            }
        }
    }

    // Called by the reader as it ends; the socket stays open until the writer is gone.
    void StopWriter()
    {
        {
            // stopping is set and the socket shut down under the lock, which releases a writer
            // blocked in send. The join then waits for it, and Serve closes the descriptor only
            // afterwards.
            std::lock_guard lock(writeMutex);
            stopping = true;
            ::shutdown(fd, SHUT_RDWR);
            wake.notify_all();
        }
        if (writer.joinable())
            writer.join();
    }
};

}  // namespace

class BridgeServer::Impl {
public:
    Impl(VirtualHub& hub, const Timing& timing) : mHub(hub), mTiming(timing) {}

    // A byte on the wake pipe makes the accepter's poll return. Joining it means no connection is
    // added after the swap below. Each reader is then woken by the shutdown, removes its hub
    // devices, stops its writer and closes its socket before its join returns.
    ~Impl()
    {
        if (mAccepter.joinable()) {
            const uint8_t byte = 1;
            (void)!::write(mWakeWrite, &byte, 1);
            mAccepter.join();
        }
        std::vector<std::shared_ptr<Connection>> connections;
        {
            std::lock_guard lock(mMutex);
            connections.swap(mConnections);
        }
        for (auto& c : connections) {
            {
                std::lock_guard lock(c->writeMutex);
                ::shutdown(c->fd, SHUT_RDWR);  // wakes the reader, which removes the ports
            }
            c->reader.join();
        }
        for (int fd : {mListenFd, mWakeRead, mWakeWrite}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        if (!mPath.empty()) {
            ::unlink(mPath.c_str());
        }
    }

    // This reads errno, so it must be called straight after the failing call.
    MidiResult Fail(const char* step)
    {
        Diagnostics::ReportProblemFormatted("midi bridge: %s of \"%s\" failed: %s", step, mPath.c_str(),
                                            std::strerror(errno));
        return MidiError;
    }

    MidiResult Listen(const std::string& path)
    {
        mPath = path;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path) {
            errno = ENAMETOOLONG;
            return Fail("socket path");
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        int pipeFds[2];
        // The destructor writes to this pipe to wake the accepter out of poll.
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            return Fail("wake pipe");
        }
        mWakeRead = pipeFds[0];
        mWakeWrite = pipeFds[1];
        mListenFd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (mListenFd < 0) {
            return Fail("socket");
        }
        ::unlink(path.c_str());  // a file left by an earlier run
        if (::bind(mListenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            return Fail("bind");
        }
        if (::listen(mListenFd, 8) != 0) {
            return Fail("listen");
        }
        mAccepter = std::thread([this] { Accept(); });
        return MidiOk;
    }

    void Accept()
    {
        for (;;) {
            pollfd fds[2] = {{mListenFd, POLLIN, 0}, {mWakeRead, POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("poll");
                return;
            }
            // The wake pipe is checked first, so shutdown wins over a pending connection.
            if (fds[1].revents != 0) {
                return;
            }
            const int fd = ::accept4(mListenFd, nullptr, nullptr, SOCK_CLOEXEC);
            // A failed accept, for instance a client that left before being accepted, is skipped
            // and polling resumes.
            if (fd < 0) {
                continue;
            }
            auto connection = std::make_shared<Connection>();
            connection->fd = fd;
            std::lock_guard lock(mMutex);
            // Each thread captures its own shared_ptr, so the Connection lives as long as either
            // thread, independent of mConnections.
            connection->writer = std::thread([connection] { connection->Write(); });
            connection->reader = std::thread([this, connection] { Serve(connection); });
            mConnections.push_back(connection);
        }
    }

    void Serve(const std::shared_ptr<Connection>& c)
    {
        BridgeFrame frame;
        bool greeted = false;
        // The first frame must be a Hello that Greet accepts; anything else ends the connection
        // before any port can be added.
        while (BridgeFrame::Read(c->fd, frame)) {
            if (!greeted) {
                greeted = frame.GetType() == BridgeFrame::Hello && Greet(*c, frame);
                if (!greeted) {
                    break;
                }
                continue;
            }
            if (!Handle(c, frame)) {
                Diagnostics::ReportProblemFormatted(
                    "midi bridge: malformed frame of type 0x%02X; dropping the client", frame.GetType());
                break;
            }
        }
        // Removing the hub devices is how the host sees this client's devices vanish. It also
        // stops the hub from calling the output receivers for them.
        for (const auto& [port, device] : c->ports) {
            mHub.Remove(device);
        }
        c->ports.clear();
        c->StopWriter();
        // fd is closed and set to -1 under writeMutex, so Send and the destructor's shutdown see a
        // closed connection rather than a stale descriptor.
        std::lock_guard lock(c->writeMutex);
        ::close(c->fd);
        c->fd = -1;
    }

    bool Greet(Connection& c, const BridgeFrame& frame)
    {
        Bytes::ByteReader reader = frame.PayloadReader();
        uint32_t version = 0;
        // The version received is reported, or 0 when the payload was too short to hold one.
        if (!reader.U32(version) || version != BridgeFrame::kVersion) {
            Diagnostics::ReportProblemFormatted("midi bridge: client speaks version %u, not %u", version,
                                                BridgeFrame::kVersion);
            return false;
        }
        // Welcome goes through the writer's queue like any other frame. A false result means the
        // client can no longer be sent to.
        return c.Send(BridgeFrame(BridgeFrame::Welcome).PutU32(BridgeFrame::kVersion));
    }

    bool Handle(const std::shared_ptr<Connection>& c, const BridgeFrame& frame)
    {
        // Every frame after Hello starts with a u32 port, so a shorter payload is malformed
        // whatever its type.
        Bytes::ByteReader reader = frame.PayloadReader();
        uint32_t port = 0;
        if (!reader.U32(port)) {
            return false;
        }
        switch (frame.GetType()) {
        case BridgeFrame::AddPort: {
            uint8_t direction = 0;
            uint8_t flags = 0;
            // A direction above 1 is malformed and drops the client; flag bits other than bit 0
            // are ignored.
            if (!reader.U8(direction) || !reader.U8(flags) || direction > 1) {
                return false;
            }
            const auto name = reader.Rest();
            return AddPort(c, port, direction == 0 ? Direction::Input : Direction::Output, (flags & 1) != 0,
                           std::string(name.begin(), name.end()));
        }
        case BridgeFrame::RemovePort: {
            auto it = c->ports.find(port);
            // Unknown port numbers are ignored here and in DeviceBytes instead of dropping the
            // client.
            if (it != c->ports.end()) {
                mHub.Remove(it->second);
                c->ports.erase(it);
            }
            return true;
        }
        case BridgeFrame::DeviceBytes: {
            auto it = c->ports.find(port);
            if (it != c->ports.end()) {
                const auto bytes = reader.Rest();
                mHub.Feed(it->second, bytes.data(), bytes.size());
            }
            return true;
        }
        default:
            return false;
        }
    }

    bool AddPort(const std::shared_ptr<Connection>& c, uint32_t port, Direction direction, bool exclusive,
                 std::string name)
    {
        // A repeated number is answered with MidiInvalidParam (11) and the connection is kept; the
        // existing device is unchanged.
        if (c->ports.count(port) != 0) {
            return c->Send(BridgeFrame(BridgeFrame::PortAdded).PutU32(port).PutU32(MidiInvalidParam));
        }
        VirtualDeviceOptions options;
        options.exclusive = exclusive;
        DeviceId device = 0;
        if (direction == Direction::Input) {
            device = mHub.AddInput(std::move(name), options);
        } else {
            // The receiver goes in with the device, so no host message can slip past it.
            std::weak_ptr<Connection> weak = c;
            // The receiver holds only a weak_ptr, so the hub does not keep the Connection alive.
            // It tags each message with the client's own port number, not the hub's DeviceId.
            device = mHub.AddOutput(std::move(name), options,
                                    [weak, port](DeviceId, const std::vector<uint8_t>& message) {
                                        if (auto connection = weak.lock()) {
                                            connection->Send(BridgeFrame(BridgeFrame::HostMessage)
                                                                 .PutU32(port)
                                                                 .PutBytes(message.data(), message.size()));
                                        }
                                    });
        }
        // Maps the client's number to the hub device, for RemovePort, DeviceBytes and the teardown
        // in Serve.
        c->ports.emplace(port, device);
        // False only when the client can no longer be sent to, which ends Serve.
        return c->Send(BridgeFrame(BridgeFrame::PortAdded).PutU32(port).PutU32(MidiOk));
    }

    VirtualHub& mHub;
    Timing mTiming;
    std::string mPath;
    int mListenFd = -1;
    int mWakeRead = -1;
    int mWakeWrite = -1;
    std::thread mAccepter;
    std::mutex mMutex;
    // Entries are kept until the destructor, even after their client has left.
    std::vector<std::shared_ptr<Connection>> mConnections;
};

BridgeServer::BridgeServer(VirtualHub& hub, const Timing& timing) : mImpl(std::make_unique<Impl>(hub, timing))
{
}

BridgeServer::~BridgeServer() = default;

MidiResult BridgeServer::Listen(const std::string& path)
{
    return mImpl->Listen(path);
}

}  // namespace Platform::Midi
