// ZQ::LGDIRenderer: renderer type 1, drawing with Cairo into offscreen image surfaces and presenting
// the repainted rectangles into the window's surface.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Renderer/Gdi/CashableBitmapDescriptor.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderContextInfo.h"
#include "ZQFramework/Renderer/Gdi/GdiText.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/Utilities/Storage/MillisecondClock.h"
#include "ZQFramework/Utilities/Storage/PurgableObjectCache.h"
#include "ZQFramework/Utilities/Storage/PurgeSchedule.h"

namespace ZQ {

// Registers type 1 with the renderer factory; the program and the tests call it once before
// asking for that type.
void RegisterGDIRenderer();

class LGDIRenderer : public LRenderer {
public:
    static constexpr int32_t kCacheCapacity = 256;
    // Destinations above this per side are refused (logged, nothing drawn).
    static constexpr int32_t kMaxDestinationSide = 16384;

    // A bitmap rendered at one destination size in one resize type, premultiplied.
    class LCachedBitmap : public virtual LRefCountedObject {
    public:
        explicit LCachedBitmap(cairo_surface_t* surface) : mSurface(surface) {}
        ~LCachedBitmap() override;
        cairo_surface_t* GetSurface() const { return mSurface; }

    private:
        cairo_surface_t* mSurface;
    };

    // A polyline's geometry: figures of points, each either open or closed.
    class LGraphicsPath : public virtual LRefCountedObject {
    public:
        struct Figure {
            std::vector<PointF> points;
            bool closed = false;
        };
        std::vector<Figure> figures;
    };

    using BitmapKey = CashableBitmapDescriptor<8>;
    using BitmapCache = PurgableObjectCache<LCachedBitmap, BitmapKey, BitmapKey, &BitmapKey::GetSelf, 8,
                                            &BitmapKey::GetHashBits>;
    static uintptr_t GetPolylineHandle(const PolylineF& line) { return line.GetSerial(); }
    static uint32_t GetPathHashBits(const uintptr_t& serial) { return static_cast<uint32_t>(serial) & 0xFFu; }
    using PathCache =
        PurgableObjectCache<LGraphicsPath, PolylineF, uintptr_t, &GetPolylineHandle, 8, &GetPathHashBits>;

    struct Options {
        GdiText::Options text;
        // The application clock the bitmap cache's purge runs on.
        MillisecondClock clock = MillisecondClock::Steady();
    };

    LGDIRenderer();
    explicit LGDIRenderer(const Options& options);
    ~LGDIRenderer() override;

    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    RectF MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override;
    ZQRESULT InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    // Sets the target's transform to the context's origin and re-applies its clip; a paint of the
    // whole viewport (or at a new size) starts from cleared surfaces.
    ZQRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    // A window context's update rectangles go to its window surface, composited over white.
    ZQRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                  const ColorF& color) override;
    void FrameRect(const RectL& rect, const ColorF& color, float lineWidth) override;
    // Blend false replaces the pixels, alpha included, at local coordinates inside the clip.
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

    // For checks: the caches and how often geometry and bitmaps were built.
    const BitmapCache& GetBitmapCache() const { return mBitmapCache; }
    const PathCache& GetPathCache() const { return mPathCache; }
    uint32_t GetBitmapRenderCount() const { return mBitmapRenderCount; }
    uint32_t GetPathBuildCount() const { return mPathBuildCount; }
    GdiText& GetText() { return mText; }

private:
    enum class PathKind { LineList, Polyline, Polygon, FilledPolygon };

    cairo_t* Cairo() const;
    void ApplyTransform();
    void ApplyClip();
    void DrawPath(PathKind kind, const PolylineF& line, const ColorF& color, const PointF& offset,
                  const PointF& scale, bool keepCached);
    cairo_surface_t* RenderBitmap(const LBitmap& bitmap, int32_t width, int32_t height, ResizeType type);
    void Present(LGDIRenderContextInfo& context);

    GdiText mText;
    float mFontScale = 1.0f;
    LGDIRenderContextInfo* mCurrent = nullptr;
    BitmapCache mBitmapCache{kCacheCapacity};
    PathCache mPathCache{kCacheCapacity};
    PurgeSchedule mPurge;
    uint32_t mBitmapRenderCount = 0;
    uint32_t mPathBuildCount = 0;
};

}  // namespace ZQ
