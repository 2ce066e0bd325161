// A fake renderer that records every call with its arguments and the state at the call.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/Renderer/Renderer.h"

namespace ZQTest {

// One call as the renderer saw it.
struct RecordedCall {
    std::string name;       // the operation, e.g. "FillRect"
    std::string args;       // its arguments as text, numbers in their shortest exact form
    ZQ::RenderState state;  // the current context's state when the call came (the default without one)
    const ZQ::LRenderContextInfo* context = nullptr;  // the current context, null outside paints
    size_t savedDepth = 0;  // the current context's saved-state count when the call came
};

// The context of the recording renderer: its "target" keeps what SetClipRect and Translate applied,
// as a drawing surface would: the clip in surface coordinates and the transform's translation.
class LRecordingRenderContextInfo : public ZQ::LRenderContextInfo {
public:
    using ZQ::LRenderContextInfo::LRenderContextInfo;

    void GetMaxSurfaceSize(int32_t& width, int32_t& height) const override;

    const ZQ::RectD& GetTargetClip() const { return mTargetClip; }
    const ZQ::PointD& GetTargetOrigin() const { return mTargetOrigin; }
    void SetTargetClip(const ZQ::RectD& clip) { mTargetClip = clip; }
    void SetTargetOrigin(const ZQ::PointD& origin) { mTargetOrigin = origin; }

private:
    ZQ::RectD mTargetClip{ZQ::RenderState::kUnboundedClipPosition, ZQ::RenderState::kUnboundedClipPosition,
                          ZQ::RenderState::kUnboundedClipExtent, ZQ::RenderState::kUnboundedClipExtent};
    ZQ::PointD mTargetOrigin{};
};

class LRecordingRenderer : public ZQ::LRenderer {
public:
    // Text metrics the fake answers: every character kCharWidth wide, lines kLineHeight high.
    static constexpr int32_t kCharWidth = 8;
    static constexpr int32_t kLineHeight = 16;
    static constexpr int32_t kAscent = 12;
    static constexpr int32_t kDescent = 4;

    explicit LRecordingRenderer(int32_t type = kTypeCairo) : mType(type) {}

    // Registers a factory of recording renderers for the type (tests withdraw it with a null factory).
    static void RegisterAs(int32_t type);

    const std::vector<RecordedCall>& Calls() const { return mCalls; }
    // The names of the calls, in order; with a filter only the calls whose name is one of them.
    std::vector<std::string> Names(const std::vector<std::string>& only = {}) const;
    std::vector<RecordedCall> CallsNamed(std::string_view name) const;
    void ClearCalls() { mCalls.clear(); }
    // The next call of the operation raises a std::runtime_error after it is recorded (and, for
    // RenderStart and RenderFinish, before the base acts).
    void FailNext(std::string name) { mFailNext = std::move(name); }

    ZQRESULT GetFontMetrics(const ZQ::RCPtr<ZQ::LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    ZQ::RectF MeasureText(const ZQ::WString& text, const ZQ::RCPtr<ZQ::LFont>& font) override;
    int32_t GetRendererType() const override { return mType; }
    ZQRESULT InitRenderContextInfo(const ZQ::RectL& viewport, Platform::WindowHandle window, bool offscreen,
                                   ZQ::RCPtr<ZQ::LRenderContextInfo>& out) override;
    ZQRESULT SetViewport(const ZQ::RectL& viewport) override;
    ZQRESULT SetStencil(const ZQ::RCPtr<ZQ::LStencil>& stencil) override;
    ZQRESULT RenderStart(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context) override;
    ZQRESULT RenderFinish(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context) override;

    void DrawText(const ZQ::WString& text, const ZQ::RCPtr<ZQ::LFont>& font, const ZQ::PointL& position,
                  const ZQ::ColorF& color) override;
    void FrameRect(const ZQ::RectL& rect, const ZQ::ColorF& color, float lineWidth) override;
    void FillRect(const ZQ::RectL& rect, const ZQ::ColorF& color, bool blend) override;
    void FillAndFrameRect(const ZQ::RectL& rect, const ZQ::ColorF& fill, const ZQ::ColorF& frame,
                          float lineWidth) override;
    void DrawColorRectList(const ZQ::ColorRectListF& list, const ZQ::PointD& offset, bool cached) override;
    void DrawLine(const ZQ::PointF& from, const ZQ::PointF& to, const ZQ::ColorF& color,
                  float lineWidth) override;
    void DrawLineList(const ZQ::PolylineF& line, const ZQ::ColorF& color, const ZQ::PointF& offset,
                      const ZQ::PointF& scale, bool keepCached) override;
    void DrawPolyline(const ZQ::PolylineF& line, const ZQ::ColorF& color, const ZQ::PointF& offset,
                      const ZQ::PointF& scale, bool keepCached) override;
    void DrawPolygon(const ZQ::PolylineF& line, const ZQ::ColorF& color, const ZQ::PointF& offset,
                     const ZQ::PointF& scale, bool keepCached) override;
    void FillPolygon(const ZQ::PolylineF& line, const ZQ::ColorF& color, const ZQ::PointF& offset,
                     const ZQ::PointF& scale, bool keepCached) override;
    void DrawBitmap(const ZQ::RCPtr<ZQ::LBitmap>& bitmap, const ZQ::RectL& destination,
                    ZQ::ResizeType type) override;
    ZQRESULT DrawRenderContext(const ZQ::RCPtr<ZQ::LRenderContextInfo>& source, const ZQ::PointL& at,
                               const ZQ::RectL& sourceRect) override;
    ZQRESULT CopyRenderContext(const ZQ::RCPtr<ZQ::LRenderContextInfo>& source,
                               const ZQ::PointL& offset) override;

    ZQRESULT PushClipOffset(const ZQ::PointD& offset) override;
    ZQRESULT PushClipRect(const ZQ::RectD& frame, const ZQ::RectD& clip,
                          const ZQ::RCPtr<ZQ::LStencil>& stencil, bool relative) override;
    ZQRESULT PushClip() override;
    ZQRESULT PopClip() override;
    ZQRESULT SetClipRect(const ZQ::RectD& clip) override;
    ZQRESULT Translate(const ZQ::PointD& delta) override;

    // The current context as the recording kind, null outside paints.
    LRecordingRenderContextInfo* CurrentTarget() const;

private:
    void Record(std::string name, std::string args);
    void DrawPolylineCall(const char* name, const ZQ::PolylineF& line, const ZQ::ColorF& color,
                          const ZQ::PointF& offset, const ZQ::PointF& scale, bool keepCached);

    int32_t mType;
    std::vector<RecordedCall> mCalls;
    std::string mFailNext;
};

// Argument texts as the recorder writes them (for expected values in tests).
std::string RecordedNumber(double value);
std::string RecordedRect(const ZQ::RectD& rect);
std::string RecordedPoint(const ZQ::PointD& point);
std::string RecordedColor(const ZQ::ColorF& color);

}  // namespace ZQTest
