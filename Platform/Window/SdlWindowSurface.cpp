// The SDL window surface: presentation through SDL's own software surface of the window.
#include "Platform/Window/SdlWindowSurface.h"

#include <SDL.h>

#include "Platform/Diagnostics/Diagnostics.h"

namespace Platform {

namespace {

// Accepts 4-byte pixels laid out as 0x00RRGGBB; the alpha mask is not checked.
bool IsXrgb8888(const SDL_Surface* surface)
{
    const SDL_PixelFormat* format = surface->format;
    return format->BytesPerPixel == 4 && format->Rmask == 0x00FF0000u && format->Gmask == 0x0000FF00u &&
           format->Bmask == 0x000000FFu;
}

}  // namespace

std::unique_ptr<SdlWindowSurface> SdlWindowSurface::Create(SDL_Window* window)
{
    if (!window) {
        Diagnostics::ReportProblem("SdlWindowSurface: no window");
        return nullptr;
    }
    // The format is checked once here; later accesses ask SDL again, because a resize replaces the
    // surface.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface) {
        Diagnostics::ReportProblemFormatted("SdlWindowSurface: SDL_GetWindowSurface failed: %s",
                                            SDL_GetError());
        return nullptr;
    }
    if (!IsXrgb8888(surface)) {
        Diagnostics::ReportProblemFormatted("SdlWindowSurface: window surface format %s is not 32-bit RGB",
                                            SDL_GetPixelFormatName(surface->format->format));
        return nullptr;
    }
    return std::unique_ptr<SdlWindowSurface>(new SdlWindowSurface(window));
}

SDL_Surface* SdlWindowSurface::Surface() const
{
    // Each access asks SDL again, because a resize frees the previous surface. A failure is
    // reported, while a wrong format returns null without a report.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (!surface)
        Diagnostics::ReportProblemFormatted("SdlWindowSurface: SDL_GetWindowSurface failed: %s",
                                            SDL_GetError());
    else if (!IsXrgb8888(surface))
        return nullptr;
    return surface;
}

int32_t SdlWindowSurface::GetWidth() const
{
    const SDL_Surface* surface = Surface();
    // With no usable surface the getters give 0, and GetPixels gives null.
    return surface ? surface->w : 0;
}

int32_t SdlWindowSurface::GetHeight() const
{
    const SDL_Surface* surface = Surface();
    return surface ? surface->h : 0;
}

int32_t SdlWindowSurface::GetPitch() const
{
    const SDL_Surface* surface = Surface();
    return surface ? surface->pitch : 0;
}

uint32_t* SdlWindowSurface::GetPixels()
{
    SDL_Surface* surface = Surface();
    return surface ? static_cast<uint32_t*>(surface->pixels) : nullptr;
}

bool SdlWindowSurface::Update(const std::vector<SurfaceRect>& rects)
{
    // With nothing to present, Update succeeds without calling SDL.
    if (rects.empty())
        return true;
    std::vector<SDL_Rect> sdlRects;
    sdlRects.reserve(rects.size());
    for (const SurfaceRect& rect : rects)
        sdlRects.push_back(SDL_Rect{rect.x, rect.y, rect.width, rect.height});
    // SDL returns nonzero on failure; the failure is reported with SDL's message and Update
    // returns false.
    if (SDL_UpdateWindowSurfaceRects(mWindow, sdlRects.data(), static_cast<int>(sdlRects.size())) != 0) {
        Diagnostics::ReportProblemFormatted("SdlWindowSurface: SDL_UpdateWindowSurfaceRects failed: %s",
                                            SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace Platform
