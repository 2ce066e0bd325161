// Platform::CairoWindowSurface: a window surface over a Cairo image, for windows without a display.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Window/WindowSurface.h"

typedef struct _cairo_surface cairo_surface_t;

namespace Platform {

// 32-bit 0x00RRGGBB pixels (Cairo's RGB24); records every update, so a test sees what was presented.
class CairoWindowSurface : public WindowSurface {
public:
    // Null, with the reason reported, when Cairo cannot make the image; sides below 1 count as 1.
    static std::unique_ptr<CairoWindowSurface> Create(int32_t width, int32_t height);
    ~CairoWindowSurface() override;

    int32_t GetWidth() const override;
    int32_t GetHeight() const override;
    int32_t GetPitch() const override;
    uint32_t* GetPixels() override;
    bool Update(const std::vector<SurfaceRect>& rects) override;

    cairo_surface_t* GetCairoSurface() const { return mSurface; }
    uint32_t At(int32_t x, int32_t y) const;
    const std::vector<std::vector<SurfaceRect>>& GetUpdates() const { return mUpdates; }

private:
    explicit CairoWindowSurface(cairo_surface_t* surface) : mSurface(surface) {}

    cairo_surface_t* mSurface;
    std::vector<std::vector<SurfaceRect>> mUpdates;
};

}  // namespace Platform
