// ZQ::LRootWindow: painting the tree for the update rectangles, unclipped controls last and by z-order.
#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/AutoClip.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// One list reused by every paint: the deferred controls of the draw call running now.
std::vector<ControlRCPtr>& DeferredControls()
{
    static std::vector<ControlRCPtr> gDeferred;
    return gDeferred;
}

int32_t ZOrderOf(const LControl& control)
{
    const RCPtr<LLayoutDescriptor>& layout = control.GetLayout();
    return layout ? layout->GetZOrder() : 0;
}

double RoundHalfAway(double value)
{
    return std::round(value);
}

}  // namespace

ZQRESULT LRootWindow::Paint(const RectList& updateRegion)
{
    if (!mRootControl || updateRegion.IsEmpty() || !mRenderer)
        return S_FALSE;
    const RCPtr<LRenderContextInfo> context = mRenderer->GetCurrentContext();
    if (context && !context->GetSavedStates().empty()) {
        // A paint arriving inside a paint: draw later.
        if (mOSServices)
            (void)mOSServices->InvalidateAll();
        return S_FALSE;
    }
    const RectL client = GetClientRect();
    RectD clip = mRootControl->GetRect();
    RectEdges bounds{};
    (void)updateRegion.GetBounds(bounds);
    (void)clip.Intersect({static_cast<double>(bounds.left), static_cast<double>(bounds.top),
                          static_cast<double>(bounds.right) - bounds.left,
                          static_cast<double>(bounds.bottom) - bounds.top});
    const RectD frame{0.0, 0.0, static_cast<double>(client.width), static_cast<double>(client.height)};
    const ControlRCPtr root = mRootControl;
    const CAutoClip state(*mRenderer, ClipBlock::Rect(frame, clip, nullptr, false));
    PaintDeferred(root, updateRegion, 0);
    return S_OK;
}

void LRootWindow::PaintDeferred(const ControlRCPtr& control, const RectList& updateRegion, int32_t pass)
{
    std::vector<ControlRCPtr>& shared = DeferredControls();
    shared.clear();
    try {
        (void)control->Draw(mRenderer, updateRegion, shared, pass);
    } catch (const std::exception& error) {
        // Nothing a control raises may end the paint: the window still presents, the others draw.
        gDebugLog.WriteNarrow("LRootWindow::PaintDeferred: control \"" +
                              std::string(control->GetName().ToUtf8().GetString()) +
                              "\" failed to draw: " + error.what() + "\n");
    }
    if (shared.empty())
        return;
    // The recursion below reuses the shared list, so this level works on its own copy.
    std::vector<std::pair<int32_t, ControlRCPtr>> ordered;
    ordered.reserve(shared.size());
    for (ControlRCPtr& deferred : shared)
        ordered.emplace_back(ZOrderOf(*deferred), std::move(deferred));
    shared.clear();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [zOrder, deferred] : ordered) {
        (void)zOrder;
        PointD origin;
        if (const LControl* parent = deferred->GetParent()) {
            const PointD position = parent->GetRootPosition();
            const RectD look = parent->GetLookClientRect(-1);
            origin = {RoundHalfAway(position.x) + RoundHalfAway(look.x) - parent->GetScrollOffset().x,
                      RoundHalfAway(position.y) + RoundHalfAway(look.y) - parent->GetScrollOffset().y};
        }
        if (const RCPtr<LRenderContextInfo> context = mRenderer->GetCurrentContext()) {
            // Unclipped controls take their own opacity, not their ancestors'.
            context->GetState().multiplier = deferred->GetOpacity();
            context->GetState().stencilSet = false;
        }
        // Only the origin moves to the parent's client origin: the control's own draw clips to its
        // rectangle inside the window's clip, so no ancestor cuts it. (A push that is not relative
        // would leave the stored clip in the old origin's coordinates, and the control's relative
        // push would then intersect with a misplaced clip.)
        const CAutoClip state(*mRenderer, ClipBlock::Offset(origin));
        PaintDeferred(deferred, updateRegion, 1);
    }
}

ZQRESULT LRootWindow::RedrawAllNow()
{
    (void)InvalidateAll();
    return mOSServices ? mOSServices->RedrawNow() : E_FAIL;
}

}  // namespace ZQ
