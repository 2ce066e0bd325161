// The MIDI backend over the ALSA sequencer, for real hardware.
#include "Platform/Midi/AlsaSequencer.h"

#include "Platform/Diagnostics/Diagnostics.h"

#include <alsa/asoundlib.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>

namespace Platform::Midi {

namespace {

// Long messages leave in chunks of this size; ALSA splits long SysEx the same way on input.
constexpr size_t kSysExChunk = 256;

// The defaulted <=> orders by client, then port; the map keys and List's sort rely on that order.
struct PortAddress {
    int client = 0;
    int port = 0;
    auto operator<=>(const PortAddress&) const = default;
};

// One port as listed, with the name shown for it.
struct Listed {
    PortAddress address;
    std::string name;
};

}  // namespace

// mSeqMutex guards every call on mSeq. mMutex guards the id maps, decoders, open counts, job queue
// and mStop. mListenerMutex guards mListener. ReadLoop and WriteLoop run on their own threads from
// Start until destruction.
class AlsaSequencer::Impl {
public:
    // One queued long message. bytes is a copy of the caller's data, and token is passed back
    // through OnOutputDone once every chunk has left.
    struct LongJob {
        DeviceId device;
        PortAddress address;
        std::vector<uint8_t> bytes;
        uint64_t token;
    };

    explicit Impl(const Timing& timing) : mTiming(timing) {}

    // mStop, set under mMutex, wakes the writer, and a byte on the wake pipe ends the reader's
    // poll. Both threads are joined before the decoders and the handle they use are freed.
    ~Impl()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mJobsChanged.notify_all();
        if (mWakeWrite >= 0) {
            const uint8_t byte = 1;
            (void)!::write(mWakeWrite, &byte, 1);
        }
        if (mReader.joinable()) {
            mReader.join();
        }
        if (mWriter.joinable()) {
            mWriter.join();
        }
        for (auto& [device, decoder] : mDecoders) {
            snd_midi_event_free(decoder);
        }
        if (mSeq != nullptr) {
            snd_seq_close(mSeq);
        }
        for (int fd : {mWakeRead, mWakeWrite}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Non-blocking mode lets ReadLoop's inner loop stop on -EAGAIN, and lets Output report a full
    // buffer as -EAGAIN instead of waiting.
    bool Start()
    {
        // mSeq is reset to null so the destructor does not close a handle that was never opened.
        if (snd_seq_open(&mSeq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK) < 0) {
            mSeq = nullptr;
            return false;
        }
        snd_seq_set_client_name(mSeq, "Orbel Updater");
        mOwnClient = snd_seq_client_id(mSeq);
        // NO_EXPORT hides this port from other clients' listings. SUBS_WRITE lets the
        // subscriptions made by connect_from deliver events to it.
        mOwnPort = snd_seq_create_simple_port(mSeq, "Orbel Updater",
                                              SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_WRITE |
                                                  SND_SEQ_PORT_CAP_SUBS_WRITE | SND_SEQ_PORT_CAP_NO_EXPORT,
                                              SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
        // No thread has started when Start returns false here or at pipe2; the destructor then
        // closes whatever was opened.
        if (mOwnPort < 0) {
            Diagnostics::ReportProblemFormatted("midi alsa: creating our port failed: %s",
                                                snd_strerror(mOwnPort));
            return false;
        }
        // Port and client exits arrive from the announce port.
        if (const int r = snd_seq_connect_from(mSeq, mOwnPort, SND_SEQ_CLIENT_SYSTEM,
                                               SND_SEQ_PORT_SYSTEM_ANNOUNCE);
            r < 0) {
            // This failure is only reported; without the subscription, OnDeviceRemoved is never
            // called.
            Diagnostics::ReportProblemFormatted("midi alsa: subscribing to announcements failed: %s",
                                                snd_strerror(r));
        }
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            return false;
        }
        mWakeRead = pipeFds[0];
        mWakeWrite = pipeFds[1];
        // The threads start after the wake pipe exists, because ReadLoop polls mWakeRead.
        mReader = std::thread([this] { ReadLoop(); });
        mWriter = std::thread([this] { WriteLoop(); });
        return true;
    }

    // The ports of one direction, ordered by client and port.
    std::vector<Listed> List(Direction direction)
    {
        // Input devices are ports this client can read from and subscribe to; output devices are
        // ports it can write to and subscribe to.
        const unsigned int wanted = direction == Direction::Input
                                        ? SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ
                                        : SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
        std::vector<Listed> out;
        std::lock_guard lock(mSeqMutex);
        snd_seq_client_info_t* client;
        snd_seq_port_info_t* port;
        snd_seq_client_info_alloca(&client);
        snd_seq_port_info_alloca(&port);
        // A client id of -1 makes the query start at the first client.
        snd_seq_client_info_set_client(client, -1);
        while (snd_seq_query_next_client(mSeq, client) >= 0) {
            const int id = snd_seq_client_info_get_client(client);
            // This client and the system client are never listed.
            if (id == mOwnClient || id == SND_SEQ_CLIENT_SYSTEM) {
                continue;
            }
            std::vector<std::pair<int, std::string>> ports;
            snd_seq_port_info_set_client(port, id);
            snd_seq_port_info_set_port(port, -1);
            while (snd_seq_query_next_port(mSeq, port) >= 0) {
                const unsigned int caps = snd_seq_port_info_get_capability(port);
                if ((caps & wanted) == wanted && (caps & SND_SEQ_PORT_CAP_NO_EXPORT) == 0) {
                    ports.emplace_back(snd_seq_port_info_get_port(port), snd_seq_port_info_get_name(port));
                }
            }
            // Orders the ports by number within a client; the port count of the client then
            // decides the names.
            std::sort(ports.begin(), ports.end());
            const std::string clientName = snd_seq_client_info_get_name(client);
            for (const auto& [number, name] : ports) {
                // A client with one qualifying port is named by the client alone. For example,
                // client "Synth" with ports "A" and "B" gives "Synth A" and "Synth B".
                out.push_back({{id, number}, DeviceName(clientName, name, static_cast<int>(ports.size()))});
            }
        }
        // The final order, by client and then port, is what the index in Describe refers to.
        std::sort(out.begin(), out.end(),
                  [](const Listed& a, const Listed& b) { return a.address < b.address; });
        return out;
    }

    // An id stays the same for a direction and address until Vanish erases the pair; a port that
    // returns then gets a new id. Ids start at 1, so 0 never names a device, which Handle relies
    // on.
    DeviceId IdOf(Direction direction, PortAddress address)
    {
        std::lock_guard lock(mMutex);
        auto key = std::make_pair(direction, address);
        auto it = mIds.find(key);
        if (it != mIds.end()) {
            return it->second;
        }
        const DeviceId id = ++mLastId;
        mIds.emplace(key, id);
        mAddresses.emplace(id, key);
        return id;
    }

    // Returns false for an unknown id, for one whose port has vanished, and for an id of the other
    // direction.
    bool AddressOf(DeviceId device, Direction direction, PortAddress& out)
    {
        std::lock_guard lock(mMutex);
        auto it = mAddresses.find(device);
        if (it == mAddresses.end() || it->second.first != direction) {
            return false;
        }
        out = it->second.second;
        return true;
    }

    // The listener is called with mListenerMutex held, so SetListener waits for a callback in
    // progress. A callback that calls SetListener would deadlock on that non-recursive mutex.
    template <typename Call>
    void Notify(Call&& call)
    {
        std::lock_guard lock(mListenerMutex);
        if (mListener != nullptr) {
            call(*mListener);
        }
    }

    // The poll descriptors are fetched once. The wake pipe is appended last, so fds.back() is
    // always that pipe.
    void ReadLoop()
    {
        std::vector<pollfd> fds;
        {
            std::lock_guard lock(mSeqMutex);
            const int n = snd_seq_poll_descriptors_count(mSeq, POLLIN);
            fds.resize(static_cast<size_t>(n));
            snd_seq_poll_descriptors(mSeq, fds.data(), static_cast<unsigned int>(n), POLLIN);
        }
        fds.push_back({mWakeRead, POLLIN, 0});
        for (;;) {
            // EINTR falls through to draining, which simply finds nothing to read.
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) {
                Diagnostics::ReportProblem("midi alsa: poll failed");
                return;
            }
            // Any event on the wake pipe ends the thread, even when sequencer events are waiting.
            if (fds.back().revents != 0) {
                return;
            }
            // Each wakeup drains every pending event. mSeqMutex is held only for each input call,
            // so senders can interleave with the reader.
            for (;;) {
                snd_seq_event_t* event = nullptr;
                int r = 0;
                {
                    std::lock_guard lock(mSeqMutex);
                    r = snd_seq_event_input(mSeq, &event);
                }
                if (r < 0 || event == nullptr) {
                    break;  // -EAGAIN: drained; -ENOSPC: overrun, the lost events cannot be recovered
                }
                Handle(*event);
            }
        }
    }

    void Handle(const snd_seq_event_t& event)
    {
        const PortAddress source{event.source.client, event.source.port};
        // PORT_EXIT removes that port's devices and CLIENT_EXIT removes every port of the client;
        // other announcements are ignored.
        if (source.client == SND_SEQ_CLIENT_SYSTEM && source.port == SND_SEQ_PORT_SYSTEM_ANNOUNCE) {
            if (event.type == SND_SEQ_EVENT_PORT_EXIT) {
                Vanish([&](const PortAddress& a) {
                    return a.client == event.data.addr.client && a.port == event.data.addr.port;
                });
            } else if (event.type == SND_SEQ_EVENT_CLIENT_EXIT) {
                Vanish([&](const PortAddress& a) { return a.client == event.data.addr.client; });
            }
            return;
        }
        DeviceId device = 0;
        {
            std::lock_guard lock(mMutex);
            // Events from a port that has no input id, because it was never described or has
            // vanished, are dropped.
            auto it = mIds.find({Direction::Input, source});
            if (it == mIds.end()) {
                return;
            }
            device = it->second;
        }
        // SysEx is passed on raw. A long SysEx arrives split into several events, each delivered
        // through its own OnInput call.
        if (event.type == SND_SEQ_EVENT_SYSEX) {
            const auto* bytes = static_cast<const uint8_t*>(event.data.ext.ptr);
            Notify([&](MidiBackendListener& l) { l.OnInput(device, bytes, event.data.ext.len); });
            return;
        }
        // Other events are turned back into MIDI bytes by a decoder for each device, made on first
        // use. If making it fails, the entry stays null, so the next event tries again.
        unsigned char bytes[16];
        long n = 0;
        {
            std::lock_guard lock(mMutex);
            snd_midi_event_t*& decoder = mDecoders[device];
            if (decoder == nullptr && snd_midi_event_new(sizeof bytes, &decoder) < 0) {
                decoder = nullptr;
                return;
            }
            // Running status is turned off so that every decoded message carries its own status
            // byte.
            snd_midi_event_no_status(decoder, 1);  // every message with its own status byte
            n = snd_midi_event_decode(decoder, bytes, sizeof bytes, &event);
        }
        if (n > 0) {
            Notify([&](MidiBackendListener& l) { l.OnInput(device, bytes, static_cast<size_t>(n)); });
        }
    }

    // Matches are collected under mMutex and the listener is notified only after it is released. A
    // matching address of either direction is removed from both maps.
    template <typename Matches>
    void Vanish(Matches matches)
    {
        std::vector<std::pair<Direction, DeviceId>> gone;
        {
            std::lock_guard lock(mMutex);
            for (auto it = mIds.begin(); it != mIds.end();) {
                if (matches(it->first.second)) {
                    gone.emplace_back(it->first.first, it->second);
                    mAddresses.erase(it->second);
                    it = mIds.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (const auto& entry : gone) {
            Notify([&entry](MidiBackendListener& l) { l.OnDeviceRemoved(entry.first, entry.second); });
        }
    }

    // Sends at once, bypassing the queue. -EAGAIN, a full buffer, becomes MidiError, which
    // SendInChunks retries; any other error becomes MidiNoDriver.
    MidiResult Output(snd_seq_event_t& event, PortAddress address)
    {
        snd_seq_ev_set_source(&event, mOwnPort);
        snd_seq_ev_set_dest(&event, address.client, address.port);
        snd_seq_ev_set_direct(&event);
        std::lock_guard lock(mSeqMutex);
        const int r = snd_seq_event_output_direct(mSeq, &event);
        return r < 0 ? (r == -EAGAIN ? MidiError : MidiNoDriver) : MidiOk;
    }

    // mMutex is released while a job is sent, so SendLong and ResetOutput do not wait for a long
    // message. A job already taken off the queue can no longer be removed by ResetOutput.
    void WriteLoop()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mJobsChanged.wait(lock, [this] { return mStop || !mJobs.empty(); });
            // Stop is checked before the queue, so jobs still queued at shutdown are dropped
            // without notice.
            if (mStop) {
                return;
            }
            LongJob job = std::move(mJobs.front());
            mJobs.pop_front();
            lock.unlock();
            const bool sent = SendInChunks(job);
            lock.lock();
            // A job that failed gets no OnOutputDone, only the report made in SendInChunks.
            if (sent) {
                lock.unlock();
                Notify([&](MidiBackendListener& l) { l.OnOutputDone(job.token); });
                lock.lock();
            }
        }
    }

    // Sends the chunks, retrying a full buffer until the drain limit; true when all left.
    bool SendInChunks(LongJob& job)
    {
        // One deadline covers the whole message. For example, 1000 bytes leave as chunks of 256,
        // 256, 256 and 232.
        const auto deadline = std::chrono::steady_clock::now() + mTiming.midiOutputDrain;
        for (size_t offset = 0; offset < job.bytes.size();) {
            const size_t n = std::min(kSysExChunk, job.bytes.size() - offset);
            snd_seq_event_t event;
            snd_seq_ev_clear(&event);
            snd_seq_ev_set_sysex(&event, static_cast<unsigned int>(n), job.bytes.data() + offset);
            const MidiResult r = Output(event, job.address);
            if (r == MidiOk) {
                offset += n;
                continue;
            }
            // MidiNoDriver gives up at once. A full buffer is retried every millisecond until the
            // deadline.
            if (r != MidiError || std::chrono::steady_clock::now() >= deadline) {
                Diagnostics::ReportProblemFormatted(
                    "midi alsa: a long message of %zu bytes to %d:%d did not leave", job.bytes.size(),
                    job.address.client, job.address.port);
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the kernel buffer is full
        }
        std::lock_guard lock(mSeqMutex);
        snd_seq_drain_output(mSeq);
        return true;
    }

    Timing mTiming;
    snd_seq_t* mSeq = nullptr;
    int mOwnClient = -1;
    int mOwnPort = -1;
    int mWakeRead = -1;
    int mWakeWrite = -1;
    std::mutex mSeqMutex;  // the sequencer handle is not thread-safe
    std::mutex mMutex;
    std::condition_variable mJobsChanged;
    std::deque<LongJob> mJobs;
    std::map<std::pair<Direction, PortAddress>, DeviceId> mIds;
    std::map<DeviceId, std::pair<Direction, PortAddress>> mAddresses;
    // Counts the Open(Input) calls still outstanding for each device: the first one subscribes and
    // the last Close unsubscribes.
    std::map<DeviceId, int> mInputOpens;
    std::map<DeviceId, snd_midi_event_t*> mDecoders;
    DeviceId mLastId = 0;
    bool mStop = false;
    std::mutex mListenerMutex;
    MidiBackendListener* mListener = nullptr;
    std::thread mReader;
    std::thread mWriter;
};

// portsInDirection is the number of the client's ports that qualify for the direction being
// listed.
std::string AlsaSequencer::DeviceName(std::string_view client, std::string_view port, int portsInDirection)
{
    if (portsInDirection == 1) {
        return std::string(client);
    }
    return std::string(client) + " " + std::string(port);
}

// Returns null when opening the sequencer, creating the port or making the pipe fails. Destroying
// impl then closes whatever was opened.
std::shared_ptr<AlsaSequencer> AlsaSequencer::Open(const Timing& timing)
{
    auto impl = std::make_unique<Impl>(timing);
    if (!impl->Start()) {
        return nullptr;
    }
    return std::shared_ptr<AlsaSequencer>(new AlsaSequencer(std::move(impl)));
}

AlsaSequencer::AlsaSequencer(std::unique_ptr<Impl> impl) : mImpl(std::move(impl))
{
}

AlsaSequencer::~AlsaSequencer() = default;

void AlsaSequencer::SetListener(MidiBackendListener* listener)
{
    std::lock_guard lock(mImpl->mListenerMutex);
    mImpl->mListener = listener;
}

uint32_t AlsaSequencer::DeviceCount(Direction direction)
{
    return static_cast<uint32_t>(mImpl->List(direction).size());
}

// Calls List again, so the index refers to the ports present right now; a port that appears or
// leaves after DeviceCount shifts the indices. This is also where ids are first given out.
MidiResult AlsaSequencer::Describe(Direction direction, uint32_t index, DeviceDescription& out)
{
    const std::vector<Listed> listed = mImpl->List(direction);
    if (index >= listed.size()) {
        return MidiBadDeviceId;
    }
    out.id = mImpl->IdOf(direction, listed[index].address);
    out.name = listed[index].name;
    // Sequencer ports can be shared, so a device is never reported as exclusive.
    out.exclusive = false;
    return MidiOk;
}

MidiResult AlsaSequencer::Open(Direction direction, DeviceId device)
{
    PortAddress address;
    if (!mImpl->AddressOf(device, direction, address)) {
        return MidiNoDriver;
    }
    // Output needs no subscription, because Output sends each event straight to the address.
    if (direction == Direction::Output) {
        return MidiOk;
    }
    {
        std::lock_guard lock(mImpl->mMutex);
        // Only the first open subscribes. For example, after two Opens and one Close the port is
        // still subscribed.
        if (mImpl->mInputOpens[device]++ > 0) {
            return MidiOk;
        }
    }
    int r = 0;
    {
        std::lock_guard lock(mImpl->mSeqMutex);
        r = snd_seq_connect_from(mImpl->mSeq, mImpl->mOwnPort, address.client, address.port);
    }
    if (r < 0) {
        Diagnostics::ReportProblemFormatted("midi alsa: subscribing to %d:%d failed: %s", address.client,
                                            address.port, snd_strerror(r));
        // The count is erased on failure, so the next Open tries to subscribe again.
        std::lock_guard lock(mImpl->mMutex);
        mImpl->mInputOpens.erase(device);
        return MidiNoDriver;
    }
    return MidiOk;
}

void AlsaSequencer::Close(Direction direction, DeviceId device)
{
    if (direction == Direction::Output) {
        return;
    }
    {
        std::lock_guard lock(mImpl->mMutex);
        auto it = mImpl->mInputOpens.find(device);
        // A Close with no matching Open, or one that is not the last, does nothing.
        if (it == mImpl->mInputOpens.end() || --it->second > 0) {
            return;
        }
        mImpl->mInputOpens.erase(it);
    }
    PortAddress address;
    // When the port has vanished, its address is gone and no disconnect is attempted.
    if (mImpl->AddressOf(device, direction, address)) {
        std::lock_guard lock(mImpl->mSeqMutex);
        snd_seq_disconnect_from(mImpl->mSeq, mImpl->mOwnPort, address.client, address.port);
    }
}

MidiResult AlsaSequencer::SendShort(DeviceId device, const uint8_t* bytes, size_t count)
{
    PortAddress address;
    if (!mImpl->AddressOf(device, Direction::Output, address)) {
        return MidiNoDriver;
    }
    // A fresh encoder for each call carries no state over from earlier sends. Its 16-byte buffer
    // bounds the message it can hold.
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(16, &encoder) < 0) {
        return MidiError;
    }
    snd_seq_event_t event;
    snd_seq_ev_clear(&event);
    const long used = snd_midi_event_encode(encoder, bytes, static_cast<long>(count), &event);
    snd_midi_event_free(encoder);
    // Bytes that do not form a complete message, such as a status byte alone, leave the event at
    // NONE and give MidiInvalidParam.
    if (used <= 0 || event.type == SND_SEQ_EVENT_NONE) {
        return MidiInvalidParam;
    }
    return mImpl->Output(event, address);
}

// Only queues the message: MidiOk means queued, not sent, and completion comes later through
// OnOutputDone with token. The bytes are copied, so the caller's buffer is free as soon as this
// returns.
MidiResult AlsaSequencer::SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token)
{
    PortAddress address;
    if (!mImpl->AddressOf(device, Direction::Output, address)) {
        return MidiNoDriver;
    }
    std::lock_guard lock(mImpl->mMutex);
    mImpl->mJobs.push_back({device, address, std::vector<uint8_t>(bytes, bytes + count), token});
    mImpl->mJobsChanged.notify_all();
    return MidiOk;
}

// Queued jobs for the device are dropped without any OnOutputDone. A job the writer has already
// taken still goes out.
void AlsaSequencer::ResetOutput(DeviceId device)
{
    std::lock_guard lock(mImpl->mMutex);
    auto& jobs = mImpl->mJobs;
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [device](const Impl::LongJob& j) { return j.device == device; }),
               jobs.end());
}

}  // namespace Platform::Midi
