// The Cairo image behind a headless window.
#include "Platform/Window/CairoWindowSurface.h"

#include <cairo.h>

#include <algorithm>

#include "Platform/Diagnostics/Diagnostics.h"

namespace Platform {

// Sides below 1 become 1. On failure Cairo still returns a surface object, in an error state,
// which must be destroyed before returning null.
std::unique_ptr<CairoWindowSurface> CairoWindowSurface::Create(int32_t width, int32_t height)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1),
                                                          std::max(height, 1));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        Diagnostics::ReportProblemFormatted("CairoWindowSurface: %dx%d image failed: %s", width, height,
                                            cairo_status_to_string(cairo_surface_status(surface)));
        cairo_surface_destroy(surface);
        return nullptr;
    }
    return std::unique_ptr<CairoWindowSurface>(new CairoWindowSurface(surface));
}

CairoWindowSurface::~CairoWindowSurface()
{
    cairo_surface_destroy(mSurface);
}

int32_t CairoWindowSurface::GetWidth() const
{
    return cairo_image_surface_get_width(mSurface);
}

int32_t CairoWindowSurface::GetHeight() const
{
    return cairo_image_surface_get_height(mSurface);
}

int32_t CairoWindowSurface::GetPitch() const
{
    // The stride is in bytes and can be larger than four times the width, so rows must be stepped
    // by it and not by the width.
    return cairo_image_surface_get_stride(mSurface);
}

uint32_t* CairoWindowSurface::GetPixels()
{
    // Flushing first is needed so any drawing Cairo still holds is in the buffer before the caller
    // touches the pixels directly.
    cairo_surface_flush(mSurface);
    return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(mSurface));
}

bool CairoWindowSurface::Update(const std::vector<SurfaceRect>& rects)
{
    // Whoever wrote the pixels directly did so behind Cairo's back.
    cairo_surface_mark_dirty(mSurface);
    // Each call is stored as its own entry, so GetUpdates lists the presents in order. The result
    // is always true.
    mUpdates.push_back(rects);
    return true;
}

uint32_t CairoWindowSurface::At(int32_t x, int32_t y) const
{
    const unsigned char* data = cairo_image_surface_get_data(mSurface);
    // The row is found by its byte stride. In RGB24 the top byte is unused, so it is masked off.
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * GetPitch());
    return row[x] & 0x00FFFFFFu;
}

}  // namespace Platform
