// Platform::SdlWindowSurface: the window surface of an SDL window (software presentation).
#pragma once

#include <memory>

#include "Platform/Window/WindowSurface.h"

struct SDL_Window;
struct SDL_Surface;

namespace Platform {

// Wraps SDL_GetWindowSurface and SDL_UpdateWindowSurfaceRects. SDL invalidates the surface when
// the window is resized; the surface is asked for again on every access. UI thread only.
class SdlWindowSurface : public WindowSurface {
public:
    // Null, with SDL's reason reported, when the window has no surface of 32-bit 0x00RRGGBB pixels.
    static std::unique_ptr<SdlWindowSurface> Create(SDL_Window* window);

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetPitch() const override;
    uint32_t* GetPixels() override;
    bool Update(const std::vector<SurfaceRect>& rects) override;

private:
    explicit SdlWindowSurface(SDL_Window* window) : mWindow(window) {}
    SDL_Surface* Surface() const;

    SDL_Window* mWindow;
};

}  // namespace Platform
