// Platform::Instance::SingleInstance: flock on the lock file, a UNIX-domain socket and its acceptor thread.
#include "Platform/Instance/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Instance/HandOverMessage.h"

namespace Platform::Instance {

namespace {

using Clock = std::chrono::steady_clock;

// How often a later copy looks again while the lock holder has not yet bound its socket.
constexpr std::chrono::milliseconds kRetryStep{10};
// Connections that arrive while the acceptor is serving another one wait in this queue.
constexpr int kBacklog = 16;

// Owns one file descriptor and closes it on destruction or reassignment. Because it declares move
// operations, the compiler deletes its copy operations, so exactly one object closes each
// descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() { Close(); }
    // The source is left at -1, so its destructor does not close the descriptor that now belongs
    // here.
    Descriptor(Descriptor&& other) noexcept : mFd(std::exchange(other.mFd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other) {
            Close();
            mFd = std::exchange(other.mFd, -1);
        }
        return *this;
    }
    int Get() const { return mFd; }
    bool IsValid() const { return mFd >= 0; }
    // Resetting to -1 makes a second Close, and the destructor that follows, do nothing.
    void Close()
    {
        if (mFd >= 0)
            ::close(mFd);
        mFd = -1;
    }

private:
    int mFd = -1;
};

// Reads errno, so it must be called before anything else can change it, straight after the call
// that failed.
std::string ErrnoText(const char* operation, const std::filesystem::path& path)
{
    return std::string(operation) + " " + path.string() + ": " + std::strerror(errno);
}

// Milliseconds left until deadline, for poll (0 once it passed).
int MillisecondsLeft(Clock::time_point deadline)
{
    // The duration is truncated to whole milliseconds. A deadline that has already passed gives 0,
    // so poll checks once without blocking.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(left);
}

// Waits until fd is ready for events; false on the deadline, on an error, or when stopFd (if any)
// becomes readable.
bool WaitReady(int fd, short events, Clock::time_point deadline, int stopFd)
{
    for (;;) {
        // When stopFd is -1, poll is given only the first entry, so the second entry is never
        // looked at.
        pollfd fds[2] = {{fd, events, 0}, {stopFd, POLLIN, 0}};
        const int ready = ::poll(fds, stopFd >= 0 ? 2 : 1, MillisecondsLeft(deadline));
        // After a signal the wait restarts, with the time left recomputed from the same deadline,
        // so the total wait does not grow.
        if (ready < 0 && errno == EINTR)
            continue;
        // A poll result of 0 means the deadline passed.
        if (ready <= 0)
            return false;
        if (stopFd >= 0 && fds[1].revents != 0)
            return false;
        // A hang-up or an error also counts as ready, so the following recv or send hits the end
        // or the failure at once instead of waiting out the deadline.
        return (fds[0].revents & events) != 0 || (fds[0].revents & (POLLHUP | POLLERR)) != 0;
    }
}

// Reads exactly size bytes before the deadline.
bool ReadAll(int fd, uint8_t* data, size_t size, Clock::time_point deadline, int stopFd)
{
    while (size > 0) {
        if (!WaitReady(fd, POLLIN, deadline, stopFd))
            return false;
        // recv may return fewer bytes than were asked for, and the loop advances by what arrived.
        // A return of 0 means the peer closed early, which counts as failure.
        const ssize_t got = ::recv(fd, data, size, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Writes all bytes before the deadline (never raising SIGPIPE on a closed peer).
bool WriteAll(int fd, const uint8_t* data, size_t size, Clock::time_point deadline)
{
    while (size > 0) {
        if (!WaitReady(fd, POLLOUT, deadline, -1))
            return false;
        // MSG_NOSIGNAL turns a write to a closed peer into EPIPE instead of SIGPIPE, and HandOver
        // relies on that errno. MSG_DONTWAIT keeps send from blocking past the deadline when the
        // buffer has less room than size.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (sent <= 0)
            return false;
        data += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool FillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const std::string& text = path.native();
    // sun_path must also hold the terminating NUL, so a path whose length equals the array size is
    // refused.
    if (text.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

// Holds everything a SingleInstance has. The acceptor thread captures a pointer to it and uses
// listener, stopRead, options and receiver, while the owning thread sets role, delivered and
// problem during construction.
struct SingleInstance::State {
    SingleInstanceOptions options;
    std::filesystem::path lockPath;
    std::filesystem::path socketPath;
    InstanceRole role = InstanceRole::Unguarded;
    bool delivered = false;
    // The text from the most recent Fail; a later failure replaces an earlier one.
    std::string problem;
    Descriptor lock;
    Descriptor listener;
    // These are the two ends of the stop pipe. A byte written to stopWrite makes stopRead
    // readable, which ends Accept's poll and aborts a read that Serve has in progress.
    Descriptor stopRead;
    Descriptor stopWrite;
    LineReceiver receiver;
    std::thread acceptor;

    void Claim(std::string_view commandLine);
    bool Listen();
    enum class HandOverOutcome {
        Delivered,      // acknowledged
        NothingToSend,  // an empty command line, or one that cannot be sent
        NoAnswer,       // the running copy took no action within the wait
        Closed,         // it closed the connection unanswered: it is ending, so look again
    };
    // The connection is taken by value, so it is closed when HandOver returns, whatever the
    // outcome.
    HandOverOutcome HandOver(Descriptor connection, std::string_view commandLine);
    void Accept();
    void Serve(Descriptor connection);
    void Fail(std::string text)
    {
        problem = std::move(text);
        Diagnostics::ReportProblem(problem);
    }
};

// Leaves role at Unguarded on any failure. It sets First once it holds the lock and Listen
// succeeds, and Second once a hand-over has settled. It retries until options.answerWait has
// elapsed.
void SingleInstance::State::Claim(std::string_view commandLine)
{
    const std::filesystem::path& folder = options.runtime.folder;
    // An empty folder means RuntimeFolder refused one. Its reason is passed on, or a generic text
    // is used when it gave none.
    if (folder.empty()) {
        Fail(options.runtime.problem.empty()
                 ? "single instance: no folder for the lock and the socket of " + options.className
                 : options.runtime.problem);
        return;
    }
    // For example, className "Editor" in /run/user/1000 gives /run/user/1000/EditorPrevent.lock
    // and /run/user/1000/Editor.sock.
    lockPath = folder / (options.className + "Prevent.lock");
    socketPath = folder / (options.className + ".sock");
    sockaddr_un address;
    // The path length is checked before the lock file is opened, so this copy never holds the lock
    // with a socket address it cannot bind.
    if (!FillAddress(socketPath, address)) {
        Fail("single instance: the socket path " + socketPath.string() + " is too long");
        return;
    }
    // Close-on-exec, so that a program started from here (a browser, a file chooser) that outlives
    // this copy cannot keep the lock.
    lock = Descriptor(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // O_NOFOLLOW makes open fail when the lock path is a symbolic link, so that case also ends
    // here with role Unguarded.
    if (!lock.IsValid()) {
        Fail("single instance: cannot open " + ErrnoText("the lock file", lockPath));
        return;
    }
    // One deadline covers every retry: waiting for the holder to bind, and looking again after a
    // Closed hand-over.
    const Clock::time_point deadline = Clock::now() + options.answerWait;
    for (;;) {
        // LOCK_NB makes the call fail at once with EWOULDBLOCK while another copy holds the lock,
        // instead of blocking until that copy ends.
        if (::flock(lock.Get(), LOCK_EX | LOCK_NB) == 0) {
            if (Listen())
                role = InstanceRole::First;
            else
                lock.Close();  // a copy that cannot listen must not keep others waiting for it
            return;
        }
        // EINTR is treated like a held lock: the loop tries to connect and, if that fails, tries
        // the lock again on the next pass.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            Fail("single instance: cannot lock " + ErrnoText("the lock file", lockPath));
            lock.Close();
            return;
        }
        Descriptor connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!connection.IsValid()) {
            Fail(std::string("single instance: cannot make a socket: ") + std::strerror(errno));
            lock.Close();
            return;
        }
        // connect fails while nobody listens, whether the socket file is missing or was left
        // behind by a killed copy; that case goes to the deadline test.
        if (::connect(connection.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const HandOverOutcome outcome = HandOver(std::move(connection), commandLine);
            // A Closed outcome is retried while time remains. Any other outcome, or Closed at the
            // deadline, makes this copy Second even when nothing was delivered, so it does not run
            // alongside the holder.
            if (outcome != HandOverOutcome::Closed || Clock::now() >= deadline) {
                role = InstanceRole::Second;
                // NothingToSend also ends here: delivered stays false, and no problem is recorded
                // for an empty line.
                delivered = outcome == HandOverOutcome::Delivered;
                if (outcome == HandOverOutcome::NoAnswer || outcome == HandOverOutcome::Closed)
                    Fail("single instance: the running copy did not acknowledge the command line on " +
                         socketPath.string());
                return;
            }
            // The running copy closed the connection unanswered, as one that is ending does: once it
            // has released the lock this copy runs instead.
        } else if (Clock::now() >= deadline) {
            Fail("single instance: the copy holding " + lockPath.string() + " does not listen on " +
                 socketPath.string() + "; running without the single-instance rule");
            lock.Close();
            return;
        }
        // Otherwise the holder has not bound yet (or the socket is one a killed copy left): look again.
        std::this_thread::sleep_for(kRetryStep);
    }
}

// Runs only while this copy holds the lock. When it returns false, Claim closes the lock and the
// role stays Unguarded.
bool SingleInstance::State::Listen()
{
    sockaddr_un address;
    // The return value can be ignored here because Claim has already checked that this path fits.
    FillAddress(socketPath, address);
    // Only the lock holder gets here, so a socket file still present was left by a copy that ended
    // without removing it.
    if (::unlink(socketPath.c_str()) != 0 && errno != ENOENT) {
        Fail("single instance: cannot remove the stale " + ErrnoText("socket", socketPath));
        return false;
    }
    listener = Descriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listener.IsValid()) {
        Fail(std::string("single instance: cannot make a socket: ") + std::strerror(errno));
        return false;
    }
    if (::bind(listener.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        Fail("single instance: cannot bind " + ErrnoText("the socket", socketPath));
        return false;
    }
    // Failures from this point on unlink the socket file that bind just created, so it is not left
    // behind.
    if (::listen(listener.Get(), kBacklog) != 0) {
        Fail("single instance: cannot listen on " + ErrnoText("the socket", socketPath));
        ::unlink(socketPath.c_str());
        return false;
    }
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        Fail(std::string("single instance: cannot make the acceptor's stop pipe: ") + std::strerror(errno));
        ::unlink(socketPath.c_str());
        return false;
    }
    stopRead = Descriptor(pipeEnds[0]);
    stopWrite = Descriptor(pipeEnds[1]);
    // The thread starts last, once stopRead is valid, because Accept polls stopRead from its first
    // iteration. The destructor joins it.
    acceptor = std::thread([this] { Accept(); });
    return true;
}

SingleInstance::State::HandOverOutcome SingleInstance::State::HandOver(Descriptor connection,
                                                                       std::string_view commandLine)
{
    // An empty line sends nothing and leaves the running copy as it is; Claim then records Second
    // with delivered false.
    if (commandLine.empty())
        return HandOverOutcome::NothingToSend;  // the running copy stays as it is
    const auto message = HandOverMessage::Encode(commandLine);
    if (!message) {
        Fail("single instance: the command line (" + std::to_string(commandLine.size()) +
             " bytes) cannot be handed over: it is too long, holds a NUL or is not UTF-8");
        return HandOverOutcome::NothingToSend;
    }
    // Each attempt gets its own deadline, so one hand-over can take up to answerWait even when
    // Claim's deadline is nearly spent.
    const Clock::time_point deadline = Clock::now() + options.answerWait;
    if (!WriteAll(connection.Get(), message->data(), message->size(), deadline))
        return errno == EPIPE || errno == ECONNRESET ? HandOverOutcome::Closed : HandOverOutcome::NoAnswer;
    for (;;) {
        if (!WaitReady(connection.Get(), POLLIN, deadline, -1))
            return HandOverOutcome::NoAnswer;
        uint8_t answer = 0;
        const ssize_t got = ::recv(connection.Get(), &answer, 1, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // Only the single byte kAcknowledge counts as delivery.
        if (got == 1 && answer == HandOverMessage::kAcknowledge)
            return HandOverOutcome::Delivered;
        // Any other byte is NoAnswer. A recv of 0, meaning the peer closed, or an error is Closed,
        // which Claim treats as "look again".
        return got == 1 ? HandOverOutcome::NoAnswer : HandOverOutcome::Closed;
    }
}

// Serves one connection at a time on the acceptor thread, so a sender that stalls holds the next
// one back for up to answerWait.
void SingleInstance::State::Accept()
{
    for (;;) {
        pollfd fds[2] = {{listener.Get(), POLLIN, 0}, {stopRead.Get(), POLLIN, 0}};
        // A timeout of -1 blocks until a connection arrives or the stop byte is written.
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            Diagnostics::ReportProblemFormatted("single instance: the acceptor stops: poll: %s",
                                                std::strerror(errno));
            return;
        }
        // The stop pipe is checked before the listener, so once stopping has begun a pending
        // connection is not served.
        if (fds[1].revents != 0)
            return;
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        Descriptor connection(::accept4(listener.Get(), nullptr, nullptr, SOCK_CLOEXEC));
        if (!connection.IsValid()) {
            // These errors are passing conditions, such as a client that gave up before it was
            // accepted, so they are skipped without a report.
            if (errno != EINTR && errno != EAGAIN && errno != ECONNABORTED)
                Diagnostics::ReportProblemFormatted("single instance: accept: %s", std::strerror(errno));
            continue;
        }
        Serve(std::move(connection));
    }
}

// Reads the header, then the body, against one shared deadline. A refusal returns without any
// answer, and the closed connection looks like Closed to the sender. Only a well-formed line is
// acknowledged and then handed to receiver.
void SingleInstance::State::Serve(Descriptor connection)
{
    const Clock::time_point deadline = Clock::now() + options.answerWait;
    uint8_t header[HandOverMessage::kHeaderSize];
    // Passing stopRead lets a destructor that is running abort a read that has stalled.
    if (!ReadAll(connection.Get(), header, sizeof header, deadline, stopRead.Get())) {
        Diagnostics::ReportProblem("single instance: a hand-over ended before its header was complete");
        return;
    }
    const auto length = HandOverMessage::BodyLengthOf(header);
    if (!length) {
        // The fields are read a second time only to report them.
        uint32_t fields[2];
        std::memcpy(fields, header, sizeof fields);
        Diagnostics::ReportProblemFormatted(
            "single instance: refused a hand-over with id 0x%X and length %u (expected id 0x%X, length 1 to "
            "%u)",
            fields[0], fields[1], HandOverMessage::kMessageId, HandOverMessage::kMaxBodyLength);
        return;
    }
    // BodyLengthOf has already capped length at kMaxBodyLength, so this allocation is at most 64
    // KiB.
    std::vector<uint8_t> body(*length);
    if (!ReadAll(connection.Get(), body.data(), body.size(), deadline, stopRead.Get())) {
        Diagnostics::ReportProblemFormatted("single instance: a hand-over ended before its %u bytes arrived",
                                            *length);
        return;
    }
    auto line = HandOverMessage::LineOf(body);
    if (!line) {
        Diagnostics::ReportProblemFormatted(
            "single instance: refused a hand-over of %u bytes that is not UTF-8 text ending with its only "
            "NUL",
            *length);
        return;
    }
    const uint8_t answer = HandOverMessage::kAcknowledge;
    // A failed acknowledgement is only reported; the line is still passed to receiver.
    if (::send(connection.Get(), &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1)
        Diagnostics::ReportProblemFormatted("single instance: cannot acknowledge a hand-over: %s",
                                            std::strerror(errno));
    // The connection is closed before receiver runs, so the sender is not kept waiting while
    // receiver works.
    connection.Close();
    if (!receiver)
        return;
    // Exceptions are caught because one escaping a std::thread function calls std::terminate.
    try {
        receiver(std::move(*line));
    } catch (const std::exception& error) {
        Diagnostics::ReportProblemFormatted("single instance: the receiver of a handed-over line failed: %s",
                                            error.what());
    } catch (...) {
        Diagnostics::ReportProblem("single instance: the receiver of a handed-over line failed");
    }
}

// All the work happens here. A setup failure is not thrown; it is left in GetRole and GetProblem.
SingleInstance::SingleInstance(const SingleInstanceOptions& options, std::string_view commandLine,
                               LineReceiver receiver)
    : mState(std::make_unique<State>())
{
    // options and receiver are stored before Claim because Listen starts the acceptor, which reads
    // both.
    mState->options = options;
    mState->receiver = std::move(receiver);
    mState->Claim(commandLine);
}

// The acceptor is stopped and joined first, so no Serve is running when the listener closes. The
// socket is removed while the lock is still held, and the lock is released last, so the next
// holder never finds this copy's socket file.
SingleInstance::~SingleInstance()
{
    State& state = *mState;
    if (state.acceptor.joinable()) {
        const char stop = 0;
        if (::write(state.stopWrite.Get(), &stop, 1) != 1)
            Diagnostics::ReportProblemFormatted("single instance: cannot stop the acceptor: %s",
                                                std::strerror(errno));
        state.acceptor.join();
    }
    // Only a First copy bound the socket. For a Second or Unguarded copy, the file at that path
    // belongs to the holder or to nobody.
    if (state.role == InstanceRole::First) {
        // Still the lock holder, so the socket file is ours to remove.
        state.listener.Close();
        if (::unlink(state.socketPath.c_str()) != 0 && errno != ENOENT)
            Diagnostics::ReportProblem("single instance: cannot remove " +
                                       ErrnoText("the socket", state.socketPath));
    }
    state.lock.Close();
}

InstanceRole SingleInstance::GetRole() const
{
    return mState->role;
}

bool SingleInstance::WasDelivered() const
{
    return mState->delivered;
}

const std::string& SingleInstance::GetProblem() const
{
    return mState->problem;
}

std::filesystem::path SingleInstance::GetLockPath() const
{
    return mState->lockPath;
}

std::filesystem::path SingleInstance::GetSocketPath() const
{
    return mState->socketPath;
}

}  // namespace Platform::Instance
