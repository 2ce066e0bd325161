// SimulatorBridgeRelay: port mirroring and byte forwarding between the local hub and the bridge.
#include "tools/OrbelSimulator/SimulatorBridgeRelay.h"

#include <set>
#include <vector>

using Platform::Midi::BridgeClient;
using Platform::Midi::DeviceDescription;
using Platform::Midi::DeviceId;
using Platform::Midi::Direction;
using Platform::Midi::MidiOk;

SimulatorBridgeRelay::SimulatorBridgeRelay(std::shared_ptr<Platform::Midi::VirtualHub> hub,
                                           const Platform::Timing& timing)
    : mHub(std::move(hub)), mTiming(timing)
{
    mHub->SetListener(this);
}

SimulatorBridgeRelay::~SimulatorBridgeRelay()
{
    mHub->SetListener(nullptr);
    Disconnect();
}

bool SimulatorBridgeRelay::Connect(const std::string& path)
{
    auto client = std::make_unique<BridgeClient>(mTiming);
    if (client->Connect(path) != MidiOk)
        return false;
    client->SetHandler(
        [this](uint32_t port, const std::vector<uint8_t>& message) { OnHostMessage(port, message); });
    {
        std::lock_guard<std::mutex> guard(mLock);
        mClient = std::move(client);
        mPorts.clear();
        mDevices.clear();
    }
    Reconcile();
    return true;
}

bool SimulatorBridgeRelay::IsConnected() const
{
    std::lock_guard<std::mutex> guard(mLock);
    return mClient != nullptr;
}

bool SimulatorBridgeRelay::WaitDisconnected(std::chrono::milliseconds limit)
{
    BridgeClient* client = nullptr;
    {
        std::lock_guard<std::mutex> guard(mLock);
        client = mClient.get();
    }
    // Only this thread connects and disconnects, so the client outlives the wait.
    if (client == nullptr || client->WaitDisconnected(limit)) {
        Disconnect();
        return true;
    }
    return false;
}

void SimulatorBridgeRelay::Disconnect()
{
    std::unique_ptr<BridgeClient> client;
    {
        std::lock_guard<std::mutex> guard(mLock);
        client = std::move(mClient);
        mPorts.clear();
        mDevices.clear();
    }
    // Destroyed outside the lock: its reader thread may be waiting for it in the handler.
    client.reset();
}

void SimulatorBridgeRelay::Reconcile()
{
    // Only the thread that connects reconciles, so the client stays while the lock is let go:
    // an added port's answer comes through the client's reader thread, which may be waiting for
    // the lock in the host-message handler.
    BridgeClient* client = nullptr;
    std::map<DeviceId, uint32_t> mirrored;
    {
        std::lock_guard<std::mutex> guard(mLock);
        client = mClient.get();
        mirrored = mPorts;
    }
    if (client == nullptr)
        return;
    std::set<DeviceId> present;
    // Inputs first, so a reply never comes from a port the host does not know yet.
    for (const Direction direction : {Direction::Input, Direction::Output}) {
        const uint32_t count = mHub->DeviceCount(direction);
        for (uint32_t i = 0; i < count; ++i) {
            DeviceDescription description;
            if (mHub->Describe(direction, i, description) != MidiOk)
                continue;
            present.insert(description.id);
            if (mirrored.count(description.id) != 0)
                continue;
            const std::optional<uint32_t> port = client->AddPort(direction, description.name,
                                                                 description.exclusive);
            if (!port)
                continue;
            std::lock_guard<std::mutex> guard(mLock);
            mPorts[description.id] = *port;
            mDevices[*port] = description.id;
        }
    }
    std::lock_guard<std::mutex> guard(mLock);
    for (auto it = mPorts.begin(); it != mPorts.end();) {
        if (present.count(it->first) != 0) {
            ++it;
            continue;
        }
        (void)client->RemovePort(it->second);
        mDevices.erase(it->second);
        it = mPorts.erase(it);
    }
}

void SimulatorBridgeRelay::OnInput(DeviceId device, const uint8_t* bytes, size_t count)
{
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mPorts.find(device);
    // Without a host, or before the port is mirrored, nobody listens.
    if (mClient && it != mPorts.end())
        (void)mClient->Send(it->second, bytes, count);
}

void SimulatorBridgeRelay::OnOutputDone(uint64_t)
{
}

void SimulatorBridgeRelay::OnDeviceRemoved(Direction, DeviceId device)
{
    std::lock_guard<std::mutex> guard(mLock);
    const auto it = mPorts.find(device);
    if (it == mPorts.end())
        return;
    if (mClient)
        (void)mClient->RemovePort(it->second);
    mDevices.erase(it->second);
    mPorts.erase(it);
}

void SimulatorBridgeRelay::OnHostMessage(uint32_t port, const std::vector<uint8_t>& message)
{
    DeviceId device = 0;
    {
        std::lock_guard<std::mutex> guard(mLock);
        const auto it = mDevices.find(port);
        if (it == mDevices.end() || message.empty())
            return;
        device = it->second;
    }
    if (message.front() == 0xF0)
        (void)mHub->SendLong(device, message.data(), message.size(), mNextToken.fetch_add(1));
    else
        (void)mHub->SendShort(device, message.data(), message.size());
}
