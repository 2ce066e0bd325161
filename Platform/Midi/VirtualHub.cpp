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

class VirtualHub::Impl {
public:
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

    explicit Impl(const Timing& timing) : timing_(timing), worker_([this] { Run(); }) {}

    ~Impl()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    // The device-side thread: runs deliveries and done reports when they are due, in order.
    void Run()
    {
        std::unique_lock lock(mutex_);
        while (!stop_) {
            if (jobs_.empty()) {
                wake_.wait(lock);
                continue;
            }
            auto first = jobs_.begin();
            if (first->first > Clock::now()) {
                wake_.wait_until(lock, first->first);
                continue;
            }
            auto job = std::move(first->second);
            jobs_.erase(first);
            lock.unlock();
            job();
            lock.lock();
        }
    }

    void Schedule(Clock::time_point due, std::function<void()> job)
    {
        jobs_.emplace(due, std::move(job));  // equal times keep their order
        wake_.notify_all();
    }

    template <typename Call>
    void Notify(Call&& call)
    {
        std::lock_guard lock(listenerMutex_);
        if (listener_ != nullptr) {
            call(*listener_);
        }
    }

    Device* FindLocked(DeviceId id)
    {
        auto it = std::find_if(devices_.begin(), devices_.end(), [id](const Device& d) { return d.id == id; });
        return it == devices_.end() ? nullptr : &*it;
    }

    const Device* FindLocked(DeviceId id) const
    {
        auto it = std::find_if(devices_.begin(), devices_.end(), [id](const Device& d) { return d.id == id; });
        return it == devices_.end() ? nullptr : &*it;
    }

    DeviceId Add(Direction direction, std::string name, VirtualDeviceOptions options, Receiver receiver = nullptr)
    {
        std::lock_guard lock(mutex_);
        Device device;
        device.receiver = std::move(receiver);
        device.id = ++lastId_;
        device.direction = direction;
        device.name = std::move(name);
        device.options = options;
        devices_.push_back(std::move(device));
        changed_.notify_all();
        return lastId_;
    }

    // Hands one message to the device side; for a long message the done report follows.
    void Deliver(DeviceId id, std::vector<uint8_t> message, std::optional<uint64_t> token)
    {
        Receiver receiver;
        VirtualDeviceFaults faults;
        {
            std::lock_guard lock(mutex_);
            Device* device = FindLocked(id);
            if (device == nullptr) {
                return;  // removed meanwhile; the layer returned its headers itself
            }
            faults = device->faults;
            receiver = device->receiver;
            if (!receiver) {
                device->received.push_back(message);
                changed_.notify_all();
            }
        }
        if (receiver) {
            receiver(id, message);
        }
        if (token && !faults.neverDone) {
            std::lock_guard lock(mutex_);
            Schedule(Clock::now() + faults.doneDelay, [this, id, t = *token] {
                {
                    std::lock_guard inner(mutex_);
                    Device* device = FindLocked(id);
                    if (device == nullptr) {
                        return;
                    }
                }
                Notify([t](MidiBackendListener& l) { l.OnOutputDone(t); });
            });
        }
    }

    MidiResult Send(DeviceId id, const uint8_t* bytes, size_t count, std::optional<uint64_t> token)
    {
        std::lock_guard lock(mutex_);
        Device* device = FindLocked(id);
        if (device == nullptr || device->direction != Direction::Output) {
            return MidiNoDriver;
        }
        const MidiResult refusal = token ? device->faults.refuseLong : device->faults.refuseShort;
        if (refusal != MidiOk) {
            return refusal;
        }
        Schedule(Clock::now(), [this, id, message = std::vector<uint8_t>(bytes, bytes + count), token]() mutable {
            Deliver(id, std::move(message), token);
        });
        return MidiOk;
    }

    Timing timing_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::condition_variable wake_;
    std::multimap<Clock::time_point, std::function<void()>> jobs_;
    std::vector<Device> devices_;
    DeviceId lastId_ = 0;
    std::optional<uint32_t> capsFailureIndex_[2];
    MidiResult capsFailureResult_[2] = {MidiNoDriver, MidiNoDriver};
    bool stop_ = false;
    std::mutex listenerMutex_;
    MidiBackendListener* listener_ = nullptr;
    std::unique_ptr<BridgeServer> bridge_;
    std::thread worker_;  // last, so it starts after everything above exists
};

VirtualHub::VirtualHub(const Timing& timing) : impl_(std::make_unique<Impl>(timing)) {}

VirtualHub::~VirtualHub()
{
    impl_->bridge_.reset();  // its threads call into the hub
}

DeviceId VirtualHub::AddInput(std::string name, VirtualDeviceOptions options)
{
    return impl_->Add(Direction::Input, std::move(name), options);
}

DeviceId VirtualHub::AddOutput(std::string name, VirtualDeviceOptions options, Receiver receiver)
{
    return impl_->Add(Direction::Output, std::move(name), options, std::move(receiver));
}

bool VirtualHub::Remove(DeviceId device)
{
    Direction direction;
    {
        std::lock_guard lock(impl_->mutex_);
        auto& devices = impl_->devices_;
        auto it = std::find_if(devices.begin(), devices.end(), [device](const Impl::Device& d) { return d.id == device; });
        if (it == devices.end()) {
            return false;
        }
        direction = it->direction;
        devices.erase(it);
        impl_->changed_.notify_all();
    }
    impl_->Notify([&](MidiBackendListener& l) { l.OnDeviceRemoved(direction, device); });
    return true;
}

std::optional<DeviceId> VirtualHub::Find(Direction direction, std::string_view name) const
{
    std::lock_guard lock(impl_->mutex_);
    for (const auto& d : impl_->devices_) {
        if (d.direction == direction && d.name == name) {
            return d.id;
        }
    }
    return std::nullopt;
}

bool VirtualHub::WaitForDevice(Direction direction, std::string_view name, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(impl_->mutex_);
    return impl_->changed_.wait_for(lock, limit, [&] {
        return std::any_of(impl_->devices_.begin(), impl_->devices_.end(),
                           [&](const Impl::Device& d) { return d.direction == direction && d.name == name; });
    });
}

bool VirtualHub::WaitForNoDevice(Direction direction, std::string_view name, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(impl_->mutex_);
    return impl_->changed_.wait_for(lock, limit, [&] {
        return std::none_of(impl_->devices_.begin(), impl_->devices_.end(),
                            [&](const Impl::Device& d) { return d.direction == direction && d.name == name; });
    });
}

uint32_t VirtualHub::OpenCount(DeviceId device) const
{
    std::lock_guard lock(impl_->mutex_);
    const Impl::Device* d = impl_->FindLocked(device);
    return d == nullptr ? 0 : d->openCount;
}

MidiResult VirtualHub::Feed(DeviceId input, const uint8_t* bytes, size_t count)
{
    {
        std::lock_guard lock(impl_->mutex_);
        const Impl::Device* d = impl_->FindLocked(input);
        if (d == nullptr || d->direction != Direction::Input) {
            return MidiNoDriver;
        }
    }
    impl_->Notify([&](MidiBackendListener& l) { l.OnInput(input, bytes, count); });
    return MidiOk;
}

MidiResult VirtualHub::Feed(DeviceId input, const std::vector<uint8_t>& bytes)
{
    return Feed(input, bytes.data(), bytes.size());
}

void VirtualHub::SetReceiver(DeviceId output, Receiver receiver)
{
    std::lock_guard lock(impl_->mutex_);
    if (Impl::Device* d = impl_->FindLocked(output)) {
        d->receiver = std::move(receiver);
    }
}

std::vector<std::vector<uint8_t>> VirtualHub::TakeReceived(DeviceId output)
{
    std::lock_guard lock(impl_->mutex_);
    Impl::Device* d = impl_->FindLocked(output);
    return d == nullptr ? std::vector<std::vector<uint8_t>>{} : std::exchange(d->received, {});
}

bool VirtualHub::WaitReceived(DeviceId output, size_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(impl_->mutex_);
    return impl_->changed_.wait_for(lock, limit, [&] {
        const Impl::Device* d = impl_->FindLocked(output);
        return d != nullptr && d->received.size() >= count;
    });
}

void VirtualHub::SetFaults(DeviceId device, const VirtualDeviceFaults& faults)
{
    std::lock_guard lock(impl_->mutex_);
    if (Impl::Device* d = impl_->FindLocked(device)) {
        d->faults = faults;
    }
}

void VirtualHub::SetCapsFailure(Direction direction, std::optional<uint32_t> index, MidiResult result)
{
    std::lock_guard lock(impl_->mutex_);
    impl_->capsFailureIndex_[static_cast<int>(direction)] = index;
    impl_->capsFailureResult_[static_cast<int>(direction)] = result;
}

MidiResult VirtualHub::ServeBridge(const std::string& path)
{
    auto server = std::make_unique<BridgeServer>(*this, impl_->timing_);
    if (const MidiResult r = server->Listen(path); r != MidiOk) {
        return r;
    }
    impl_->bridge_ = std::move(server);
    return MidiOk;
}

void VirtualHub::SetListener(MidiBackendListener* listener)
{
    std::lock_guard lock(impl_->listenerMutex_);
    impl_->listener_ = listener;
}

uint32_t VirtualHub::DeviceCount(Direction direction)
{
    std::lock_guard lock(impl_->mutex_);
    return static_cast<uint32_t>(std::count_if(impl_->devices_.begin(), impl_->devices_.end(),
                                               [direction](const Impl::Device& d) { return d.direction == direction; }));
}

MidiResult VirtualHub::Describe(Direction direction, uint32_t index, DeviceDescription& out)
{
    std::lock_guard lock(impl_->mutex_);
    if (impl_->capsFailureIndex_[static_cast<int>(direction)] == index) {
        return impl_->capsFailureResult_[static_cast<int>(direction)];
    }
    uint32_t n = 0;
    for (const auto& d : impl_->devices_) {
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
    std::lock_guard lock(impl_->mutex_);
    Impl::Device* d = impl_->FindLocked(device);
    if (d == nullptr || d->direction != direction) {
        return MidiNoDriver;
    }
    if (d->faults.refuseOpen != MidiOk) {
        return d->faults.refuseOpen;
    }
    ++d->openCount;
    return MidiOk;
}

void VirtualHub::Close(Direction direction, DeviceId device)
{
    std::lock_guard lock(impl_->mutex_);
    Impl::Device* d = impl_->FindLocked(device);
    if (d != nullptr && d->direction == direction && d->openCount > 0) {
        --d->openCount;
    }
}

MidiResult VirtualHub::SendShort(DeviceId device, const uint8_t* bytes, size_t count)
{
    return impl_->Send(device, bytes, count, std::nullopt);
}

MidiResult VirtualHub::SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token)
{
    return impl_->Send(device, bytes, count, token);
}

void VirtualHub::ResetOutput(DeviceId)
{
    // Nothing to withdraw: a done report the layer no longer waits for is ignored there.
}

}  // namespace Platform::Midi
