// Platform::Splash::SplashScreen: a splash window with a progress bar, run by a thread of its own.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Platform/Splash/SplashImage.h"
#include "Platform/Splash/SplashView.h"

namespace Platform::Splash {

struct SplashOptions {
    // The X display to open; empty for $DISPLAY.
    std::string display;
    // The timed advance's period.
    std::chrono::milliseconds tickPeriod{250};
    // Ticks come only from PostTick, never from the clock (tests drive the advance tick by tick).
    bool manualTicks = false;
    // How long Start waits for the window, and the destructor for the thread's end.
    std::chrono::milliseconds startWait{5000};
    std::chrono::milliseconds stopWait{1000};
    // Makes the window on the splash thread; empty for the X window (XlibSplashView).
    std::function<std::unique_ptr<SplashView>(const SplashOptions& options)> makeView;
};

enum class SplashStart {
    Shown,     // the window is up
    Failed,    // the window could not be made (reported); the thread has ended
    TimedOut,  // nothing came within startWait; the thread goes on alone
};

// The owner's thread talks to the splash thread only through a queue of messages, which the thread
// handles in the order posted (a wake pipe rouses it), before any tick that came due meanwhile. The
// thread shares its state with this object: when it does not end within stopWait the object goes
// anyway, and the thread ends alone later and frees its window and image itself.
class SplashScreen {
public:
    SplashScreen(SplashImage image, SplashOptions options);
    // Asks the thread to end and waits up to stopWait for it (see above).
    ~SplashScreen();
    SplashScreen(const SplashScreen&) = delete;
    SplashScreen& operator=(const SplashScreen&) = delete;

    // Starts the thread once and waits for its window; a later call answers the first call's result.
    SplashStart Start();
    // Shows the bar at start and advances it to end over seconds (at least 1).
    void StartProgress(uint16_t start, uint16_t end, int32_t seconds);
    // Stops the advance and shows the bar at position; false when the thread no longer runs.
    bool SetProgress(int32_t position);
    // Makes the bar when it is not shown yet (at 0), then gives it the colour (0x00BBGGRR).
    void SetBarColour(uint32_t colour);
    // One tick of the advance, for manualTicks.
    void PostTick();

    // Whether the thread still runs.
    bool IsRunning() const;

    // Whether an X display is named for a splash: $DISPLAY is set and not empty.
    static bool IsDisplayNamed();

    // The state this object shares with its thread (internal).
    struct Shared;

private:
    std::shared_ptr<Shared> mShared;
};

}  // namespace Platform::Splash
