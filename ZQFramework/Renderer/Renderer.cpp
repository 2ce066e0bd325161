// The renderer base: active contexts, the state stack operations and the factory.
#include "ZQFramework/Renderer/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#include "ZQFramework/Renderer/D3D9Renderer.h"

namespace ZQ {

namespace {

// The factories by type; the program registers its renderer libraries at start-up. Immortal, so a
// window made late at exit still finds it.
struct RendererTypes {
    std::mutex lock;
    std::array<LRenderer::Factory, 3> factories;

    static RendererTypes& Get()
    {
        static RendererTypes* const types = [] {
            auto* made = new RendererTypes;
            // The placeholder lives in this library, so it needs no registration.
            made->factories[LRenderer::kTypeDirect3D9] = [](Platform::WindowHandle) {
                return RCPtr<LRenderer>(new LD3D9Renderer);
            };
            return made;
        }();
        return *types;
    }
};

bool IsKnownType(int32_t type)
{
    return type >= LRenderer::kTypeOpenGL && type <= LRenderer::kTypeDirect3D9;
}

// Rounds down to a whole number, a value less than one relative epsilon below a whole number
// counting as that number. Beyond 2^52 every double is whole already (and the unbounded clip lies
// there), so such values stay exactly as they are.
double SnapDown(double value)
{
    if (!(std::fabs(value) < 0x1p52))
        return value;
    const double whole = std::floor(value);
    const double next = whole + 1.0;
    return next - value < std::numeric_limits<double>::epsilon() * std::fabs(value) ? next : whole;
}

// Negative extents move the position instead; then every edge is snapped down to a whole number.
RectD SnapEdges(RectD clip)
{
    if (clip.width < 0) {
        clip.x += clip.width;
        clip.width = -clip.width;
    }
    if (clip.height < 0) {
        clip.y += clip.height;
        clip.height = -clip.height;
    }
    const double left = SnapDown(clip.x);
    const double top = SnapDown(clip.y);
    const double right = SnapDown(clip.x + clip.width);
    const double bottom = SnapDown(clip.y + clip.height);
    return {left, top, right - left, bottom - top};
}

}  // namespace

RCPtr<LRenderer> LRenderer::Create(int32_t type, const RectL& viewport, Platform::WindowHandle window)
{
    (void)viewport;
    if (!IsKnownType(type))
        ZQ_THROW_DOMAIN_ERROR();
    Factory factory;
    {
        RendererTypes& types = RendererTypes::Get();
        std::lock_guard<std::mutex> guard(types.lock);
        factory = types.factories[static_cast<size_t>(type)];
    }
    if (!factory)
        ZQ_THROW_DOMAIN_ERROR("Renderer type " + std::to_string(type) + " is not registered");
    return factory(window);
}

void LRenderer::RegisterType(int32_t type, Factory factory)
{
    if (!IsKnownType(type))
        ZQ_THROW_DOMAIN_ERROR("Unknown renderer type " + std::to_string(type));
    RendererTypes& types = RendererTypes::Get();
    std::lock_guard<std::mutex> guard(types.lock);
    types.factories[static_cast<size_t>(type)] = std::move(factory);
}

RCPtr<LRenderContextInfo> LRenderer::GetCurrentContext() const
{
    return RCPtr<LRenderContextInfo>(CurrentContext());
}

bool LRenderer::IsActive(const LRenderContextInfo* context) const
{
    return std::any_of(
        mActiveContexts.begin(), mActiveContexts.end(),
        [context](const RCPtr<LRenderContextInfo>& active) { return active.Get() == context; });
}

ZQRESULT LRenderer::SetViewport(const RectL& viewport)
{
    if (LRenderContextInfo* context = CurrentContext())
        context->SetViewport(viewport);
    return S_OK;
}

ZQRESULT LRenderer::SetStencil(const RCPtr<LStencil>& stencil)
{
    if (LRenderContextInfo* context = CurrentContext())
        context->GetState().stencil = stencil;
    return S_OK;
}

ZQRESULT LRenderer::RenderStart(const RCPtr<LRenderContextInfo>& context)
{
    if (!context)
        ZQ_THROW_RUNTIME_ERROR("Render context is NULL");
    if (IsActive(context.Get()))
        ZQ_THROW_RUNTIME_ERROR("Render context reentered.");
    // The state is not reset: origin, clip and saved states stay as the previous paint left them.
    mActiveContexts.push_back(context);
    return S_OK;
}

ZQRESULT LRenderer::RenderFinish(const RCPtr<LRenderContextInfo>& context)
{
    if (mActiveContexts.empty() || mActiveContexts.back().Get() != context.Get())
        ZQ_THROW_RUNTIME_ERROR("RenderFinish context does not match RenderStart context");
    mActiveContexts.pop_back();
    return S_OK;
}

void LRenderer::FillAndFrameRect(const RectL& rect, const ColorF& fill, const ColorF& frame, float lineWidth)
{
    if (fill.alpha > 0.0f)
        FillRect(rect, fill, true);
    if (frame.alpha > 0.0f)
        FrameRect(rect, frame, lineWidth);
}

ZQRESULT LRenderer::PushClipOffset(const PointD& offset)
{
    LRenderContextInfo* context = CurrentContext();
    if (!context)
        return S_OK;
    // Pushed and moved also on an empty stack, as every caller's matching PopClip expects.
    context->GetSavedStates().push_back(context->GetState());
    const PointD rounded{std::round(offset.x), std::round(offset.y)};
    Translate(rounded);
    RenderState& state = context->GetState();
    state.clip.x -= rounded.x;
    state.clip.y -= rounded.y;
    return S_OK;
}

ZQRESULT LRenderer::PushClipRect(const RectD& frame, const RectD& clip, const RCPtr<LStencil>& stencil,
                                 bool relative)
{
    LRenderContextInfo* context = CurrentContext();
    if (!context)
        return S_OK;
    const RenderState& current = context->GetState();
    // The new origin: the frame's position, relative to the current origin or on the surface.
    PointD translation = relative ? PointD{frame.x, frame.y}
                                  : PointD{frame.x - current.originX, frame.y - current.originY};
    translation = {std::round(translation.x), std::round(translation.y)};

    context->GetSavedStates().push_back(current);

    RectD newClip;
    if (relative) {
        const RectD& old = current.clip;
        const double left = std::max({frame.x, clip.x, old.x});
        const double top = std::max({frame.y, clip.y, old.y});
        const double right = std::min({frame.x + frame.width, clip.x + clip.width, old.x + old.width});
        const double bottom = std::min({frame.y + frame.height, clip.y + clip.height, old.y + old.height});
        // Rectangles that do not meet leave an empty clip at the intersection's corner: nothing drawn.
        newClip = {left, top, std::max(right - left, 0.0), std::max(bottom - top, 0.0)};
    } else {
        newClip = clip;
    }
    newClip = SnapEdges(newClip);

    // The clip is applied while the origin is still the old one.
    SetClipRect(newClip);
    Translate(translation);
    RenderState& state = context->GetState();
    if (relative) {
        state.clip.x -= translation.x;
        state.clip.y -= translation.y;
    }
    if (stencil) {
        if (!state.stencilSet) {
            SetStencil(stencil);
            context->GetState().stencilSet = true;
        } else {
            SetStencil(LStencil::Create(stencil->GetWidth(), stencil->GetHeight()));
        }
    }
    return S_OK;
}

ZQRESULT LRenderer::PushClip()
{
    if (LRenderContextInfo* context = CurrentContext())
        context->GetSavedStates().push_back(context->GetState());
    return S_OK;
}

ZQRESULT LRenderer::PopClip()
{
    LRenderContextInfo* context = CurrentContext();
    if (!context || context->GetSavedStates().empty())
        return S_OK;
    const RenderState saved = context->GetSavedStates().back();
    context->GetSavedStates().pop_back();
    const RenderState& current = context->GetState();
    Translate({saved.originX - current.originX, saved.originY - current.originY});
    RenderState& state = context->GetState();
    // Adding the difference back can miss the saved origin by a rounding step; the saved value holds,
    // so an origin never drifts over many paints.
    state.originX = saved.originX;
    state.originY = saved.originY;
    state.multiplier = saved.multiplier;
    SetClipRect(saved.clip);
    SetStencil(saved.stencil);
    context->GetState().stencilSet = saved.stencilSet;
    return S_OK;
}

ZQRESULT LRenderer::SetClipRect(const RectD& clip)
{
    if (LRenderContextInfo* context = CurrentContext())
        context->GetState().clip = clip;
    return S_OK;
}

ZQRESULT LRenderer::Translate(const PointD& delta)
{
    if (LRenderContextInfo* context = CurrentContext()) {
        context->GetState().originX += delta.x;
        context->GetState().originY += delta.y;
    }
    return S_OK;
}

}  // namespace ZQ
