// ZQ::LRenderer: the drawing interface every control draws through, its state stack and its factory.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/Window/WindowHandle.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"
#include "ZQFramework/Renderer/ResizeType.h"
#include "ZQFramework/Renderer/Stencil.h"
#include "ZQFramework/Utilities/Graphics/ColorRectListT.h"
#include "ZQFramework/Utilities/Graphics/PolylineT.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

class LBitmap;

// A paint runs between RenderStart and RenderFinish on one context; the last started context is the
// current one, and the base implements the state operations on it. Used on the user-interface thread.
class LRenderer : public LMeasurementRenderer {
public:
    // The renderer types of Create.
    static constexpr int32_t kTypeOpenGL = 0;
    static constexpr int32_t kTypeCairo = 1;
    static constexpr int32_t kTypeDirect3D9 = 2;

    using Factory = std::function<RCPtr<LRenderer>(Platform::WindowHandle window)>;

    // A renderer of the type for the window. The placeholder (type 2) is always there; the other
    // types exist once their library's registration has run. Any other or unregistered type raises
    // "Domain Error". The viewport is accepted and not used.
    static RCPtr<LRenderer> Create(int32_t type, const RectL& viewport, Platform::WindowHandle window);
    // Called by the program and the tests for each renderer library they link; a null factory
    // withdraws the type. Types other than 0, 1 and 2 raise "Domain Error".
    static void RegisterType(int32_t type, Factory factory);

    LRenderer() = default;
    ~LRenderer() override = default;

    // Slot 2: 0 OpenGL, 1 the main (Cairo) renderer, 2 Direct3D 9.
    virtual int32_t GetRendererType() const = 0;
    // Slot 3: a context of this renderer's kind; 0 when out holds one, 0x80004005 otherwise.
    virtual ZQRESULT InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                           bool offscreen, RCPtr<LRenderContextInfo>& out) = 0;
    // Slot 4: stores the viewport in the current context.
    virtual ZQRESULT SetViewport(const RectL& viewport);
    // Slot 5: replaces the current state's stencil.
    virtual ZQRESULT SetStencil(const RCPtr<LStencil>& stencil);
    // Slot 6: makes the context current. Raises "Render context is NULL" and "Render context
    // reentered." (a context already in the active list), leaving the list unchanged.
    virtual ZQRESULT RenderStart(const RCPtr<LRenderContextInfo>& context);
    // Slot 7: ends the paint of the current context, which must be the given one, else raises
    // "RenderFinish context does not match RenderStart context"; the previous context becomes
    // current again.
    virtual ZQRESULT RenderFinish(const RCPtr<LRenderContextInfo>& context);

    // Slots 8 to 20, drawing; they do nothing without a current context.
    virtual void DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                          const ColorF& color) = 0;
    virtual void FrameRect(const RectL& rect, const ColorF& color, float lineWidth) = 0;
    // With blend false the pixels are replaced, alpha included.
    virtual void FillRect(const RectL& rect, const ColorF& color, bool blend) = 0;
    // Slot 11, one implementation for every renderer: FillRect (blending) when the fill's alpha is
    // above 0, then FrameRect when the frame's alpha is above 0.
    virtual void FillAndFrameRect(const RectL& rect, const ColorF& fill, const ColorF& frame,
                                  float lineWidth);
    virtual void DrawColorRectList(const ColorRectListF& list, const PointD& offset, bool cached) = 0;
    virtual void DrawLine(const PointF& from, const PointF& to, const ColorF& color, float lineWidth) = 0;
    // Slots 14 to 17: the offset moves the origin for the call, the scale multiplies the geometry
    // about the local origin, keepCached false drops the cached geometry afterwards.
    virtual void DrawLineList(const PolylineF& line, const ColorF& color, const PointF& offset,
                              const PointF& scale, bool keepCached) = 0;
    virtual void DrawPolyline(const PolylineF& line, const ColorF& color, const PointF& offset,
                              const PointF& scale, bool keepCached) = 0;
    virtual void DrawPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                             const PointF& scale, bool keepCached) = 0;
    virtual void FillPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                             const PointF& scale, bool keepCached) = 0;
    virtual void DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, ResizeType type) = 0;
    // 0x80070057 when the source is not an offscreen context of this renderer's kind.
    virtual ZQRESULT DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& at,
                                       const RectL& sourceRect) = 0;
    virtual ZQRESULT CopyRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& offset) = 0;

    // Slots 21 to 26, the state operations on the current context. Without a current context they
    // do nothing and return 0.
    // Slot 21: pushes the state and moves the origin by the offset rounded half away from zero, the
    // clip staying where it was on the surface.
    virtual ZQRESULT PushClipOffset(const PointD& offset);
    // Slot 22: pushes the state, clips and moves the origin to the frame (see the source).
    virtual ZQRESULT PushClipRect(const RectD& frame, const RectD& clip, const RCPtr<LStencil>& stencil,
                                  bool relative);
    // Slot 23: pushes a copy of the state.
    virtual ZQRESULT PushClip();
    // Slot 24: restores the last pushed state, the target's transform and clip included; nothing when
    // no state is saved.
    virtual ZQRESULT PopClip();
    // Slot 25: stores the clip; implementations also apply it to their target.
    virtual ZQRESULT SetClipRect(const RectD& clip);
    // Slot 26: adds the delta to the origin; implementations also apply the new origin.
    virtual ZQRESULT Translate(const PointD& delta);

    // The current context (the last started), null outside paints.
    RCPtr<LRenderContextInfo> GetCurrentContext() const;
    size_t GetActiveContextCount() const { return mActiveContexts.size(); }
    bool IsActive(const LRenderContextInfo* context) const;

protected:
    // The current context without taking a reference; null outside paints.
    LRenderContextInfo* CurrentContext() const
    {
        return mActiveContexts.empty() ? nullptr : mActiveContexts.back().Get();
    }

private:
    std::vector<RCPtr<LRenderContextInfo>> mActiveContexts;
};

}  // namespace ZQ
