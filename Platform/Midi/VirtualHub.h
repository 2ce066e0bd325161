// The in-process MIDI backend: devices added by name, fed and read by tests and the simulated device.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Timing.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::Midi {

struct VirtualDeviceOptions {
    bool exclusive = true;  // one handle at a time, as on Windows
};

// Fault knobs of one device; the defaults behave like a healthy device.
struct VirtualDeviceFaults {
    std::chrono::milliseconds doneDelay{0};  // a long message is reported done this long after it left
    bool neverDone = false;                  // long messages are never reported done
    MidiResult refuseShort = MidiOk;         // non-zero: short sends answer this
    MidiResult refuseLong = MidiOk;          // non-zero: long sends answer this
    MidiResult refuseOpen = MidiOk;          // non-zero: opens answer this
};

class VirtualHub final : public MidiBackend {
public:
    // What the device side receives: one call per message the host sent, boundaries kept.
    using Receiver = std::function<void(DeviceId output, const std::vector<uint8_t>& message)>;

    explicit VirtualHub(const Timing& timing);
    ~VirtualHub() override;

    VirtualHub(const VirtualHub&) = delete;
    VirtualHub& operator=(const VirtualHub&) = delete;

    // Devices are listed in the order they were added; names may repeat.
    DeviceId AddInput(std::string name, VirtualDeviceOptions options = {});
    // A receiver given here is in place before the device can be seen (see SetReceiver).
    DeviceId AddOutput(std::string name, VirtualDeviceOptions options = {}, Receiver receiver = nullptr);
    bool Remove(DeviceId device);
    std::optional<DeviceId> Find(Direction direction, std::string_view name) const;
    bool WaitForDevice(Direction direction, std::string_view name, std::chrono::milliseconds limit) const;
    bool WaitForNoDevice(Direction direction, std::string_view name, std::chrono::milliseconds limit) const;
    // How many handles hold the device open.
    uint32_t OpenCount(DeviceId device) const;

    // Bytes arriving from an input device, in any chunking; MidiNoDriver for an unknown device.
    MidiResult Feed(DeviceId input, const uint8_t* bytes, size_t count);
    MidiResult Feed(DeviceId input, const std::vector<uint8_t>& bytes);

    // Without a receiver the messages an output device receives are kept for TakeReceived. A
    // receiver runs on the hub's thread and may feed inputs.
    void SetReceiver(DeviceId output, Receiver receiver);
    std::vector<std::vector<uint8_t>> TakeReceived(DeviceId output);
    bool WaitReceived(DeviceId output, size_t count, std::chrono::milliseconds limit) const;

    void SetFaults(DeviceId device, const VirtualDeviceFaults& faults);
    // Describing the device at this number fails with result (nullopt: never).
    void SetCapsFailure(Direction direction, std::optional<uint32_t> index, MidiResult result = MidiNoDriver);

    // Serves the cross-process bridge on a UNIX-domain socket at path (see BridgeServer).
    MidiResult ServeBridge(const std::string& path);

    // MidiBackend
    void SetListener(MidiBackendListener* listener) override;
    uint32_t DeviceCount(Direction direction) override;
    MidiResult Describe(Direction direction, uint32_t index, DeviceDescription& out) override;
    MidiResult Open(Direction direction, DeviceId device) override;
    void Close(Direction direction, DeviceId device) override;
    MidiResult SendShort(DeviceId device, const uint8_t* bytes, size_t count) override;
    MidiResult SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token) override;
    void ResetOutput(DeviceId device) override;

private:
    class Impl;
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
