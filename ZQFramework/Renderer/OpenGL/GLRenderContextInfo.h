// ZQ::LGLRenderContextInfo: the OpenGL renderer's context: a framebuffer object of the viewport's size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gl/GlContext.h"
#include "ZQFramework/Renderer/OpenGL/GLApi.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"

namespace ZQ {

// Every context draws into its own framebuffer object, whose colour texture keeps the pixels from
// one paint to the next (no platform promises that a window's back buffer survives a swap). A
// window context shows its pixels by copying them to the window's back buffer and swapping; an
// offscreen context's texture is what DrawRenderContext and CopyRenderContext sample. The GL
// context is shared with the renderer that made the context. UI thread only.
class LGLRenderContextInfo : public LRenderContextInfo {
public:
    // Reads the maximum viewport size; the surface is made by the first Bind. The GL context must
    // be current.
    LGLRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen,
                         std::shared_ptr<Platform::GlContext> glContext);
    ~LGLRenderContextInfo() override;

    // The two maximum viewport numbers.
    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    // Makes the framebuffer the drawing target, (re)made at the viewport's size when that changed (a
    // new surface starts transparent black); false when GL refused it.
    bool Bind();
    // A window context: its pixels to the window's back buffer, then the swap. Nothing offscreen.
    void SwapBuffers();

    // The straight 0xAARRGGBB pixels of the surface, top row first (empty before the first Bind).
    // Makes the GL context current and leaves the framebuffer bound as it was.
    std::vector<uint32_t> ReadSurface() const;

    GLuint GetColorTexture() const { return mColorTexture; }
    int32_t GetSurfaceWidth() const { return mSurfaceWidth; }
    int32_t GetSurfaceHeight() const { return mSurfaceHeight; }
    const std::shared_ptr<Platform::GlContext>& GetGlContext() const { return mGlContext; }

private:
    void ReleaseSurface();

    int32_t mMaxViewportWidth = 0;
    int32_t mMaxViewportHeight = 0;
    std::shared_ptr<Platform::GlContext> mGlContext;
    GLuint mFramebuffer = 0;
    GLuint mColorTexture = 0;
    int32_t mSurfaceWidth = 0;
    int32_t mSurfaceHeight = 0;
};

}  // namespace ZQ
