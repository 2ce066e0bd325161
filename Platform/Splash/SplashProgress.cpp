// Platform::Splash::SplashProgress: the bar's position, its step and the remaining ticks.
#include "Platform/Splash/SplashProgress.h"

#include <algorithm>

namespace Platform::Splash {

int32_t SplashProgress::Clamp(int64_t position)
{
    return static_cast<int32_t>(std::clamp<int64_t>(position, kMinimum, kMaximum));
}

void SplashProgress::StartAdvance(uint16_t start, uint16_t end, int32_t seconds)
{
    // A zero duration would divide by zero; shorter runs take the shortest whole second.
    const int32_t duration = std::max(seconds, 1);
    Set(start);
    const int64_t ticks = int64_t{kTicksPerSecond} * duration;
    // Truncated toward zero, as the step of the original bar.
    mStep = static_cast<int32_t>((int64_t{end} - int64_t{start}) / ticks);
    mRemainingTicks = static_cast<int32_t>(std::min<int64_t>(ticks, INT32_MAX));
}

bool SplashProgress::Tick()
{
    if (mRemainingTicks <= 0)
        return false;
    mPosition = Clamp(int64_t{mPosition} + mStep);
    if (--mRemainingTicks <= 0)
        mRemainingTicks = 0;
    return true;
}

void SplashProgress::Set(int32_t position)
{
    mRemainingTicks = 0;
    mShown = true;
    mPosition = Clamp(position);
}

}  // namespace Platform::Splash
