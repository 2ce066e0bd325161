// Points, polylines and colour-rectangle lists: values, the changed flag and the cache serial.
#include <gtest/gtest.h>

#include <set>

#include "ZQFramework/Utilities/Graphics/ColorRectListT.h"
#include "ZQFramework/Utilities/Graphics/PolylineT.h"
#include "ZQFramework/Utilities/Storage/PointT.h"

using ZQ::ColorRectListF;
using ZQ::PointF;
using ZQ::PolylineF;

TEST(PointT, ComparesByBothCoordinates)
{
    EXPECT_EQ((ZQ::PointL{1, 2}), (ZQ::PointL{1, 2}));
    EXPECT_NE((ZQ::PointL{1, 2}), (ZQ::PointL{2, 1}));
    // A default point has both coordinates zero.
    EXPECT_EQ(ZQ::PointD{}, (ZQ::PointD{0.0, 0.0}));
}

TEST(PolylineT, StartsChangedAndEveryChangeSetsTheFlagAgain)
{
    PolylineF line{{0, 0}, {10, 0}, {10, 10}};
    // A new polyline starts marked as changed, and its line width defaults to 1.
    EXPECT_TRUE(line.IsChanged());
    EXPECT_EQ(line.GetCount(), 3u);
    EXPECT_EQ(line.GetData()[2], (PointF{10, 10}));
    EXPECT_EQ(line.GetLineWidth(), 1.0f);

    // ClearChanged is the only call here that clears the mark. Each mutator below sets it again.
    line.ClearChanged();
    EXPECT_FALSE(line.IsChanged());
    line.AddPoint({0, 10});
    EXPECT_TRUE(line.IsChanged());
    line.ClearChanged();
    line.SetLineWidth(2.5f);
    EXPECT_TRUE(line.IsChanged());
    line.ClearChanged();
    line.SetAt(0, {1, 1});
    EXPECT_TRUE(line.IsChanged());
    line.ClearChanged();
    line.Clear();
    EXPECT_TRUE(line.IsChanged());
    // Once the polyline is empty, it has no point storage to point at.
    EXPECT_EQ(line.GetData(), nullptr);
}

TEST(PolylineT, EveryObjectHasItsOwnSerialAndACopyIsNewAndChanged)
{
    std::set<uintptr_t> serials;
    for (int i = 0; i < 50; ++i) {
        // Successive objects here very likely reuse one address; their serials never repeat.
        PolylineF line;
        // Zero is not a serial, so a zero can mean "no object" to whoever keys on serials.
        EXPECT_NE(line.GetSerial(), 0u);
        serials.insert(line.GetSerial());
    }
    EXPECT_EQ(serials.size(), 50u);

    PolylineF original{{1, 2}};
    original.ClearChanged();
    // A copy is a new object, so it gets a new serial and starts changed, while the points are
    // equal.
    PolylineF copy(original);
    EXPECT_NE(copy.GetSerial(), original.GetSerial());
    EXPECT_TRUE(copy.IsChanged());
    EXPECT_EQ(copy.GetPoints(), original.GetPoints());

    const uintptr_t serial = copy.GetSerial();
    copy.ClearChanged();
    copy = original;
    // Assignment marks the target changed and leaves the source's mark alone.
    EXPECT_EQ(copy.GetSerial(), serial);  // assignment keeps the object, and so its serial
    EXPECT_TRUE(copy.IsChanged());
    EXPECT_FALSE(original.IsChanged());
}

TEST(ColorRectListT, KeepsRectanglesAndColoursInParallelWithTheCachingRule)
{
    ColorRectListF list;
    // A new list starts changed with a scale of 1 on both axes.
    EXPECT_TRUE(list.IsChanged());
    EXPECT_EQ(list.GetScaleX(), 1.0f);
    EXPECT_EQ(list.GetScaleY(), 1.0f);
    // Each rectangle's colour is kept at the same index in a parallel sequence.
    list.Add({0, 0, 2, 2}, 0xFF102030u);
    list.Add({2, 0, 2, 2}, 0x80FFFFFFu);
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetRect(1), (ZQ::RectF{2, 0, 2, 2}));
    EXPECT_EQ(list.GetColor(0), 0xFF102030u);

    list.ClearChanged();
    // A change of scale counts as a change, like an added rectangle.
    list.SetScale(2.0f, 0.5f);
    EXPECT_TRUE(list.IsChanged());
    list.ClearChanged();
    list.Add({4, 4, 1, 1}, 0);
    EXPECT_TRUE(list.IsChanged());

    list.ClearChanged();
    const ColorRectListF copy(list);
    // Like a polyline, the copy gets a new serial and starts changed. It keeps the rectangles,
    // colours and scale.
    EXPECT_TRUE(copy.IsChanged());
    EXPECT_NE(copy.GetSerial(), list.GetSerial());
    EXPECT_EQ(copy.GetColors(), list.GetColors());
    EXPECT_EQ(copy.GetScaleX(), 2.0f);
}
