// The MIDI backend over RtMidi: real devices through the ALSA sequencer or a JACK server.
#include "Platform/Midi/RtMidiBackend.h"

#include "Platform/Diagnostics/Diagnostics.h"

#include <RtMidi.h>
#include <jack/jack.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace Platform::Midi {

namespace {

// Open needs read and write access to this node before it tries ALSA.
constexpr const char* kSequencerDevice = "/dev/snd/seq";

RtMidi::Api ApiOf(RtMidiApi api)
{
    // Any value other than Alsa selects JACK.
    return api == RtMidiApi::Alsa ? RtMidi::LINUX_ALSA : RtMidi::UNIX_JACK;
}

const char* ApiName(RtMidiApi api)
{
    return api == RtMidiApi::Alsa ? "ALSA" : "JACK";
}

// The error type is ignored; every RtMidi error text goes to diagnostics with the backend's
// prefix.
void OnRtMidiError(RtMidiError::Type, const std::string& text, void*)
{
    RtMidiBackend::ReportRtMidiError(text);
}

void OnJackError(const char* text)
{
    RtMidiBackend::ReportRtMidiError(text);
}

// JACK's progress notes ("connecting to server ...") are no errors.
void OnJackInfo(const char*)
{
}

// Whether a JACK server of the name JACK_DEFAULT_SERVER gives (else "default") answers.
bool JackServerAnswers()
{
    // The handlers are installed before the probe client, so JACK's errors reach diagnostics and
    // its info notes are dropped.
    jack_set_error_function(&OnJackError);
    jack_set_info_function(&OnJackInfo);
    jack_status_t status{};
    // JackNoStartServer keeps the probe from launching a server. The client is closed at once,
    // because it only proves that a server answered.
    jack_client_t* client = jack_client_open(RtMidiBackend::kClientName, JackNoStartServer, &status);
    if (client == nullptr) {
        return false;
    }
    jack_client_close(client);
    return true;
}

// The index of the port with this full name as the object lists it now; nullopt when absent.
std::optional<unsigned int> IndexOf(RtMidi& object, const std::string& fullName)
{
    // The match is by full name because port indices shift as devices come and go; the first
    // matching index wins.
    const unsigned int count = object.getPortCount();
    for (unsigned int i = 0; i < count; ++i) {
        if (object.getPortName(i) == fullName) {
            return i;
        }
    }
    return std::nullopt;
}

}  // namespace

// All shared state is guarded by mMutex: device numbers, open ports, and the job and event queues.
// Its three threads all wait on mChanged and each checks its own predicate: the dispatcher hands
// events to the listener, the writer sends queued bytes, and the watcher polls for vanished
// devices.
class RtMidiBackend::Impl {
public:
    // The RtMidi input callback's data: which backend and device a message came from.
    struct Route {
        Impl* impl = nullptr;
        DeviceId device = 0;
    };

    // One open device: its RtMidi object and how many handles hold it.
    struct Port {
        Direction direction = Direction::Input;
        DeviceId device = 0;
        std::string fullName;
        // The number of open handles sharing this device; Close ends the RtMidi object only when
        // the count reaches zero.
        int opens = 0;
        // RtMidi gets this Route's address as callback data, so it must stay valid while input
        // exists. The Port is heap-held by shared_ptr, and End cancels the callback before the
        // object goes.
        Route route;
        std::mutex sendMutex;  // the writer's send and the object's end never overlap
        std::unique_ptr<RtMidiIn> input;
        std::unique_ptr<RtMidiOut> output;
    };

    struct Job {
        DeviceId device = 0;
        std::vector<uint8_t> bytes;
        // Set only by SendLong; after the send, the writer reports OnOutputDone with it.
        std::optional<uint64_t> token;  // long messages only
    };

    // What the dispatch thread hands to the listener, in arrival order.
    struct Event {
        // A removal event carries no bytes; an input event carries a copy of one whole message.
        bool removed = false;
        Direction direction = Direction::Input;
        DeviceId device = 0;
        std::vector<uint8_t> bytes;
    };

    Impl(RtMidiApi api, const Timing& timing) : mApi(api), mTiming(timing) {}

    ~Impl()
    {
        {
            // mStop is set under mMutex so no waiting predicate misses it. Jobs and events still
            // queued are dropped, not delivered.
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mChanged.notify_all();
        for (std::thread* thread : {&mWatcher, &mWriter, &mDispatcher}) {
            if (thread->joinable()) {
                thread->join();
            }
        }
        // Ports are taken out under the lock and ended outside it, after the threads have been
        // joined.
        std::map<DeviceId, std::shared_ptr<Port>> ports;
        {
            std::lock_guard lock(mMutex);
            ports.swap(mPorts);
        }
        for (auto& [device, port] : ports) {
            End(*port);
        }
    }

    // Makes the listing objects and starts the threads; false when RtMidi refuses.
    bool Start()
    {
        try {
            // The listing objects are used only by List, under mListMutex; one exists for each
            // direction.
            mListIn = std::make_unique<RtMidiIn>(ApiOf(mApi), kClientName);
            mListIn->setErrorCallback(&OnRtMidiError, nullptr);
            mListOut = std::make_unique<RtMidiOut>(ApiOf(mApi), kClientName);
            mListOut->setErrorCallback(&OnRtMidiError, nullptr);
        } catch (const RtMidiError& error) {
            ReportRtMidiError(error.getMessage());
            return false;
        }
        // The threads start only after the listing objects exist, because the watcher calls List.
        mDispatcher = std::thread([this] { DispatchLoop(); });
        mWriter = std::thread([this] { WriteLoop(); });
        mWatcher = std::thread([this] { WatchLoop(); });
        return true;
    }

    // The full names of one direction's devices as RtMidi lists them now, without our own ports.
    std::vector<std::string> List(Direction direction)
    {
        std::lock_guard lock(mListMutex);
        RtMidi& object = direction == Direction::Input ? static_cast<RtMidi&>(*mListIn)
                                                       : static_cast<RtMidi&>(*mListOut);
        std::vector<std::string> names;
        const unsigned int count = object.getPortCount();
        for (unsigned int i = 0; i < count; ++i) {
            std::string name = object.getPortName(i);
            // Empty when the port went away between counting and naming.
            if (!name.empty() && !RtMidiPortNames::IsOwn(mApi, name, kClientName)) {
                names.push_back(std::move(name));
            }
        }
        return names;
    }

    DeviceId IdOf(Direction direction, const std::string& fullName)
    {
        std::lock_guard lock(mMutex);
        const auto key = std::make_pair(direction, fullName);
        if (const auto it = mIds.find(key); it != mIds.end()) {
            return it->second;
        }
        // mLastId only grows. A (direction, name) keeps its number until ForgetVanished erases it,
        // and a device that reappears after that gets a new, higher number.
        const DeviceId id = ++mLastId;
        mIds.emplace(key, id);
        mNames.emplace(id, key);
        return id;
    }

    template <typename Call>
    void Notify(Call&& call)
    {
        // SetListener takes the same mutex, so replacing the listener waits for any call in
        // progress.
        std::lock_guard lock(mListenerMutex);
        if (mListener != nullptr) {
            call(*mListener);
        }
    }

    void Post(Event event)
    {
        {
            std::lock_guard lock(mMutex);
            mEvents.push_back(std::move(event));
        }
        // notify_all, since the three threads share one condition variable and only the right one
        // finds work.
        mChanged.notify_all();
    }

    // Runs on RtMidi's input thread (the JACK process thread on JACK): copy and leave.
    static void OnMessage(double, std::vector<unsigned char>* message, void* data)
    {
        const auto* route = static_cast<const Route*>(data);
        if (message == nullptr || message->empty()) {
            return;
        }
        // The bytes are copied and the timestamp dropped; delivery happens later on the dispatch
        // thread.
        route->impl->Post({false, Direction::Input, route->device, *message});
    }

    void DispatchLoop()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [this] { return mStop || !mEvents.empty(); });
            // On stop the loop exits even with events still queued.
            if (mStop) {
                return;
            }
            Event event = std::move(mEvents.front());
            mEvents.pop_front();
            // The listener runs unlocked, so RtMidi callbacks and the watcher can post meanwhile.
            // Only this thread pops events, so they arrive in queue order.
            lock.unlock();
            if (event.removed) {
                Notify([&](MidiBackendListener& l) { l.OnDeviceRemoved(event.direction, event.device); });
            } else {
                Notify([&](MidiBackendListener& l) {
                    l.OnInput(event.device, event.bytes.data(), event.bytes.size());
                });
            }
            lock.lock();
        }
    }

    void WriteLoop()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            mChanged.wait(lock, [this] { return mStop || !mJobs.empty(); });
            if (mStop) {
                return;
            }
            Job job = std::move(mJobs.front());
            mJobs.pop_front();
            const auto it = mPorts.find(job.device);
            // The shared_ptr keeps the Port alive after unlocking, even if Close or ForgetVanished
            // erases it from mPorts meanwhile.
            const std::shared_ptr<Port> port = it == mPorts.end() ? nullptr : it->second;
            lock.unlock();
            // A device closed or gone meanwhile: its handle returned the header itself.
            if (port) {
                {
                    std::lock_guard send(port->sendMutex);
                    // output is null when End ran between the lookup and this lock; sendMutex
                    // makes End wait for a send in progress.
                    if (port->output) {
                        port->output->sendMessage(job.bytes.data(), job.bytes.size());
                    }
                }
                if (job.token) {
                    Notify([&](MidiBackendListener& l) { l.OnOutputDone(*job.token); });
                }
            }
            lock.lock();
        }
    }

    void WatchLoop()
    {
        std::unique_lock lock(mMutex);
        for (;;) {
            // The predicate returns true only on stop; otherwise ForgetVanished runs once every
            // midiPortPoll interval.
            if (mChanged.wait_for(lock, mTiming.midiPortPoll, [this] { return mStop; })) {
                return;
            }
            lock.unlock();
            ForgetVanished();
            lock.lock();
        }
    }

    // Compares the port lists with the devices known: a vanished device loses its number, and an
    // open one is reported and its RtMidi object ended.
    void ForgetVanished()
    {
        // The present set is built before taking mMutex, because List takes mListMutex and queries
        // RtMidi.
        std::set<std::pair<Direction, std::string>> present;
        for (const Direction direction : {Direction::Input, Direction::Output}) {
            for (std::string& name : List(direction)) {
                present.emplace(direction, std::move(name));
            }
        }
        std::vector<std::shared_ptr<Port>> gone;
        {
            std::lock_guard lock(mMutex);
            for (auto it = mIds.begin(); it != mIds.end();) {
                if (present.count(it->first) != 0) {
                    ++it;
                    continue;
                }
                const DeviceId device = it->second;
                mNames.erase(device);
                if (const auto open = mPorts.find(device); open != mPorts.end()) {
                    gone.push_back(open->second);
                    mPorts.erase(open);
                    // The removal reaches the listener through the dispatcher, after any input
                    // already queued for this device.
                    mEvents.push_back({true, it->first.first, device, {}});
                }
                it = mIds.erase(it);
            }
        }
        mChanged.notify_all();
        // Ended outside mMutex, so a send in progress or an input callback posting an event cannot
        // deadlock against the lock.
        for (const auto& port : gone) {
            End(*port);
        }
    }

    // Closes and frees the port's RtMidi object, after a send in progress has returned.
    static void End(Port& port)
    {
        std::lock_guard send(port.sendMutex);
        if (port.input) {
            // The callback is cancelled before the port closes, so OnMessage stops receiving this
            // Route.
            port.input->cancelCallback();
            port.input->closePort();
            port.input.reset();
        }
        if (port.output) {
            port.output->closePort();
            port.output.reset();
        }
    }

    // Opens the port with the full name on a new RtMidi object of our own.
    MidiResult Connect(Port& port)
    {
        try {
            if (port.direction == Direction::Input) {
                auto input = std::make_unique<RtMidiIn>(ApiOf(mApi), kClientName);
                input->setErrorCallback(&OnRtMidiError, nullptr);
                // Nothing is filtered: system-exclusive, timing and active-sensing messages are
                // all delivered.
                input->ignoreTypes(false, false, false);
                // The callback is set before openPort, so no message that arrives at opening is
                // lost.
                input->setCallback(&Impl::OnMessage, &port.route);
                // The index is looked up again on this new object, because the listing may have
                // changed since Describe.
                const std::optional<unsigned int> index = IndexOf(*input, port.fullName);
                if (!index) {
                    // The unstored object is freed at scope exit; the caller still calls End on
                    // the port.
                    return MidiNoDriver;
                }
                input->openPort(*index, "in");
                if (!input->isPortOpen()) {
                    return MidiNoDriver;
                }
                port.input = std::move(input);
            } else {
                auto output = std::make_unique<RtMidiOut>(ApiOf(mApi), kClientName);
                output->setErrorCallback(&OnRtMidiError, nullptr);
                const std::optional<unsigned int> index = IndexOf(*output, port.fullName);
                if (!index) {
                    return MidiNoDriver;
                }
                output->openPort(*index, "out");
                if (!output->isPortOpen()) {
                    return MidiNoDriver;
                }
                port.output = std::move(output);
            }
        } catch (const RtMidiError& error) {
            ReportRtMidiError(error.getMessage());
            return MidiNoDriver;
        }
        return MidiOk;
    }

    // Only for devices open as outputs. The bytes are copied, so the caller's buffer is free on
    // return, and jobs are sent first in, first out.
    MidiResult Queue(DeviceId device, const uint8_t* bytes, size_t count, std::optional<uint64_t> token)
    {
        {
            std::lock_guard lock(mMutex);
            const auto it = mPorts.find(device);
            if (it == mPorts.end() || it->second->direction != Direction::Output) {
                return MidiNoDriver;
            }
            mJobs.push_back({device, std::vector<uint8_t>(bytes, bytes + count), token});
        }
        mChanged.notify_all();
        return MidiOk;
    }

    const RtMidiApi mApi;
    const Timing mTiming;
    std::mutex mListMutex;  // the listing objects are not thread-safe
    std::unique_ptr<RtMidiIn> mListIn;
    std::unique_ptr<RtMidiOut> mListOut;
    // Held across Connect, which runs outside mMutex, so two opens of one device never both
    // connect.
    std::mutex mOpenMutex;  // opens and closes one at a time, so a device is connected once
    std::mutex mMutex;
    std::condition_variable mChanged;
    // mIds and mNames hold the same pairs in both directions; they are added together in IdOf and
    // erased together in ForgetVanished.
    std::map<std::pair<Direction, std::string>, DeviceId> mIds;
    std::map<DeviceId, std::pair<Direction, std::string>> mNames;
    std::map<DeviceId, std::shared_ptr<Port>> mPorts;
    std::deque<Job> mJobs;
    std::deque<Event> mEvents;
    DeviceId mLastId = 0;
    bool mStop = false;
    std::mutex mListenerMutex;
    MidiBackendListener* mListener = nullptr;
    std::thread mDispatcher;
    std::thread mWriter;
    std::thread mWatcher;
};

void RtMidiBackend::ReportRtMidiError(std::string_view text)
{
    Diagnostics::ReportProblem("midi rtmidi: " + std::string(text));
}

std::shared_ptr<RtMidiBackend> RtMidiBackend::Open(RtMidiApi api, const Timing& timing)
{
    // Checked first, so a machine without the server gets no library noise: most have no sequencer
    // device at all, and the factory then quietly takes the virtual hub (or says so when ALSA was asked for).
    if (api == RtMidiApi::Alsa && ::access(kSequencerDevice, R_OK | W_OK) != 0) {
        return nullptr;
    }
    // The probe's failure is reported with the server name from JACK_DEFAULT_SERVER, or "default"
    // when it is unset.
    if (api == RtMidiApi::Jack && !JackServerAnswers()) {
        const char* server = std::getenv("JACK_DEFAULT_SERVER");
        ReportRtMidiError(std::string("the JACK server \"") + (server != nullptr ? server : "default") +
                          "\" does not answer");
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(api, timing);
    // A failed Start has created no threads, so destroying impl here only frees the listing
    // objects.
    if (!impl->Start()) {
        ReportRtMidiError(std::string("RtMidi does not open the ") + ApiName(api) + " API");
        return nullptr;
    }
    return std::shared_ptr<RtMidiBackend>(new RtMidiBackend(std::move(impl)));
}

RtMidiBackend::RtMidiBackend(std::unique_ptr<Impl> impl) : mImpl(std::move(impl))
{
}

RtMidiBackend::~RtMidiBackend() = default;

void RtMidiBackend::SetListener(MidiBackendListener* listener)
{
    std::lock_guard lock(mImpl->mListenerMutex);
    mImpl->mListener = listener;
}

uint32_t RtMidiBackend::DeviceCount(Direction direction)
{
    // Lists afresh on each call, so the count can differ from what a later Describe sees.
    return static_cast<uint32_t>(mImpl->List(direction).size());
}

MidiResult RtMidiBackend::Describe(Direction direction, uint32_t index, DeviceDescription& out)
{
    // The index refers to a fresh listing. The number is assigned here on first sight, and the
    // shown name is taken from Shown over the whole list at the same index.
    const std::vector<std::string> full = mImpl->List(direction);
    if (index >= full.size()) {
        return MidiBadDeviceId;
    }
    out.id = mImpl->IdOf(direction, full[index]);
    out.name = RtMidiPortNames::Shown(mImpl->mApi, full)[index];
    out.exclusive = false;
    return MidiOk;
}

MidiResult RtMidiBackend::Open(Direction direction, DeviceId device)
{
    std::lock_guard opening(mImpl->mOpenMutex);
    auto port = std::make_shared<Impl::Port>();
    {
        std::lock_guard lock(mImpl->mMutex);
        const auto named = mImpl->mNames.find(device);
        if (named == mImpl->mNames.end() || named->second.first != direction) {
            return MidiNoDriver;
        }
        // Already open: the caller shares the existing RtMidi object and only the count grows.
        if (const auto open = mImpl->mPorts.find(device); open != mImpl->mPorts.end()) {
            ++open->second->opens;
            return MidiOk;
        }
        port->direction = direction;
        port->device = device;
        port->fullName = named->second.second;
        port->opens = 1;
        port->route = {mImpl.get(), device};
    }
    // Connect runs without mMutex; on failure, End frees whatever object it left half made.
    if (const MidiResult r = mImpl->Connect(*port); r != MidiOk) {
        Impl::End(*port);
        return r;
    }
    {
        std::lock_guard lock(mImpl->mMutex);
        // The watcher may have seen the port go while it was being opened.
        if (mImpl->mNames.count(device) != 0) {
            mImpl->mPorts.emplace(device, port);
            return MidiOk;
        }
    }
    Impl::End(*port);
    return MidiNoDriver;
}

void RtMidiBackend::Close(Direction direction, DeviceId device)
{
    std::lock_guard opening(mImpl->mOpenMutex);
    std::shared_ptr<Impl::Port> port;
    {
        std::lock_guard lock(mImpl->mMutex);
        const auto it = mImpl->mPorts.find(device);
        // Because of short-circuiting, an unknown device or a wrong direction returns without
        // touching the count. Otherwise the count drops, and the port is kept while other handles
        // still hold it.
        if (it == mImpl->mPorts.end() || it->second->direction != direction || --it->second->opens > 0) {
            return;
        }
        port = it->second;
        mImpl->mPorts.erase(it);
        // Pending jobs for the device are dropped; the long ones among them never get
        // OnOutputDone.
        auto& jobs = mImpl->mJobs;
        jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                                  [device](const Impl::Job& j) { return j.device == device; }),
                   jobs.end());
    }
    Impl::End(*port);
}

MidiResult RtMidiBackend::SendShort(DeviceId device, const uint8_t* bytes, size_t count)
{
    return mImpl->Queue(device, bytes, count, std::nullopt);
}

MidiResult RtMidiBackend::SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token)
{
    return mImpl->Queue(device, bytes, count, token);
}

void RtMidiBackend::ResetOutput(DeviceId device)
{
    // Drops only queued jobs; a job the writer has already taken is still sent and still reported
    // done.
    std::lock_guard lock(mImpl->mMutex);
    auto& jobs = mImpl->mJobs;
    jobs.erase(
        std::remove_if(jobs.begin(), jobs.end(), [device](const Impl::Job& j) { return j.device == device; }),
        jobs.end());
}

}  // namespace Platform::Midi
