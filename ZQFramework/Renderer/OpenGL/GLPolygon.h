// ZQ::CGLPolygon: filling a polygon through the one GLU tessellator of the process.
#pragma once

#include "ZQFramework/Utilities/Graphics/PolylineT.h"

namespace ZQ {

// The tessellator emits triangles straight as GL primitives (drawn or compiled into the open list).
// Odd winding; crossings get new vertices from a combine callback, so a self-intersecting outline
// fills instead of being dropped. The tessellator and its vertex buffer live as long as the process
// and are used by one tessellation at a time. UI thread only.
class CGLPolygon {
public:
    CGLPolygon();
    virtual ~CGLPolygon() = default;

    // The points as one contour.
    void Tessellate(const PolylineF& polyline);
};

}  // namespace ZQ
