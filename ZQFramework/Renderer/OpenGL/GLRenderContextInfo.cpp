// GL render contexts: the framebuffer surface, presentation and read-back.
#include "ZQFramework/Renderer/OpenGL/GLRenderContextInfo.h"

#include <algorithm>
#include <string>

namespace ZQ {

LGLRenderContextInfo::LGLRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                           bool offscreen, std::shared_ptr<Platform::GlContext> glContext)
    : LRenderContextInfo(viewport, window, offscreen), mGlContext(std::move(glContext))
{
    const GLApi& gl = GLApi::Get();
    GLint dims[2] = {0, 0};
    // Both maximum dimensions are read in one query; if it fails they stay 0, and Bind then limits
    // the surface to 1x1.
    gl.GetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    gl.DrainErrors();
    mMaxViewportWidth = dims[0];
    mMaxViewportHeight = dims[1];
}

LGLRenderContextInfo::~LGLRenderContextInfo()
{
    // Another renderer's context may be current now; the names belong to this one.
    std::string error;
    // The names are deleted only when this GL context is or can be made current; otherwise they
    // are left as they are.
    if (mGlContext &&
        (mGlContext->IsCurrent() || mGlContext->MakeCurrent(Platform::WindowHandle::Null, error)))
        ReleaseSurface();
}

void LGLRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    width = mMaxViewportWidth;
    height = mMaxViewportHeight;
}

void LGLRenderContextInfo::ReleaseSurface()
{
    const GLApi& gl = GLApi::Get();
    // The delete function is checked before the call because it is loaded at run time.
    if (mFramebuffer != 0 && gl.DeleteFramebuffers)
        gl.DeleteFramebuffers(1, &mFramebuffer);
    if (mColorTexture != 0)
        gl.DeleteTextures(1, &mColorTexture);
    // Zeroed so the next Bind makes a new surface, and so SwapBuffers and ReadSurface see no
    // surface.
    mFramebuffer = 0;
    mColorTexture = 0;
    mSurfaceWidth = 0;
    mSurfaceHeight = 0;
}

bool LGLRenderContextInfo::Bind()
{
    const GLApi& gl = GLApi::Get();
    if (!gl.HasFramebufferFunctions())
        return false;
    const RectL& viewport = GetViewport();
    // The surface spans the viewport's origin plus its size, clamped to [1, max]. A viewport at x
    // 10 with width 100 gives a surface 110 wide.
    const int32_t width = std::clamp(viewport.x + viewport.width, 1, std::max(mMaxViewportWidth, 1));
    const int32_t height = std::clamp(viewport.y + viewport.height, 1, std::max(mMaxViewportHeight, 1));
    // An existing surface of the same size is only bound again; its pixels carry over from the
    // last paint.
    if (mFramebuffer != 0 && width == mSurfaceWidth && height == mSurfaceHeight) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
        return true;
    }
    ReleaseSurface();
    gl.GenTextures(1, &mColorTexture);
    gl.BindTexture(GL_TEXTURE_2D, mColorTexture);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A null pointer allocates the texture's storage without filling it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // Left bound, it would texture the untextured shapes drawn while GL_TEXTURE_2D is on.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    gl.GenFramebuffers(1, &mFramebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mColorTexture, 0);
    // An incomplete framebuffer is unbound and released, and Bind reports false.
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        ReleaseSurface();
        gl.DrainErrors();
        return false;
    }
    mSurfaceWidth = width;
    mSurfaceHeight = height;
    // A new surface starts transparent black, whatever the scissor says (the test is always on
    // while the renderer draws).
    gl.Disable(GL_SCISSOR_TEST);
    gl.ClearColor(0, 0, 0, 0);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    gl.Enable(GL_SCISSOR_TEST);
    gl.DrainErrors();
    return true;
}

void LGLRenderContextInfo::SwapBuffers()
{
    if (IsOffscreen() || mFramebuffer == 0 || !mGlContext)
        return;
    const GLApi& gl = GLApi::Get();
    gl.Disable(GL_SCISSOR_TEST);
    // The whole surface is copied 1:1 into the window's default framebuffer, which is then
    // swapped.
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, mFramebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.BlitFramebuffer(0, 0, mSurfaceWidth, mSurfaceHeight, 0, 0, mSurfaceWidth, mSurfaceHeight,
                       GL_COLOR_BUFFER_BIT, GL_NEAREST);
    mGlContext->SwapWindow(GetWindow());
    // The own framebuffer is bound again and the scissor turned back on, so drawing continues on
    // the surface.
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    gl.Enable(GL_SCISSOR_TEST);
    gl.DrainErrors();
}

std::vector<uint32_t> LGLRenderContextInfo::ReadSurface() const
{
    std::vector<uint32_t> pixels;
    if (mFramebuffer == 0 || !mGlContext)
        return pixels;
    std::string error;
    if (!mGlContext->IsCurrent() && !mGlContext->MakeCurrent(Platform::WindowHandle::Null, error))
        return pixels;
    const GLApi& gl = GLApi::Get();
    GLint previous = 0;
    // The caller's framebuffer binding is saved and restored after the read.
    gl.GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    gl.BindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    // With 4-byte pixels, alignment 4 and row length 0 give tightly packed rows, width pixels
    // each.
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ROW_LENGTH, 0);
    std::vector<uint32_t> bottomUp(static_cast<size_t>(mSurfaceWidth) * static_cast<size_t>(mSurfaceHeight));
    gl.ReadPixels(0, 0, mSurfaceWidth, mSurfaceHeight, GL_BGRA, GL_UNSIGNED_BYTE, bottomUp.data());
    gl.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    gl.DrainErrors();
    pixels.resize(bottomUp.size());
    const size_t row = static_cast<size_t>(mSurfaceWidth);
    // GL returns the bottom row first, so output row y takes input row height - 1 - y. With height
    // 3, row 0 comes from row 2.
    for (int32_t y = 0; y < mSurfaceHeight; ++y)
        std::copy_n(bottomUp.data() + static_cast<size_t>(mSurfaceHeight - 1 - y) * row, row,
                    pixels.data() + static_cast<size_t>(y) * row);
    return pixels;
}

}  // namespace ZQ
