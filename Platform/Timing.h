// Every time limit of the platform layer (and later the engine), with the program's defaults.
#pragma once

#include <chrono>

namespace Platform {

// One plain record of time limits, passed explicitly. The program uses the defaults; tests pass a
// copy made by Scaled so that no test waits for the program's long limits. Add a new limit here and
// to Scaled.
struct Timing {
    using Ms = std::chrono::milliseconds;

    // How long reset and close of a MIDI handle wait for its callback thread to deliver what they
    // returned (a callback that blocks longer is reported and its thread detached).
    Ms midiCallbackDrain{10000};
    // How long a device-side bridge client waits to connect and for each answer of the host.
    Ms midiBridgeAnswer{5000};
    // How long the sequencer backend waits for a long message to leave before it reports it done.
    Ms midiOutputDrain{10000};

    // A copy with every limit multiplied by factor (at least 1 ms each).
    Timing Scaled(double factor) const
    {
        Timing t = *this;
        for (Ms* field : {&t.midiCallbackDrain, &t.midiBridgeAnswer, &t.midiOutputDrain}) {
            const auto scaled = static_cast<Ms::rep>(static_cast<double>(field->count()) * factor);
            *field = Ms{scaled < 1 ? 1 : scaled};
        }
        return t;
    }
};

}  // namespace Platform
