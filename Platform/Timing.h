// Every time limit of the platform layer, the update engine and the transfer, with the program's defaults.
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
    // How long a system-exclusive send of the MIDI communication layer waits for the port to be idle
    // and then for the device layer to report the buffer done.
    Ms midiLongSendDone{10000};
    // After a timed-out send was reset: how long to wait for the buffer's done before it is given up.
    Ms midiLongSendReset{1000};
    // How often the RtMidi backend compares the port lists to notice a device that went away
    // (RtMidi itself reports no hot-plug).
    Ms midiPortPoll{250};

    // The update engine: each of the device query's tries, the probe on the update-mode ports, the
    // bootloader's answer to the start command, the screen's refresh while the device restarts
    // (interval and limit), the pause between raw SysEx chunks, the wait for a busy worker at
    // destruction, and the unattended run's wait for the update.
    Ms engineQueryReply{2000};
    Ms engineUpdateModeProbe{2000};
    Ms engineStartReply{10000};
    Ms engineRefreshInterval{500};
    Ms engineUpdateModeReturn{10000};
    Ms engineRawSendPause{60};
    Ms engineWorkerStop{60000};
    Ms engineUpdateCompletion{600000};

    // The transfer performer: each awaited bootloader reply, the pause at the top of a region, the
    // pause after a verify attempt, and the pacing sleep after an unacknowledged packet and before a region.
    Ms performerReply{5000};
    Ms performerRegionPause{500};
    Ms performerVerifyPause{500};
    Ms performerPacing{5};

    // A copy with every limit multiplied by factor (at least 1 ms each).
    Timing Scaled(double factor) const
    {
        Timing t = *this;
        for (Ms* field :
             {&t.midiCallbackDrain, &t.midiBridgeAnswer, &t.midiOutputDrain, &t.midiLongSendDone,
              &t.midiLongSendReset, &t.midiPortPoll, &t.engineQueryReply, &t.engineUpdateModeProbe,
              &t.engineStartReply, &t.engineRefreshInterval, &t.engineUpdateModeReturn, &t.engineRawSendPause,
              &t.engineWorkerStop, &t.engineUpdateCompletion, &t.performerReply, &t.performerRegionPause,
              &t.performerVerifyPause, &t.performerPacing}) {
            const auto scaled = static_cast<Ms::rep>(static_cast<double>(field->count()) * factor);
            *field = Ms{scaled < 1 ? 1 : scaled};
        }
        return t;
    }
};

}  // namespace Platform
