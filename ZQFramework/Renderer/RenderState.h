// ZQ::RenderState: the drawing state of a render context (origin, clip, multiplier, stencil).
#pragma once

#include "ZQFramework/Renderer/Stencil.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

struct RenderState {
    // The unbounded clip: the single-precision values nearest -5e15 and 1e16, widened to double.
    static constexpr double kUnboundedClipPosition = -5000000136282112.0;
    static constexpr double kUnboundedClipExtent = 10000000272564224.0;

    RenderState() = default;
    RenderState(const RenderState&) = default;
    RenderState& operator=(const RenderState&) = default;
    virtual ~RenderState() = default;

    bool operator==(const RenderState& other) const
    {
        return originX == other.originX && originY == other.originY && clip == other.clip &&
               multiplier == other.multiplier && stencilSet == other.stencilSet && stencil == other.stencil;
    }

    // Where local (0, 0) lies on the context's surface, in pixels.
    double originX = 0.0;
    double originY = 0.0;
    // In local coordinates, that is relative to the origin.
    RectD clip{kUnboundedClipPosition, kUnboundedClipPosition, kUnboundedClipExtent, kUnboundedClipExtent};
    // Set and multiplied by the control drawing code; saved and restored, read by no renderer.
    float multiplier = 1.0f;
    bool stencilSet = false;
    RCPtr<LStencil> stencil;
};

}  // namespace ZQ
