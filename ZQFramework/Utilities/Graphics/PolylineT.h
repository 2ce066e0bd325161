// ZQ::PolylineT: the points of a line or outline, its width, and what renderer caches key it by.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ZQFramework/Utilities/Storage/ObjectSerial.h"
#include "ZQFramework/Utilities/Storage/PointT.h"

namespace ZQ {

// A renderer that builds geometry from a polyline caches it under GetSerial(), never under the
// object's address (a later polyline may reuse a freed one's address), rebuilds it while
// IsChanged() holds and then clears the flag. Every change through this class sets the flag; a new
// object, a copy included, starts changed.
template <class T>
class PolylineT {
public:
    using Point = PointT<T>;

    PolylineT() = default;
    PolylineT(std::initializer_list<Point> points, T lineWidth = T(1))
        : mPoints(points), mLineWidth(lineWidth)
    {
    }
    PolylineT(const PolylineT& other) : mPoints(other.mPoints), mLineWidth(other.mLineWidth) {}
    PolylineT& operator=(const PolylineT& other)
    {
        mPoints = other.mPoints;
        mLineWidth = other.mLineWidth;
        mChanged = true;
        return *this;
    }

    uint32_t GetCount() const { return static_cast<uint32_t>(mPoints.size()); }
    // The points, contiguous; null when there are none.
    const Point* GetData() const { return mPoints.empty() ? nullptr : mPoints.data(); }
    const Point& GetAt(uint32_t index) const { return mPoints.at(index); }
    const std::vector<Point>& GetPoints() const { return mPoints; }

    void AddPoint(const Point& point)
    {
        mPoints.push_back(point);
        mChanged = true;
    }
    void SetAt(uint32_t index, const Point& point)
    {
        mPoints.at(index) = point;
        mChanged = true;
    }
    void SetPoints(std::vector<Point> points)
    {
        mPoints = std::move(points);
        mChanged = true;
    }
    void Clear()
    {
        mPoints.clear();
        mChanged = true;
    }

    T GetLineWidth() const { return mLineWidth; }
    void SetLineWidth(T width)
    {
        mLineWidth = width;
        mChanged = true;
    }

    bool IsChanged() const { return mChanged; }
    void MarkChanged() { mChanged = true; }
    // Renderers see the polyline as const and clear the flag once their geometry is rebuilt.
    void ClearChanged() const { mChanged = false; }

    uintptr_t GetSerial() const { return mSerial.Get(); }

private:
    std::vector<Point> mPoints;
    T mLineWidth = T(1);
    mutable bool mChanged = true;
    ObjectSerial mSerial;
};

using PolylineF = PolylineT<float>;

}  // namespace ZQ
