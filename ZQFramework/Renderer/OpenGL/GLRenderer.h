// ZQ::LGLRenderer: renderer type 0, drawing with OpenGL 1.1 through an SDL GL context into
// framebuffer objects, with cached display lists and textures and FreeType text.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Gl/GlContext.h"
#include "ZQFramework/Renderer/FontRenderer/FontRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLDisplayList.h"
#include "ZQFramework/Renderer/OpenGL/GLRenderContextInfo.h"
#include "ZQFramework/Renderer/OpenGL/GLTexture.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/Utilities/Storage/HashedList.h"
#include "ZQFramework/Utilities/Storage/MillisecondClock.h"
#include "ZQFramework/Utilities/Storage/PurgableObjectCache.h"
#include "ZQFramework/Utilities/Storage/PurgeSchedule.h"

namespace ZQ {

class LBitmap;

// What the renderer needs from the application: its string table (for the error box texts), the
// shell's message box and the application clock. Passed explicitly; an empty string source gives
// empty texts, and without a message box the box's text goes to the debug log.
struct GLRendererServices {
    std::function<WString(const char16_t* id)> getAppString;
    std::function<void(const WString& text, const WString& caption, uint32_t flags)> showMessageBox;
    MillisecondClock clock = MillisecondClock::Steady();
};

// Registers type 0 with the renderer factory: a glyph atlas, a FreeType font renderer on it and
// the OpenGL renderer for the window.
void RegisterGLRenderer(const GLRendererServices& services);

class LGLRenderer : public LRenderer {
public:
    static constexpr int32_t kGeometryCacheCapacity = 256;
    static constexpr int32_t kTextureCacheCapacity = 64;
    static constexpr uint32_t kMessageBoxWarning = 0x30;

    // Geometry is keyed by the object's serial (never by an address a later object may reuse);
    // serials are consecutive, so their low bits pick the bucket.
    static uintptr_t GetPolylineHandle(const PolylineF& line) { return line.GetSerial(); }
    static uintptr_t GetColorRectListHandle(const ColorRectListF& list) { return list.GetSerial(); }
    // Textures are keyed by the image every region of one bitmap shares.
    static uintptr_t GetImageHandle(const LBitmap& bitmap);
    using PolylineCache = PurgableObjectCache<LGLDisplayList, PolylineF, uintptr_t, &GetPolylineHandle, 8,
                                              &GetBits<8, 0, uintptr_t>>;
    using ColorRectCache = PurgableObjectCache<LGLDisplayList, ColorRectListF, uintptr_t,
                                               &GetColorRectListHandle, 8, &GetBits<8, 0, uintptr_t>>;
    using TextureCache =
        PurgableObjectCache<LGLTexture, LBitmap, uintptr_t, &GetImageHandle, 8, &GetBits<8, 4, uintptr_t>>;

    // Makes the GL context on the window (the null handle: a hidden window of its own, for
    // offscreen drawing). Failures show the error box and raise "Runtime Error"; so does a driver
    // without framebuffer objects.
    LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, Platform::WindowHandle window,
                const GLRendererServices& services);
    ~LGLRenderer() override;

    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    RectF MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override;
    ZQRESULT InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    ZQRESULT SetViewport(const RectL& viewport) override;
    // Makes the GL context current on the context's window and its framebuffer the target; the
    // context's origin and clip are applied.
    ZQRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // A window context is shown (framebuffer to back buffer, swap); the outer context, if any, is
    // the target again with its viewport, projection and clip.
    ZQRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                  const ColorF& color) override;
    void FrameRect(const RectL& rect, const ColorF& color, float lineWidth) override;
    // Blend false clears the rectangle to transparent black, whatever the colour.
    void FillRect(const RectL& rect, const ColorF& color, bool blend) override;
    void DrawColorRectList(const ColorRectListF& list, const PointD& offset, bool cached) override;
    void DrawLine(const PointF& from, const PointF& to, const ColorF& color, float lineWidth) override;
    void DrawLineList(const PolylineF& line, const ColorF& color, const PointF& offset, const PointF& scale,
                      bool keepCached) override;
    void DrawPolyline(const PolylineF& line, const ColorF& color, const PointF& offset, const PointF& scale,
                      bool keepCached) override;
    void DrawPolygon(const PolylineF& line, const ColorF& color, const PointF& offset, const PointF& scale,
                     bool keepCached) override;
    void FillPolygon(const PolylineF& line, const ColorF& color, const PointF& offset, const PointF& scale,
                     bool keepCached) override;
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, ResizeType type) override;
    ZQRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& at,
                               const RectL& sourceRect) override;
    ZQRESULT CopyRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& offset) override;
    ZQRESULT SetClipRect(const RectD& clip) override;
    ZQRESULT Translate(const PointD& delta) override;

    // Sets the scissor box from a rectangle in surface coordinates of the current context, cut to
    // the viewport first.
    void ApplyScissor(double x, double y, double width, double height);
    void PurgeCaches();

    // For checks.
    const PolylineCache& GetFillPolygonCache() const { return mFillPolygonCache; }
    const PolylineCache& GetPolygonOutlineCache() const { return mPolygonOutlineCache; }
    const PolylineCache& GetLineListCache() const { return mLineListCache; }
    const PolylineCache& GetPolylineCache() const { return mPolylineCache; }
    const ColorRectCache& GetColorRectCache() const { return mColorRectCache; }
    const TextureCache& GetTextureCache() const { return mTextureCache; }
    const RCPtr<LFontRenderer>& GetFontRenderer() const { return mFontRenderer; }
    const std::shared_ptr<Platform::GlContext>& GetGlContext() const { return mGlContext; }

private:
    enum class PolylineKind { LineList, Polyline, Polygon, FilledPolygon };

    void ShowErrorBox(const char16_t* messageId, int32_t code, const std::string& systemText);
    [[noreturn]] void Fail(const char16_t* messageId, int32_t code, const std::string& systemText,
                           const char* what);
    bool MakeCurrentFor(const LGLRenderContextInfo& context);
    void ApplyContextState();
    void ApplyInitialState();
    void DrawPolylineKind(PolylineKind kind, const PolylineF& line, const ColorF& color, const PointF& offset,
                          const PointF& scale, bool cached);
    template <class Cache, class Key, class Other, class Geometry>
    void DrawCached(Cache& cache, const Key& key, bool cached, Other* other, Geometry&& geometry);
    LGLRenderContextInfo* SourceContext(const RCPtr<LRenderContextInfo>& source) const;

    // Declared first so it is released last, after everything holding its GL names.
    std::shared_ptr<Platform::GlContext> mGlContext;
    RCPtr<LFontRenderer> mFontRenderer;
    Platform::WindowHandle mWindow;
    GLRendererServices mServices;
    PurgeSchedule mPurge;
    PolylineCache mFillPolygonCache{kGeometryCacheCapacity};
    PolylineCache mPolygonOutlineCache{kGeometryCacheCapacity};
    PolylineCache mLineListCache{kGeometryCacheCapacity};
    PolylineCache mPolylineCache{kGeometryCacheCapacity};
    ColorRectCache mColorRectCache{kGeometryCacheCapacity};
    TextureCache mTextureCache{kTextureCacheCapacity};
    WString mCaption;
    WString mDriverHint;
    LGLRenderContextInfo* mCurrent = nullptr;
};

}  // namespace ZQ
