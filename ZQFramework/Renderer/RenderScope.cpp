// The paint scope.
#include "ZQFramework/Renderer/RenderScope.h"

#include <exception>

#include "ZQFramework/Renderer/UnwindingFailure.h"

namespace ZQ {

RenderScope::RenderScope(const RCPtr<LRenderer>& renderer, const RCPtr<LRenderContextInfo>& context)
    : mRenderer(renderer),
      mContext(context),
      mDepth(context ? context->GetSavedStates().size() : 0),
      mUncaughtAtStart(std::uncaught_exceptions())
{
    THROW_IF_NULL(mRenderer, "renderer");
    mRenderer->RenderStart(mContext);
}

RenderScope::~RenderScope() noexcept(false)
{
    const bool unwinding = std::uncaught_exceptions() > mUncaughtAtStart;
    std::exception_ptr failure;
    try {
        RestoreDepth();
    } catch (...) {
        failure = std::current_exception();
    }
    // The context is finished even when restoring failed, so it never stays in the active list.
    try {
        mRenderer->RenderFinish(mContext);
    } catch (...) {
        if (failure || unwinding)
            LogFailureDuringUnwinding("ZQ::RenderScope", "RenderFinish", std::current_exception());
        else
            failure = std::current_exception();
    }
    if (!failure)
        return;
    if (unwinding) {
        LogFailureDuringUnwinding("ZQ::RenderScope", "Restoring the saved states", failure);
        return;
    }
    std::rethrow_exception(failure);
}

void RenderScope::RestoreDepth()
{
    auto& saved = mContext->GetSavedStates();
    // Through PopClip while the context is current, so the target's transform and clip follow.
    if (mRenderer->GetCurrentContext().Get() == mContext.Get()) {
        while (saved.size() > mDepth) {
            const size_t before = saved.size();
            mRenderer->PopClip();
            if (saved.size() >= before)
                break;
        }
    }
    // A context that is no longer current (a nested paint left unfinished) gets its state back directly.
    if (saved.size() > mDepth) {
        mContext->GetState() = saved[mDepth];
        saved.resize(mDepth);
    }
}

}  // namespace ZQ
