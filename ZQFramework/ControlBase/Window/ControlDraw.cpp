// ZQ::LControl drawing: looks, content, label, children in groups and overlay; invalidation up to the root window; the draw cache and look clip regions.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/AutoClip.h"
#include "ZQFramework/Renderer/RenderContextInfo.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/AddRectToRegion.h"

namespace ZQ {

namespace {

// Reads the layout's clip flag; a control with no layout counts as clipped. Clipped controls draw
// in pass 0, and unclipped ones are deferred to a later pass.
bool ClipFlag(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout ? layout->GetClip() : true;
}

// A control with no layout counts as visible.
bool VisibleFlag(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout ? layout->GetVisible() : true;
}

// Both sides must be strictly positive, so a zero or negative width or height means nothing is
// drawn or invalidated.
bool HasArea(const LControl& control)
{
    return control.GetRect().width > 0.0 && control.GetRect().height > 0.0;
}

// Counts the docked axes, giving 0, 1 or 2; no layout gives 0. DrawChildren uses the count to
// choose the child's group.
int32_t DockedAxes(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    if (!layout)
        return 0;
    return (layout->GetPosition(LLayoutDescriptor::kX).docked ? 1 : 0) +
           (layout->GetPosition(LLayoutDescriptor::kY).docked ? 1 : 0);
}

// Returns null when the renderer has no current context. Callers then treat the clip and origin as
// absent, or skip the work.
RenderState* CurrentState(LRenderer& renderer)
{
    const RCPtr<LRenderContextInfo> context = renderer.GetCurrentContext();
    return context ? &context->GetState() : nullptr;
}

// Multiplies into the current state, so factors compound: opacity 0.5 inside a scope already at
// 0.5 gives 0.25.
void MultiplyAlpha(LRenderer& renderer, float factor)
{
    if (RenderState* state = CurrentState(renderer))
        state->multiplier *= factor;
}

// Converts edges to origin and size. The subtraction is done in double so large edges cannot
// overflow; left 10, right 30 gives x 10, width 20.
RectD ToRect(const RectEdges& edges)
{
    return {static_cast<double>(edges.left), static_cast<double>(edges.top),
            static_cast<double>(edges.right) - edges.left, static_cast<double>(edges.bottom) - edges.top};
}

}  // namespace

// --- Drawing ----------------------------------------------------------------------------------------

ZQRESULT LControl::Draw(const RCPtr<LRenderer>& renderer, const RectList& updateRegion,
                        std::vector<ControlRCPtr>& deferred, int32_t pass)
{
    // Pass 0 is the clipped pass and any other pass is unclipped. A control called in the pass
    // that does not match its clip flag gets E_INVALIDARG.
    const bool unclippedPass = pass != 0;
    if (!renderer || ClipFlag(*this) == unclippedPass)
        return E_INVALIDARG;
    // A hidden or empty control returns before its unclipped descendants are collected, so that
    // subtree also stays out of the second pass.
    if (!VisibleFlag(*this) || !HasArea(*this))
        return S_OK;
    RectD visible = mRect;
    if (!unclippedPass) {
        const RenderState* state = CurrentState(*renderer);
        // In the clipped pass the visible part is narrowed to the current clip. Without a render
        // state, only an empty rectangle is rejected.
        const bool meets = state ? visible.Intersect(state->clip) : visible.IsNotEmpty();
        if (!meets) {
            // The control is culled, but its unclipped descendants still draw later, so they are
            // queued; the control itself is clipped and not included.
            if (mUnclippedDescendants > 0)
                (void)CollectUnclippedControls(deferred, true, false);
            return S_OK;
        }
    }
    try {
        const RectL frame = mRect.Round();
        // The clip scope is built from the rounded frame and the visible part, and it is popped
        // when the try block is left, including by an exception.
        const CAutoClip control(*renderer, ClipBlock::Rect(frame.ToDouble(), visible, nullptr, true));
        MultiplyAlpha(*renderer, mOpacity);
        const RenderState* state = CurrentState(*renderer);
        // The origin is read after the push, and the update region is tested against the control's
        // own extent shifted by that origin.
        const double originX = state ? state->originX : 0.0;
        const double originY = state ? state->originY : 0.0;
        if (!updateRegion.Intersects(0.0, 0.0, mRect.width, mRect.height, originX, originY)) {
            // Nothing of this control is dirty, but unclipped descendants may lie over dirty areas
            // elsewhere, so they are still queued.
            if (mUnclippedDescendants > 0)
                (void)CollectUnclippedControls(deferred, true, false);
            return S_OK;
        }
        DrawSelf(*renderer, updateRegion, deferred);
    } catch (const std::exception& error) {
        // The control's pushes are popped by their scopes; its siblings still draw.
        LogDrawError(error.what());
    } catch (...) {
        LogDrawError("unknown exception");
    }
    return S_OK;
}

// Only the first failure is logged while mDrawErrorLogged stays set, so a control that fails on
// every frame does not flood the log.
void LControl::LogDrawError(const char* what)
{
    if (mDrawErrorLogged)
        return;
    mDrawErrorLogged = true;
    gDebugLog.WriteNarrow("LControl::Draw: control \"" + std::string(mName.ToUtf8().GetString()) +
                          "\" failed to draw: " + what + "\n");
}

// Draw order: cache refresh, client parts of all looks, non-client parts, content per dirty piece,
// then each look's label and children, overlay per dirty piece, and finally the unclipped direct
// children queued for the later pass.
void LControl::DrawSelf(LRenderer& renderer, const RectList& updateRegion,
                        std::vector<ControlRCPtr>& deferred)
{
    // Wraps the reference for look and child calls that take an RCPtr.
    const RCPtr<LRenderer> holder(&renderer);
    // The cache must be cleared of dirty areas before the children are drawn into it, further
    // down.
    if (mDrawCacheEnabled && mDrawCache)
        RefreshDrawCache(renderer, updateRegion);
    // Skips null looks and weights that are not greater than zero, including NaN. Each remaining
    // look gets its own plain clip scope, inside which its weight multiplies the alpha.
    const auto eachWeightedLook = [this, &renderer](auto&& step) {
        for (uint32_t i = 0; i < mLooks.size(); ++i) {
            const float weight = GetLookWeight(i);
            if (!mLooks[i] || !(weight > 0.0f))
                continue;
            const CAutoClip look(renderer, ClipBlock::Plain());
            MultiplyAlpha(renderer, weight);
            step(i);
        }
    };
    // The label pass gets the scroll offset only when mDrawFlag is set; otherwise the label is
    // drawn at a zero offset.
    eachWeightedLook([&](uint32_t i) { (void)mLooks[i]->DrawClient(holder, updateRegion); });
    eachWeightedLook([&](uint32_t i) { (void)mLooks[i]->DrawNonClient(holder, updateRegion); });
    ForEachDirtyPiece(renderer, updateRegion, &LControl::DrawContent);
    // Children are drawn inside this lambda, so they are drawn once for each look with a positive
    // weight, in that look's client area, right after its label.
    eachWeightedLook([&](uint32_t i) {
        (void)mLooks[i]->DrawLabelText(holder, updateRegion, mDrawFlag ? mScrollOffset : PointD{});
        if (mChildren.GetCount() == 0)
            return;
        // The cached path needs both the flag and an allocated cache. Without a renderer at enable
        // time the cache is never allocated, and the live path is used.
        if (mDrawCacheEnabled && mDrawCache)
            DrawChildrenIntoCache(renderer, updateRegion, deferred, static_cast<int32_t>(i));
        else
            DrawChildren(renderer, updateRegion, deferred, static_cast<int32_t>(i));
    });
    ForEachDirtyPiece(renderer, updateRegion, &LControl::DrawOverlay);
    // Only direct children are queued here. Deeper unclipped controls are queued by their own
    // parent's DrawSelf, or by collection when a subtree is culled.
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
        const ControlRCPtr& child = mChildren.GetAt(i, kDrawOrder);
        if (VisibleFlag(*child) && HasArea(*child) && !ClipFlag(*child))
            deferred.push_back(child);
    }
}

// Calls the step once per update rectangle that meets the current clip, with the clip narrowed to
// that rectangle. Example: edges left 100 to 150 with origin x 80 give a piece at x 20, width 50.
void LControl::ForEachDirtyPiece(LRenderer& renderer, const RectList& updateRegion,
                                 ZQRESULT (LControl::*step)(const RCPtr<LRenderer>&))
{
    const RenderState* state = CurrentState(renderer);
    if (!state)
        return;
    const RCPtr<LRenderer> holder(&renderer);
    for (const RectEdges& edges : updateRegion) {
        // The state is read again on each iteration instead of reusing the pointer taken before
        // the loop.
        const RenderState* current = CurrentState(renderer);
        RectD piece = ToRect(edges);
        piece.x -= current->originX;
        piece.y -= current->originY;
        if (!piece.Intersect(current->clip))
            continue;
        const CAutoClip clip(renderer, ClipBlock::Plain());
        (void)renderer.SetClipRect(piece);
        (void)(this->*step)(holder);
    }
}

// Children must be in draw order as clipped ones with 0 docked axes, then 1, then 2. A run stops
// at the first unclipped or out-of-order child, and children past a break in this order are not
// drawn here.
void LControl::DrawChildren(LRenderer& renderer, const RectList& updateRegion,
                            std::vector<ControlRCPtr>& deferred, int32_t lookIndex, int32_t firstGroup)
{
    const RectD client = GetLookClientRect(lookIndex);
    const RCPtr<LRenderer> holder(&renderer);
    const uint32_t count = mChildren.GetCount();
    uint32_t next = 0;
    // Groups A and B (no docked axis, one docked axis) inside the look's client area; group C (both
    // docked) on the same origin without the client clip, so it may cover the non-client parts.
    for (int32_t docked = 0; docked < 3; ++docked) {
        uint32_t end = next;
        while (end < count) {
            const ControlRCPtr& child = mChildren.GetAt(end, kDrawOrder);
            if (!ClipFlag(*child) || DockedAxes(*child) != docked)
                break;
            ++end;
        }
        // Groups below firstGroup are still consumed, which advances next, so that later groups
        // start after them.
        if (end == next || docked < firstGroup) {
            next = end;
            continue;
        }
        // The client clip is pushed first (it also moves the origin to the client area), then the scroll.
        const ClipBlock area = docked < 2 ? ClipBlock::Rect(client, client, nullptr, true)
                                          : ClipBlock::Plain();
        const CAutoClip areaScope(renderer, area);
        // A and B only undo the scroll, because the client clip already moved the origin. C adds
        // the client position itself: client x 4 with scroll x 10 gives shift x -6.
        const PointD shift = docked < 2 ? PointD{-mScrollOffset.x, -mScrollOffset.y}
                                        : PointD{client.x - mScrollOffset.x, client.y - mScrollOffset.y};
        const CAutoClip offsetScope(renderer, ClipBlock::Offset(shift));
        // If the pushes left an empty clip, the group's children are not drawn, but their
        // unclipped descendants are still queued.
        const bool drawable = CurrentState(renderer)->clip.IsNotEmpty();
        for (uint32_t i = next; i < end; ++i) {
            const ControlRCPtr child = mChildren.GetAt(i, kDrawOrder);
            if (drawable)
                (void)child->Draw(holder, updateRegion, deferred, 0);
            else if (child->mUnclippedDescendants > 0)
                (void)child->CollectUnclippedControls(deferred, true, false);
        }
        next = end;
    }
}

// The undocked children live in the cache at content coordinates and are drawn there only where the
// cache was dirty; the dirty rectangles are then copied from the cache, and the docked children are
// drawn live on top.
void LControl::DrawChildrenIntoCache(LRenderer& renderer, const RectList& updateRegion,
                                     std::vector<ControlRCPtr>& deferred, int32_t lookIndex)
{
    // mCacheRects[2] and [3] hold the content origin recorded by ResizeDrawCache, which is the
    // cache's pixel zero.
    const RectD client = GetLookClientRect(lookIndex);
    const PointD cacheOrigin{mCacheRects[2], mCacheRects[3]};
    const RCPtr<LRenderer> holder(&renderer);
    // Children are redrawn into the cache only where RefreshDrawCache cleared it. RenderFinish is
    // paired with RenderStart even when an exception is rethrown.
    if (!mCacheRepaint.IsEmpty()) {
        (void)renderer.RenderStart(mDrawCache);
        try {
            const CAutoClip cacheFrame(renderer, ClipBlock::Offset({-cacheOrigin.x, -cacheOrigin.y}));
            // The cleared rectangles are in content coordinates; the region is read on the cache's surface.
            RectList contentRegion = mCacheRepaint;
            const PointL shift = PointD{-cacheOrigin.x, -cacheOrigin.y}.Round();
            contentRegion.Offset(shift.x, shift.y);
            // Only the leading clipped, undocked children (group A) live in the cache; the loop
            // stops at the first other child.
            for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
                const ControlRCPtr child = mChildren.GetAt(i, kDrawOrder);
                if (!ClipFlag(*child) || DockedAxes(*child) != 0)
                    break;
                (void)child->Draw(holder, contentRegion, deferred, 0);
            }
        } catch (...) {
            (void)renderer.RenderFinish(mDrawCache);
            throw;
        }
        (void)renderer.RenderFinish(mDrawCache);
        // Cleared after drawing, so the same rectangles are not repainted into the cache on the
        // next frame.
        mCacheRepaint.Clear();
    }
    // The dirty rectangles in cache coordinates, rounded outward.
    PointD rootOffset;
    (void)GetRootOffset(rootOffset);
    const PointL scroll = mScrollOffset.Round();
    // The update pieces are shifted by the current look's client position, while the clip below
    // uses the client rectangle of the look being drawn.
    const RectD firstClient = GetLookClientRect(GetCurrentLookIndex());
    // The epsilon keeps floating-point noise from widening a rectangle by a whole pixel. x 3.2
    // with width 1.5 gives left 3 and right 5.
    constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
    {
        const CAutoClip area(renderer, ClipBlock::Rect(client, client, nullptr, true));
        for (const RectEdges& edges : updateRegion) {
            RectD piece = ToRect(edges);
            piece.x += rootOffset.x - firstClient.x;
            piece.y += rootOffset.y - firstClient.y;
            if (!piece.Intersect({0.0, 0.0, client.width, client.height}))
                continue;
            const double left = std::floor(piece.x + kEpsilon);
            const double top = std::floor(piece.y + kEpsilon);
            const double right = std::ceil(piece.x + piece.width - kEpsilon);
            const double bottom = std::ceil(piece.y + piece.height - kEpsilon);
            // Client coordinates plus the scroll minus the cache origin give cache pixels. Top 10,
            // scroll y 40 and cache origin y 30 give source y 20, and the destination comes back
            // to 20 + 30 - 40 = 10.
            const RectL source = RectD{left + scroll.x - cacheOrigin.x, top + scroll.y - cacheOrigin.y,
                                       right - left, bottom - top}
                                     .Round();
            // In the client frame the cached content sits at its content position minus the scroll.
            const PointL at =
                PointD{source.x + cacheOrigin.x - scroll.x, source.y + cacheOrigin.y - scroll.y}.Round();
            (void)renderer.DrawRenderContext(mDrawCache, at, source);
        }
    }
    // Groups B and C (docked) are drawn live over the copied cache content; group A is skipped
    // because the cache supplied it.
    DrawChildren(renderer, updateRegion, deferred, lookIndex, 1);
}

void LControl::RefreshDrawCache(LRenderer& renderer, const RectList&)
{
    // mCacheDirty[1] holds pending content rectangles; mCacheDirty[0] is the area registered by
    // ResizeDrawCache.
    RectList& dirty = mCacheDirty[1];
    // Cleared first, so an early return never leaves an old repaint list for
    // DrawChildrenIntoCache.
    mCacheRepaint.Clear();
    if (dirty.IsEmpty())
        return;
    const RectD visible = GetVisibleContentRect();
    RectList repaint;
    for (const RectEdges& edges : dirty) {
        RectD piece = ToRect(edges);
        // A whole pending rectangle is kept if any part of it meets the visible content, not only
        // the overlapping part.
        if (piece.Intersect(visible))
            repaint.AddRect(edges);
    }
    // Rectangles outside the visible content are dropped, not carried to later frames.
    dirty.Clear();
    mCacheRepaint = repaint;
    if (repaint.IsEmpty())
        return;
    (void)renderer.RenderStart(mDrawCache);
    try {
        const CAutoClip cacheScope(renderer, ClipBlock::Offset({-mCacheRects[2], -mCacheRects[3]}));
        // Each kept rectangle is filled with fully transparent color, so the children redraw onto
        // an empty surface there.
        for (const RectEdges& edges : repaint)
            renderer.FillRect({edges.left, edges.top, edges.right - edges.left, edges.bottom - edges.top},
                              ColorF{0.0f, 0.0f, 0.0f, 0.0f}, false);
    } catch (...) {
        (void)renderer.RenderFinish(mDrawCache);
        throw;
    }
    (void)renderer.RenderFinish(mDrawCache);
}

// --- Deferred controls ------------------------------------------------------------------------------

int32_t LControl::CollectUnclippedControls(std::vector<ControlRCPtr>& out, bool skipHidden, bool includeSelf)
{
    // Walks in pre-order, so ancestors come before their descendants in out. Returns how many
    // entries were appended.
    int32_t added = 0;
    const bool hidden = !VisibleFlag(*this) || !HasArea(*this);
    if (!ClipFlag(*this) && !(skipHidden && hidden) && includeSelf) {
        out.push_back(ControlRCPtr(this));
        ++added;
    }
    // With skipHidden, a hidden or empty control hides its whole subtree, including any unclipped
    // descendants.
    if (skipHidden && hidden)
        return added;
    for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
        const ControlRCPtr child = mChildren.GetAt(i, kDrawOrder);
        added += child->CollectUnclippedControls(out, skipHidden, true);
    }
    return added;
}

void LControl::InvalidateUnclippedSubtree()
{
    // With no unclipped descendants, only the control itself can need an unclipped repaint, and
    // only if it is unclipped.
    if (mUnclippedDescendants <= 0) {
        if (!ClipFlag(*this)) {
            const RectD whole{0.0, 0.0, mRect.width, mRect.height};
            (void)Invalidate(&whole, false);
        }
        return;
    }
    std::vector<ControlRCPtr> controls;
    (void)CollectUnclippedControls(controls, true, true);
    // Runs in reverse of the pre-order list, so descendants are invalidated before their
    // ancestors. Each control passes its own clip flag.
    for (size_t i = controls.size(); i-- > 0;) {
        const RectD whole{0.0, 0.0, controls[i]->mRect.width, controls[i]->mRect.height};
        (void)controls[i]->Invalidate(&whole, ClipFlag(*controls[i]));
    }
}

// --- Invalidation -----------------------------------------------------------------------------------

ZQRESULT LControl::Invalidate(const RectD* rect, bool clip)
{
    // A null rect means the whole control. The local rectangle is shifted into root coordinates
    // with GetRootPosition.
    const RectD local = rect ? *rect : RectD{0.0, 0.0, mRect.width, mRect.height};
    const PointD origin = GetRootPosition();
    return InvalidateRootRect({origin.x + local.x, origin.y + local.y, local.width, local.height}, clip,
                              local);
}

// Walks up the parents. rootRect stays in root coordinates, while localRect is re-expressed at
// each level in the current control's coordinates, so that each ancestor can clip it.
ZQRESULT LControl::InvalidateRootRect(const RectD& rootRect, bool clip, const RectD& localRect)
{
    // While the rect or the scroll is changing, no cache rectangles are recorded.
    if (mDrawCacheEnabled && !mRectChangePending && !mScrollChanging[0] && !mScrollChanging[1]) {
        PointD offset;
        (void)GetRootOffset(offset);
        const RectD content{rootRect.x + offset.x + mScrollOffset.x, rootRect.y + offset.y + mScrollOffset.y,
                            rootRect.width, rootRect.height};
        // Only areas that overlap the registered visible content are queued for the cache.
        if (mCacheDirty[0].Intersects(content.x, content.y, content.width, content.height))
            AddRectToRegion(mCacheDirty[1], content);
    }
    // A hidden or empty control stops propagation with S_FALSE, so nothing inside it reaches the
    // root window.
    if (!VisibleFlag(*this) || !HasArea(*this))
        return S_FALSE;
    RectD local = localRect;
    const bool clipped = clip && ClipFlag(*this);
    RectD parentClient;
    if (mParent)
        parentClient = mParent->GetLookClientRect(-1);
    if (clipped) {
        RectD bounds{0.0, 0.0, mRect.width, mRect.height};
        if (mParent) {
            // The parent's rectangle in this control's coordinates. With a control at x 30, parent
            // scroll 0 and parent client x 5, bounds start at x -35 and span the parent's full
            // width.
            bounds = {-(mRect.x - mParent->mScrollOffset.x + parentClient.x),
                      -(mRect.y - mParent->mScrollOffset.y + parentClient.y), mParent->mRect.width,
                      mParent->mRect.height};
        } else if (mRootWindow) {
            const RectL client = mRootWindow->GetClientRect();
            bounds = {-mRect.x, -mRect.y, static_cast<double>(client.width),
                      static_cast<double>(client.height)};
        }
        // An area entirely outside the bounds stops with S_FALSE.
        if (!local.Intersect(bounds))
            return S_FALSE;
    }
    if (mParent) {
        // A control that is not clipped to its parent draws in the second pass, over its ancestors'
        // bounds: they must not cut what its subtree invalidates (or a drop-down's rows below its menu
        // bar never repaint). The area cut so far goes on unclipped.
        RectD passedRoot = rootRect;
        bool passedClip = clip;
        if (clip && !ClipFlag(*this)) {
            const PointD origin = GetRootPosition();
            passedRoot = {origin.x + local.x, origin.y + local.y, local.width, local.height};
            passedClip = false;
        }
        // Moves the local area into the parent's coordinates. Local x 0, mRect.x 30, parent scroll
        // x 10 and client x 5 give 25.
        local.x += mRect.x - mParent->mScrollOffset.x + parentClient.x;
        local.y += mRect.y - mParent->mScrollOffset.y + parentClient.y;
        return mParent->InvalidateRootRect(passedRoot, passedClip, local);
    }
    if (!mRootWindow)
        return S_OK;
    // At the root, a clipped request is narrowed to the area the ancestors left, then rounded and
    // added to the window's dirty list.
    RectD dirty = rootRect;
    if (clipped)
        (void)dirty.Intersect(local);
    (void)mRootWindow->AddDirtyRect(dirty.Round());
    return S_OK;
}

// --- Draw cache -------------------------------------------------------------------------------------

void LControl::SetDrawCacheEnabled(bool enabled)
{
    // mCacheRects holds the cache capacity in [0] and [1], the content origin in [2] and [3], and
    // the content size in [4] and [5].
    if (enabled == mDrawCacheEnabled)
        return;
    mDrawCacheEnabled = enabled;
    if (!enabled) {
        mDrawCache = nullptr;
        mCacheRects[0] = 0.0;
        mCacheRects[1] = 0.0;
        mCacheDirty[0].Clear();
        mCacheDirty[1].Clear();
        return;
    }
    // The cache is allocated at the content size of the moment, on the window's renderer.
    const RectD content = GetContentRect();
    const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
    // Without a root window or renderer, mDrawCache stays unallocated, so DrawSelf keeps to the
    // live path even though the flag is set.
    const RCPtr<LRenderer> renderer = rootWindow ? rootWindow->GetRenderer() : RCPtr<LRenderer>();
    const RectL size = content.Round();
    if (renderer)
        (void)renderer->InitRenderContextInfo({0, 0, size.width, size.height}, {}, true, mDrawCache);
    // The capacity equals the current content size, so the ResizeDrawCache call below always fits
    // and records the origin.
    mCacheRects[0] = content.width;
    mCacheRects[1] = content.height;
    (void)ResizeDrawCache();
}

ZQRESULT LControl::ResizeDrawCache()
{
    const RectD content = GetContentRect();
    // Content that fits the capacity reuses the cache; larger content disables the cache instead
    // of reallocating it. With capacity 200x300, content of 200x320 drops the cache and repaints
    // the control.
    if (content.width <= mCacheRects[0] && content.height <= mCacheRects[1]) {
        mCacheRects[2] = content.x;
        mCacheRects[3] = content.y;
        mCacheRects[4] = content.width;
        mCacheRects[5] = content.height;
        if (mDrawCache) {
            const RectL rounded = content.Round();
            mDrawCache->SetViewport({0, 0, rounded.width, rounded.height});
        }
        const RectD visible = GetVisibleContentRect();
        // The whole visible content becomes the registered area. Pending rectangles are reset, and
        // the invalidation below queues the visible area again because it overlaps the newly
        // registered one.
        mCacheDirty[0].Clear();
        AddRectToRegion(mCacheDirty[0], visible);
        mCacheDirty[1].Clear();
        return InvalidateContentRect(visible, true);
    }
    if (mDrawCacheEnabled) {
        SetDrawCacheEnabled(false);
        const RectD whole{0.0, 0.0, mRect.width, mRect.height};
        (void)Invalidate(&whole, ClipFlag(*this));
    }
    return S_OK;
}

ZQRESULT LControl::InvalidateContentRect(const RectD& rect, bool onScreen)
{
    // Takes content coordinates. A rectangle is queued for the cache only if it overlaps the
    // registered area.
    if (mCacheDirty[0].Intersects(rect.x, rect.y, rect.width, rect.height))
        AddRectToRegion(mCacheDirty[1], rect);
    if (!onScreen)
        return S_OK;
    // Subtracts the scroll to reach the client frame. Content y 120 with scroll 100 gives y 20,
    // which is then cut to the client size.
    RectD screen{rect.x - mScrollOffset.x, rect.y - mScrollOffset.y, rect.width, rect.height};
    const RectD client = GetLookClientRect(-1);
    if (!screen.Intersect({0.0, 0.0, client.width, client.height}))
        return S_FALSE;
    const PointD origin = GetRootPosition();
    return InvalidateRootRect({origin.x + screen.x, origin.y + screen.y, screen.width, screen.height}, true,
                              screen);
}

// Uses the rounded scroll, unlike GetContentRect, which keeps the fractional part.
RectD LControl::GetVisibleContentRect()
{
    const PointL scroll = mScrollOffset.Round();
    const RectD client = GetLookClientRect(-1);
    return {static_cast<double>(scroll.x), static_cast<double>(scroll.y), client.width, client.height};
}

RectD LControl::GetContentRect()
{
    const RectD client = GetLookClientRect(-1);
    return {mScrollOffset.x, mScrollOffset.y, client.width, client.height};
}

// --- Looks ------------------------------------------------------------------------------------------

void LControl::ClearLookClipRegions()
{
    // Null looks are skipped.
    for (size_t i = mLooks.size(); i-- > 0;) {
        if (mLooks[i])
            mLooks[i]->GetClipRegion().Clear();
    }
}

void LControl::ClearLookClipRegion(int32_t lookIndex)
{
    // An out-of-range index or a null look is ignored without error.
    if (lookIndex >= 0 && static_cast<size_t>(lookIndex) < mLooks.size() && mLooks[lookIndex])
        mLooks[lookIndex]->GetClipRegion().Clear();
}

// The look's region becomes the control's bounds minus the other look's clip region, so that
// region must be set first. Passing the same index twice yields the full bounds, because the
// region is cleared before it is subtracted from itself.
ZQRESULT LControl::ClipLookOutsideLook(int32_t lookIndex, int32_t otherLookIndex)
{
    const auto present = [this](int32_t index) {
        return index >= 0 && static_cast<size_t>(index) < mLooks.size() && mLooks[index];
    };
    if (!present(lookIndex) || !present(otherLookIndex))
        return E_INVALIDARG;
    RectList& region = mLooks[lookIndex]->GetClipRegion();
    region.Clear();
    const auto edge = [](double v) {
        // Rounds half up and clamps into the int32 range before the cast, so an out-of-range size
        // cannot overflow it; 99.5 gives 100.
        return static_cast<int32_t>(std::clamp(std::trunc(v + 0.5), -2147483648.0, 2147483647.0));
    };
    // Bounds are relative to the control, starting at 0,0.
    region.AddRect({0, 0, edge(mRect.width), edge(mRect.height)});
    region.SubtractRects(mLooks[otherLookIndex]->GetClipRegion());
    region.Coalesce();
    const RectD whole{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&whole, ClipFlag(*this));
    return S_OK;
}

// A point is transparent only when every look with a positive weight gives a zero top byte there.
// A control with no such look is transparent everywhere.
bool LControl::IsTransparentAtPoint(const PointL& point)
{
    for (uint32_t i = 0; i < mLooks.size(); ++i) {
        if (!mLooks[i] || !(GetLookWeight(i) > 0.0f))
            continue;
        uint32_t color = 0;
        (void)GetColorAtPoint(color, point, static_cast<int32_t>(i));
        if ((color >> 24) != 0)
            return false;
    }
    return true;
}

// The base version draws nothing. ForEachDirtyPiece calls it once per dirty piece, with the clip
// narrowed to that piece.
ZQRESULT LControl::DrawContent(const RCPtr<LRenderer>&)
{
    return S_OK;
}

// The base version draws nothing. It is called per dirty piece after the labels and children, so
// anything it draws lies over them.
ZQRESULT LControl::DrawOverlay(const RCPtr<LRenderer>&)
{
    return S_OK;
}

}  // namespace ZQ
