// The offscreen surface of the Cairo renderer: an image surface and a drawing context on it.
#include "ZQFramework/Renderer/Gdi/GDIRendererOffscreenSurface.h"

#include <cairo.h>

#include <algorithm>

#include "ZQFramework/ObjectBase/Exception.h"

namespace ZQ {

LGDIRendererOffscreenSurface::LGDIRendererOffscreenSurface(const SizeL& size, Platform::WindowHandle window)
    : mWindow(window)
{
    // The surface and its Cairo context are created at once, and a failure to create them throws
    // out of the constructor.
    Resize(size);
}

LGDIRendererOffscreenSurface::~LGDIRendererOffscreenSurface()
{
    Destroy();
}

void LGDIRendererOffscreenSurface::Destroy()
{
    // Destroy tolerates null members and clears them, so calling it again, or destroying after a
    // failed Resize, does nothing.
    if (mCairo)
        cairo_destroy(mCairo);
    if (mSurface)
        cairo_surface_destroy(mSurface);
    mCairo = nullptr;
    mSurface = nullptr;
}

void LGDIRendererOffscreenSurface::Resize(const SizeL& size)
{
    Destroy();
    // Each side is at least 1. Any earlier contents are discarded, and the new surface starts
    // transparent.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(size.width, 1),
                                                          std::max(size.height, 1));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        const char* reason = cairo_status_to_string(cairo_surface_status(surface));
        cairo_surface_destroy(surface);
        // The failed surface is released before throwing, which leaves this object with no surface
        // and no context.
        ZQ_THROW_RUNTIME_ERROR(std::string("offscreen surface: ") + reason);
    }
    mSurface = surface;
    mCairo = cairo_create(surface);
    // Shapes are drawn aliased so their coverage is whole pixels.
    cairo_set_antialias(mCairo, CAIRO_ANTIALIAS_NONE);
}

SizeL LGDIRendererOffscreenSurface::GetSize() const
{
    // Without a surface, for example after a failed Resize, the size reads 0 x 0.
    if (!mSurface)
        return {0, 0};
    return {cairo_image_surface_get_width(mSurface), cairo_image_surface_get_height(mSurface)};
}

}  // namespace ZQ
