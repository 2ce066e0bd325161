// ZQ::LD3D9Renderer: renderer type 2, a placeholder that satisfies the interface and draws nothing.
#pragma once

#include "ZQFramework/Renderer/Renderer.h"

namespace ZQ {

// No context ever becomes current, so the base state operations find none and do nothing.
class LD3D9Renderer : public LRenderer {
public:
    // Succeeds but sets none of lineHeight, ascent or descent, so a caller must give them values
    // before the call.
    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    RectF MeasureText(const WString& text, const RCPtr<LFont>& font) override;
    int32_t GetRendererType() const override;
    // The returned context is the only object this renderer creates. Handing it back to
    // RenderStart, RenderFinish or the draw methods has no effect.
    ZQRESULT InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen,
                                   RCPtr<LRenderContextInfo>& out) override;
    // Both return S_OK for any context, including a null one, since the context is never read.
    ZQRESULT RenderStart(const RCPtr<LRenderContextInfo>& context) override;
    ZQRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context) override;

    // Every draw method ignores all of its arguments, so the cached and keepCached flags never
    // build or keep any cache.
    void DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                  const ColorF& color) override;
    void FrameRect(const RectL& rect, const ColorF& color, float lineWidth) override;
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
    // The bitmap is not read, so neither the destination nor the resize type changes anything.
    void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, ResizeType type) override;
    // Both answer 0x80004001 (not implemented).
    ZQRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& at,
                               const RectL& sourceRect) override;
    ZQRESULT CopyRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& offset) override;
};

}  // namespace ZQ
