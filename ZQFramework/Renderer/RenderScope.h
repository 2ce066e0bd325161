// ZQ::RenderScope: one paint of a render context, finished however the drawing ends.
#pragma once

#include <cstddef>

#include "ZQFramework/Renderer/Renderer.h"

namespace ZQ {

// RenderStart on entry. On exit, also when an exception passes, the context's saved states are
// popped back to the depth found at entry and RenderFinish runs, so the next paint of the context
// starts clean. A failure on exit is raised, or logged when an exception is already passing.
class RenderScope {
public:
    RenderScope(const RCPtr<LRenderer>& renderer, const RCPtr<LRenderContextInfo>& context);
    ~RenderScope() noexcept(false);
    RenderScope(const RenderScope&) = delete;
    RenderScope& operator=(const RenderScope&) = delete;

private:
    void RestoreDepth();

    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
    size_t mDepth;
    int mUncaughtAtStart;
};

}  // namespace ZQ
