// ZQ::ClipBlock: which state push a ZQ::CAutoClip makes, and with what.
#pragma once

#include <cstdint>

#include "ZQFramework/Renderer/Stencil.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// CAutoClip reads only the fields that the block's flavour uses; kOffset, for example, reads only
// offset.
struct ClipBlock {
    // 0 PushClip, 1 PushClipRect(frame, clip, stencil, relative), 2 PushClipOffset(offset).
    static constexpr int32_t kPlain = 0;
    static constexpr int32_t kRect = 1;
    static constexpr int32_t kOffset = 2;

    // The member defaults already give flavour kPlain, so Plain() sets nothing.
    static ClipBlock Plain() { return ClipBlock{}; }
    static ClipBlock Rect(const RectD& frame, const RectD& clip, const RCPtr<LStencil>& stencil,
                          bool relative)
    {
        ClipBlock block;
        block.flavor = kRect;
        block.frame = frame;
        block.clip = clip;
        block.stencil = stencil;
        block.relative = relative;
        return block;
    }
    static ClipBlock Offset(const PointD& offset)
    {
        ClipBlock block;
        block.flavor = kOffset;
        block.offset = offset;
        return block;
    }

    // Any value other than 0, 1 or 2 makes CAutoClip's constructor throw.
    int32_t flavor = kPlain;
    RectD frame;
    RectD clip;
    // The stencil is held by a counted pointer, so every copy of the block, such as the one
    // CAutoClip keeps, holds its own reference.
    RCPtr<LStencil> stencil;
    bool relative = false;
    PointD offset;
};

}  // namespace ZQ
