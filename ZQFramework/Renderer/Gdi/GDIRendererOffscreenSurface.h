// ZQ::LGDIRendererOffscreenSurface: one Cairo ARGB32 image surface of a render context, with its context.
#pragma once

#include "Platform/Window/WindowHandle.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ZQ {

// Pixels are premultiplied (Cairo's format); a fresh surface is fully transparent.
class LGDIRendererOffscreenSurface : public virtual LRefCountedObject {
public:
    LGDIRendererOffscreenSurface(const SizeL& size, Platform::WindowHandle window);
    ~LGDIRendererOffscreenSurface() override;

    // A new transparent surface of the size, each side raised to at least 1. Raises "Runtime Error"
    // when Cairo cannot make it.
    void Resize(const SizeL& size);
    SizeL GetSize() const;

    cairo_surface_t* GetSurface() const { return mSurface; }
    cairo_t* GetCairo() const { return mCairo; }
    Platform::WindowHandle GetWindow() const { return mWindow; }

private:
    void Destroy();

    Platform::WindowHandle mWindow;
    cairo_surface_t* mSurface = nullptr;
    cairo_t* mCairo = nullptr;
};

}  // namespace ZQ
