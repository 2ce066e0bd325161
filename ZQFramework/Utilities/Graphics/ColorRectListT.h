// ZQ::ColorRectListT: rectangles with one packed ARGB colour each, a scale, and a cache key.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Utilities/Storage/ObjectSerial.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// Cached by renderers under GetSerial() with the changed-flag rule of PolylineT.
template <class T>
class ColorRectListT {
public:
    using Rect = RectT<T>;

    // Starts with no rectangles, a scale of 1 on both axes and the changed flag set, so a renderer
    // builds its geometry once before any change.
    ColorRectListT() = default;
    // Copies rectangles, colours and scale but not mSerial, which is default-constructed; mChanged
    // starts true from its initializer, so the copy is always treated as new geometry.
    ColorRectListT(const ColorRectListT& other)
        : mRects(other.mRects), mColors(other.mColors), mScaleX(other.mScaleX), mScaleY(other.mScaleY)
    {
    }
    ColorRectListT& operator=(const ColorRectListT& other)
    {
        mRects = other.mRects;
        mColors = other.mColors;
        mScaleX = other.mScaleX;
        mScaleY = other.mScaleY;
        // Assignment keeps this object's serial and sets the flag, so a renderer that cached under
        // that serial rebuilds.
        mChanged = true;
        return *this;
    }

    uint32_t GetCount() const { return static_cast<uint32_t>(mRects.size()); }
    // at() throws std::out_of_range for an index at or past GetCount().
    const Rect& GetRect(uint32_t index) const { return mRects.at(index); }
    // Packed 0xAARRGGBB, parallel to the rectangles.
    uint32_t GetColor(uint32_t index) const { return mColors.at(index); }
    const std::vector<Rect>& GetRects() const { return mRects; }
    const std::vector<uint32_t>& GetColors() const { return mColors; }

    // Rectangle and colour are pushed together, so the two vectors stay the same length and index
    // i of one matches index i of the other.
    void Add(const Rect& rect, uint32_t argb)
    {
        mRects.push_back(rect);
        mColors.push_back(argb);
        mChanged = true;
    }
    void Clear()
    {
        mRects.clear();
        mColors.clear();
        mChanged = true;
    }

    T GetScaleX() const { return mScaleX; }
    T GetScaleY() const { return mScaleY; }
    void SetScale(T scaleX, T scaleY)
    {
        mScaleX = scaleX;
        mScaleY = scaleY;
        mChanged = true;
    }

    bool IsChanged() const { return mChanged; }
    void MarkChanged() { mChanged = true; }
    // Const, so a renderer holding the list as const can clear the flag after rebuilding; this
    // works because mChanged is mutable.
    void ClearChanged() const { mChanged = false; }

    uintptr_t GetSerial() const { return mSerial.Get(); }

private:
    std::vector<Rect> mRects;
    std::vector<uint32_t> mColors;
    T mScaleX = T(1);
    T mScaleY = T(1);
    mutable bool mChanged = true;
    ObjectSerial mSerial;
};

using ColorRectListF = ColorRectListT<float>;

}  // namespace ZQ
