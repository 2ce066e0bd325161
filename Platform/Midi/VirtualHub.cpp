// The in-process MIDI backend: devices added by name, fed and read by tests and the simulated device.
#include "Platform/Midi/VirtualHub.h"

#include "Platform/Midi/BridgeServer.h"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace Platform::Midi {

// Holds the device list, a time-ordered job queue drained by one worker thread, and the listener.
// mMutex guards the devices, jobs and fault settings, and mListenerMutex guards only the listener.
class VirtualHub::Impl {
public:
    // A device's received list grows only while it has no receiver. openCount is a plain counter,
    // since opens are never refused for being already open.
    struct Device {
        DeviceId id = 0;
        Direction direction = Direction::Input;
        std::string name;
        VirtualDeviceOptions options;
        VirtualDeviceFaults faults;
        uint32_t openCount = 0;
        Receiver receiver;
        std::vector<std::vector<uint8_t>> received;
    };

    using Clock = std::chrono::steady_clock;

    explicit Impl(const Timing& timing) : mTiming(timing), mWorker([this] { Run(); }) {}

    // mStop is set under mMutex so the worker cannot test it and then miss the wake-up. Jobs still
    // queued are dropped unrun.
    ~Impl()
    {
        {
            std::lock_guard lock(mMutex);
            mStop = true;
        }
        mWake.notify_all();
        mWorker.join();
    }

    // The device-side thread: runs deliveries and done reports when they are due, in order.
    void Run()
    {
        std::unique_lock lock(mMutex);
        while (!mStop) {
            if (mJobs.empty()) {
                // Each wake goes back to the loop head, because a new job may be due earlier than
                // the one waited for, or the wake may be spurious.
                mWake.wait(lock);
                continue;
            }
            auto first = mJobs.begin();
            if (first->first > Clock::now()) {
                mWake.wait_until(lock, first->first);
                continue;
            }
            auto job = std::move(first->second);
            mJobs.erase(first);
            // The job runs without mMutex held, because Deliver takes mMutex itself and calls into
            // the listener. std::mutex is not recursive, so holding it here would deadlock.
            lock.unlock();
            job();
            lock.lock();
        }
    }

    // The caller must hold mMutex; Send and Deliver both do so before calling.
    void Schedule(Clock::time_point due, std::function<void()> job)
    {
        mJobs.emplace(due, std::move(job));  // equal times keep their order
        mWake.notify_all();
    }

    template <typename Call>
    void Notify(Call&& call)
    {
        // Listener calls run under their own mutex rather than mMutex, so a listener may call back
        // into the hub. SetListener also blocks until a callback in progress has returned.
        std::lock_guard lock(mListenerMutex);
        if (mListener != nullptr) {
            call(*mListener);
        }
    }

    // The caller must hold mMutex. The returned pointer is valid only while the lock is held,
    // since push_back or erase on the vector can move or destroy the element.
    Device* FindLocked(DeviceId id)
    {
        auto it = std::find_if(mDevices.begin(), mDevices.end(),
                               [id](const Device& d) { return d.id == id; });
        return it == mDevices.end() ? nullptr : &*it;
    }

    const Device* FindLocked(DeviceId id) const
    {
        auto it = std::find_if(mDevices.begin(), mDevices.end(),
                               [id](const Device& d) { return d.id == id; });
        return it == mDevices.end() ? nullptr : &*it;
    }

    DeviceId Add(Direction direction, std::string name, VirtualDeviceOptions options,
                 Receiver receiver = nullptr)
    {
        std::lock_guard lock(mMutex);
        Device device;
        device.receiver = std::move(receiver);
        // Ids start at 1 and are never reused, even after Remove.
        device.id = ++mLastId;
        device.direction = direction;
        device.name = std::move(name);
        device.options = options;
        mDevices.push_back(std::move(device));
        // Wakes WaitForDevice and the other waits on mChanged.
        mChanged.notify_all();
        return mLastId;
    }

    // Hands one message to the device side; for a long message the done report follows.
    void Deliver(DeviceId id, std::vector<uint8_t> message, std::optional<uint64_t> token)
    {
        Receiver receiver;
        VirtualDeviceFaults faults;
        {
            std::lock_guard lock(mMutex);
            Device* device = FindLocked(id);
            if (device == nullptr) {
                return;  // removed meanwhile; the layer returned its headers itself
            }
            faults = device->faults;
            receiver = device->receiver;
            if (!receiver) {
                device->received.push_back(message);
                mChanged.notify_all();
            }
        }
        // Without a configured delay the send is done once the bytes are on their way, as on a wire:
        // the done report does not wait for the receiving device to handle them.
        const bool doneAtOnce = token && !faults.neverDone && faults.doneDelay.count() <= 0;
        // For example, with a doneDelay of 0 and neverDone false, the done report goes out before
        // the receiver has seen the message.
        if (doneAtOnce) {
            Notify([t = *token](MidiBackendListener& l) { l.OnOutputDone(t); });
        }
        if (receiver) {
            receiver(id, message);
        }
        // For example, a doneDelay of 50 ms queues the report for 50 ms later. The report is
        // skipped if the device has been removed by then; neverDone suppresses it entirely.
        if (token && !faults.neverDone && !doneAtOnce) {
            std::lock_guard lock(mMutex);
            Schedule(Clock::now() + faults.doneDelay, [this, id, t = *token] {
                {
                    std::lock_guard inner(mMutex);
                    Device* device = FindLocked(id);
                    if (device == nullptr) {
                        return;
                    }
                }
                Notify([t](MidiBackendListener& l) { l.OnOutputDone(t); });
            });
        }
    }

    // An unknown id or an input device yields MidiNoDriver. The presence of a token selects which
    // refusal fault applies. Delivery is queued at the current time, so the caller returns before
    // any receiver runs. Because due times never decrease and equal times keep their order,
    // messages arrive in the order they were sent.
    MidiResult Send(DeviceId id, const uint8_t* bytes, size_t count, std::optional<uint64_t> token)
    {
        std::lock_guard lock(mMutex);
        Device* device = FindLocked(id);
        if (device == nullptr || device->direction != Direction::Output) {
            return MidiNoDriver;
        }
        const MidiResult refusal = token ? device->faults.refuseLong : device->faults.refuseShort;
        if (refusal != MidiOk) {
            return refusal;
        }
        Schedule(Clock::now(), [this, id, message = std::vector<uint8_t>(bytes, bytes + count),
                                token]() mutable { Deliver(id, std::move(message), token); });
        return MidiOk;
    }

    Timing mTiming;
    mutable std::mutex mMutex;
    mutable std::condition_variable mChanged;
    std::condition_variable mWake;
    std::multimap<Clock::time_point, std::function<void()>> mJobs;
    std::vector<Device> mDevices;
    DeviceId mLastId = 0;
    // Both caps-failure arrays are indexed by the direction cast to int. An empty index disables
    // the failure for that direction.
    std::optional<uint32_t> mCapsFailureIndex[2];
    MidiResult mCapsFailureResult[2] = {MidiNoDriver, MidiNoDriver};
    bool mStop = false;
    std::mutex mListenerMutex;
    MidiBackendListener* mListener = nullptr;
    std::unique_ptr<BridgeServer> mBridge;
    std::thread mWorker;  // last, so it starts after everything above exists
};

VirtualHub::VirtualHub(const Timing& timing) : mImpl(std::make_unique<Impl>(timing))
{
}

VirtualHub::~VirtualHub()
{
    // The bridge is released while mImpl and its worker still exist.
    mImpl->mBridge.reset();  // its threads call into the hub
}

DeviceId VirtualHub::AddInput(std::string name, VirtualDeviceOptions options)
{
    return mImpl->Add(Direction::Input, std::move(name), options);
}

DeviceId VirtualHub::AddOutput(std::string name, VirtualDeviceOptions options, Receiver receiver)
{
    return mImpl->Add(Direction::Output, std::move(name), options, std::move(receiver));
}

// The listener hears of the removal only after mMutex is released. Queued deliveries and done
// reports for this id then find no device and do nothing.
bool VirtualHub::Remove(DeviceId device)
{
    Direction direction;
    {
        std::lock_guard lock(mImpl->mMutex);
        auto& devices = mImpl->mDevices;
        auto it = std::find_if(devices.begin(), devices.end(),
                               [device](const Impl::Device& d) { return d.id == device; });
        if (it == devices.end()) {
            return false;
        }
        direction = it->direction;
        devices.erase(it);
        mImpl->mChanged.notify_all();
    }
    mImpl->Notify([&](MidiBackendListener& l) { l.OnDeviceRemoved(direction, device); });
    return true;
}

std::optional<DeviceId> VirtualHub::Find(Direction direction, std::string_view name) const
{
    std::lock_guard lock(mImpl->mMutex);
    for (const auto& d : mImpl->mDevices) {
        if (d.direction == direction && d.name == name) {
            return d.id;
        }
    }
    return std::nullopt;
}

bool VirtualHub::WaitForDevice(Direction direction, std::string_view name,
                               std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mImpl->mMutex);
    // The predicate form re-checks after every wake. The call returns false when the limit passes
    // without a matching name and direction.
    return mImpl->mChanged.wait_for(lock, limit, [&] {
        return std::any_of(mImpl->mDevices.begin(), mImpl->mDevices.end(),
                           [&](const Impl::Device& d) { return d.direction == direction && d.name == name; });
    });
}

bool VirtualHub::WaitForNoDevice(Direction direction, std::string_view name,
                                 std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mImpl->mMutex);
    return mImpl->mChanged.wait_for(lock, limit, [&] {
        return std::none_of(mImpl->mDevices.begin(), mImpl->mDevices.end(), [&](const Impl::Device& d) {
            return d.direction == direction && d.name == name;
        });
    });
}

uint32_t VirtualHub::OpenCount(DeviceId device) const
{
    std::lock_guard lock(mImpl->mMutex);
    const Impl::Device* d = mImpl->FindLocked(device);
    // An unknown device reads as 0.
    return d == nullptr ? 0 : d->openCount;
}

MidiResult VirtualHub::Feed(DeviceId input, const uint8_t* bytes, size_t count)
{
    {
        std::lock_guard lock(mImpl->mMutex);
        const Impl::Device* d = mImpl->FindLocked(input);
        // Only the existence check holds mMutex. OnInput then runs synchronously on the caller's
        // thread with the caller's bytes, not a copy.
        if (d == nullptr || d->direction != Direction::Input) {
            return MidiNoDriver;
        }
    }
    mImpl->Notify([&](MidiBackendListener& l) { l.OnInput(input, bytes, count); });
    return MidiOk;
}

MidiResult VirtualHub::Feed(DeviceId input, const std::vector<uint8_t>& bytes)
{
    return Feed(input, bytes.data(), bytes.size());
}

void VirtualHub::SetReceiver(DeviceId output, Receiver receiver)
{
    std::lock_guard lock(mImpl->mMutex);
    if (Impl::Device* d = mImpl->FindLocked(output)) {
        d->receiver = std::move(receiver);
    }
}

std::vector<std::vector<uint8_t>> VirtualHub::TakeReceived(DeviceId output)
{
    std::lock_guard lock(mImpl->mMutex);
    Impl::Device* d = mImpl->FindLocked(output);
    // Empties the device's list, so later waits count only new messages.
    return d == nullptr ? std::vector<std::vector<uint8_t>>{} : std::exchange(d->received, {});
}

bool VirtualHub::WaitReceived(DeviceId output, size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(mImpl->mMutex);
    // Counts messages gathered since the last TakeReceived. Deliver signals mChanged each time it
    // stores one.
    return mImpl->mChanged.wait_for(lock, limit, [&] {
        const Impl::Device* d = mImpl->FindLocked(output);
        return d != nullptr && d->received.size() >= count;
    });
}

void VirtualHub::SetFaults(DeviceId device, const VirtualDeviceFaults& faults)
{
    std::lock_guard lock(mImpl->mMutex);
    if (Impl::Device* d = mImpl->FindLocked(device)) {
        d->faults = faults;
    }
}

void VirtualHub::SetCapsFailure(Direction direction, std::optional<uint32_t> index, MidiResult result)
{
    std::lock_guard lock(mImpl->mMutex);
    // Passing an empty index turns the failure off, since an empty optional never compares equal
    // to an index.
    mImpl->mCapsFailureIndex[static_cast<int>(direction)] = index;
    mImpl->mCapsFailureResult[static_cast<int>(direction)] = result;
}

MidiResult VirtualHub::ServeBridge(const std::string& path)
{
    auto server = std::make_unique<BridgeServer>(*this, mImpl->mTiming);
    // When Listen fails, any bridge already serving is kept.
    if (const MidiResult r = server->Listen(path); r != MidiOk) {
        return r;
    }
    // A new bridge replaces and destroys the previous one.
    mImpl->mBridge = std::move(server);
    return MidiOk;
}

void VirtualHub::SetListener(MidiBackendListener* listener)
{
    std::lock_guard lock(mImpl->mListenerMutex);
    mImpl->mListener = listener;
}

uint32_t VirtualHub::DeviceCount(Direction direction)
{
    std::lock_guard lock(mImpl->mMutex);
    return static_cast<uint32_t>(
        std::count_if(mImpl->mDevices.begin(), mImpl->mDevices.end(),
                      [direction](const Impl::Device& d) { return d.direction == direction; }));
}

MidiResult VirtualHub::Describe(Direction direction, uint32_t index, DeviceDescription& out)
{
    std::lock_guard lock(mImpl->mMutex);
    // The injected failure is checked before the range, so it can fire at an index past the last
    // device.
    if (mImpl->mCapsFailureIndex[static_cast<int>(direction)] == index) {
        return mImpl->mCapsFailureResult[static_cast<int>(direction)];
    }
    uint32_t n = 0;
    // The index counts only devices of the given direction, in the order they were added. For
    // example, with inputs A and B and output C added in turn, input index 1 is B.
    for (const auto& d : mImpl->mDevices) {
        if (d.direction != direction) {
            continue;
        }
        if (n++ == index) {
            out.id = d.id;
            out.name = d.name;
            out.exclusive = d.options.exclusive;
            return MidiOk;
        }
    }
    return MidiBadDeviceId;
}

MidiResult VirtualHub::Open(Direction direction, DeviceId device)
{
    std::lock_guard lock(mImpl->mMutex);
    Impl::Device* d = mImpl->FindLocked(device);
    if (d == nullptr || d->direction != direction) {
        return MidiNoDriver;
    }
    // The refuseOpen fault is applied before the count is raised, so a refused open leaves
    // openCount unchanged.
    if (d->faults.refuseOpen != MidiOk) {
        return d->faults.refuseOpen;
    }
    ++d->openCount;
    return MidiOk;
}

void VirtualHub::Close(Direction direction, DeviceId device)
{
    std::lock_guard lock(mImpl->mMutex);
    Impl::Device* d = mImpl->FindLocked(device);
    // An unknown device, a direction mismatch, or a count already at 0 are all ignored, so the
    // count never goes below zero.
    if (d != nullptr && d->direction == direction && d->openCount > 0) {
        --d->openCount;
    }
}

MidiResult VirtualHub::SendShort(DeviceId device, const uint8_t* bytes, size_t count)
{
    return mImpl->Send(device, bytes, count, std::nullopt);
}

MidiResult VirtualHub::SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token)
{
    return mImpl->Send(device, bytes, count, token);
}

// Done reports already queued still fire.
void VirtualHub::ResetOutput(DeviceId)
{
    // Nothing to withdraw: a done report the layer no longer waits for is ignored there.
}

}  // namespace Platform::Midi
