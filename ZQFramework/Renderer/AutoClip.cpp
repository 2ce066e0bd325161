// The scoped state push.
#include "ZQFramework/Renderer/AutoClip.h"

#include "ZQFramework/Renderer/UnwindingFailure.h"

namespace ZQ {

// The count of exceptions already in flight is taken here, so the destructor can tell whether a
// new one is unwinding through this scope.
CAutoClip::CAutoClip(LRenderer& renderer, const ClipBlock& block)
    : mRenderer(renderer), mBlock(block), mUncaughtAtStart(std::uncaught_exceptions())
{
    switch (mBlock.flavor) {
    case ClipBlock::kPlain:
        mRenderer.PushClip();
        break;
    case ClipBlock::kRect:
        mRenderer.PushClipRect(mBlock.frame, mBlock.clip, mBlock.stencil, mBlock.relative);
        break;
    case ClipBlock::kOffset:
        mRenderer.PushClipOffset(mBlock.offset);
        break;
    // The throw leaves the constructor, so no destructor runs and no pop is made for a push that
    // never happened.
    default:
        ZQ_THROW_RUNTIME_ERROR("Unknown PushClip flavor");
    }
}

CAutoClip::~CAutoClip() noexcept(false)
{
    try {
        mRenderer.PopClip();
    } catch (...) {
        // A throw while another exception unwinds would end the program, so the failure is logged
        // and swallowed here. Outside unwinding it is rethrown.
        if (std::uncaught_exceptions() > mUncaughtAtStart) {
            LogFailureDuringUnwinding("ZQ::CAutoClip", "PopClip", std::current_exception());
            return;
        }
        throw;
    }
}

}  // namespace ZQ
