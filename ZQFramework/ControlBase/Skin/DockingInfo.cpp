// Dockings: equality, order, identity text and placement in an area.
#include "ZQFramework/ControlBase/Skin/DockingInfo.h"

#include "ZQFramework/Utilities/Storage/Formatter.h"

namespace ZQ {

namespace {

// One axis: the near and far edges of a part of size `size` in an area of size `extent`.
void PlaceAxis(bool nearSet, bool farSet, int32_t nearOffset, int32_t farOffset, int32_t extent, int32_t size,
               int32_t& nearEdge, int32_t& farEdge)
{
    // With both edges attached the part stretches between them and its size is ignored; the far
    // offset is added to the extent, so for extent 100, near 5 and far -5 the edges are 5 and 95.
    if (nearSet && farSet) {
        nearEdge = nearOffset;
        farEdge = extent + farOffset;
    } else if (nearSet) {
        nearEdge = nearOffset;
        farEdge = nearEdge + size;
    } else if (farSet) {
        farEdge = extent + farOffset;
        nearEdge = farEdge - size;
    } else {
        // Attached to neither edge, the part is centred. Integer division truncates toward zero:
        // extent 100 and size 31 give 34 to 65, and extent 10 and size 15 give -2 to 13.
        nearEdge = (extent - size) / 2;
        farEdge = nearEdge + size;
    }
}

}  // namespace

bool DockingInfo::IsEqual(const DockingInfo& other) const
{
    // A fixed width or height is compared only when both sides have one, so a leftover width
    // behind a false hasWidth never makes two dockings unequal.
    return flags == other.flags && leftOffset == other.leftOffset && topOffset == other.topOffset &&
           rightOffset == other.rightOffset && bottomOffset == other.bottomOffset &&
           hasWidth == other.hasWidth && (!hasWidth || width == other.width) &&
           hasHeight == other.hasHeight && (!hasHeight || height == other.height);
}

bool DockingInfo::IsLess(const DockingInfo& other) const
{
    // The flags decide first, then the offsets in left, top, right, bottom order, matching the
    // fields IsEqual compares.
    if (flags != other.flags)
        return flags < other.flags;
    const int32_t mine[] = {leftOffset, topOffset, rightOffset, bottomOffset};
    const int32_t theirs[] = {other.leftOffset, other.topOffset, other.rightOffset, other.bottomOffset};
    for (int i = 0; i < 4; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i];
    }
    // A docking without a fixed size sorts before one with it, and absent sizes are skipped,
    // consistent with IsEqual.
    if (hasWidth != other.hasWidth)
        return !hasWidth;
    if (hasWidth && width != other.width)
        return width < other.width;
    if (hasHeight != other.hasHeight)
        return !hasHeight;
    if (hasHeight && height != other.height)
        return height < other.height;
    return false;
}

WString DockingInfo::ToString() const
{
    // Each size piece is empty when that size is not given, so the text only carries the sizes
    // that count for equality.
    const std::u16string widthText = hasWidth ? FormatText(u":W%d", width) : std::u16string();
    const std::u16string heightText = hasHeight ? FormatText(u":H%d", height) : std::u16string();
    const std::u16string text = FormatText(u"%d:%d:%d:%d:%d%s%s", flags, leftOffset, topOffset, rightOffset,
                                           bottomOffset, widthText, heightText);
    return WString(text.c_str());
}

RectL DockingInfo::GetRect(int32_t areaWidth, int32_t areaHeight, int32_t partWidth, int32_t partHeight) const
{
    // A fixed size replaces the part's natural one before either axis is placed.
    const int32_t w = hasWidth ? width : partWidth;
    const int32_t h = hasHeight ? height : partHeight;
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    PlaceAxis((flags & kDockLeft) != 0, (flags & kDockRight) != 0, leftOffset, rightOffset, areaWidth, w,
              left, right);
    PlaceAxis((flags & kDockTop) != 0, (flags & kDockBottom) != 0, topOffset, bottomOffset, areaHeight, h,
              top, bottom);
    // The two edges become a position and an extent: width is right minus left, height is bottom
    // minus top.
    return RectL{left, top, right - left, bottom - top};
}

}  // namespace ZQ
