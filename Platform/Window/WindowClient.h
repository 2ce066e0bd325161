// Platform::WindowClient: what the owner of a window gives the event pump to call.
#pragma once

#include <cstdint>
#include <vector>

#include "Platform/Window/WindowInput.h"

namespace Platform {

// Called on the user-interface thread from inside the pump only.
class WindowClient {
public:
    virtual ~WindowClient() = default;

    // One record routed to this window (a disabled window gets no user input).
    virtual void HandleWindowInput(const WindowInput& input) = 0;
    // Draw: the update rectangles that the system collected (client coordinates, never empty). The
    // window's surface is the target; the rectangles count as drawn afterwards.
    virtual void PaintWindow(const std::vector<WindowRect>& updateRects) = 0;
    // One idle step of a modal loop run for this window; idleCount is 0, 1 or 2 within one idle
    // period. True while more idle work remains.
    virtual bool IdleWindow(int32_t idleCount) = 0;
};

}  // namespace Platform
