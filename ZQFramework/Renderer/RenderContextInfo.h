// ZQ::LRenderContextInfo: what one window paint or offscreen surface draws into, and its state stack.
#pragma once

#include <cstdint>
#include <deque>

#include "Platform/Window/WindowHandle.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/RenderState.h"
#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// Each kind of renderer derives its own context with its surfaces. The window is kept only to be
// handed to the window service; an offscreen context is never presented to it.
class LRenderContextInfo : public LRefCountedObject {
public:
    LRenderContextInfo(const RectL& viewport, Platform::WindowHandle window, bool offscreen);

    // The largest drawable width and height.
    virtual void GetMaxSurfaceSize(int32_t& width, int32_t& height) const = 0;

    Platform::WindowHandle GetWindow() const { return mWindow; }
    bool IsOffscreen() const { return mOffscreen; }

    // The rectangles being repainted; a window context presents exactly these when a paint ends.
    RectList& GetUpdateRegion() { return mUpdateRegion; }
    const RectList& GetUpdateRegion() const { return mUpdateRegion; }

    const RectL& GetViewport() const { return mViewport; }
    void SetViewport(const RectL& viewport) { mViewport = viewport; }

    RenderState& GetState() { return mState; }
    const RenderState& GetState() const { return mState; }

    std::deque<RenderState>& GetSavedStates() { return mSavedStates; }
    const std::deque<RenderState>& GetSavedStates() const { return mSavedStates; }

private:
    Platform::WindowHandle mWindow;
    const bool mOffscreen;
    RectList mUpdateRegion;
    RectL mViewport;
    RenderState mState;
    std::deque<RenderState> mSavedStates;
};

}  // namespace ZQ
