// Platform::WindowSurface: the pixels of a window that a software renderer presents into.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform {

// A rectangle of window pixels, right and bottom exclusive.
struct SurfaceRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const SurfaceRect&) const = default;
};

// Pixels are 32-bit 0x00RRGGBB (the top byte is ignored), rows pitch bytes apart. The renderer
// writes the rectangles it repainted and then asks for exactly those to be shown. Used on the
// user-interface thread only.
class WindowSurface {
public:
    virtual ~WindowSurface() = default;

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // Bytes from one row to the next.
    virtual int32_t GetPitch() const = 0;
    // The first row; null when the surface cannot be written now.
    virtual uint32_t* GetPixels() = 0;
    // Shows the given rectangles, which lie inside the surface; false (with the reason reported to
    // the platform diagnostics) when the window refused.
    virtual bool Update(const std::vector<SurfaceRect>& rects) = 0;
};

}  // namespace Platform
