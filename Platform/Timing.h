// Every time limit of the MIDI layer, with the program's defaults.
#pragma once

#include <chrono>

namespace Platform {

// One plain record of the MIDI layer's time limits, passed explicitly by whoever makes the layer.
// The program uses the defaults; tests pass a copy made by Scaled so that no test waits for the
// program's long limits. The layers above keep their own limits. Add a new limit here and to Scaled.
struct Timing {
    using Ms = std::chrono::milliseconds;

    // How long reset and close of a MIDI handle wait for its callback thread to deliver what they
    // returned (a callback that blocks longer is reported and its thread detached).
    Ms midiCallbackDrain{10000};
    // How long a device-side bridge client waits to connect and for each answer of the host.
    Ms midiBridgeAnswer{5000};
    // How long a system-exclusive send of the MIDI communication layer waits for the port to be idle
    // and then for the device layer to report the buffer done.
    Ms midiLongSendDone{10000};
    // After a timed-out send was reset: how long to wait for the buffer's done before it is given up.
    Ms midiLongSendReset{1000};
    // How often the RtMidi backend compares the port lists to notice a device that went away
    // (RtMidi itself reports no hot-plug).
    Ms midiPortPoll{250};

    // A copy with every limit multiplied by factor (at least 1 ms each).
    Timing Scaled(double factor) const
    {
        Timing t = *this;
        for (Ms* field : {&t.midiCallbackDrain, &t.midiBridgeAnswer, &t.midiLongSendDone,
                          &t.midiLongSendReset, &t.midiPortPoll}) {
            const auto scaled = static_cast<Ms::rep>(static_cast<double>(field->count()) * factor);
            *field = Ms{scaled < 1 ? 1 : scaled};
        }
        return t;
    }
};

}  // namespace Platform
