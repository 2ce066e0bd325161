// The placeholder renderer of type 2: every operation answers without drawing.
#include "ZQFramework/Renderer/D3D9Renderer.h"

#include "ZQFramework/Renderer/D3D9RenderContextInfo.h"

namespace ZQ {

// Returns success without writing the three out-parameters, so the caller sees whatever values it
// passed in.
ZQRESULT LD3D9Renderer::GetFontMetrics(const RCPtr<LFont>&, int32_t&, int32_t&, int32_t&)
{
    return S_OK;
}

// A default-constructed RectF, whatever the text or font.
RectF LD3D9Renderer::MeasureText(const WString&, const RCPtr<LFont>&)
{
    return RectF{};
}

int32_t LD3D9Renderer::GetRendererType() const
{
    return kTypeDirect3D9;
}

// This is the only operation here that produces something: a real context holding the viewport,
// window and offscreen flag, whose surface size is 0 x 0. Assigning to out releases whatever out
// held before.
ZQRESULT LD3D9Renderer::InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                              bool offscreen, RCPtr<LRenderContextInfo>& out)
{
    out = RCPtr<LRenderContextInfo>(new LD3D9RenderContextInfo(viewport, window, offscreen));
    return S_OK;
}

// Start and finish succeed without making any context current, so a frame loop runs normally and
// draws nothing.
ZQRESULT LD3D9Renderer::RenderStart(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

ZQRESULT LD3D9Renderer::RenderFinish(const RCPtr<LRenderContextInfo>&)
{
    return S_OK;
}

// Every draw call is empty and leaves its arguments untouched.
void LD3D9Renderer::DrawText(const WString&, const RCPtr<LFont>&, const PointL&, const ColorF&)
{
}

void LD3D9Renderer::FrameRect(const RectL&, const ColorF&, float)
{
}

void LD3D9Renderer::FillRect(const RectL&, const ColorF&, bool)
{
}

void LD3D9Renderer::DrawColorRectList(const ColorRectListF&, const PointD&, bool)
{
}

void LD3D9Renderer::DrawLine(const PointF&, const PointF&, const ColorF&, float)
{
}

void LD3D9Renderer::DrawLineList(const PolylineF&, const ColorF&, const PointF&, const PointF&, bool)
{
}

void LD3D9Renderer::DrawPolyline(const PolylineF&, const ColorF&, const PointF&, const PointF&, bool)
{
}

void LD3D9Renderer::DrawPolygon(const PolylineF&, const ColorF&, const PointF&, const PointF&, bool)
{
}

void LD3D9Renderer::FillPolygon(const PolylineF&, const ColorF&, const PointF&, const PointF&, bool)
{
}

void LD3D9Renderer::DrawBitmap(const RCPtr<LBitmap>&, const RectL&, ResizeType)
{
}

// These two alone fail. Checked with VERIFY_SUCCEEDED, they raise a FailedResultException with
// "ZQRESULT = 80004001".
ZQRESULT LD3D9Renderer::DrawRenderContext(const RCPtr<LRenderContextInfo>&, const PointL&, const RectL&)
{
    return E_NOTIMPL;
}

ZQRESULT LD3D9Renderer::CopyRenderContext(const RCPtr<LRenderContextInfo>&, const PointL&)
{
    return E_NOTIMPL;
}

}  // namespace ZQ
