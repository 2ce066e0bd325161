// The WinMM-shaped MIDI device layer: device counts, caps, input and output handles, the clock.
#include "Platform/Midi/MidiSystem.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Midi/CallbackQueue.h"
#include "Platform/Midi/InputAssembler.h"
#include "Platform/Midi/ProductName.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace Platform::Midi {

namespace {

// Handle numbers are unique in the process, so a handle of one layer never works on another.
std::atomic<uintptr_t> gNextHandle{1};

// Bits outside the callback-kind mask are refused, except the I/O-status bit on input. A function
// callback needs a non-null callback, and any kind other than function or null is refused.
bool FlagsAcceptable(uint32_t flags, bool input, bool hasCallback)
{
    const uint32_t kind = flags & MidiCallbackKindMask;
    const uint32_t allowed = MidiCallbackKindMask | (input ? uint32_t{MidiIoStatus} : 0u);
    if ((flags & ~allowed) != 0) {
        return false;
    }
    if (kind == MidiCallbackFunction) {
        return hasCallback;
    }
    return kind == MidiCallbackNull;
}

}  // namespace

// Holds each open handle as a Port in mPorts under mMutex. Backend events come in through the
// listener overrides and become messages posted to each port's CallbackQueue, whose thread calls
// the host. Locks are taken in this order: mMutex, then a port's postOrder, then the queue's own
// mutex inside Post.
class MidiSystem::Impl final : public MidiBackendListener {
public:
    struct Port {
        Direction direction = Direction::Input;
        DeviceId device = 0;
        std::string name;
        // Set when the backend removes the device. The handle stays listed until the host closes
        // it, and most calls on it then answer MidiNoDriver.
        bool stale = false;
        std::unique_ptr<CallbackQueue> queue;
        // Input only.
        bool started = false;
        // Input times are milliseconds since this moment.
        uint32_t startTime = 0;
        InputAssembler assembler;
        // Output only: long messages handed to the backend, by token.
        std::map<uint64_t, MidiHeader*> pending;
        // Held from the change under the layer's lock until its callbacks are posted, so posts keep
        // the order of the changes even when made after that lock is let go.
        std::mutex postOrder;
    };

    // The listener is installed at once, so input can arrive before anything is opened; OnInput
    // then finds no port and drops it.
    Impl(std::shared_ptr<MidiBackend> backend, const Timing& timing)
        : mBackend(std::move(backend)), mTiming(timing)
    {
        mBackend->SetListener(this);
    }

    ~Impl() override
    {
        // Detaching first means no listener call is running or can start. The ports are then shut
        // down outside mMutex, because Shutdown may wait up to the drain limit, and the backend
        // interest is closed only after a port's callbacks have ended.
        mBackend->SetListener(nullptr);
        std::map<uintptr_t, std::shared_ptr<Port>> ports;
        {
            std::lock_guard lock(mMutex);
            ports.swap(mPorts);
        }
        for (auto& [handle, port] : ports) {
            port->queue->Shutdown(mTiming.midiCallbackDrain);
            mBackend->Close(port->direction, port->device);
        }
    }

    // Finds an open handle of the given direction; null when unknown.
    std::shared_ptr<Port> Find(uintptr_t handle, Direction direction)
    {
        // The caller holds mMutex. A handle of the other direction counts as unknown, so an input
        // handle passed to an output call gets MidiInvalidHandle.
        auto it = mPorts.find(handle);
        if (it == mPorts.end() || it->second->direction != direction) {
            return nullptr;
        }
        return it->second;
    }

    // Posts the assembler's events to the port's callback thread; the last sequence number.
    static uint64_t Dispatch(Port& port, const std::vector<InputAssembler::Event>& events)
    {
        std::lock_guard order(port.postOrder);
        return PostEvents(port, events);
    }

    // Dispatch for a caller that holds the port's post order.
    static uint64_t PostEvents(Port& port, const std::vector<InputAssembler::Event>& events)
    {
        // Stays 0 when there are no events, which WaitFor takes as nothing to wait for.
        uint64_t last = 0;
        for (const auto& e : events) {
            switch (e.kind) {
            case InputAssembler::EventKind::Data:
                last = port.queue->Post(MidiInData, e.packed, e.time);
                break;
            case InputAssembler::EventKind::LongData:
                // The buffer's address travels as the first parameter and its time as the second.
                last = port.queue->Post(MidiInLongData, reinterpret_cast<uintptr_t>(e.header), e.time);
                break;
            case InputAssembler::EventKind::LongError:
                last = port.queue->Post(MidiInLongError, reinterpret_cast<uintptr_t>(e.header), e.time);
                break;
            }
        }
        return last;
    }

    static void ReturnOutput(Port& port, MidiHeader* header, uint64_t& last)
    {
        // The flags change before the post, so the callback already sees the buffer done and no
        // longer in the queue.
        header->flags = (header->flags & ~MidiHeaderInQueue) | MidiHeaderDone;
        std::lock_guard order(port.postOrder);
        last = port.queue->Post(MidiOutDone, reinterpret_cast<uintptr_t>(header), 0);
    }

    // Waits for delivery unless called on the port's own callback thread.
    MidiResult WaitFor(Port& port, uint64_t sequence)
    {
        // On the port's own callback thread WaitDelivered answers true at once, so a stop or reset
        // called from inside a callback does not wait for itself.
        if (sequence == 0 || port.queue->WaitDelivered(sequence, mTiming.midiCallbackDrain)) {
            return MidiOk;
        }
        Diagnostics::ReportProblemFormatted("midi: callbacks of device \"%s\" not delivered within %lld ms",
                                            port.name.c_str(),
                                            static_cast<long long>(mTiming.midiCallbackDrain.count()));
        return MidiError;
    }

    // The callbacks are posted after the layer's lock is let go, so a sender waiting for that lock (to
    // unprepare, say) is not held up by them; each port's post order keeps them in sequence.
    void OnInput(DeviceId device, const uint8_t* bytes, size_t count) override
    {
        std::vector<std::pair<std::shared_ptr<Port>, std::vector<InputAssembler::Event>>> batches;
        std::vector<std::unique_lock<std::mutex>> orders;  // let go before the ports above
        {
            // Each port's postOrder is taken while mMutex is still held. Another change on the
            // same port, such as AddBuffer or StopInput, therefore cannot post its events between
            // this feed and the posts below.
            std::lock_guard lock(mMutex);
            const uint32_t now = TimeGetTime();
            for (auto& [handle, port] : mPorts) {
                // Ports that are not started or are stale skip the bytes entirely, leaving their
                // assembler untouched. Every other handle on the same device feeds its own
                // assembler.
                if (port->direction != Direction::Input || port->device != device || port->stale ||
                    !port->started) {
                    continue;
                }
                std::vector<InputAssembler::Event> events;
                // Unsigned subtraction keeps the time right across a clock wrap: a start of
                // 4294967290 and a now of 6 give 12.
                port->assembler.Feed(bytes, count, now - port->startTime, events);
                if (!events.empty()) {
                    orders.emplace_back(port->postOrder);
                    batches.emplace_back(port, std::move(events));
                }
            }
        }
        for (auto& [port, events] : batches) {
            PostEvents(*port, events);
        }
    }

    void OnOutputDone(uint64_t token) override
    {
        std::shared_ptr<Port> port;
        MidiHeader* header = nullptr;
        std::unique_lock<std::mutex> order;  // let go before the port
        {
            std::lock_guard lock(mMutex);
            // Tokens come from the shared mNextToken, so the token alone identifies the port. A
            // token that is no longer pending, for example after OutReset already returned its
            // header, matches nothing and is ignored.
            for (auto& [handle, candidate] : mPorts) {
                auto it = candidate->pending.find(token);
                if (it != candidate->pending.end()) {
                    port = candidate;
                    header = it->second;
                    // The flags and the pending map change under mMutex, so LongMsg, Unprepare and
                    // Close see the header either still pending or already done.
                    header->flags = (header->flags & ~MidiHeaderInQueue) | MidiHeaderDone;
                    candidate->pending.erase(it);
                    order = std::unique_lock<std::mutex>(candidate->postOrder);
                    break;
                }
            }
        }
        if (port) {
            port->queue->Post(MidiOutDone, reinterpret_cast<uintptr_t>(header), 0);
        }
    }

    // The handle is kept but marked stale. Input loses any message in progress, while its empty
    // buffers stay queued; Close refuses until they are returned, which is why StopInput still
    // allows a reset on a stale handle. Output returns every pending header as done.
    void OnDeviceRemoved(Direction direction, DeviceId device) override
    {
        std::lock_guard lock(mMutex);
        std::vector<InputAssembler::Event> events;
        for (auto& [handle, port] : mPorts) {
            if (port->direction != direction || port->device != device || port->stale) {
                continue;
            }
            port->stale = true;
            if (direction == Direction::Input) {
                port->started = false;
                events.clear();
                port->assembler.Abort(events);
                Dispatch(*port, events);
            } else {
                uint64_t last = 0;
                for (auto& [token, header] : port->pending) {
                    ReturnOutput(*port, header, last);
                }
                port->pending.clear();
            }
        }
    }

    MidiResult Caps(Direction direction, uint32_t device, char16_t (&name)[kProductNameUnits])
    {
        DeviceDescription description;
        // The name is written only on success, and the backend's result is passed on unchanged.
        const MidiResult r = mBackend->Describe(direction, device, description);
        if (r == MidiOk) {
            ProductName::Fill(description.name, name);
        }
        return r;
    }

    // Answers from the name saved at open, so it does not depend on where the device now sits in
    // the backend's list.
    MidiResult Caps(Direction direction, uintptr_t handle, char16_t (&name)[kProductNameUnits])
    {
        std::lock_guard lock(mMutex);
        auto port = Find(handle, direction);
        if (!port) {
            return MidiInvalidHandle;
        }
        if (port->stale) {
            return MidiNoDriver;
        }
        ProductName::Fill(port->name, name);
        return MidiOk;
    }

    template <typename Callback, typename Handle>
    MidiResult Open(Direction direction, Handle* handle, uint32_t device, Callback callback,
                    uintptr_t instance, uint32_t flags)
    {
        if (handle == nullptr ||
            !FlagsAcceptable(flags, direction == Direction::Input, callback != nullptr)) {
            return MidiInvalidParam;
        }
        *handle = Handle::Null;
        DeviceDescription description;
        if (const MidiResult r = mBackend->Describe(direction, device, description); r != MidiOk) {
            return r;
        }
        // A refused open still uses up a number; numbers are never reused.
        const uintptr_t value = gNextHandle.fetch_add(1);
        auto port = std::make_shared<Port>();
        port->direction = direction;
        port->device = description.id;
        port->name = description.name;
        // With the null kind the queue still runs and only drops the messages, so sequence numbers
        // and waits behave the same for both kinds.
        const bool deliver = (flags & MidiCallbackKindMask) == MidiCallbackFunction;
        port->queue = std::make_unique<CallbackQueue>(
            [deliver, callback, instance, value](uint32_t message, uintptr_t p1, uintptr_t p2) {
                if (deliver) {
                    callback(static_cast<Handle>(value), message, instance, p1, p2);
                }
            },
            (flags & MidiIoStatus) != 0);
        {
            std::lock_guard lock(mMutex);
            for (const auto& [other, open] : mPorts) {
                // Every listed handle counts, stale ones included, until it is closed.
                if (description.exclusive && open->direction == direction && open->device == description.id) {
                    return MidiAllocated;
                }
            }
            // Listed before the backend opens it, so a removal racing with the open finds it.
            mPorts.emplace(value, port);
        }
        if (const MidiResult r = mBackend->Open(direction, description.id); r != MidiOk) {
            std::lock_guard lock(mMutex);
            // The port is dropped here with nothing posted, and its queue shuts down when the last
            // reference goes.
            mPorts.erase(value);
            return r;
        }
        // Posted only after the backend accepted the open, and before the handle is handed back.
        port->queue->Post(direction == Direction::Input ? MidiInOpened : MidiOutOpened, 0, 0);
        *handle = static_cast<Handle>(value);
        return MidiOk;
    }

    MidiResult Close(Direction direction, uintptr_t handle)
    {
        std::shared_ptr<Port> port;
        {
            std::lock_guard lock(mMutex);
            port = Find(handle, direction);
            if (!port) {
                return MidiInvalidHandle;
            }
            // Buffers the host still owns in the queue must come back first, through a reset.
            if (port->assembler.QueuedCount() > 0 || !port->pending.empty()) {
                return MidiStillPlaying;
            }
            // Erased and the close message posted under the lock, so no later event for this
            // handle can be posted. The backend close and the wait then run outside the lock;
            // Shutdown delivers the close message unless it is called from the handle's own
            // callback.
            mPorts.erase(handle);
            std::lock_guard order(port->postOrder);
            port->queue->Post(direction == Direction::Input ? MidiInClosed : MidiOutClosed, 0, 0);
        }
        mBackend->Close(direction, port->device);
        port->queue->Shutdown(mTiming.midiCallbackDrain);
        return MidiOk;
    }

    MidiResult Prepare(Direction direction, uintptr_t handle, MidiHeader* header)
    {
        if (header == nullptr) {
            return MidiInvalidParam;
        }
        std::lock_guard lock(mMutex);
        auto port = Find(handle, direction);
        if (!port) {
            return MidiInvalidHandle;
        }
        // Only the prepared flag is set; the checks come before it so a refused header is left
        // untouched.
        if (port->stale) {
            return MidiNoDriver;
        }
        if (header->data == nullptr || header->bufferLength == 0) {
            return MidiInvalidParam;
        }
        header->flags |= MidiHeaderPrepared;
        return MidiOk;
    }

    MidiResult Unprepare(Direction direction, uintptr_t handle, MidiHeader* header)
    {
        if (header == nullptr) {
            return MidiInvalidParam;
        }
        // No stale check, so buffers can still be unprepared after the device went away.
        std::lock_guard lock(mMutex);
        auto port = Find(handle, direction);
        if (!port) {
            return MidiInvalidHandle;
        }
        // In-queue means the assembler still holds the buffer or the backend still has it as a
        // pending long message.
        if ((header->flags & MidiHeaderInQueue) != 0) {
            return MidiStillPlaying;
        }
        header->flags &= ~MidiHeaderPrepared;
        return MidiOk;
    }

    MidiResult AddBuffer(uintptr_t handle, MidiHeader* header)
    {
        if (header == nullptr) {
            return MidiInvalidParam;
        }
        std::lock_guard lock(mMutex);
        auto port = Find(handle, Direction::Input);
        if (!port) {
            return MidiInvalidHandle;
        }
        if (port->stale) {
            return MidiNoDriver;
        }
        // The checks run in this order: prepared, then not already queued, then usable. An
        // unprepared header gets MidiUnprepared even when its data is null.
        if ((header->flags & MidiHeaderPrepared) == 0) {
            return MidiUnprepared;
        }
        if ((header->flags & MidiHeaderInQueue) != 0) {
            return MidiStillPlaying;
        }
        if (header->data == nullptr || header->bufferLength == 0) {
            return MidiInvalidParam;
        }
        std::vector<InputAssembler::Event> events;
        // May post a LongError at once when a loss is waiting to be reported.
        port->assembler.AddBuffer(header, events);
        Dispatch(*port, events);
        return MidiOk;
    }

    MidiResult Start(uintptr_t handle)
    {
        std::lock_guard lock(mMutex);
        auto port = Find(handle, Direction::Input);
        if (!port) {
            return MidiInvalidHandle;
        }
        if (port->stale) {
            return MidiNoDriver;
        }
        // A second start keeps the first start time, so input times do not jump. Buffers added
        // before the start wait, and bytes before it are dropped.
        if (!port->started) {
            port->started = true;
            port->startTime = TimeGetTime();
        }
        return MidiOk;
    }

    // Stop (reset false) or reset (reset true) of an input handle.
    MidiResult StopInput(uintptr_t handle, bool reset)
    {
        std::shared_ptr<Port> port;
        uint64_t last = 0;
        {
            std::lock_guard lock(mMutex);
            port = Find(handle, Direction::Input);
            if (!port) {
                return MidiInvalidHandle;
            }
            // A reset stays allowed on a stale handle so the host can take back its buffers and
            // then close.
            if (port->stale && !reset) {
                return MidiNoDriver;
            }
            port->started = false;
            std::vector<InputAssembler::Event> events;
            if (reset) {
                port->assembler.Reset(events);
            } else {
                port->assembler.Stop(events);
            }
            last = Dispatch(*port, events);
        }
        // Waits after mMutex is released, so callbacks that call back into the layer can run. When
        // the call returns, every buffer given back has been delivered, unless the call came from
        // the callback thread.
        return WaitFor(*port, last);
    }

    MidiResult ShortMsg(uintptr_t handle, uint32_t packed)
    {
        DeviceId device = 0;
        {
            std::lock_guard lock(mMutex);
            auto port = Find(handle, Direction::Output);
            if (!port) {
                return MidiInvalidHandle;
            }
            if (port->stale) {
                return MidiNoDriver;
            }
            device = port->device;
        }
        // The status is checked after the handle, so a bad handle outranks a bad message.
        const auto status = static_cast<uint8_t>(packed & 0xFF);
        if (status < 0x80 || status == 0xF0 || status == 0xF7) {
            return MidiInvalidParam;
        }
        // Data bytes are masked to seven bits: 0x00FF3C90 sends 90 3C 7F. The count comes from the
        // status, so a 0xC0 message sends two bytes and ignores the third.
        const uint8_t bytes[3] = {status, static_cast<uint8_t>((packed >> 8) & 0x7F),
                                  static_cast<uint8_t>((packed >> 16) & 0x7F)};
        return mBackend->SendShort(device, bytes, ShortMessageLength(status));
    }

    MidiResult LongMsg(uintptr_t handle, MidiHeader* header)
    {
        if (header == nullptr) {
            return MidiInvalidParam;
        }
        DeviceId device = 0;
        uint64_t token = 0;
        {
            std::lock_guard lock(mMutex);
            auto port = Find(handle, Direction::Output);
            if (!port) {
                return MidiInvalidHandle;
            }
            if (port->stale) {
                return MidiNoDriver;
            }
            if ((header->flags & MidiHeaderPrepared) == 0) {
                return MidiUnprepared;
            }
            if ((header->flags & MidiHeaderInQueue) != 0) {
                return MidiStillPlaying;
            }
            if (header->data == nullptr || header->bufferLength == 0) {
                return MidiInvalidParam;
            }
            // The header is marked and its token registered before SendLong runs outside the lock,
            // so an OnOutputDone that arrives before SendLong returns still finds the token.
            header->flags = (header->flags & ~MidiHeaderDone) | MidiHeaderInQueue;
            token = ++mNextToken;
            port->pending.emplace(token, header);
            device = port->device;
        }
        // The whole buffer length is sent; bytesRecorded is not used for output.
        const MidiResult r = mBackend->SendLong(device, header->data, header->bufferLength, token);
        if (r != MidiOk) {
            std::lock_guard lock(mMutex);
            auto it = mPorts.find(handle);
            // The in-queue flag is undone only if the token is still pending; if a done report,
            // reset or removal already returned the header, it is left alone.
            if (it != mPorts.end() && it->second->pending.erase(token) > 0) {
                header->flags &= ~MidiHeaderInQueue;
            }
        }
        return r;
    }

    MidiResult OutReset(uintptr_t handle)
    {
        std::shared_ptr<Port> port;
        uint64_t last = 0;
        bool stale = false;
        {
            std::lock_guard lock(mMutex);
            port = Find(handle, Direction::Output);
            if (!port) {
                return MidiInvalidHandle;
            }
            // The map is ordered by token, and tokens only grow, so headers come back in the order
            // they were sent.
            for (auto& [token, header] : port->pending) {
                ReturnOutput(*port, header, last);
            }
            port->pending.clear();
            stale = port->stale;
        }
        // A stale device is not asked to reset; its pending headers were already returned on
        // removal.
        if (!stale) {
            mBackend->ResetOutput(port->device);
        }
        return WaitFor(*port, last);
    }

    std::shared_ptr<MidiBackend> mBackend;
    Timing mTiming;
    std::mutex mMutex;
    std::map<uintptr_t, std::shared_ptr<Port>> mPorts;
    // Shared by all ports, so OnOutputDone can find a port by the token alone.
    uint64_t mNextToken = 0;
};

MidiSystem::MidiSystem(std::shared_ptr<MidiBackend> backend, const Timing& timing)
    : mImpl(std::make_unique<Impl>(std::move(backend), timing))
{
}

MidiSystem::~MidiSystem() = default;

namespace {

struct Installed {
    std::mutex mutex;
    std::shared_ptr<MidiSystem> system;
};

// Immortal, so handles released late at exit still find a layer.
Installed& InstalledSystem()
{
    static auto* installed = new Installed;
    return *installed;
}

}  // namespace

std::shared_ptr<MidiSystem> MidiSystem::Current()
{
    Installed& installed = InstalledSystem();
    std::lock_guard lock(installed.mutex);
    return installed.system;
}

void MidiSystem::Install(std::shared_ptr<MidiSystem> system)
{
    Installed& installed = InstalledSystem();
    std::shared_ptr<MidiSystem> previous;
    {
        std::lock_guard lock(installed.mutex);
        // The old layer is kept in previous and released only after the lock is let go. Its
        // teardown, which may wait for callbacks, therefore never holds up Current().
        previous = std::exchange(installed.system, std::move(system));
    }
}

uint32_t MidiSystem::TimeGetTime()
{
    using namespace std::chrono;
    const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    // Cut to 32 bits, so it wraps about every 49.7 days; differences taken in unsigned arithmetic
    // stay correct across the wrap.
    return static_cast<uint32_t>(ms);
}

const Timing& MidiSystem::GetTiming() const
{
    return mImpl->mTiming;
}

uint32_t MidiSystem::InGetNumDevs()
{
    // Counts come straight from the backend, without the layer's lock.
    return mImpl->mBackend->DeviceCount(Direction::Input);
}
uint32_t MidiSystem::OutGetNumDevs()
{
    return mImpl->mBackend->DeviceCount(Direction::Output);
}

MidiResult MidiSystem::InGetDevCaps(uint32_t device, MidiInCaps& caps)
{
    return mImpl->Caps(Direction::Input, device, caps.productName);
}

MidiResult MidiSystem::InGetDevCaps(MidiInHandle handle, MidiInCaps& caps)
{
    return mImpl->Caps(Direction::Input, static_cast<uintptr_t>(handle), caps.productName);
}

MidiResult MidiSystem::OutGetDevCaps(uint32_t device, MidiOutCaps& caps)
{
    return mImpl->Caps(Direction::Output, device, caps.productName);
}

MidiResult MidiSystem::OutGetDevCaps(MidiOutHandle handle, MidiOutCaps& caps)
{
    return mImpl->Caps(Direction::Output, static_cast<uintptr_t>(handle), caps.productName);
}

MidiResult MidiSystem::InOpen(MidiInHandle* handle, uint32_t device, MidiInCallback callback,
                              uintptr_t instance, uint32_t flags)
{
    return mImpl->Open(Direction::Input, handle, device, callback, instance, flags);
}

MidiResult MidiSystem::OutOpen(MidiOutHandle* handle, uint32_t device, MidiOutCallback callback,
                               uintptr_t instance, uint32_t flags)
{
    return mImpl->Open(Direction::Output, handle, device, callback, instance, flags);
}

MidiResult MidiSystem::InPrepareHeader(MidiInHandle handle, MidiHeader* header)
{
    return mImpl->Prepare(Direction::Input, static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::InUnprepareHeader(MidiInHandle handle, MidiHeader* header)
{
    return mImpl->Unprepare(Direction::Input, static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::InAddBuffer(MidiInHandle handle, MidiHeader* header)
{
    return mImpl->AddBuffer(static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::InStart(MidiInHandle handle)
{
    return mImpl->Start(static_cast<uintptr_t>(handle));
}

MidiResult MidiSystem::InStop(MidiInHandle handle)
{
    return mImpl->StopInput(static_cast<uintptr_t>(handle), false);
}

MidiResult MidiSystem::InReset(MidiInHandle handle)
{
    return mImpl->StopInput(static_cast<uintptr_t>(handle), true);
}

MidiResult MidiSystem::InClose(MidiInHandle handle)
{
    return mImpl->Close(Direction::Input, static_cast<uintptr_t>(handle));
}

MidiResult MidiSystem::OutShortMsg(MidiOutHandle handle, uint32_t packed)
{
    return mImpl->ShortMsg(static_cast<uintptr_t>(handle), packed);
}

MidiResult MidiSystem::OutPrepareHeader(MidiOutHandle handle, MidiHeader* header)
{
    return mImpl->Prepare(Direction::Output, static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::OutUnprepareHeader(MidiOutHandle handle, MidiHeader* header)
{
    return mImpl->Unprepare(Direction::Output, static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::OutLongMsg(MidiOutHandle handle, MidiHeader* header)
{
    return mImpl->LongMsg(static_cast<uintptr_t>(handle), header);
}

MidiResult MidiSystem::OutReset(MidiOutHandle handle)
{
    return mImpl->OutReset(static_cast<uintptr_t>(handle));
}

MidiResult MidiSystem::OutClose(MidiOutHandle handle)
{
    return mImpl->Close(Direction::Output, static_cast<uintptr_t>(handle));
}

}  // namespace Platform::Midi
