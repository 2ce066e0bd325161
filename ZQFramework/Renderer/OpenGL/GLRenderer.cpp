// The OpenGL renderer: context set-up, paints on framebuffer objects, drawing and its caches.
#include "ZQFramework/Renderer/OpenGL/GLRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLPolygon.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// Fragments whose alpha is not above this reference are discarded by the alpha test set up in
// ApplyInitialState.
constexpr float kAlphaReference = 0.003921568859368563f;

void Report(const std::string& text)
{
    DebugLog::Get().WriteNarrow("LGLRenderer: " + text + "\n");
}

// v + 0.5 for v >= 0, else v - 0.5, truncated toward zero; v lies inside the viewport here.
int32_t RoundHalfAway(double value)
{
    // 2.5 becomes 3, -2.5 becomes -3 and 2.4 becomes 2.
    return static_cast<int32_t>(value >= 0 ? value + 0.5 : value - 0.5);
}

// Rounded half away from zero and saturated to 32 bits.
int32_t RoundSaturated(double value)
{
    // NaN fails the greater-than test and maps to the minimum; 3e9 maps to the maximum.
    const double rounded = std::round(value);
    if (!(rounded > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(rounded);
}

RectL Normalized(RectL rect)
{
    // A negative size moves the origin to the other edge: x 10 with width -4 becomes x 6 with
    // width 4.
    if (rect.width < 0) {
        rect.x += rect.width;
        rect.width = -rect.width;
    }
    if (rect.height < 0) {
        rect.y += rect.height;
        rect.height = -rect.height;
    }
    return rect;
}

void Quad(const GLApi& gl, float left, float top, float right, float bottom)
{
    gl.Begin(GL_QUADS);
    gl.Vertex2f(left, top);
    gl.Vertex2f(right, top);
    gl.Vertex2f(right, bottom);
    gl.Vertex2f(left, bottom);
    gl.End();
}

// An empty line draws nothing. Otherwise the first two floats of each PointF are used as x and y,
// one PointF apart.
void VertexArray(const GLApi& gl, const PolylineF& line, GLenum mode)
{
    if (line.GetCount() == 0)
        return;
    gl.EnableClientState(GL_VERTEX_ARRAY);
    gl.VertexPointer(2, GL_FLOAT, sizeof(PointF), line.GetData());
    gl.DrawArrays(mode, 0, static_cast<GLsizei>(line.GetCount()));
    gl.DisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void RegisterGLRenderer(const GLRendererServices& services)
{
    // The factory keeps its own copy of the services. One glyph processor is given to the font
    // renderer in both roles.
    LRenderer::RegisterType(LRenderer::kTypeOpenGL, [services](Platform::WindowHandle window) {
        RCPtr<LGlyphProcessor> glyphs(new LGLGlyphRenderer);
        RCPtr<LFontRenderer> fonts(new LFreetypeFontRenderer(glyphs, glyphs));
        return RCPtr<LRenderer>(new LGLRenderer(fonts, window, services));
    });
}

uintptr_t LGLRenderer::GetImageHandle(const LBitmap& bitmap)
{
    return reinterpret_cast<uintptr_t>(bitmap.GetHandle());
}

LGLRenderer::LGLRenderer(const RCPtr<LFontRenderer>& fontRenderer, Platform::WindowHandle window,
                         const GLRendererServices& services)
    : mFontRenderer(fontRenderer),
      mWindow(window),
      mServices(services),
      mPurge(mServices.clock, PurgeSchedule::kDefaultIntervalMs, PurgeSchedule::Difference::Unsigned)
{
    // Caption and driver hint are read once; without a string source they stay empty.
    if (mServices.getAppString) {
        mCaption = mServices.getAppString(u"GL_ERROR_CAPTION");
        mDriverHint = mServices.getAppString(u"GL_ERROR_UPDATE_DRIVER");
    }
    std::string error;
    std::unique_ptr<Platform::GlContext> context = Platform::GlContext::Create(window, error);
    // Fail logs, shows the box and throws, so the code below runs only with a context.
    if (!context)
        Fail(u"GL_ERROR_MESSAGE_CREATE_CONTEXT", -1, error, "no GL context");
    mGlContext = std::move(context);
    // Made current without a window, so the GL queries below work.
    if (!mGlContext->MakeCurrent(Platform::WindowHandle::Null, error))
        Fail(u"GL_ERROR_MESSAGE_MAKE_CONTEXT_CURRENT", -1, error, "GL context cannot be made current");
    GLApi& gl = GLApi::Get();
    // Framebuffer entry points are loaded only if absent. A missing extension throws without an
    // error box; missing entry points go through Fail.
    if (!gl.HasFramebufferFunctions()) {
        if (!Platform::GlContext::IsExtensionSupported("GL_ARB_framebuffer_object"))
            ZQ_THROW_RUNTIME_ERROR("no framebuffer objects (GL_ARB_framebuffer_object)");
        if (!gl.LoadFramebufferFunctions(&Platform::GlContext::GetProcAddress))
            Fail(u"GL_ERROR_MESSAGE_GET_PROC_ADDRESS", 0, "framebuffer object entry points missing",
                 "no framebuffer object entry points");
    }
}

LGLRenderer::~LGLRenderer()
{
    // The caches and the atlases, released with the members, hold GL names of this context; the
    // context itself goes last.
    std::string error;
    // The member destructors, which run after this body, delete GL names, so the context is made
    // current first; failure is only logged.
    if (mGlContext && !mGlContext->IsCurrent() &&
        !mGlContext->MakeCurrent(Platform::WindowHandle::Null, error))
        Report("GL context cannot be made current to release its objects: " + error);
}

void LGLRenderer::ShowErrorBox(const char16_t* messageId, int32_t code, const std::string& systemText)
{
    // The localised message plus the driver hint is the format; FormatText fills in the code and
    // the system text.
    WString format = mServices.getAppString ? mServices.getAppString(messageId) : WString();
    format += mDriverHint;
    const WString system(systemText.c_str());
    const std::u16string text = FormatText(format.GetString(), code, system.GetString());
    const WString message(text.c_str());
    // Without a message-box callback the text goes to the debug log.
    if (mServices.showMessageBox)
        mServices.showMessageBox(message, mCaption, kMessageBoxWarning);
    else
        Report("error box: " + std::string(message.ToUtf8().GetString()));
}

void LGLRenderer::Fail(const char16_t* messageId, int32_t code, const std::string& systemText,
                       const char* what)
{
    Report(std::string(what) + ": " + systemText);
    ShowErrorBox(messageId, code, systemText);
    // Fail always throws, so its callers never continue past it.
    ZQ_THROW_RUNTIME_ERROR();
}

ZQRESULT LGLRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                     int32_t& descent)
{
    return mFontRenderer ? mFontRenderer->GetFontMetrics(font, lineHeight, ascent, descent) : E_FAIL;
}

RectF LGLRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font)
{
    return mFontRenderer ? mFontRenderer->MeasureText(text, font) : RectF{};
}

int32_t LGLRenderer::GetRendererType() const
{
    return kTypeOpenGL;
}

void LGLRenderer::ApplyInitialState()
{
    const GLApi& gl = GLApi::Get();
    // All render contexts share the one GL context, so this state is set again whenever a render
    // context is made.
    gl.ClearColor(0, 0, 0, 0);
    gl.Color4f(1, 1, 1, 1);
    gl.Disable(GL_LIGHTING);
    gl.Disable(GL_DITHER);
    gl.Disable(GL_DEPTH_TEST);
    gl.ShadeModel(GL_SMOOTH);
    gl.Disable(GL_CULL_FACE);
    // Texturing stays on; untextured drawing either turns it off or binds texture 0.
    gl.Enable(GL_TEXTURE_2D);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    // Uploads read tightly packed rows by default.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.Enable(GL_ALPHA_TEST);
    gl.AlphaFunc(GL_GREATER, kAlphaReference);
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    gl.Enable(GL_POINT_SMOOTH);
    gl.Enable(GL_LINE_SMOOTH);
    gl.Disable(GL_POLYGON_SMOOTH);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.Enable(GL_SCISSOR_TEST);
    gl.DrainErrors();
}

ZQRESULT LGLRenderer::InitRenderContextInfo(const RectL& viewport, Platform::WindowHandle window,
                                            bool offscreen, RCPtr<LRenderContextInfo>& out)
{
    std::string error;
    // An offscreen context needs no window; a window context takes the GL context onto its window.
    const Platform::WindowHandle surfaceWindow = offscreen ? Platform::WindowHandle::Null : window;
    if (!mGlContext->MakeCurrent(surfaceWindow, error))
        Fail(u"GL_ERROR_MESSAGE_SET_PIXEL_FORMAT", -1, error, "the window cannot take the GL context");
    out = RCPtr<LRenderContextInfo>(new LGLRenderContextInfo(viewport, window, offscreen, mGlContext));
    // ApplyInitialState resets the modelview matrix and the scissor on the shared context.
    ApplyInitialState();
    // Back to the paint in progress, if any.
    if (mCurrent)
        MakeCurrentFor(*mCurrent);
    return S_OK;
}

bool LGLRenderer::MakeCurrentFor(const LGLRenderContextInfo& context)
{
    // A window context needs the context on its window (for the swap); an offscreen one only the
    // context.
    std::string error;
    // An offscreen context skips MakeCurrent when the GL context is already current; a window
    // context always takes its window.
    const bool current = context.IsOffscreen() && mGlContext->IsCurrent();
    const Platform::WindowHandle window = context.IsOffscreen() ? Platform::WindowHandle::Null
                                                                : context.GetWindow();
    if (!current && !mGlContext->MakeCurrent(window, error)) {
        Report("GL context cannot be made current: " + error);
        return false;
    }
    // Bind is not const, hence the cast; it may remake the surface.
    if (!const_cast<LGLRenderContextInfo&>(context).Bind()) {
        Report("the context's framebuffer cannot be made");
        return false;
    }
    return true;
}

ZQRESULT LGLRenderer::SetViewport(const RectL& viewport)
{
    LRenderer::SetViewport(viewport);
    if (!mCurrent)
        return S_OK;
    const GLApi& gl = GLApi::Get();
    // Bind runs first so the surface matches the new viewport size before GL's viewport is set.
    mCurrent->Bind();
    gl.Viewport(viewport.x, viewport.y, viewport.width, viewport.height);
    GLint readBack[4] = {0, 0, 0, 0};
    // The viewport is read back from GL and stored as the context's viewport, so later code sees
    // what GL applied.
    gl.GetIntegerv(GL_VIEWPORT, readBack);
    mCurrent->SetViewport({readBack[0], readBack[1], readBack[2], readBack[3]});
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    // Top-left origin with y growing down: at height 100, y 0 is the top edge and y 100 the
    // bottom.
    gl.Ortho(0, readBack[2], readBack[3], 0, -1, 1);
    gl.MatrixMode(GL_MODELVIEW);
    return S_OK;
}

// The origin and clip of the current context onto GL: after RenderStart, and when an outer paint
// becomes current again.
void LGLRenderer::ApplyContextState()
{
    // The modelview is reset and shifted by the origin; the clip is kept relative to the origin,
    // so the origin is added for the scissor.
    const RenderState& state = mCurrent->GetState();
    const GLApi& gl = GLApi::Get();
    gl.LoadIdentity();
    gl.Translatef(static_cast<float>(state.originX), static_cast<float>(state.originY), 0);
    ApplyScissor(state.clip.x + state.originX, state.clip.y + state.originY, state.clip.width,
                 state.clip.height);
}

ZQRESULT LGLRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    LRenderer::RenderStart(context);
    // A context that is not a GL one only gets the base class bookkeeping, and drawing calls do
    // nothing.
    mCurrent = dynamic_cast<LGLRenderContextInfo*>(context.Get());
    if (!mCurrent)
        return S_OK;
    // If binding fails, drawing calls do nothing during this paint, but the start still returns
    // S_OK.
    if (!MakeCurrentFor(*mCurrent)) {
        mCurrent = nullptr;
        return S_OK;
    }
    SetViewport(mCurrent->GetViewport());
    // Paired with the PopMatrix in RenderFinish, so a nested paint leaves the outer modelview
    // untouched.
    GLApi::Get().PushMatrix();
    ApplyContextState();
    return S_OK;
}

ZQRESULT LGLRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    // A finish that does not match the current paint goes to the base class, which raises the
    // mismatch.
    if (!context || CurrentContext() != context.Get())
        return LRenderer::RenderFinish(context);  // raises the mismatch
    const GLApi& gl = GLApi::Get();
    if (mCurrent) {
        gl.DrainErrors();
        gl.PopMatrix();
        // An offscreen surface is only flushed; a window context is copied to its window and
        // swapped.
        if (mCurrent->IsOffscreen())
            gl.Flush();
        else
            mCurrent->SwapBuffers();
        gl.DrainErrors();
    }
    LRenderer::RenderFinish(context);
    // After the base class pops, the current context is the outer paint, if any. Its modelview
    // came back with the pop above, so only the binding, viewport and scissor are applied again.
    mCurrent = dynamic_cast<LGLRenderContextInfo*>(CurrentContext());
    if (mCurrent) {
        if (MakeCurrentFor(*mCurrent)) {
            SetViewport(mCurrent->GetViewport());
            const RenderState& state = mCurrent->GetState();
            ApplyScissor(state.clip.x + state.originX, state.clip.y + state.originY, state.clip.width,
                         state.clip.height);
        } else {
            mCurrent = nullptr;
        }
    } else if (GetActiveContextCount() == 0) {
        mPurge.PurgeIfDue(mTextureCache, mFillPolygonCache, mPolygonOutlineCache, mLineListCache,
                          mPolylineCache, mColorRectCache);
    }
    return S_OK;
}

void LGLRenderer::ApplyScissor(double x, double y, double width, double height)
{
    if (!mCurrent)
        return;
    const RectL& viewport = mCurrent->GetViewport();
    const double viewWidth = viewport.width;
    const double viewHeight = viewport.height;
    // Cut to the viewport first, so the unbounded clip converts safely.
    const double left = std::clamp(x, 0.0, viewWidth);
    const double top = std::clamp(y, 0.0, viewHeight);
    const double right = std::clamp(x + width, 0.0, viewWidth);
    const double bottom = std::clamp(y + height, 0.0, viewHeight);
    const int32_t scissorLeft = RoundHalfAway(left);
    // GL counts scissor y from the bottom: view height 100 with a clip from y 10 of height 20
    // (bottom 30) gives scissorBottom 70.
    const int32_t scissorBottom = RoundHalfAway(viewHeight - bottom);
    const int32_t scissorWidth = RoundHalfAway(right - left);
    const int32_t scissorHeight = RoundHalfAway(bottom - top);
    const GLApi& gl = GLApi::Get();
    // A clip with no area falls back to a 1x1 box at x equal to the viewport width instead of a
    // zero-size scissor.
    if (scissorWidth > 0 && scissorHeight > 0)
        gl.Scissor(scissorLeft, scissorBottom, scissorWidth, scissorHeight);
    else
        gl.Scissor(viewport.width, 0, 1, 1);
}

ZQRESULT LGLRenderer::SetClipRect(const RectD& clip)
{
    // The base class records the clip; GL's scissor gets it shifted by the origin.
    LRenderer::SetClipRect(clip);
    if (mCurrent) {
        const RenderState& state = mCurrent->GetState();
        ApplyScissor(clip.x + state.originX, clip.y + state.originY, clip.width, clip.height);
    }
    return S_OK;
}

ZQRESULT LGLRenderer::Translate(const PointD& delta)
{
    LRenderer::Translate(delta);
    // A zero delta changes nothing, so the GL call is skipped.
    if (mCurrent && (delta.x != 0 || delta.y != 0))
        GLApi::Get().Translatef(static_cast<float>(delta.x), static_cast<float>(delta.y), 0);
    return S_OK;
}

void LGLRenderer::DrawText(const WString& text, const RCPtr<LFont>& font, const PointL& position,
                           const ColorF& color)
{
    if (!mCurrent || !mFontRenderer || text.IsEmpty())
        return;
    // The current colour tints the glyphs, which are drawn from the alpha atlas with texture mode
    // MODULATE.
    GLApi::Get().Color4f(color.red, color.green, color.blue, color.alpha);
    // The font renderer draws at (0,0), so the position is applied as a translation and undone
    // after.
    Translate({static_cast<double>(position.x), static_cast<double>(position.y)});
    mFontRenderer->RenderText(text, font, mFontRenderer->GetGlyphProcessor(), 0, 0.0f,
                              LFontRenderer::kDrawFlags);
    Translate({-static_cast<double>(position.x), -static_cast<double>(position.y)});
}

void LGLRenderer::FrameRect(const RectL& rect, const ColorF& color, float lineWidth)
{
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    const RectL r = Normalized(rect);
    const float left = static_cast<float>(r.x);
    const float top = static_cast<float>(r.y);
    const float right = static_cast<float>(r.x + r.width);
    const float bottom = static_cast<float>(r.y + r.height);
    gl.LineWidth(lineWidth);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    // The first corner is repeated to close the frame.
    gl.Begin(GL_LINE_STRIP);
    gl.Vertex2f(left, top);
    gl.Vertex2f(right, top);
    gl.Vertex2f(right, bottom);
    gl.Vertex2f(left, bottom);
    gl.Vertex2f(left, top);
    gl.End();
}

void LGLRenderer::FillRect(const RectL& rect, const ColorF& color, bool blend)
{
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    const RectL r = Normalized(rect);
    // Blending draws a coloured quad with texturing off.
    if (blend) {
        gl.Color4f(color.red, color.green, color.blue, color.alpha);
        gl.Disable(GL_TEXTURE_2D);
        Quad(gl, static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.width),
             static_cast<float>(r.y + r.height));
        return;
    }
    // Without blending, the scissor is narrowed to the rectangle so the clear writes the clear
    // colour and depth there only; the clip's scissor is then restored.
    const RenderState& state = mCurrent->GetState();
    ApplyScissor(r.x + state.originX, r.y + state.originY, r.width, r.height);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyScissor(state.clip.x + state.originX, state.clip.y + state.originY, state.clip.width,
                 state.clip.height);
}

void LGLRenderer::DrawLine(const PointF& from, const PointF& to, const ColorF& color, float lineWidth)
{
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    gl.LineWidth(lineWidth);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    gl.Begin(GL_LINES);
    gl.Vertex2f(from.x, from.y);
    gl.Vertex2f(to.x, to.y);
    gl.End();
}

// The cached drawing procedure: replay the key's list, or compile the geometry into a new one and
// replay it; with cached false the list is dropped and the geometry drawn directly.
template <class Cache, class Key, class Other, class Geometry>
void LGLRenderer::DrawCached(Cache& cache, const Key& key, bool cached, Other* other, Geometry&& geometry)
{
    // Uncached drawing drops any list for this key, in both caches, and draws the geometry
    // directly each time.
    if (!cached) {
        (void)cache.DiscardObject(key);
        if (other)
            (void)other->DiscardObject(key);
        geometry();
        return;
    }
    // The key's changed mark is read and cleared here. A changed key also drops the other kind's
    // list, and the change is passed on to the cache lookup.
    const bool changed = key.IsChanged();
    key.ClearChanged();
    if (changed && other)
        (void)other->DiscardObject(key);
    RCPtr<LGLDisplayList>& slot = cache.GetCachedObject(key, changed);
    // A cached list is replayed instead of drawing the geometry again.
    if (slot) {
        (void)slot->CallLists(0, 1);
        return;
    }
    // Create(1) gives one name, generated by BeginList below.
    slot = LGLDisplayList::Create(1);
    // Held here: compiling may not touch the cache, but the slot is only the key's until the next
    // lookup.
    const RCPtr<LGLDisplayList> list = slot;
    (void)list->BeginList(0);
    geometry();
    (void)list->EndList();
    (void)list->CallLists(0, 1);
}

void LGLRenderer::DrawColorRectList(const ColorRectListF& list, const PointD& offset, bool cached)
{
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    // The offset is applied on the matrix, so the cached list holds only the rectangles and serves
    // any offset.
    gl.PushMatrix();
    gl.Translatef(static_cast<float>(offset.x), static_cast<float>(offset.y), 0);
    DrawCached(mColorRectCache, list, cached, static_cast<ColorRectCache*>(nullptr), [this, &list] {
        // Rectangles are drawn last to first: with 3 they go 2, 1, 0, so index 0 ends on top.
        for (uint32_t i = list.GetCount(); i-- > 0;) {
            const RectF& rect = list.GetRect(i);
            const double scaleX = list.GetScaleX();
            const double scaleY = list.GetScaleY();
            // Scaled values are rounded: x 1.5 at scale 2 gives 3; values out of range saturate.
            const RectL scaled{RoundSaturated(rect.x * scaleX), RoundSaturated(rect.y * scaleY),
                               RoundSaturated(rect.width * scaleX), RoundSaturated(rect.height * scaleY)};
            ColorF color;
            ColorFromArgb(color, list.GetColor(i));
            // The blending path draws a plain quad, so it can be compiled into the list.
            FillRect(scaled, color, true);
        }
    });
    gl.PopMatrix();
}

void LGLRenderer::DrawPolylineKind(PolylineKind kind, const PolylineF& line, const ColorF& color,
                                   const PointF& offset, const PointF& scale, bool cached)
{
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    gl.PushMatrix();
    // Translation then scale, so a point p lands at offset + scale * p.
    gl.Translatef(offset.x, offset.y, 0);
    gl.Scalef(scale.x, scale.y, 1);
    gl.Color4f(color.red, color.green, color.blue, color.alpha);
    switch (kind) {
    case PolylineKind::LineList:
        gl.Disable(GL_TEXTURE_2D);
        DrawCached(mLineListCache, line, cached, static_cast<PolylineCache*>(nullptr), [&gl, &line] {
            gl.LineWidth(line.GetLineWidth());
            VertexArray(gl, line, GL_LINES);
        });
        break;
    case PolylineKind::Polyline:
        gl.Disable(GL_TEXTURE_2D);
        DrawCached(mPolylineCache, line, cached, static_cast<PolylineCache*>(nullptr), [&gl, &line] {
            gl.LineWidth(line.GetLineWidth());
            VertexArray(gl, line, GL_LINE_STRIP);
        });
        break;
    case PolylineKind::Polygon:
        gl.LineWidth(line.GetLineWidth());
        gl.Color4f(color.red, color.green, color.blue, color.alpha);
        // Outline and fill are keyed by the same line, so each passes the other cache and a
        // changed line drops both lists.
        DrawCached(mPolygonOutlineCache, line, cached, &mFillPolygonCache, [&gl, &line] {
            // GL_LINE_STRIP joins the points in order; the outline closes only if the last point
            // repeats the first.
            gl.Begin(GL_LINE_STRIP);
            for (const PointF& point : line.GetPoints())
                gl.Vertex2f(point.x, point.y);
            gl.End();
        });
        break;
    case PolylineKind::FilledPolygon:
        gl.Disable(GL_TEXTURE_2D);
        DrawCached(mFillPolygonCache, line, cached, &mPolygonOutlineCache, [&line] {
            // The constructor sets up the shared tessellator once; Tessellate sends triangles into
            // the list being compiled.
            CGLPolygon polygon;
            polygon.Tessellate(line);
        });
        break;
    }
    gl.PopMatrix();
}

void LGLRenderer::DrawLineList(const PolylineF& line, const ColorF& color, const PointF& offset,
                               const PointF& scale, bool keepCached)
{
    DrawPolylineKind(PolylineKind::LineList, line, color, offset, scale, keepCached);
}

void LGLRenderer::DrawPolyline(const PolylineF& line, const ColorF& color, const PointF& offset,
                               const PointF& scale, bool keepCached)
{
    DrawPolylineKind(PolylineKind::Polyline, line, color, offset, scale, keepCached);
}

void LGLRenderer::DrawPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                              const PointF& scale, bool keepCached)
{
    DrawPolylineKind(PolylineKind::Polygon, line, color, offset, scale, keepCached);
}

void LGLRenderer::FillPolygon(const PolylineF& line, const ColorF& color, const PointF& offset,
                              const PointF& scale, bool keepCached)
{
    DrawPolylineKind(PolylineKind::FilledPolygon, line, color, offset, scale, keepCached);
}

void LGLRenderer::DrawBitmap(const RCPtr<LBitmap>& bitmap, const RectL& destination, ResizeType type)
{
    // A null bitmap throws even when no paint is active.
    if (!bitmap)
        ThrowFailedResult(
            ZQ_ERROR_TEXT("Failed Result", FailedResultException::ResultToString(E_INVALIDARG)));
    if (!mCurrent)
        return;
    const GLApi& gl = GLApi::Get();
    const RectL& region = bitmap->GetRegion();
    // A cached texture is kept unless it is missing, unnamed, or its name is no longer a texture
    // in GL.
    RCPtr<LGLTexture>& slot = mTextureCache.GetCachedObject(*bitmap, false);
    if (!slot || slot->GetName() == LGLTexture::kNoName || !gl.IsTexture(slot->GetName())) {
        RCPtr<LGLTexture> texture(new LGLTexture);
        texture->LoadBitmap(bitmap);
        slot = texture;
    }
    // A local reference keeps the texture alive for the draws below.
    const RCPtr<LGLTexture> texture = slot;
    gl.Color4f(1, 1, 1, 1);

    const LGLTexture::Edges source{static_cast<float>(region.x), static_cast<float>(region.y),
                                   static_cast<float>(region.x + region.width),
                                   static_cast<float>(region.y + region.height)};
    auto drawAt = [&texture, &source](double left, double top, double right, double bottom) {
        texture->DrawRect(source, {static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(right), static_cast<float>(bottom)});
    };
    const double x = destination.x;
    const double y = destination.y;
    const double w = destination.width;
    const double h = destination.height;
    // A destination of the region's size is drawn 1:1, whatever the type.
    if (destination.width == region.width && destination.height == region.height)
        type = ResizeType::Stretch;
    switch (type) {
    case ResizeType::Stretch:
        drawAt(x, y, x + w, y + h);
        break;
    case ResizeType::Tile:
        // An empty region would never advance: nothing to tile.
        if (region.width <= 0 || region.height <= 0)
            break;
        // 64-bit counters keep the end test from wrapping. Width 100 with a region 30 wide puts
        // tiles at 0, 30, 60 and 90, and the last one runs to 120.
        for (int64_t tx = destination.x; tx < int64_t{destination.x} + destination.width; tx += region.width)
            for (int64_t ty = destination.y; ty < int64_t{destination.y} + destination.height;
                 ty += region.height)
                drawAt(static_cast<double>(tx), static_cast<double>(ty),
                       static_cast<double>(tx + region.width), static_cast<double>(ty + region.height));
        break;
    case ResizeType::Center: {
        // Integer division truncates: destination width 100 and region 30 give an offset of 35.
        const int32_t cx = destination.x + (destination.width - region.width) / 2;
        const int32_t cy = destination.y + (destination.height - region.height) / 2;
        drawAt(cx, cy, static_cast<double>(cx) + region.width, static_cast<double>(cy) + region.height);
        break;
    }
    case ResizeType::Fit: {
        const double sw = region.width;
        const double sh = region.height;
        if (sw <= 0 || sh <= 0)
            break;
        // The smaller ratio decides. A 200x100 destination and a 100x100 region give 1 <= 2, so
        // the image is 100 wide and starts 50 in.
        if (h / sh <= w / sw) {
            const double fitWidth = sw * h / sh;
            drawAt(x + (w - fitWidth) / 2, y, x + (w - fitWidth) / 2 + fitWidth, y + h);
        } else {
            const double fitHeight = sh * w / sw;
            drawAt(x, y + (h - fitHeight) / 2, x + w, y + (h - fitHeight) / 2 + fitHeight);
        }
        break;
    }
    default:
        ZQ_THROW_LOGIC_ERROR("Invalid ResizeType passed to DrawBitmap!");
    }
}

LGLRenderContextInfo* LGLRenderer::SourceContext(const RCPtr<LRenderContextInfo>& source) const
{
    auto* gl = dynamic_cast<LGLRenderContextInfo*>(source.Get());
    // Only an offscreen context on this renderer's GL context can be a source.
    if (!gl || !gl->IsOffscreen() || gl->GetGlContext() != mGlContext)
        return nullptr;
    return gl;
}

ZQRESULT LGLRenderer::DrawRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& at,
                                        const RectL& sourceRect)
{
    LGLRenderContextInfo* offscreen = SourceContext(source);
    // A context cannot be drawn into itself.
    if (!offscreen || offscreen == mCurrent)
        return E_INVALIDARG;
    if (!mCurrent || offscreen->GetColorTexture() == 0)
        return S_OK;
    const GLApi& gl = GLApi::Get();
    const float width = static_cast<float>(offscreen->GetSurfaceWidth());
    const float height = static_cast<float>(offscreen->GetSurfaceHeight());
    const float s0 = static_cast<float>(sourceRect.x) / width;
    const float s1 = static_cast<float>(sourceRect.x + sourceRect.width) / width;
    // Texture rows start at the bottom: with height 100, y 0 and height 20 give t0 1 and t1 0.8.
    const float t0 = (height - static_cast<float>(sourceRect.y)) / height;
    const float t1 = (height - static_cast<float>(sourceRect.y) - static_cast<float>(sourceRect.height)) /
                     height;
    const float left = static_cast<float>(at.x);
    const float top = static_cast<float>(at.y);
    const float right = left + static_cast<float>(sourceRect.width);
    const float bottom = top + static_cast<float>(sourceRect.height);
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, offscreen->GetColorTexture());
    gl.Color4f(1, 1, 1, 1);
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(s0, t0);
    gl.Vertex2f(left, top);
    gl.TexCoord2f(s0, t1);
    gl.Vertex2f(left, bottom);
    gl.TexCoord2f(s1, t1);
    gl.Vertex2f(right, bottom);
    gl.TexCoord2f(s1, t0);
    gl.Vertex2f(right, top);
    gl.End();
    // Texturing stays on, with the empty default texture, so later untextured shapes stay plain.
    gl.BindTexture(GL_TEXTURE_2D, 0);
    return S_OK;
}

ZQRESULT LGLRenderer::CopyRenderContext(const RCPtr<LRenderContextInfo>& source, const PointL& offset)
{
    LGLRenderContextInfo* offscreen = SourceContext(source);
    if (!offscreen)
        return E_INVALIDARG;
    // A source already being painted is moved within that paint.
    const bool nested = offscreen != mCurrent;
    // RenderStart makes the source the drawing target, binding its framebuffer.
    if (nested)
        RenderStart(source);
    if (!mCurrent || offscreen->GetColorTexture() == 0) {
        if (nested)
            RenderFinish(source);
        return S_OK;
    }
    const RectL& viewport = offscreen->GetViewport();
    const RectD frame{static_cast<double>(viewport.x), static_cast<double>(viewport.y),
                      static_cast<double>(viewport.width), static_cast<double>(viewport.height)};
    // The copy is clipped to the source's viewport.
    PushClipRect(frame, frame, RCPtr<LStencil>(), false);
    const GLApi& gl = GLApi::Get();
    const int32_t width = offscreen->GetSurfaceWidth();
    const int32_t height = offscreen->GetSurfaceHeight();
    // The surface cannot be sampled while it is the target: its pixels go to a scratch texture.
    GLuint scratch = 0;
    gl.GenTextures(1, &scratch);
    gl.BindTexture(GL_TEXTURE_2D, scratch);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    // The bound framebuffer is the source, so its surface is read into the scratch texture from
    // (0,0) at full size.
    gl.CopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    gl.Enable(GL_TEXTURE_2D);
    gl.Color4f(1, 1, 1, 1);
    // Blending is replaced by a straight copy so alpha moves unchanged; the usual blend is
    // restored below.
    gl.BlendFunc(GL_ONE, GL_ZERO);
    const float s0 = static_cast<float>(viewport.x) / static_cast<float>(width);
    const float s1 = static_cast<float>(viewport.x + viewport.width) / static_cast<float>(width);
    const float left = static_cast<float>(offset.x);
    const float top = static_cast<float>(offset.y);
    const float right = left + static_cast<float>(viewport.width);
    const float bottom = top + static_cast<float>(viewport.height);
    const float tTop = 1.0f;
    // tTop 1 is the surface's top row, and tBottom lies a viewport's height below it. The quad is
    // drawn in the offscreen's own coordinates, shifted by offset.
    const float tBottom = 1.0f - static_cast<float>(viewport.height) / static_cast<float>(height);
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(s0, tTop);
    gl.Vertex2f(left, top);
    gl.TexCoord2f(s0, tBottom);
    gl.Vertex2f(left, bottom);
    gl.TexCoord2f(s1, tBottom);
    gl.Vertex2f(right, bottom);
    gl.TexCoord2f(s1, tTop);
    gl.Vertex2f(right, top);
    gl.End();
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.BindTexture(GL_TEXTURE_2D, 0);
    // The scratch texture lasts only for this copy.
    gl.DeleteTextures(1, &scratch);
    gl.DrainErrors();
    // The clip is popped before a nested finish, which restores the outer paint.
    PopClip();
    if (nested)
        RenderFinish(source);
    return S_OK;
}

void LGLRenderer::PurgeCaches()
{
    // Empties all six caches at once, without waiting for the purge schedule that RenderFinish
    // checks.
    mTextureCache.Purge();
    mFillPolygonCache.Purge();
    mPolygonOutlineCache.Purge();
    mLineListCache.Purge();
    mPolylineCache.Purge();
    mColorRectCache.Purge();
}

}  // namespace ZQ
