// The abstract MIDI backend: what a source of devices offers to the device layer.
#pragma once

#include "Platform/Midi/MidiTypes.h"

#include <string>

namespace Platform::Midi {

// Events a backend reports, from any of its threads, one call at a time per backend.
class MidiBackendListener {
public:
    virtual ~MidiBackendListener() = default;
    // Raw bytes that arrived from an input device (any chunking).
    virtual void OnInput(DeviceId device, const uint8_t* bytes, size_t count) = 0;
    // A long message handed over with SendLong has left.
    virtual void OnOutputDone(uint64_t token) = 0;
    // The device left; it is no longer counted or described.
    virtual void OnDeviceRemoved(Direction direction, DeviceId device) = 0;
};

struct DeviceDescription {
    DeviceId id = 0;
    std::string name;  // UTF-8, uncut
    bool exclusive = false;
};

// A backend copies whatever bytes it is given before a call returns, never blocks on the
// listener's callbacks, and never calls the listener from inside one of these calls.
class MidiBackend {
public:
    virtual ~MidiBackend() = default;

    // Installs the listener (null detaches). After a call with null returns, no listener call is
    // running or will start.
    virtual void SetListener(MidiBackendListener* listener) = 0;

    virtual uint32_t DeviceCount(Direction direction) = 0;
    // MidiBadDeviceId past the end; a backend may refuse other numbers with its own result.
    virtual MidiResult Describe(Direction direction, uint32_t index, DeviceDescription& out) = 0;

    // An open handle starts (or a close ends) interest in a device; refusals give a result.
    virtual MidiResult Open(Direction direction, DeviceId device) = 0;
    virtual void Close(Direction direction, DeviceId device) = 0;

    // Output: the bytes of one short message, or a long message whose leaving is reported
    // later with OnOutputDone(token); both return without waiting for the device.
    virtual MidiResult SendShort(DeviceId device, const uint8_t* bytes, size_t count) = 0;
    virtual MidiResult SendLong(DeviceId device, const uint8_t* bytes, size_t count, uint64_t token) = 0;
    // The host gave up the pending long messages of a device; their done reports may be dropped.
    virtual void ResetOutput(DeviceId device) = 0;
};

}  // namespace Platform::Midi
