// The device side of the cross-process MIDI bridge: adds ports to a host's hub and carries bytes.
#include "Platform/Midi/BridgeClient.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/BridgeFrame.h"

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

namespace Platform::Midi {

// Everything the reader thread shares with callers sits under mMutex (answers, queued messages,
// handler, disconnect flag, port counter) and is signalled through mChanged. mWriteMutex only
// serializes writes to the socket.
class BridgeClient::Impl {
public:
    explicit Impl(const Timing& timing) : mTiming(timing) {}

    // Shutting the socket down first makes the reader's blocking recv return, so the join can
    // finish. The descriptor is closed only after the join, so the reader never reads from a
    // closed or reused descriptor.
    ~Impl()
    {
        if (mFd >= 0) {
            ::shutdown(mFd, SHUT_RDWR);
        }
        if (mReader.joinable()) {
            mReader.join();
        }
        if (mFd >= 0) {
            ::close(mFd);
        }
    }

    // Holding the lock for the whole frame keeps frames from AddPort, RemovePort and Send on
    // different threads from interleaving their bytes. The result is false before Connect succeeds
    // or once a send fails.
    bool Write(const BridgeFrame& frame)
    {
        std::lock_guard lock(mWriteMutex);
        return mFd >= 0 && frame.Write(mFd);
    }

    MidiResult Connect(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must also hold the terminating null, so a path of exactly sizeof sun_path
        // characters is refused; the memcpy below copies size()+1 bytes for that null.
        if (path.empty() || path.size() >= sizeof address.sun_path) {
            Diagnostics::ReportProblemFormatted("midi bridge: socket path \"%s\" is empty or too long",
                                                path.c_str());
            return MidiInvalidParam;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        // One deadline covers every attempt. Each attempt makes a fresh socket and closes the one
        // whose connect failed.
        const auto deadline = std::chrono::steady_clock::now() + mTiming.midiBridgeAnswer;
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                Diagnostics::ReportProblemFormatted("midi bridge: socket failed: %s", std::strerror(errno));
                return MidiError;
            }
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                mFd = fd;
                break;
            }
            const int error = errno;
            ::close(fd);
            // Running out of time maps to MidiNoDriver (no host to talk to), while local failures
            // such as socket() return MidiError.
            if (std::chrono::steady_clock::now() >= deadline) {
                Diagnostics::ReportProblemFormatted("midi bridge: connect to \"%s\" failed: %s", path.c_str(),
                                                    std::strerror(error));
                return MidiNoDriver;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the host is not serving yet
        }
        // Connect sends Hello and reads exactly one frame, which must be Welcome, before the
        // reader starts. The reader therefore never sees the Welcome. On failure mFd stays set, so
        // the destructor still closes it.
        if (!BridgeFrame(BridgeFrame::Hello).PutU32(BridgeFrame::kVersion).Write(mFd)) {
            return MidiError;
        }
        BridgeFrame welcome;
        if (!BridgeFrame::Read(mFd, welcome) || welcome.GetType() != BridgeFrame::Welcome) {
            Diagnostics::ReportProblemFormatted("midi bridge: host \"%s\" did not welcome us", path.c_str());
            return MidiError;
        }
        mReader = std::thread([this] { Read(); });
        return MidiOk;
    }

    // The loop ends when the host closes, recv fails or a frame is malformed. Setting
    // mDisconnected then wakes waiters in AddPort, NextMessage and WaitDisconnected so none of
    // them sits out its full limit.
    void Read()
    {
        BridgeFrame frame;
        while (BridgeFrame::Read(mFd, frame)) {
            if (!Take(frame)) {
                Diagnostics::ReportProblemFormatted(
                    "midi bridge: malformed frame of type 0x%02X from the host; leaving the bridge",
                    frame.GetType());
                break;
            }
        }
        std::lock_guard lock(mMutex);
        mDisconnected = true;
        mChanged.notify_all();
    }

    // One frame from the host; false when it is malformed.
    bool Take(const BridgeFrame& frame)
    {
        // PortAdded and HostMessage both begin with a u32 port, so it is read before the type is
        // checked. Any other frame type counts as malformed and ends the reader.
        Bytes::ByteReader reader = frame.PayloadReader();
        uint32_t port = 0;
        if (!reader.U32(port)) {
            return false;
        }
        if (frame.GetType() == BridgeFrame::PortAdded) {
            uint32_t result = 0;
            if (!reader.U32(result)) {
                return false;
            }
            std::lock_guard lock(mMutex);
            // Answers are keyed by the client's port number, which is what AddPort's wait looks
            // up.
            mAnswers[port] = static_cast<MidiResult>(result);
            mChanged.notify_all();
            return true;
        }
        if (frame.GetType() != BridgeFrame::HostMessage) {
            return false;
        }
        const auto rest = reader.Rest();
        std::vector<uint8_t> message(rest.begin(), rest.end());
        // The handler is copied under the lock and called outside it, so a handler may call
        // SetHandler or any member that takes mMutex without deadlocking. Without a handler the
        // message is queued for NextMessage instead, and messages queued earlier stay queued after
        // a handler is set.
        Handler handler;
        {
            std::lock_guard lock(mMutex);
            handler = mHandler;
            if (!handler) {
                mMessages.emplace_back(port, std::move(message));
                mChanged.notify_all();
            }
        }
        if (handler) {
            handler(port, message);
        }
        return true;
    }

    Timing mTiming;
    int mFd = -1;
    std::mutex mWriteMutex;
    std::mutex mMutex;
    std::condition_variable mChanged;
    std::map<uint32_t, MidiResult> mAnswers;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> mMessages;
    Handler mHandler;
    bool mDisconnected = false;
    // Last number handed out; the pre-increment in AddPort makes the first port 1.
    uint32_t mNextPort = 0;
    std::thread mReader;
};

BridgeClient::BridgeClient(const Timing& timing) : mImpl(std::make_unique<Impl>(timing))
{
}

BridgeClient::~BridgeClient() = default;

MidiResult BridgeClient::Connect(const std::string& path)
{
    return mImpl->Connect(path);
}

std::optional<uint32_t> BridgeClient::AddPort(Direction direction, const std::string& name, bool exclusive)
{
    uint32_t port = 0;
    {
        std::lock_guard lock(mImpl->mMutex);
        // Numbers only grow, even when an AddPort fails: for example, a refused port 1 is followed
        // by port 2.
        port = ++mImpl->mNextPort;
    }
    BridgeFrame frame(BridgeFrame::AddPort);
    frame.PutU32(port).PutU8(direction == Direction::Input ? 0 : 1).PutU8(exclusive ? 1 : 0).PutText(name);
    if (!mImpl->Write(frame)) {
        return std::nullopt;
    }
    std::unique_lock lock(mImpl->mMutex);
    // The wait ends when the reader records an answer for this port or the connection ends,
    // bounded by midiBridgeAnswer. After a disconnect with no answer, the find below misses and
    // nullopt is returned.
    if (!mImpl->mChanged.wait_for(lock, mImpl->mTiming.midiBridgeAnswer,
                                  [&] { return mImpl->mAnswers.count(port) != 0 || mImpl->mDisconnected; })) {
        Diagnostics::ReportProblemFormatted("midi bridge: no answer for port %u \"%s\"", port, name.c_str());
        return std::nullopt;
    }
    auto it = mImpl->mAnswers.find(port);
    if (it == mImpl->mAnswers.end() || it->second != MidiOk) {
        return std::nullopt;
    }
    return port;
}

MidiResult BridgeClient::RemovePort(uint32_t port)
{
    // Removal is not acknowledged by the host; only a failed write is reported, as MidiNoDriver.
    return mImpl->Write(BridgeFrame(BridgeFrame::RemovePort).PutU32(port)) ? MidiOk : MidiNoDriver;
}

MidiResult BridgeClient::Send(uint32_t port, const uint8_t* bytes, size_t count)
{
    return mImpl->Write(BridgeFrame(BridgeFrame::DeviceBytes).PutU32(port).PutBytes(bytes, count))
               ? MidiOk
               : MidiNoDriver;
}

void BridgeClient::SetHandler(Handler handler)
{
    std::lock_guard lock(mImpl->mMutex);
    mImpl->mHandler = std::move(handler);
}

bool BridgeClient::NextMessage(uint32_t& port, std::vector<uint8_t>& message, std::chrono::milliseconds limit)
{
    std::unique_lock lock(mImpl->mMutex);
    // False on timeout, or when disconnected with nothing queued. Messages that were queued before
    // the disconnect are still handed out one per call.
    if (!mImpl->mChanged.wait_for(lock, limit,
                                  [&] { return !mImpl->mMessages.empty() || mImpl->mDisconnected; }) ||
        mImpl->mMessages.empty()) {
        return false;
    }
    port = mImpl->mMessages.front().first;
    message = std::move(mImpl->mMessages.front().second);
    mImpl->mMessages.pop_front();
    return true;
}

bool BridgeClient::WaitDisconnected(std::chrono::milliseconds limit)
{
    std::unique_lock lock(mImpl->mMutex);
    // Returns true at once if the reader has already ended.
    return mImpl->mChanged.wait_for(lock, limit, [&] { return mImpl->mDisconnected; });
}

}  // namespace Platform::Midi
