// SimulatorJackRelay: the hub's ports as JACK MIDI ports, with lock-free queues to the process thread.
#include "tools/OrbelSimulator/SimulatorJackRelay.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>
#include <semaphore.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>
#include <vector>

using Platform::Midi::DeviceDescription;
using Platform::Midi::DeviceId;
using Platform::Midi::Direction;
using Platform::Midi::MidiOk;

namespace {

// Room for a few long messages in each direction of a port.
constexpr size_t kRingBytes = 64 * 1024;

// Guards the last error text; libjack may call the error function from its own threads as well as
// from the caller's.
std::mutex gJackErrorMutex;
std::string gLastJackError;

// libjack repeats its connection errors on every try; one line per new text is enough.
void OnJackError(const char* text)
{
    std::lock_guard<std::mutex> guard(gJackErrorMutex);
    // Repeated identical text is swallowed, but any different text resets the memory, so an error
    // that alternates with another is printed each time.
    if (gLastJackError == text)
        return;
    gLastJackError = text;
    std::fprintf(stderr, "orbel-sim jack: %s\n", text);
}

// Informational messages from libjack are discarded.
void OnJackInfo(const char*)
{
}

// A hub device as a JACK port: Input devices (the host reads them) are JACK output ports.
struct MirroredPort {
    DeviceId device = 0;
    Direction direction = Direction::Input;
    jack_port_t* port = nullptr;
    // Input: framed messages from the device for the process thread. Output: framed events from
    // the process thread for the reader.
    jack_ringbuffer_t* ring = nullptr;
    std::vector<uint8_t> partial;  // Output: a system-exclusive message still arriving (reader only)
};

// Framing in the rings: the length as a uint32_t, then the bytes.
bool WriteFramed(jack_ringbuffer_t* ring, const uint8_t* bytes, size_t count)
{
    // Space is checked for the length and the bytes together, so a frame is written whole or not
    // at all; on false the whole message is dropped.
    const auto length = static_cast<uint32_t>(count);
    if (jack_ringbuffer_write_space(ring) < sizeof length + count)
        return false;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&length), sizeof length);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(bytes), count);
    return true;
}

}  // namespace

// Owns every JACK client and the reader thread; mLock guards mClients, while the process callbacks
// reach ports only through each client's current snapshot and the rings.
class SimulatorJackRelay::Impl {
public:
    struct Client {
        Impl* owner = nullptr;
        std::string name;
        jack_client_t* client = nullptr;
        std::vector<std::unique_ptr<MirroredPort>> ports;
        // What the process thread walks: replaced, never changed, when a port is added; every
        // version lives as long as the client.
        std::atomic<const std::vector<MirroredPort*>*> current{nullptr};
        std::vector<std::unique_ptr<std::vector<MirroredPort*>>> versions;
        // Set from JACK's shutdown callback; Reconcile then treats the client as stale and reopens
        // it.
        std::atomic<bool> serverGone{false};
    };

    // The error and info handlers are process-wide in libjack and are set before any client is
    // opened.
    explicit Impl(std::shared_ptr<Platform::Midi::VirtualHub> hub) : mHub(std::move(hub))
    {
        ::sem_init(&mArrived, 0, 0);
        jack_set_error_function(&OnJackError);
        jack_set_info_function(&OnJackInfo);
        mReader = std::thread([this] { ReadLoop(); });
    }

    // The reader is stopped and joined first, and the post wakes it at once instead of after its
    // 50 ms timeout; only then are the clients and their rings freed.
    ~Impl()
    {
        mStop.store(true);
        ::sem_post(&mArrived);
        mReader.join();
        std::lock_guard<std::mutex> guard(mLock);
        while (!mClients.empty())
            CloseLocked(mClients.begin()->first);
        ::sem_destroy(&mArrived);
    }

    // Runs on JACK's process thread once per period; it takes no lock and touches ports only
    // through the snapshot.
    static int Process(jack_nframes_t frames, void* data)
    {
        auto* client = static_cast<Client*>(data);
        // Acquire pairs with the release store in AddPort, so the port records a snapshot points
        // to are fully built.
        const std::vector<MirroredPort*>* ports = client->current.load(std::memory_order_acquire);
        // A client has no snapshot before its first port is added.
        if (ports == nullptr)
            return 0;
        bool arrived = false;
        for (MirroredPort* port : *ports) {
            void* buffer = jack_port_get_buffer(port->port, frames);
            if (port->direction == Direction::Input)
                Emit(*port, buffer);
            else
                arrived |= Collect(*port, buffer);
        }
        // One post per period with new events wakes ReadLoop early instead of leaving it to its 50
        // ms timeout.
        if (arrived)
            ::sem_post(&client->owner->mArrived);
        return 0;
    }

    // Device to host: whole queued messages while the period's buffer has room; the rest waits.
    static void Emit(MirroredPort& port, void* buffer)
    {
        // JACK output buffers must be cleared every period, even when nothing is sent.
        jack_midi_clear_buffer(buffer);
        uint32_t length = 0;
        // Peek leaves the length in the ring; a frame is consumed only once its whole body is
        // there.
        while (jack_ringbuffer_peek(port.ring, reinterpret_cast<char*>(&length), sizeof length) ==
                   sizeof length &&
               jack_ringbuffer_read_space(port.ring) >= sizeof length + length) {
            // Every event is placed at frame 0 of the period; a null reservation means the buffer
            // is full, and the frame stays queued for the next period.
            jack_midi_data_t* event = jack_midi_event_reserve(buffer, 0, length);
            if (event == nullptr)
                return;
            jack_ringbuffer_read_advance(port.ring, sizeof length);
            jack_ringbuffer_read(port.ring, reinterpret_cast<char*>(event), length);
        }
    }

    // Host to device: every event of the period into the ring; true when any arrived.
    static bool Collect(MirroredPort& port, void* buffer)
    {
        const uint32_t count = jack_midi_get_event_count(buffer);
        bool arrived = false;
        for (uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            // Events that cannot be read or are empty are skipped; an event the ring has no room
            // for is dropped.
            if (jack_midi_event_get(&event, buffer, i) == 0 && event.size > 0)
                arrived |= WriteFramed(port.ring, event.buffer, event.size);
        }
        return arrived;
    }

    static void OnShutdown(void* data) { static_cast<Client*>(data)->serverGone.store(true); }

    // Waits for host events and hands each complete message to the device.
    void ReadLoop()
    {
        // mStop is checked after each wait, so shutdown takes at most one 50 ms wait plus one
        // drain.
        while (!mStop.load()) {
            timespec until{};
            ::clock_gettime(CLOCK_REALTIME, &until);
            // The deadline is absolute on CLOCK_REALTIME, 50 ms ahead; the nanoseconds carry into
            // seconds, for example 980,000,000 plus 50,000,000 becomes one second and 30,000,000.
            until.tv_nsec += 50'000'000;
            if (until.tv_nsec >= 1'000'000'000) {
                until.tv_sec += 1;
                until.tv_nsec -= 1'000'000'000;
            }
            (void)::sem_timedwait(&mArrived, &until);
            // Messages are gathered under mLock and sent after it is released, so no hub call is
            // made while the lock is held.
            std::vector<std::pair<DeviceId, std::vector<uint8_t>>> messages;
            {
                std::lock_guard<std::mutex> guard(mLock);
                for (auto& [name, client] : mClients)
                    for (auto& port : client->ports)
                        if (port->direction == Direction::Output)
                            Drain(*port, messages);
            }
            for (const auto& [device, message] : messages) {
                // Drain never yields an empty message, so front() is valid; system-exclusive goes
                // out as a long message with a new token, anything else as a short one.
                if (message.front() == 0xF0)
                    (void)mHub->SendLong(device, message.data(), message.size(), mNextToken++);
                else
                    (void)mHub->SendShort(device, message.data(), message.size());
            }
        }
    }

    static void Drain(MirroredPort& port, std::vector<std::pair<DeviceId, std::vector<uint8_t>>>& out)
    {
        uint32_t length = 0;
        // Each pass reads one frame: its length, then that many bytes.
        while (jack_ringbuffer_read_space(port.ring) >= sizeof length) {
            jack_ringbuffer_read(port.ring, reinterpret_cast<char*>(&length), sizeof length);
            std::vector<uint8_t> event(length);
            jack_ringbuffer_read(port.ring, reinterpret_cast<char*>(event.data()), length);
            if (event.empty())
                continue;
            // A system-exclusive message may come in several events; it is whole at its F7.
            if (event.front() == 0xF0 || !port.partial.empty()) {
                port.partial.insert(port.partial.end(), event.begin(), event.end());
                if (port.partial.back() == 0xF7) {
                    out.emplace_back(port.device, std::move(port.partial));
                    port.partial.clear();
                }
                continue;
            }
            out.emplace_back(port.device, std::move(event));
        }
    }

    // Requires mLock held; erasing the entry frees its ports and every snapshot version.
    void CloseLocked(const std::string& name)
    {
        const auto it = mClients.find(name);
        if (it == mClients.end())
            return;
        Client& client = *it->second;
        // Closing ends the process thread's use of the ports first.
        jack_client_close(client.client);
        for (auto& port : client.ports)
            jack_ringbuffer_free(port->ring);
        mClients.erase(it);
    }

    // Registers a port for the device on the client; false when JACK refuses.
    static bool AddPort(Client& client, DeviceId device, Direction direction)
    {
        // Ports are named from the host's view: a device the host reads is "out". The first of a
        // direction keeps the bare name; adding a third Input port to a client that already has
        // two gives "out 3".
        int sameDirection = 1;
        for (const auto& port : client.ports)
            sameDirection += port->direction == direction ? 1 : 0;
        std::string portName = direction == Direction::Input ? "out" : "in";
        if (sameDirection > 1)
            portName += " " + std::to_string(sameDirection);
        auto mirrored = std::make_unique<MirroredPort>();
        mirrored->device = device;
        mirrored->direction = direction;
        // Directions cross here: a hub Input device becomes a JACK output port, a hub Output
        // device a JACK input port.
        mirrored->port = jack_port_register(
            client.client, portName.c_str(), JACK_DEFAULT_MIDI_TYPE,
            direction == Direction::Input ? JackPortIsOutput : JackPortIsInput, 0);
        if (mirrored->port == nullptr) {
            std::fprintf(stderr, "orbel-sim jack: port \"%s:%s\" not registered\n", client.name.c_str(),
                         portName.c_str());
            return false;
        }
        mirrored->ring = jack_ringbuffer_create(kRingBytes);
        client.ports.push_back(std::move(mirrored));
        // A new snapshot holds every port; the old one is kept in versions because the process
        // thread may still be walking it.
        auto version = std::make_unique<std::vector<MirroredPort*>>();
        for (const auto& port : client.ports)
            version->push_back(port.get());
        client.current.store(version.get(), std::memory_order_release);
        client.versions.push_back(std::move(version));
        return true;
    }

    // Opens a client named name; null when the server does not answer or the name is taken.
    std::unique_ptr<Client> OpenClient(const std::string& name)
    {
        auto client = std::make_unique<Client>();
        client->owner = this;
        client->name = name;
        jack_status_t status{};
        // Fails instead of starting a server or renaming the client, so the host always sees the
        // exact device name.
        client->client = jack_client_open(name.c_str(), JackOptions(JackNoStartServer | JackUseExactName),
                                          &status);
        if (client->client == nullptr) {
            if ((status & JackNameNotUnique) != 0)
                std::fprintf(stderr, "orbel-sim jack: the client name \"%s\" is taken\n", name.c_str());
            return nullptr;
        }
        // Callbacks are set before activation; the Client pointer stays valid because the client
        // lives in a unique_ptr owned by mClients.
        jack_set_process_callback(client->client, &Impl::Process, client.get());
        jack_on_shutdown(client->client, &Impl::OnShutdown, client.get());
        return client;
    }

    using Wanted = std::set<std::pair<DeviceId, Direction>>;

    bool Reconcile()
    {
        // Hub devices are grouped by name: an input and an output device both named like the
        // default option names end up as one client with an "out" and an "in" port.
        std::map<std::string, Wanted> wanted;
        for (const Direction direction : {Direction::Input, Direction::Output}) {
            const uint32_t count = mHub->DeviceCount(direction);
            for (uint32_t i = 0; i < count; ++i) {
                DeviceDescription description;
                if (mHub->Describe(direction, i, description) == MidiOk)
                    wanted[description.name].emplace(description.id, direction);
            }
        }
        std::lock_guard<std::mutex> guard(mLock);
        std::vector<std::string> stale;
        for (const auto& [name, client] : mClients) {
            const auto it = wanted.find(name);
            // A client is kept only if its name is still wanted, its server has not gone and every
            // port it has still matches a wanted device and direction.
            bool keep = it != wanted.end() && !client->serverGone.load();
            for (const auto& port : client->ports)
                keep = keep && it->second.count({port->device, port->direction}) != 0;
            if (!keep)
                stale.push_back(name);
        }
        for (const std::string& name : stale)
            CloseLocked(name);
        bool answered = true;
        for (const auto& [name, ports] : wanted) {
            auto it = mClients.find(name);
            // Clients that fail to open are skipped and retried on the next Reconcile, and the
            // whole call then reports no answer.
            const bool fresh = it == mClients.end();
            if (fresh) {
                std::unique_ptr<Client> client = OpenClient(name);
                if (!client) {
                    answered = false;
                    continue;
                }
                it = mClients.emplace(name, std::move(client)).first;
            }
            Client& client = *it->second;
            // Inputs first, so a reply never comes from a port the host does not know yet.
            for (const Direction direction : {Direction::Input, Direction::Output}) {
                for (const auto& [device, portDirection] : ports) {
                    if (portDirection != direction)
                        continue;
                    bool present = false;
                    // Presence is matched by device only, not by direction.
                    for (const auto& port : client.ports)
                        present = present || port->device == device;
                    if (!present)
                        (void)AddPort(client, device, direction);
                }
            }
            // Only newly opened clients are activated; ports added to an already active client
            // appear without it.
            if (fresh && jack_activate(client.client) != 0) {
                std::fprintf(stderr, "orbel-sim jack: client \"%s\" not activated\n", name.c_str());
                CloseLocked(name);
                answered = false;
            }
        }
        // The warning is printed only on the change from answering to not answering, and re-armed
        // once the server answers again.
        if (answered != mAnswered) {
            mAnswered = answered;
            if (!answered)
                std::fprintf(stderr, "orbel-sim jack: the server does not answer; trying again\n");
        }
        return answered;
    }

    bool IsConnected() const
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const auto& [name, client] : mClients)
            for (const auto& port : client->ports)
                if (jack_port_connected(port->port) > 0)
                    return true;
        return false;
    }

    // Runs on the hub's thread; the frame is queued for the process thread's next Emit, and is
    // dropped with a warning when the ring lacks room.
    void Forward(DeviceId device, const uint8_t* bytes, size_t count)
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (auto& [name, client] : mClients)
            for (auto& port : client->ports)
                if (port->device == device && !WriteFramed(port->ring, bytes, count))
                    std::fprintf(stderr, "orbel-sim jack: %zu bytes for \"%s\" dropped: the queue is full\n",
                                 count, name.c_str());
    }

    void Remove(DeviceId device)
    {
        std::lock_guard<std::mutex> guard(mLock);
        for (const auto& [name, client] : mClients) {
            for (const auto& port : client->ports) {
                if (port->device == device) {
                    // The whole client goes, including its other ports; returning right after is
                    // required because CloseLocked erases the entry being iterated.
                    CloseLocked(name);
                    return;
                }
            }
        }
    }

    const std::shared_ptr<Platform::Midi::VirtualHub> mHub;
    mutable std::mutex mLock;
    std::map<std::string, std::unique_ptr<Client>> mClients;
    bool mAnswered = true;
    uint64_t mNextToken = 1;  // reader thread only
    sem_t mArrived{};
    std::atomic<bool> mStop{false};
    std::thread mReader;
};

SimulatorJackRelay::SimulatorJackRelay(std::shared_ptr<Platform::Midi::VirtualHub> hub)
    : mImpl(std::make_unique<Impl>(std::move(hub)))
{
    // The listener is set only once Impl, with its reader thread, exists, so hub callbacks always
    // find it.
    mImpl->mHub->SetListener(this);
}

SimulatorJackRelay::~SimulatorJackRelay()
{
    // The listener is cleared before Impl is destroyed.
    mImpl->mHub->SetListener(nullptr);
    mImpl.reset();
}

bool SimulatorJackRelay::Reconcile()
{
    return mImpl->Reconcile();
}

bool SimulatorJackRelay::IsConnected() const
{
    return mImpl->IsConnected();
}

void SimulatorJackRelay::OnInput(DeviceId device, const uint8_t* bytes, size_t count)
{
    mImpl->Forward(device, bytes, count);
}

// Tokens handed to SendLong are not tracked, so completion needs no action.
void SimulatorJackRelay::OnOutputDone(uint64_t)
{
}

void SimulatorJackRelay::OnDeviceRemoved(Direction, DeviceId device)
{
    mImpl->Remove(device);
}
