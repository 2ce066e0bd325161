// The recording fake renderer.
#include "RecordingRenderer.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "ZQFramework/Utilities/Storage/UtfConversion.h"

namespace ZQTest {

std::string RecordedNumber(double value)
{
    char buffer[64];
    // to_chars writes the shortest form that reads back exactly, independent of locale, so 2.0
    // records as "2" and 1.5 as "1.5".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string RecordedRect(const ZQ::RectD& rect)
{
    // The four values are comma-separated without spaces, e.g. "(1,2,3.5,4)".
    return "(" + RecordedNumber(rect.x) + "," + RecordedNumber(rect.y) + "," + RecordedNumber(rect.width) +
           "," + RecordedNumber(rect.height) + ")";
}

std::string RecordedPoint(const ZQ::PointD& point)
{
    return "(" + RecordedNumber(point.x) + "," + RecordedNumber(point.y) + ")";
}

std::string RecordedColor(const ZQ::ColorF& color)
{
    char buffer[16];
    // The colour goes through ZQ::ColorToArgb and is printed as eight lowercase hex digits.
    std::snprintf(buffer, sizeof buffer, "0x%08x", ZQ::ColorToArgb(color));
    return buffer;
}

namespace {

std::string Rect(const ZQ::RectL& rect)
{
    // Integer and float rectangles are widened to double so every record uses the same number
    // formatting.
    return RecordedRect({double(rect.x), double(rect.y), double(rect.width), double(rect.height)});
}

std::string Rect(const ZQ::RectF& rect)
{
    return RecordedRect({double(rect.x), double(rect.y), double(rect.width), double(rect.height)});
}

std::string Point(const ZQ::PointL& point)
{
    return RecordedPoint({double(point.x), double(point.y)});
}

std::string Point(const ZQ::PointF& point)
{
    return RecordedPoint({double(point.x), double(point.y)});
}

std::string Flag(bool value)
{
    return value ? "true" : "false";
}

std::string Pointer(const void* pointer)
{
    // Null is spelled out; other pointers use %p, whose text differs between runs, so tests can
    // only compare it with pointers from the same run.
    if (!pointer)
        return "null";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    return buffer;
}

std::string Text(const ZQ::WString& text)
{
    // The UTF-16 text is converted to UTF-8 and wrapped in double quotes; quotes inside the text
    // are not escaped.
    return "\"" + ZQ::Utf16ToUtf8Text(std::u16string_view(text.GetString(), text.GetLength())) + "\"";
}

}  // namespace

void LRecordingRenderContextInfo::GetMaxSurfaceSize(int32_t& width, int32_t& height) const
{
    // Both dimensions report a fixed 16384.
    width = 16384;
    height = 16384;
}

void LRecordingRenderer::RegisterAs(int32_t type)
{
    // The factory ignores the window handle and builds a new recording renderer carrying the
    // registered type.
    ZQ::LRenderer::RegisterType(type, [type](Platform::WindowHandle) {
        return ZQ::RCPtr<ZQ::LRenderer>(new LRecordingRenderer(type));
    });
}

std::vector<std::string> LRecordingRenderer::Names(const std::vector<std::string>& only) const
{
    std::vector<std::string> names;
    for (const RecordedCall& call : mCalls) {
        // An empty filter keeps every call. Otherwise a call is kept when its name matches any
        // filter entry, with recording order and repeats preserved.
        bool wanted = only.empty();
        for (const std::string& name : only)
            wanted = wanted || name == call.name;
        if (wanted)
            names.push_back(call.name);
    }
    return names;
}

std::vector<RecordedCall> LRecordingRenderer::CallsNamed(std::string_view name) const
{
    // The matching calls are copied, so later recording does not change the returned vector.
    std::vector<RecordedCall> calls;
    for (const RecordedCall& call : mCalls) {
        if (call.name == name)
            calls.push_back(call);
    }
    return calls;
}

LRecordingRenderContextInfo* LRecordingRenderer::CurrentTarget() const
{
    // This is null when there is no current context or when the current context is not a recording
    // one.
    return dynamic_cast<LRecordingRenderContextInfo*>(CurrentContext());
}

void LRecordingRenderer::Record(std::string name, std::string args)
{
    RecordedCall call;
    call.name = std::move(name);
    call.args = std::move(args);
    // State, context and saved-state depth are captured before the overridden method forwards to
    // LRenderer, so each record shows the state as the call found it.
    if (const ZQ::LRenderContextInfo* context = CurrentContext()) {
        call.state = context->GetState();
        call.context = context;
        call.savedDepth = context->GetSavedStates().size();
    }
    mCalls.push_back(std::move(call));
    // A requested failure is one-shot: the call is recorded first, the request is cleared, and
    // only then does it throw.
    if (!mFailNext.empty() && mFailNext == mCalls.back().name) {
        mFailNext.clear();
        throw std::runtime_error("RecordingRenderer: " + mCalls.back().name + " failed on request");
    }
}

ZQRESULT LRecordingRenderer::GetFontMetrics(const ZQ::RCPtr<ZQ::LFont>& font, int32_t& lineHeight,
                                            int32_t& ascent, int32_t& descent)
{
    Record("GetFontMetrics", Pointer(font.Get()));
    // The metrics are the class's fixed constants, regardless of the font.
    lineHeight = kLineHeight;
    ascent = kAscent;
    descent = kDescent;
    return S_OK;
}

ZQ::RectF LRecordingRenderer::MeasureText(const ZQ::WString& text, const ZQ::RCPtr<ZQ::LFont>& font)
{
    Record("MeasureText", Text(text) + " " + Pointer(font.Get()));
    // Empty text measures as an empty rectangle. Otherwise the width is kCharWidth per UTF-16
    // unit, so "abc" is 3 * kCharWidth wide.
    if (text.IsEmpty())
        return ZQ::RectF{};
    return ZQ::RectF{0.0f, float(kAscent), float(kCharWidth * int32_t(text.GetLength())), float(kLineHeight)};
}

ZQRESULT LRecordingRenderer::InitRenderContextInfo(const ZQ::RectL& viewport, Platform::WindowHandle window,
                                                   bool offscreen, ZQ::RCPtr<ZQ::LRenderContextInfo>& out)
{
    Record("InitRenderContextInfo",
           Rect(viewport) + " " + std::to_string(uintptr_t(window)) + " " + Flag(offscreen));
    // The context is built here directly; LRenderer's InitRenderContextInfo is not called.
    out = ZQ::RCPtr<ZQ::LRenderContextInfo>(new LRecordingRenderContextInfo(viewport, window, offscreen));
    return S_OK;
}

ZQRESULT LRecordingRenderer::SetViewport(const ZQ::RectL& viewport)
{
    // The state changes are recorded and then forwarded to LRenderer, so context state stays
    // consistent for later records.
    Record("SetViewport", Rect(viewport));
    return LRenderer::SetViewport(viewport);
}

ZQRESULT LRecordingRenderer::SetStencil(const ZQ::RCPtr<ZQ::LStencil>& stencil)
{
    Record("SetStencil", Pointer(stencil.Get()));
    return LRenderer::SetStencil(stencil);
}

ZQRESULT LRecordingRenderer::RenderStart(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context)
{
    Record("RenderStart", Pointer(context.Get()));
    return LRenderer::RenderStart(context);
}

ZQRESULT LRecordingRenderer::RenderFinish(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context)
{
    Record("RenderFinish", Pointer(context.Get()));
    return LRenderer::RenderFinish(context);
}

void LRecordingRenderer::DrawText(const ZQ::WString& text, const ZQ::RCPtr<ZQ::LFont>& font,
                                  const ZQ::PointL& position, const ZQ::ColorF& color)
{
    // Drawing calls like this one only record their arguments; nothing is drawn.
    Record("DrawText",
           Text(text) + " " + Pointer(font.Get()) + " " + Point(position) + " " + RecordedColor(color));
}

void LRecordingRenderer::FrameRect(const ZQ::RectL& rect, const ZQ::ColorF& color, float lineWidth)
{
    Record("FrameRect", Rect(rect) + " " + RecordedColor(color) + " " + RecordedNumber(lineWidth));
}

void LRecordingRenderer::FillRect(const ZQ::RectL& rect, const ZQ::ColorF& color, bool blend)
{
    Record("FillRect", Rect(rect) + " " + RecordedColor(color) + " " + Flag(blend));
}

void LRecordingRenderer::FillAndFrameRect(const ZQ::RectL& rect, const ZQ::ColorF& fill,
                                          const ZQ::ColorF& frame, float lineWidth)
{
    Record("FillAndFrameRect", Rect(rect) + " " + RecordedColor(fill) + " " + RecordedColor(frame) + " " +
                                   RecordedNumber(lineWidth));
    // Unlike the other rectangle calls, this one also forwards to LRenderer after recording.
    LRenderer::FillAndFrameRect(rect, fill, frame, lineWidth);
}

void LRecordingRenderer::DrawColorRectList(const ZQ::ColorRectListF& list, const ZQ::PointD& offset,
                                           bool cached)
{
    // The record reads "serial=N [rect:color,...] scale=(sx,sy) (ox,oy) flag", with the colours
    // taken from the list as raw ARGB words.
    std::string args = "serial=" + std::to_string(list.GetSerial()) + " [";
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        char color[16];
        std::snprintf(color, sizeof color, "0x%08x", list.GetColor(i));
        // A comma goes before every entry but the first.
        args += (i ? "," : "") + Rect(list.GetRect(i)) + ":" + color;
    }
    args += "] scale=" + RecordedPoint({list.GetScaleX(), list.GetScaleY()}) + " " + RecordedPoint(offset) +
            " " + Flag(cached);
    Record("DrawColorRectList", args);
}

void LRecordingRenderer::DrawLine(const ZQ::PointF& from, const ZQ::PointF& to, const ZQ::ColorF& color,
                                  float lineWidth)
{
    Record("DrawLine",
           Point(from) + " " + Point(to) + " " + RecordedColor(color) + " " + RecordedNumber(lineWidth));
}

// The four polyline calls share this formatting and differ only in the recorded name.
void LRecordingRenderer::DrawPolylineCall(const char* name, const ZQ::PolylineF& line,
                                          const ZQ::ColorF& color, const ZQ::PointF& offset,
                                          const ZQ::PointF& scale, bool keepCached)
{
    std::string args = "serial=" + std::to_string(line.GetSerial()) + " [";
    // Points are listed in order without spaces after the separating commas.
    for (uint32_t i = 0; i < line.GetCount(); ++i)
        args += (i ? "," : "") + Point(line.GetAt(i));
    args += "] width=" + RecordedNumber(line.GetLineWidth()) + " " + RecordedColor(color) + " " +
            Point(offset) + " " + Point(scale) + " " + Flag(keepCached);
    Record(name, args);
}

void LRecordingRenderer::DrawLineList(const ZQ::PolylineF& line, const ZQ::ColorF& color,
                                      const ZQ::PointF& offset, const ZQ::PointF& scale, bool keepCached)
{
    DrawPolylineCall("DrawLineList", line, color, offset, scale, keepCached);
}

void LRecordingRenderer::DrawPolyline(const ZQ::PolylineF& line, const ZQ::ColorF& color,
                                      const ZQ::PointF& offset, const ZQ::PointF& scale, bool keepCached)
{
    DrawPolylineCall("DrawPolyline", line, color, offset, scale, keepCached);
}

void LRecordingRenderer::DrawPolygon(const ZQ::PolylineF& line, const ZQ::ColorF& color,
                                     const ZQ::PointF& offset, const ZQ::PointF& scale, bool keepCached)
{
    DrawPolylineCall("DrawPolygon", line, color, offset, scale, keepCached);
}

void LRecordingRenderer::FillPolygon(const ZQ::PolylineF& line, const ZQ::ColorF& color,
                                     const ZQ::PointF& offset, const ZQ::PointF& scale, bool keepCached)
{
    DrawPolylineCall("FillPolygon", line, color, offset, scale, keepCached);
}

void LRecordingRenderer::DrawBitmap(const ZQ::RCPtr<ZQ::LBitmap>& bitmap, const ZQ::RectL& destination,
                                    ZQ::ResizeType type)
{
    Record("DrawBitmap",
           Pointer(bitmap.Get()) + " " + Rect(destination) + " " + std::to_string(int32_t(type)));
}

ZQRESULT LRecordingRenderer::DrawRenderContext(const ZQ::RCPtr<ZQ::LRenderContextInfo>& source,
                                               const ZQ::PointL& at, const ZQ::RectL& sourceRect)
{
    Record("DrawRenderContext", Pointer(source.Get()) + " " + Point(at) + " " + Rect(sourceRect));
    const auto* recording = dynamic_cast<const LRecordingRenderContextInfo*>(source.Get());
    // Only an offscreen recording context succeeds; any other source gives E_INVALIDARG. The call
    // is recorded either way.
    return recording && recording->IsOffscreen() ? S_OK : E_INVALIDARG;
}

ZQRESULT LRecordingRenderer::CopyRenderContext(const ZQ::RCPtr<ZQ::LRenderContextInfo>& source,
                                               const ZQ::PointL& offset)
{
    Record("CopyRenderContext", Pointer(source.Get()) + " " + Point(offset));
    const auto* recording = dynamic_cast<const LRecordingRenderContextInfo*>(source.Get());
    // The same rule as DrawRenderContext applies: offscreen recording sources only.
    return recording && recording->IsOffscreen() ? S_OK : E_INVALIDARG;
}

ZQRESULT LRecordingRenderer::PushClipOffset(const ZQ::PointD& offset)
{
    Record("PushClipOffset", RecordedPoint(offset));
    return LRenderer::PushClipOffset(offset);
}

ZQRESULT LRecordingRenderer::PushClipRect(const ZQ::RectD& frame, const ZQ::RectD& clip,
                                          const ZQ::RCPtr<ZQ::LStencil>& stencil, bool relative)
{
    Record("PushClipRect", RecordedRect(frame) + " " + RecordedRect(clip) + " " + Pointer(stencil.Get()) +
                               " " + Flag(relative));
    return LRenderer::PushClipRect(frame, clip, stencil, relative);
}

ZQRESULT LRecordingRenderer::PushClip()
{
    Record("PushClip", "");
    return LRenderer::PushClip();
}

ZQRESULT LRecordingRenderer::PopClip()
{
    Record("PopClip", "");
    return LRenderer::PopClip();
}

ZQRESULT LRecordingRenderer::SetClipRect(const ZQ::RectD& clip)
{
    Record("SetClipRect", RecordedRect(clip));
    // The base result is returned unchanged after the clip is mirrored onto the target.
    const ZQRESULT result = LRenderer::SetClipRect(clip);
    // A surface keeps its clip in its own coordinates: the rectangle through the current origin.
    if (LRecordingRenderContextInfo* target = CurrentTarget()) {
        const ZQ::RenderState& state = target->GetState();
        // For example, clip (10,10,5,5) under origin (100,50) is stored as (110,60,5,5).
        target->SetTargetClip({clip.x + state.originX, clip.y + state.originY, clip.width, clip.height});
    }
    return result;
}

ZQRESULT LRecordingRenderer::Translate(const ZQ::PointD& delta)
{
    Record("Translate", RecordedPoint(delta));
    // LRenderer applies the translation first, so the origin read afterwards already includes the
    // delta.
    const ZQRESULT result = LRenderer::Translate(delta);
    if (LRecordingRenderContextInfo* target = CurrentTarget())
        target->SetTargetOrigin({target->GetState().originX, target->GetState().originY});
    return result;
}

}  // namespace ZQTest
