// Every time limit of the update engine and the transfer performer, with the program's defaults.
#pragma once

#include <chrono>

// One plain record of time limits, passed explicitly. The program uses the defaults; tests pass a
// copy made by Scaled so that no test waits for the program's long limits. The MIDI layer keeps
// its own limits (Platform::Timing); the program composes both. Add a new limit here and to Scaled.
struct EngineTiming {
    using Ms = std::chrono::milliseconds;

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
    // The main screen's wait for the device to run its firmware again after an update (its steps are
    // engineRefreshInterval).
    Ms screenResetReturn{15000};

    // The transfer performer: each awaited bootloader reply, the pause at the top of a region, the
    // pause after a verify attempt, and the pacing sleep after an unacknowledged packet and before a region.
    Ms performerReply{5000};
    Ms performerRegionPause{500};
    Ms performerVerifyPause{500};
    Ms performerPacing{5};

    // A copy with every limit multiplied by factor (at least 1 ms each).
    EngineTiming Scaled(double factor) const
    {
        EngineTiming t = *this;
        for (Ms* field :
             {&t.engineQueryReply, &t.engineUpdateModeProbe, &t.engineStartReply, &t.engineRefreshInterval,
              &t.engineUpdateModeReturn, &t.engineRawSendPause, &t.engineWorkerStop,
              &t.engineUpdateCompletion, &t.screenResetReturn, &t.performerReply, &t.performerRegionPause,
              &t.performerVerifyPause, &t.performerPacing}) {
            const auto scaled = static_cast<Ms::rep>(static_cast<double>(field->count()) * factor);
            *field = Ms{scaled < 1 ? 1 : scaled};
        }
        return t;
    }
};
