// The Cairo renderer: drawing operations, the bitmap and path caches, and presentation.
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <string>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Pixels are read and written as whole 32-bit words with alpha in the top byte. The in-memory byte
// order of Cairo's ARGB32 format matches that word layout only on little-endian hosts.
static_assert(std::endian::native == std::endian::little,
              "pixels are read as little-endian 0xAARRGGBB words");

constexpr double kMaxOffset = 4503599627370496.0;
constexpr float kUnitScaleTolerance = 1.1920929e-06f;

// Start-up measurements read this line: the process's first frame on a window, with the steady
// clock's time in microseconds (the system's monotonic clock).
void MarkFirstPresentedFrame()
{
    // The atomic exchange lets exactly one call across all threads write the line. Every later
    // call sees true and returns.
    static std::atomic<bool> marked{false};
    if (marked.exchange(true))
        return;
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count();
    gDebugLog.WriteNarrow("LGDIRenderer: first frame presented monotonic_us=" + std::to_string(micros) +
                          "\n");
}

// Bounds translation offsets before they reach Cairo. The clamp keeps any finite value within the
// limit and leaves NaN untouched.
double ClampOffset(double value)
{
    return std::clamp(value, -kMaxOffset, kMaxOffset);
}

// Odd stroke widths lie on pixel centres so their coverage is whole pixels.
double StrokeOffset(float lineWidth)
{
    // The width is rounded to the nearest whole number, with halves away from zero. For example, 3
    // or 2.5 both become 3, which is odd, so the offset is 0.5; 2 gives 0.0.
    const long whole = std::lround(lineWidth);
    return whole % 2 != 0 ? 0.5 : 0.0;
}

void SetColor(cairo_t* cairo, const ColorF& color)
{
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

// Converts straight alpha to the premultiplied form Cairo expects, rounding each channel to
// nearest. For example, 0x80FF0000 gives red (255*128+127)/255 = 128, so the result is 0x80800000.
// Opaque pixels come back unchanged, and fully transparent ones become 0.
uint32_t Premultiply(uint32_t argb)
{
    const uint32_t alpha = argb >> 24;
    if (alpha == 0xFF)
        return argb;
    if (alpha == 0)
        return 0;
    const auto scale = [alpha](uint32_t channel) { return (channel * alpha + 127) / 255; };
    return (alpha << 24) | (scale((argb >> 16) & 0xFF) << 16) | (scale((argb >> 8) & 0xFF) << 8) |
           scale(argb & 0xFF);
}

void Report(const std::string& text)
{
    DebugLog::Get().WriteNarrow("LGDIRenderer: " + text + "\n");
}

// A premultiplied copy of the bitmap's region only, so scaling never samples its neighbours.
cairo_surface_t* CopyRegion(const LBitmap& bitmap)
{
    // Only the bitmap's region is copied, at its own width and height, starting from region.x and
    // region.y in the root pixels.
    const RectL& region = bitmap.GetRegion();
    const RCPtr<LPixelBuffer<uint32_t>>& pixels = bitmap.GetRootPixels();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, region.width, region.height);
    // If the surface could not be created, or the bitmap has no pixels, the surface is returned as
    // created and untouched.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || !pixels)
        return surface;
    // The flush before writing the data directly, and the mark-dirty after, keep Cairo's view of
    // the image in step with the raw writes.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < region.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int32_t x = 0; x < region.width; ++x) {
            const uint32_t* source = pixels->GetPixel(region.x + x, region.y + y);
            // A pixel that GetPixel cannot supply becomes transparent.
            row[x] = source ? Premultiply(*source) : 0;
        }
    }
    cairo_surface_mark_dirty(surface);
    return surface;
}

// Paints the source (its own size sw x sh) into the rectangle of the target, scaled to it.
void PaintScaled(cairo_t* cairo, cairo_surface_t* source, double sw, double sh, double x, double y, double w,
                 double h, cairo_filter_t filter)
{
    // Save and restore confine the translate, scale and source to this one paint.
    cairo_save(cairo);
    cairo_translate(cairo, x, y);
    cairo_scale(cairo, w / sw, h / sh);
    cairo_set_source_surface(cairo, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), filter);
    // PAD repeats the edge pixels beyond the source, so bilinear sampling at the borders does not
    // fade towards transparent.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    // The rectangle is given in source units; the scale above stretches it to w by h on the
    // target.
    cairo_rectangle(cairo, 0, 0, sw, sh);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

}  // namespace

void RegisterGDIRenderer()
{
    // The factory ignores the window handle; every call yields a new renderer.
    LRenderer::RegisterType(LRenderer::kTypeCairo,
                            [](Platform::WindowHandle) { return RCPtr<LRenderer>(new LGDIRenderer); });
}

LGDIRenderer::LCachedBitmap::~LCachedBitmap()
{
    // The cached bitmap owns its surface and releases it here.
    cairo_surface_destroy(mSurface);
}

LGDIRenderer::LGDIRenderer() : LGDIRenderer(Options{})
{
}

LGDIRenderer::LGDIRenderer(const Options& options)
    : mText(options.text),
      mPurge(options.clock, PurgeSchedule::kDefaultIntervalMs, PurgeSchedule::Difference::Signed)
{
}

LGDIRenderer::~LGDIRenderer() = default;

cairo_t* LGDIRenderer::Cairo() const
{
    // This returns null when no context is being painted. Each drawing method checks it and does
    // nothing, except DrawBitmap, which throws.
    return mCurrent ? mCurrent->GetFrontSurface()->GetCairo() : nullptr;
}

ZQRESULT LGDIRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                      int32_t& descent)
{
    return mText.GetFontMetrics(font, lineHeight, ascent, descent);
}

RectF LGDIRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font)
{
    return mText.MeasureText(text, font);
}

int32_t LGDIRenderer::GetRendererType() const
{
    return kTypeCairo;
}

ZQRESULT LGDIRenderer::InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                             bool offscreen, RCPtr<LRenderContextInfo>& out)
{
    try {
        // If the context's constructor throws, the error is logged and E_FAIL is returned, with
        // out left as it was.
        out = RCPtr<LRenderContextInfo>(new LGDIRenderContextInfo(viewport, window, offscreen));
    } catch (const std::exception& error) {
        Report(std::string("no render context: ") + error.what());
        return E_FAIL;
    }
    return S_OK;
}

void LGDIRenderer::ApplyTransform()
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    const RenderState& state = mCurrent->GetState();
    // The transform is rebuilt from identity each time, so repeated calls do not accumulate. Only
    // the state's origin is applied.
    cairo_identity_matrix(cairo);
    cairo_translate(cairo, ClampOffset(state.originX), ClampOffset(state.originY));
}

// The clip is kept on the surface (device space), as the target of the original keeps it; it is
// cut to the surface first since Cairo's fixed point cannot hold the unbounded clip.
void LGDIRenderer::ApplyClip()
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    const RenderState& state = mCurrent->GetState();
    const SizeL size = mCurrent->GetFrontSurface()->GetSize();
    // The clip rectangle is moved by the origin into surface coordinates and bounded by the
    // surface. For example, clip x -10, width 50, origin 5 on a 30-wide surface gives left
    // clamp(-5) = 0 and right clamp(45) = 30. Right and bottom are never below left and top, so
    // the rectangle is never negative.
    const double left = std::clamp(state.clip.x + state.originX, 0.0, static_cast<double>(size.width));
    const double top = std::clamp(state.clip.y + state.originY, 0.0, static_cast<double>(size.height));
    const double right = std::clamp(state.clip.x + state.clip.width + state.originX, left,
                                    static_cast<double>(size.width));
    const double bottom = std::clamp(state.clip.y + state.clip.height + state.originY, top,
                                     static_cast<double>(size.height));
    cairo_reset_clip(cairo);
    // The clip rectangle is laid down in device space, and only afterwards is the context's
    // translation restored.
    cairo_identity_matrix(cairo);
    cairo_rectangle(cairo, left, top, right - left, bottom - top);
    cairo_clip(cairo);
    ApplyTransform();
}

ZQRESULT LGDIRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    // A context of another renderer leaves mCurrent null, so every draw becomes a no-op until the
    // next RenderStart.
    mCurrent = dynamic_cast<LGDIRenderContextInfo*>(context.Get());
    if (!mCurrent)
        return S_OK;
    const RectL& viewport = mCurrent->GetViewport();
    const SizeL size = mCurrent->GetFrontSurface()->GetSize();
    const RectList& update = mCurrent->GetUpdateRegion();
    bool whole = false;
    // The update region counts as whole only if it is a single rectangle exactly matching the
    // viewport's edges.
    if (update.GetCount() == 1) {
        const RectEdges& only = *update.begin();
        whole = only.left == viewport.x && only.top == viewport.y &&
                only.right == viewport.x + viewport.width && only.bottom == viewport.y + viewport.height;
    }
    // An empty viewport still gets 1 x 1 surfaces.
    const SizeL wanted{std::max(viewport.width, 1), std::max(viewport.height, 1)};
    if (size.width != wanted.width || size.height != wanted.height || whole) {
        try {
            // Resize recreates both surfaces and their Cairo contexts, so they start transparent.
            // For that reason, the transform and clip are applied only after this step.
            mCurrent->GetFrontSurface()->Resize(wanted);
            mCurrent->GetBackSurface()->Resize(wanted);
        } catch (...) {
            // No paint without surfaces: the context leaves the active list again.
            mCurrent = nullptr;
            // mCurrent is cleared before the base finish, so the failed context is not presented.
            // It is then reset to whatever context the base now reports as current, before the
            // exception is passed on.
            LRenderer::RenderFinish(context);
            mCurrent = dynamic_cast<LGDIRenderContextInfo*>(CurrentContext());
            throw;
        }
    }
    // Fixed at 96 dpi.
    mFontScale = 1.0f;
    ApplyTransform();
    ApplyClip();
    return S_OK;
}

void LGDIRenderer::Present(LGDIRenderContextInfo& context)
{
    Platform::WindowSurface* window = context.GetWindowSurface().get();
    if (!window)
        return;
    cairo_surface_t* front = context.GetFrontSurface()->GetSurface();
    // The front surface is flushed so its pixel data is complete before being read directly.
    cairo_surface_flush(front);
    const unsigned char* source = cairo_image_surface_get_data(front);
    const int sourceStride = cairo_image_surface_get_stride(front);
    // Copying is limited to the smaller of the front surface and the window surface in each
    // dimension.
    const int32_t width = std::min(cairo_image_surface_get_width(front), window->GetWidth());
    const int32_t height = std::min(cairo_image_surface_get_height(front), window->GetHeight());
    auto* target = reinterpret_cast<unsigned char*>(window->GetPixels());
    const int32_t targetPitch = window->GetPitch();
    if (!source || !target)
        return;
    std::vector<Platform::SurfaceRect> shown;
    for (const RectEdges& rect : context.GetUpdateRegion()) {
        // Each update rectangle is cut to that area, and rectangles left empty are skipped and not
        // reported.
        const int32_t left = std::clamp(rect.left, 0, width);
        const int32_t right = std::clamp(rect.right, left, width);
        const int32_t top = std::clamp(rect.top, 0, height);
        const int32_t bottom = std::clamp(rect.bottom, top, height);
        if (left == right || top == bottom)
            continue;
        for (int32_t y = top; y < bottom; ++y) {
            const auto* in = reinterpret_cast<const uint32_t*>(source +
                                                               static_cast<ptrdiff_t>(y) * sourceStride);
            auto* out = reinterpret_cast<uint32_t*>(target + static_cast<ptrdiff_t>(y) * targetPitch);
            for (int32_t x = left; x < right; ++x) {
                // Premultiplied over the white background: each channel plus the missing coverage.
                const uint32_t pixel = in[x];
                // For example, 0x80400000 has missing = 127, giving red 64+127 = 191 and green and
                // blue 127, so the output is 0xFFBF7F7F. Every written pixel is opaque.
                const uint32_t missing = 255 - (pixel >> 24);
                out[x] = 0xFF000000u | ((((pixel >> 16) & 0xFF) + missing) << 16) |
                         ((((pixel >> 8) & 0xFF) + missing) << 8) | ((pixel & 0xFF) + missing);
            }
        }
        shown.push_back({left, top, right - left, bottom - top});
    }
    // The first-frame line is logged only once the window accepted a non-empty set of rectangles.
    if (window->Update(shown) && !shown.empty())
        MarkFirstPresentedFrame();
}

ZQRESULT LGDIRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // Presentation happens only when finishing the context this renderer is painting, and only for
    // window contexts.
    if (mCurrent && mCurrent == context.Get()) {
        cairo_surface_flush(mCurrent->GetFrontSurface()->GetSurface());
        if (!mCurrent->IsOffscreen())
            Present(*mCurrent);
    }
    LRenderer::RenderFinish(context);
    // After the base finish, painting continues on the context the base still reports as current,
    // if there is one.
    mCurrent = dynamic_cast<LGDIRenderContextInfo*>(CurrentContext());
    // A bitmap-cache purge, if due by the schedule's clock, runs at the end of each finish.
    mPurge.PurgeIfDue(mBitmapCache);
    return S_OK;
}

void LGDIRenderer::DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                            const ColorF& color)
{
    if (cairo_t* cairo = Cairo())
        mText.DrawText(cairo, text, font, position, color, mFontScale);
}

void LGDIRenderer::FrameRect(const RectL& rect, const ColorF& color, float lineWidth)
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    const double offset = StrokeOffset(lineWidth);
    cairo_new_path(cairo);
    // The stroke is centred on the rectangle's edges, shifted by the stroke offset.
    cairo_rectangle(cairo, rect.x + offset, rect.y + offset, rect.width, rect.height);
    SetColor(cairo, color);
    cairo_set_line_width(cairo, lineWidth);
    cairo_stroke(cairo);
}

void LGDIRenderer::FillRect(const RectL& rect, const ColorF& color, bool blend)
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    cairo_save(cairo);
    // Without blending, SOURCE replaces the destination pixels, including alpha, instead of
    // compositing over them.
    if (!blend)
        cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
    SetColor(cairo, color);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

void LGDIRenderer::DrawColorRectList(const ColorRectListF& list, const PointD& offset, bool)
{
    if (!mCurrent)
        return;
    // The offset is applied through Translate so it moves the context state too, and it is undone
    // at the end.
    Translate(offset);
    // Only as many rectangles as both arrays hold.
    const size_t count = std::min(list.GetRects().size(), list.GetColors().size());
    const auto scaled = [](double value) {
        // The result is rounded and then clamped into the int32 range before conversion. For
        // example, x 10.4 with scale 2 gives 20.8, which rounds to 21.
        return static_cast<int32_t>(std::clamp(std::round(value), -2147483648.0, 2147483647.0));
    };
    // The rectangles are filled from the last index to the first, so where they overlap, earlier
    // ones end up on top.
    for (size_t i = count; i-- > 0;) {
        const RectT<float>& source = list.GetRects()[i];
        ColorF color;
        ColorFromArgb(color, list.GetColors()[i]);
        const RectL rect{scaled(double(source.x) * list.GetScaleX()),
                         scaled(double(source.y) * list.GetScaleY()),
                         scaled(double(source.width) * list.GetScaleX()),
                         scaled(double(source.height) * list.GetScaleY())};
        FillRect(rect, color, true);
    }
    Translate({-offset.x, -offset.y});
}

void LGDIRenderer::DrawLine(const PointF& from, const PointF& to, const ColorF& color, float lineWidth)
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    const double offset = StrokeOffset(lineWidth);
    cairo_new_path(cairo);
    cairo_move_to(cairo, from.x + offset, from.y + offset);
    cairo_line_to(cairo, to.x + offset, to.y + offset);
    SetColor(cairo, color);
    cairo_set_line_width(cairo, lineWidth);
    cairo_stroke(cairo);
}

void LGDIRenderer::DrawPath(PathKind kind, const PolylineF& line, const ColorF& color, const PointF& offset,
                            const PointF& scale, bool keepCached)
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return;
    // The slot is found by the polyline's serial, and the line must not be a changing copy of its
    // points. A changed line drops its cached geometry, so it is rebuilt below.
    RCPtr<LGraphicsPath>& slot = mPathCache.GetCachedObject(line, false);
    if (line.IsChanged()) {
        line.ClearChanged();
        slot = RCPtr<LGraphicsPath>();
    }
    if (!slot) {
        RCPtr<LGraphicsPath> path(new LGraphicsPath);
        const std::vector<PointF>& points = line.GetPoints();
        // For example, five points give the figures (0,1) and (2,3).
        if (kind == PathKind::LineList) {
            // One sub-path per pair of points; a last odd point is ignored.
            for (size_t i = 0; i + 1 < points.size(); i += 2)
                path->figures.push_back({{points[i], points[i + 1]}, false});
        } else if (!points.empty()) {
            // Polygon and FilledPolygon close their single figure; Polyline leaves it open. A line
            // with no points gets no figure.
            path->figures.push_back({points, kind != PathKind::Polyline});
        }
        slot = path;
        ++mPathBuildCount;
    }
    const RCPtr<LGraphicsPath> path = slot;

    // A scale within tolerance of 1 on both axes is treated as exactly 1.
    const bool scaled = std::fabs(scale.x - 1.0f) >= kUnitScaleTolerance ||
                        std::fabs(scale.y - 1.0f) >= kUnitScaleTolerance;
    const PointF factor = scaled ? scale : PointF{1.0f, 1.0f};
    const bool fill = kind == PathKind::FilledPolygon;
    // Only strokes get the half-pixel offset; fills use the points as given.
    const double penOffset = fill ? 0.0 : StrokeOffset(line.GetLineWidth());

    Translate({ClampOffset(offset.x), ClampOffset(offset.y)});
    cairo_new_path(cairo);
    // The scale moves the points; the pen keeps its width.
    for (const LGraphicsPath::Figure& figure : path->figures) {
        bool first = true;
        for (const PointF& point : figure.points) {
            const double x = double(point.x) * factor.x + penOffset;
            const double y = double(point.y) * factor.y + penOffset;
            if (first)
                cairo_move_to(cairo, x, y);
            else
                cairo_line_to(cairo, x, y);
            first = false;
        }
        if (figure.closed)
            cairo_close_path(cairo);
    }
    SetColor(cairo, color);
    if (fill) {
        // Under the even-odd rule, areas where a polygon overlaps itself an even number of times
        // are left unfilled.
        cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_fill(cairo);
    } else {
        cairo_set_line_width(cairo, line.GetLineWidth());
        cairo_stroke(cairo);
    }
    Translate({-ClampOffset(offset.x), -ClampOffset(offset.y)});
    if (!keepCached)
        (void)mPathCache.DiscardObject(line);
}

void LGDIRenderer::DrawLineList(const PolylineF& line, const ColorF& color, const PointF& offset,
                                const PointF& scale, bool keepCached)
{
    DrawPath(PathKind::LineList, line, color, offset, scale, keepCached);
}

void LGDIRenderer::DrawPolyline(const PolylineF& line, const ColorF& color, const PointF& offset,
                                const PointF& scale, bool keepCached)
{
    DrawPath(PathKind::Polyline, line, color, offset, scale, keepCached);
}

void LGDIRenderer::DrawPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                               const PointF& scale, bool keepCached)
{
    DrawPath(PathKind::Polygon, line, color, offset, scale, keepCached);
}

void LGDIRenderer::FillPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                               const PointF& scale, bool keepCached)
{
    DrawPath(PathKind::FilledPolygon, line, color, offset, scale, keepCached);
}

cairo_surface_t* LGDIRenderer::RenderBitmap(const LBitmap& bitmap, int32_t width, int32_t height,
                                            ResizeType type)
{
    cairo_surface_t* source = CopyRegion(bitmap);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    // The scaled copy is drawn without antialiasing, so tile and fit edges fall on whole pixels.
    cairo_t* cairo = cairo_create(target);
    cairo_set_antialias(cairo, CAIRO_ANTIALIAS_NONE);
    const double dw = width;
    const double dh = height;
    const double sw = bitmap.GetRegion().width;
    const double sh = bitmap.GetRegion().height;
    // When the sizes already match, the region is copied unscaled, whatever the resize type.
    if (sw == dw && sh == dh) {
        cairo_set_source_surface(cairo, source, 0, 0);
        cairo_paint(cairo);
    } else {
        switch (type) {
        case ResizeType::Stretch:
            PaintScaled(cairo, source, sw, sh, 0, 0, dw, dh, CAIRO_FILTER_BILINEAR);
            break;
        case ResizeType::Tile:
            // For example, a 10 x 10 source into 35 x 20 gives a ratio of 3.5, so a repeating
            // pattern is used. Into 25 x 25 it is 2.5, so the loop draws tiles at 0, 10 and 20,
            // and the target's edge crops the last ones.
            if (dw / sw >= 3 || dh / sh >= 3) {
                // One texture fill instead of a draw per tile.
                cairo_set_source_surface(cairo, source, 0, 0);
                cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_REPEAT);
                cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
                cairo_paint(cairo);
            } else {
                for (double x = 0; x < dw; x += sw) {
                    for (double y = 0; y < dh; y += sh) {
                        cairo_set_source_surface(cairo, source, x, y);
                        cairo_rectangle(cairo, x, y, sw, sh);
                        cairo_fill(cairo);
                    }
                }
            }
            break;
        case ResizeType::Center:
            // The source keeps its own size and is centred. A larger source gets a negative origin
            // and is cropped; for example, 100 wide into 60 wide starts at x = -20.
            PaintScaled(cairo, source, sw, sh, (dw - sw) / 2, (dh - sh) / 2, sw, sh, CAIRO_FILTER_NEAREST);
            break;
        case ResizeType::Fit:
            // The bitmap is scaled to the limiting side, keeping its aspect ratio. For example,
            // 100 x 50 into 200 x 200 has a height ratio of 4 and a width ratio of 2, so it is
            // drawn 200 x 100 at y = 50.
            if (dh / sh <= dw / sw)
                PaintScaled(cairo, source, sw, sh, (dw - sw * dh / sh) / 2, 0, sw * dh / sh, dh,
                            CAIRO_FILTER_BILINEAR);
            else
                PaintScaled(cairo, source, sw, sh, 0, (dh - sh * dw / sw) / 2, dw, sh * dw / sw,
                            CAIRO_FILTER_BILINEAR);
            break;
        }
    }
    cairo_destroy(cairo);
    // Only the target survives; it is returned to the caller, which owns it (DrawBitmap hands it
    // to an LCachedBitmap).
    cairo_surface_destroy(source);
    cairo_surface_flush(target);
    ++mBitmapRenderCount;
    return target;
}

void LGDIRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, ResizeType type)
{
    cairo_t* cairo = Cairo();
    // Drawing a bitmap outside a paint is an error here, unlike the other draw calls, which return
    // quietly.
    if (!cairo)
        ZQ_THROW_RUNTIME_ERROR();
    if (type != ResizeType::Stretch && type != ResizeType::Tile && type != ResizeType::Center &&
        type != ResizeType::Fit)
        ZQ_THROW_INVALID_ARGUMENT("Invalid ResizeType passed to DrawBitmap.");
    // A null bitmap, or an empty destination or region, draws nothing and throws nothing.
    if (!bitmap || destination.width <= 0 || destination.height <= 0 || bitmap->GetRegion().width <= 0 ||
        bitmap->GetRegion().height <= 0)
        return;
    if (destination.width > kMaxDestinationSide || destination.height > kMaxDestinationSide) {
        Report("bitmap destination " + std::to_string(destination.width) + " x " +
               std::to_string(destination.height) + " is too large; not drawn");
        return;
    }
    // One cache entry is kept per bitmap object, destination size and resize type. A move to
    // another position reuses it, while a new size renders again.
    BitmapKey key{ConstRCPtr<LBitmap>(bitmap.Get()), destination.width, destination.height, type};
    RCPtr<LCachedBitmap>& slot = mBitmapCache.GetCachedObject(key, false);
    if (!slot)
        slot = RCPtr<LCachedBitmap>(
            new LCachedBitmap(RenderBitmap(*bitmap, destination.width, destination.height, type)));
    cairo_save(cairo);
    cairo_set_source_surface(cairo, slot->GetSurface(), destination.x, destination.y);
    // The cached surface already has the destination's size, so NEAREST copies it pixel for pixel.
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, destination.x, destination.y, destination.width, destination.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

ZQRESULT LGDIRenderer::DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& at,
                                         const RectL& sourceRect)
{
    cairo_t* cairo = Cairo();
    if (!cairo)
        return E_FAIL;
    auto* other = dynamic_cast<LGDIRenderContextInfo*>(source.Get());
    // Only offscreen contexts of this renderer can be drawn from; others give E_INVALIDARG.
    if (!other || !other->IsOffscreen())
        return E_INVALIDARG;
    cairo_surface_t* image = other->GetFrontSurface()->GetSurface();
    cairo_surface_flush(image);
    cairo_save(cairo);
    // The surface is placed so that sourceRect's corner lands on at. For example, at (100,50) with
    // sourceRect (20,10,40,30) puts the surface at (80,40), and the fill copies the source's
    // pixels 20..60 by 10..40.
    cairo_set_source_surface(cairo, image, at.x - sourceRect.x, at.y - sourceRect.y);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_NEAREST);
    cairo_new_path(cairo);
    cairo_rectangle(cairo, at.x, at.y, sourceRect.width, sourceRect.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // The result reflects the status of the target context, which Cairo keeps sticky once an error
    // occurs.
    return cairo_status(cairo) == CAIRO_STATUS_SUCCESS ? S_OK : E_FAIL;
}

ZQRESULT LGDIRenderer::CopyRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& offset)
{
    auto* other = dynamic_cast<LGDIRenderContextInfo*>(source.Get());
    if (!other || !other->IsOffscreen())
        return E_INVALIDARG;
    // After the swap, the old front is the back surface, and the new front receives the moved copy
    // of it.
    other->SwapSurfaces();
    cairo_surface_t* former = other->GetBackSurface()->GetSurface();
    cairo_surface_flush(former);
    cairo_t* front = other->GetFrontSurface()->GetCairo();
    cairo_save(front);
    // The identity matrix and reset clip make the clear and the copy cover the whole surface in
    // device space. Save and restore confine them to this step.
    cairo_identity_matrix(front);
    cairo_reset_clip(front);
    cairo_set_operator(front, CAIRO_OPERATOR_CLEAR);
    cairo_paint(front);
    cairo_set_operator(front, CAIRO_OPERATOR_SOURCE);
    // SOURCE writes the shifted copy as it is. Areas the offset uncovers stay transparent from the
    // clear above.
    cairo_set_source_surface(front, former, offset.x, offset.y);
    cairo_rectangle(front, offset.x, offset.y, cairo_image_surface_get_width(former),
                    cairo_image_surface_get_height(former));
    cairo_fill(front);
    cairo_restore(front);
    // A context being painted keeps its clip on its new front surface.
    if (other == mCurrent)
        ApplyClip();
    return cairo_status(front) == CAIRO_STATUS_SUCCESS ? S_OK : E_FAIL;
}

ZQRESULT LGDIRenderer::SetClipRect(const RectD& clip)
{
    // The base stores the clip, and ApplyClip then puts it on the Cairo target.
    LRenderer::SetClipRect(clip);
    ApplyClip();
    return S_OK;
}

ZQRESULT LGDIRenderer::Translate(const PointD& delta)
{
    // The base moves the origin, and ApplyTransform rebuilds the Cairo matrix from it.
    LRenderer::Translate(delta);
    ApplyTransform();
    return S_OK;
}

}  // namespace ZQ
