// Platform::Splash::SplashView: the window of a splash, used only by the splash thread that made it.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Splash/SplashImage.h"

namespace Platform::Splash {

// The bar's colour as the framework passes it: 0x00BBGGRR, or kDefaultBarColour for the usual one.
constexpr uint32_t kDefaultBarColour = 0xFF000000u;

class SplashView {
public:
    virtual ~SplashView() = default;
    // Makes and shows the window with the image; false with the reason when it cannot.
    virtual bool Open(const SplashImage& image, std::string& problem) = 0;
    // Draws the bar at position (0 to 100) in colour; the first call makes the bar appear.
    virtual void ShowBar(int32_t position, uint32_t colour) = 0;
    // A descriptor that becomes readable when the window has events to handle; -1 for none.
    virtual int GetEventDescriptor() const = 0;
    // Handles whatever events are waiting (redraws what was uncovered), without blocking.
    virtual void HandleEvents() = 0;
};

}  // namespace Platform::Splash
