// Platform::Splash::SplashProgress: the splash's progress bar and its timed advance, without a window.
#pragma once

#include <cstdint>

namespace Platform::Splash {

// The bar's range is 0 to 100; a position outside it is held at the nearer end. The timed advance
// makes 4 ticks a second: a run from start to end over seconds moves by (end - start) / (4 * seconds)
// per tick, for 4 * seconds ticks, so 0 to 100 over 8 seconds stands at 96 after its 32 ticks.
class SplashProgress {
public:
    static constexpr int32_t kMinimum = 0;
    static constexpr int32_t kMaximum = 100;
    static constexpr int32_t kTicksPerSecond = 4;

    // Shows the bar at start and begins the timed advance; a duration below 1 second is 1 second.
    void StartAdvance(uint16_t start, uint16_t end, int32_t seconds);
    // One tick of the timed advance; false when no advance runs (nothing changes then).
    bool Tick();
    // Stops the timed advance and shows the bar at position.
    void Set(int32_t position);

    // Whether the bar has been shown (the first StartAdvance or Set shows it).
    bool IsShown() const { return mShown; }
    bool IsAdvancing() const { return mRemainingTicks > 0; }
    int32_t GetPosition() const { return mPosition; }
    int32_t GetStep() const { return mStep; }
    int32_t GetRemainingTicks() const { return mRemainingTicks; }

private:
    static int32_t Clamp(int64_t position);

    bool mShown = false;
    int32_t mPosition = kMinimum;
    int32_t mStep = 0;
    int32_t mRemainingTicks = 0;
};

}  // namespace Platform::Splash
