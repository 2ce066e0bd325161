// The evaluation of one layout record: positions, sizes and size limits against a reference frame.
#pragma once

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"

namespace ZQ {

// One axis of a reference frame: where the reference starts and how long it is.
struct LayoutFrame {
    double origin = 0.0;
    double size = 0.0;
};

// Half away from zero (a negative zero counts as negative), through a 64-bit integer; values beyond
// the 64-bit range saturate and NaN gives 0, so a skin's huge offset stays defined.
double RoundLayoutValue(double value);

// The position point P of a position record against the frame of its reference kind.
double EvaluatePositionSpec(const LLayoutDescriptor::PositionSpec& spec, const LayoutFrame& frame);

// The size S of a size record: its absolute part for "self" (never negative); otherwise the span
// from the position point to the far edge of the frame of its reference kind, stretched so that the
// anchor keeps its fraction of the control.
double EvaluateSizeSpec(const LLayoutDescriptor::SizeSpec& spec, const LayoutFrame& frame, double position,
                        float anchor);

// The far edge M that a control of the given extent anchored at the anchor point reaches, moved by a
// limit record that refers to a control.
double EvaluateLimitSpec(const LLayoutDescriptor::SizeSpec& limit, double extent, double anchorPoint,
                         float anchor);

}  // namespace ZQ
