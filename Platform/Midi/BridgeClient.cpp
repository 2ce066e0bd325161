// The device side of the cross-process MIDI bridge: adds ports to a host's hub and carries bytes.
#include "Platform/Midi/BridgeClient.h"

#include "Platform/Midi/BridgeFrame.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace Platform::Midi {

class BridgeClient::Impl {
public:
    explicit Impl(const Timing& timing) : timing_(timing) {}

    ~Impl()
    {
        if (fd_ >= 0) {
            ::shutdown(fd_, SHUT_RDWR);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

    bool Write(const BridgeFrame& frame)
    {
        std::lock_guard lock(writeMutex_);
        return fd_ >= 0 && frame.Write(fd_);
    }

    MidiResult Connect(const std::string& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        if (path.empty() || path.size() >= sizeof address.sun_path) {
            std::fprintf(stderr, "midi bridge: socket path \"%s\" is empty or too long\n", path.c_str());
            return MidiInvalidParam;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        const auto deadline = std::chrono::steady_clock::now() + timing_.midiBridgeAnswer;
        for (;;) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0) {
                std::fprintf(stderr, "midi bridge: socket failed: %s\n", std::strerror(errno));
                return MidiError;
            }
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                fd_ = fd;
                break;
            }
            const int error = errno;
            ::close(fd);
            if (std::chrono::steady_clock::now() >= deadline) {
                std::fprintf(stderr, "midi bridge: connect to \"%s\" failed: %s\n", path.c_str(), std::strerror(error));
                return MidiNoDriver;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));  // the host is not serving yet
        }
        if (!BridgeFrame(BridgeFrame::Hello).PutU32(BridgeFrame::kVersion).Write(fd_)) {
            return MidiError;
        }
        BridgeFrame welcome;
        if (!BridgeFrame::Read(fd_, welcome) || welcome.GetType() != BridgeFrame::Welcome) {
            std::fprintf(stderr, "midi bridge: host \"%s\" did not welcome us\n", path.c_str());
            return MidiError;
        }
        reader_ = std::thread([this] { Read(); });
        return MidiOk;
    }

    void Read()
    {
        BridgeFrame frame;
        while (BridgeFrame::Read(fd_, frame)) {
            BridgeFrame::Reader reader(frame.Payload());
            uint32_t port = 0;
            if (!reader.U32(port)) {
                break;
            }
            if (frame.GetType() == BridgeFrame::PortAdded) {
                uint32_t result = 0;
                if (!reader.U32(result)) {
                    break;
                }
                std::lock_guard lock(mutex_);
                answers_[port] = static_cast<MidiResult>(result);
                changed_.notify_all();
            } else if (frame.GetType() == BridgeFrame::HostMessage) {
                const auto rest = reader.Rest();
                std::vector<uint8_t> message(rest.begin(), rest.end());
                Handler handler;
                {
                    std::lock_guard lock(mutex_);
                    handler = handler_;
                    if (!handler) {
                        messages_.emplace_back(port, std::move(message));
                        changed_.notify_all();
                    }
                }
                if (handler) {
                    handler(port, message);
                }
            } else {
                break;
            }
        }
        std::lock_guard lock(mutex_);
        disconnected_ = true;
        changed_.notify_all();
    }

    Timing timing_;
    int fd_ = -1;
    std::mutex writeMutex_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::map<uint32_t, MidiResult> answers_;
    std::deque<std::pair<uint32_t, std::vector<uint8_t>>> messages_;
    Handler handler_;
    bool disconnected_ = false;
    uint32_t nextPort_ = 0;
    std::thread reader_;
};

BridgeClient::BridgeClient(const Timing& timing) : impl_(std::make_unique<Impl>(timing)) {}

BridgeClient::~BridgeClient() = default;

MidiResult BridgeClient::Connect(const std::string& path) { return impl_->Connect(path); }

std::optional<uint32_t> BridgeClient::AddPort(Direction direction, const std::string& name, bool exclusive)
{
    uint32_t port = 0;
    {
        std::lock_guard lock(impl_->mutex_);
        port = ++impl_->nextPort_;
    }
    BridgeFrame frame(BridgeFrame::AddPort);
    frame.PutU32(port).PutU8(direction == Direction::Input ? 0 : 1).PutU8(exclusive ? 1 : 0).PutText(name);
    if (!impl_->Write(frame)) {
        return std::nullopt;
    }
    std::unique_lock lock(impl_->mutex_);
    if (!impl_->changed_.wait_for(lock, impl_->timing_.midiBridgeAnswer,
                                  [&] { return impl_->answers_.count(port) != 0 || impl_->disconnected_; })) {
        std::fprintf(stderr, "midi bridge: no answer for port %u \"%s\"\n", port, name.c_str());
        return std::nullopt;
    }
    auto it = impl_->answers_.find(port);
    if (it == impl_->answers_.end() || it->second != MidiOk) {
        return std::nullopt;
    }
    return port;
}

MidiResult BridgeClient::RemovePort(uint32_t port)
{
    return impl_->Write(BridgeFrame(BridgeFrame::RemovePort).PutU32(port)) ? MidiOk : MidiNoDriver;
}

MidiResult BridgeClient::Send(uint32_t port, const uint8_t* bytes, size_t count)
{
    return impl_->Write(BridgeFrame(BridgeFrame::DeviceBytes).PutU32(port).PutBytes(bytes, count)) ? MidiOk
                                                                                                    : MidiNoDriver;
}

void BridgeClient::SetHandler(Handler handler)
{
    std::lock_guard lock(impl_->mutex_);
    impl_->handler_ = std::move(handler);
}

bool BridgeClient::NextMessage(uint32_t& port, std::vector<uint8_t>& message, std::chrono::milliseconds limit)
{
    std::unique_lock lock(impl_->mutex_);
    if (!impl_->changed_.wait_for(lock, limit, [&] { return !impl_->messages_.empty() || impl_->disconnected_; }) ||
        impl_->messages_.empty()) {
        return false;
    }
    port = impl_->messages_.front().first;
    message = std::move(impl_->messages_.front().second);
    impl_->messages_.pop_front();
    return true;
}

bool BridgeClient::WaitDisconnected(std::chrono::milliseconds limit)
{
    std::unique_lock lock(impl_->mutex_);
    return impl_->changed_.wait_for(lock, limit, [&] { return impl_->disconnected_; });
}

}  // namespace Platform::Midi
