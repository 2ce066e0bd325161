// The MIDI backend over the ALSA sequencer, for real hardware.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Timing.h"

#include <memory>
#include <string>
#include <string_view>

namespace Platform::Midi {

// Inputs are the ports the host can read and subscribe to, outputs the ones it can write and
// subscribe to, without our own client and the system client, ordered by client and port. No
// device is exclusive: the sequencer lets several readers share a port.
class AlsaSequencer final : public MidiBackend {
public:
    // Null when the sequencer does not open (no /dev/snd/seq).
    static std::shared_ptr<AlsaSequencer> Open(const Timing& timing);
    ~AlsaSequencer() override;

    AlsaSequencer(const AlsaSequencer&) = delete;
    AlsaSequencer& operator=(const AlsaSequencer&) = delete;

    // A device's name: the client's name when the client has one port in that direction, else
    // "client port".
    static std::string DeviceName(std::string_view client, std::string_view port, int portsInDirection);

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
    explicit AlsaSequencer(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
