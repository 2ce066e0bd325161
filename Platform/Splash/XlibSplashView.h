// Platform::Splash::XlibSplashView: the splash window on its own Xlib connection, drawn with Cairo.
#pragma once

#include <memory>
#include <string>

#include "Platform/Splash/SplashView.h"

namespace Platform::Splash {

// An undecorated splash-type window that takes no focus, centred in the primary monitor's work area.
// With a 32-bit (ARGB) visual the image keeps its alpha; without one it is drawn over black. The
// bar lies over the image's lower edge: x = m, y = height - 20, width = width - 2m, height 16, with
// m = width / 25. The connection is the thread's own, so it never meets the program's other one.
class XlibSplashView : public SplashView {
public:
    // The bar's rectangle inside a window of that size.
    struct BarRect {
        int x, y, width, height;
    };
    static BarRect BarRectFor(int width, int height);
    // The usual bar colour, 0x00RRGGBB.
    static constexpr uint32_t kBarFillRgb = 0x2E9E4F;

    // display: the X display's name; empty for $DISPLAY.
    explicit XlibSplashView(std::string display);
    ~XlibSplashView() override;

    bool Open(const SplashImage& image, std::string& problem) override;
    void ShowBar(int32_t position, uint32_t colour) override;
    int GetEventDescriptor() const override;
    void HandleEvents() override;

private:
    struct State;
    std::string mDisplayName;
    std::unique_ptr<State> mState;
};

}  // namespace Platform::Splash
