// ZQ::CAutoClip: one state push held for a scope and popped when it ends, also when an exception passes.
#pragma once

#include <exception>

#include "ZQFramework/Renderer/ClipBlock.h"
#include "ZQFramework/Renderer/Renderer.h"

namespace ZQ {

class CAutoClip {
public:
    // Pushes as the block's flavour says; any other flavour raises "Unknown PushClip flavor" and
    // pushes nothing.
    CAutoClip(LRenderer& renderer, const ClipBlock& block);
    // Pops. A failing pop is raised, or logged when an exception is already passing.
    ~CAutoClip() noexcept(false);
    CAutoClip(const CAutoClip&) = delete;
    CAutoClip& operator=(const CAutoClip&) = delete;

    const ClipBlock& GetBlock() const { return mBlock; }

private:
    LRenderer& mRenderer;
    ClipBlock mBlock;
    int mUncaughtAtStart;
};

}  // namespace ZQ
