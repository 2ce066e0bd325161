// The MIDI backend over RtMidi: real devices through the ALSA sequencer or a JACK server.
#pragma once

#include "Platform/Midi/MidiBackend.h"
#include "Platform/Midi/RtMidiPortNames.h"
#include "Platform/Timing.h"

#include <memory>
#include <string_view>

namespace Platform::Midi {

// One class for both APIs. Devices are the ports RtMidi lists, keyed by their full RtMidi name (an
// index shifts when another port comes or goes; the name does not), read fresh on every call, and
// never exclusive (both servers let several readers share a port). The backend's own clients are
// named kClientName and never listed. Input reaches the listener message by message on the
// backend's dispatch thread; short and long messages leave in order on its writer thread, a long
// one reported done when RtMidi has taken it. RtMidi reports no hot-plug, so a watcher compares the
// port lists every Timing::midiPortPoll and reports an open device whose port is gone.
class RtMidiBackend final : public MidiBackend {
public:
    static constexpr const char* kClientName = "Orbel Updater";

    // Null when the API's server does not answer: no sequencer device (said nowhere: the common case
    // on machines without sound hardware), or no JACK server of the name JACK_DEFAULT_SERVER gives
    // (said in the diagnostics).
    static std::shared_ptr<RtMidiBackend> Open(RtMidiApi api, const Timing& timing);
    ~RtMidiBackend() override;

    RtMidiBackend(const RtMidiBackend&) = delete;
    RtMidiBackend& operator=(const RtMidiBackend&) = delete;

    // The backend's one way to the diagnostics, for RtMidi's and JACK's error texts alike.
    static void ReportRtMidiError(std::string_view text);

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
    explicit RtMidiBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> mImpl;
};

}  // namespace Platform::Midi
