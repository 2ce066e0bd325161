// The evaluation of one layout record: positions, sizes and size limits against a reference frame.
#include "ZQFramework/ControlBase/Window/LayoutSpec.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace ZQ {

double RoundLayoutValue(double value)
{
    // 2^63, the first double above every int64_t.
    constexpr double kLimit = 9223372036854775808.0;
    // NaN is tested first because comparisons with NaN are all false and would fall through to the
    // cast.
    if (std::isnan(value))
        return 0.0;
    // Adding or subtracting a half and then truncating rounds half away from zero: 2.5 gives 3.0,
    // -2.5 gives -3.0, and -0.4 gives -0.9, which truncates to 0.
    const double shifted = std::signbit(value) ? value - 0.5 : value + 0.5;
    // Without these clamps the cast to int64_t would be undefined for values outside its range.
    if (shifted >= kLimit)
        return static_cast<double>(std::numeric_limits<int64_t>::max());
    if (shifted <= -kLimit)
        return static_cast<double>(std::numeric_limits<int64_t>::min());
    return static_cast<double>(static_cast<int64_t>(shifted));
}

double EvaluatePositionSpec(const LLayoutDescriptor::PositionSpec& spec, const LayoutFrame& frame)
{
    const double scaled = RoundLayoutValue(static_cast<double>(spec.relative) * frame.size);
    // The parent and default references come to the same sum; only a client reference leaves the
    // frame's origin out.
    switch (spec.reference) {
    case LLayoutDescriptor::kPositionParent:
        return scaled + spec.absolute + frame.origin;
    case LLayoutDescriptor::kPositionClient:
        return scaled + spec.absolute;
    default:
        return scaled + frame.origin + spec.absolute;
    }
}

double EvaluateSizeSpec(const LLayoutDescriptor::SizeSpec& spec, const LayoutFrame& frame, double position,
                        float anchor)
{
    // A self size ignores the frame and the position, and a negative absolute part is clamped to
    // 0.
    if (spec.reference == LLayoutDescriptor::kSizeSelf)
        return spec.absolute < 0.0 ? 0.0 : spec.absolute;
    const double edge = frame.origin + RoundLayoutValue(static_cast<double>(spec.relative) * frame.size) +
                        spec.absolute;
    const double span = edge - position;
    // The span is stretched so the anchor keeps its fraction: a span of 100 with anchor 0.5 gives
    // 100 / (1 - 0.5) = 200.
    if (span > 0.0 && anchor >= 0.0f && anchor < 1.0f)
        return span * static_cast<double>(1.0f / (1.0f - anchor));
    // A negative span grows toward the anchor's side: a span of -100 with anchor 1 gives -100 / -1
    // = 100; any other sign and anchor pair gives 0.
    if (span < 0.0 && anchor > 0.0f && anchor <= 1.0f)
        return span * static_cast<double>(1.0f / -anchor);
    return 0.0;
}

double EvaluateLimitSpec(const LLayoutDescriptor::SizeSpec& limit, double extent, double anchorPoint,
                         float anchor)
{
    // The control's start is the anchor point minus anchor times extent; for extent 200, anchor
    // point 150 and anchor 0.5 the start is 50, so relative 1 and absolute 0 give 250.
    return static_cast<double>(limit.relative) * extent +
           (anchorPoint - static_cast<double>(anchor) * extent) + limit.absolute;
}

}  // namespace ZQ
