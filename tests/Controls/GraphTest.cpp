// The graph: its point template, the points made from it, the moved-point notification and the polyline through the hot spots.
#include <gtest/gtest.h>

#include "RecordingRenderer.h"
#include "ValueControlsSupport.h"
#include "ZQFramework/Controls/Graph.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Opaque black; IsLine compares only the colour bits, so a partly transparent line pixel still
// counts.
constexpr uint32_t kLine = 0xFF000000u;

class GraphTest : public ValueControlsTest {
protected:
    // Every graph is 300 x 140; pointSize and anchor shape its point template and so its hot spot.
    RCPtr<LGraph> MakeGraph(const char16_t* name, double x, double y, double pointSize, float anchor = 0.5f)
    {
        const ControlRCPtr control = BuildFrom(GraphDescriptor(name, x, y, 300, 140, pointSize, anchor));
        return RCPtr<LGraph>(dynamic_cast<LGraph*>(control.Get()));
    }
    // A point made at run time and handed to the graph, then placed with its anchor point at (x, y).
    ControlRCPtr AddPoint(const RCPtr<LGraph>& graph, const char16_t* name, double x, double y)
    {
        // A bare control with no parent and no descriptor; CreateChild with a null descriptor
        // adopts it as a point.
        const ControlRCPtr point(new LControl(nullptr, WString(name)));
        EXPECT_EQ(S_OK, graph->CreateChild(point, nullptr));
        MovePoint(point, x, y);
        return point;
    }
    // Keeps the rest of each axis spec and replaces only the absolute position, so the anchor
    // still decides where the rect lands.
    static void MovePoint(const ControlRCPtr& point, double x, double y)
    {
        for (int32_t axis = 0; axis < 2; ++axis) {
            LayoutPositionSpec position;
            LayoutSizeSpec size;
            ASSERT_EQ(S_OK, point->GetLayout(axis, position, size));
            position.absolute = axis == 0 ? x : y;
            (void)point->SetLayout(axis, position, size);
        }
    }
    // Draws the overlay into a recording renderer and counts its DrawLine calls, one per segment
    // between neighbouring points.
    static size_t CountLines(const RCPtr<LGraph>& graph)
    {
        const RCPtr<LRecordingRenderer> renderer(new LRecordingRenderer());
        EXPECT_EQ(S_OK, graph->DrawOverlay(RCPtr<LRenderer>(renderer.Get())));
        return renderer->CallsNamed("DrawLine").size();
    }
    static bool IsLine(uint32_t argb) { return (argb & 0x00FFFFFFu) == (kLine & 0x00FFFFFFu); }
};

}  // namespace

// The template is held by the graph but is no child; a hit at (42, 42), inside the graph's corner,
// finds the graph itself.
TEST_F(GraphTest, ThePointTemplateIsTakenOutOfTheGraphAndNeverHit)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    ASSERT_TRUE(graph->GetPointTemplate());
    EXPECT_EQ(WString(u"pointTemplate"), DescriptorControlName(graph->GetPointTemplate()));
    EXPECT_FALSE(graph->FindChild(WString(u"pointTemplate")));
    EXPECT_EQ(0u, graph->GetChildCount());
    ControlRCPtr hit;
    PointL local;
    mRootWindow->FindControlAtPoint(hit, {42, 42}, local, true);
    EXPECT_EQ(static_cast<LControl*>(graph.Get()), hit.Get());
}

// n points draw n - 1 segments: none for 0 or 1 point, two for three.
TEST_F(GraphTest, NoLineIsDrawnBelowTwoPoints)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    EXPECT_EQ(0u, CountLines(graph));
    (void)AddPoint(graph, u"p0", 25, 25);
    EXPECT_EQ(1u, graph->GetPointCount());
    EXPECT_EQ(0u, CountLines(graph));
    (void)AddPoint(graph, u"p1", 125, 25);
    (void)AddPoint(graph, u"p2", 200, 100);
    EXPECT_EQ(2u, CountLines(graph));
}

// A 10-pixel point anchored at 0.5 has hot spot (5, 5), so placing it at (25, 25) puts its rect at
// (20, 20); the pixel 3 above and below the segment's midpoint are not line colour, so the line is
// thin.
TEST_F(GraphTest, TheLineRunsThroughEachPointsHotSpot)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    EXPECT_EQ((PointD{5.0, 5.0}), graph->GetHotSpotOffset());
    const ControlRCPtr first = AddPoint(graph, u"p0", 25, 25);
    (void)AddPoint(graph, u"p1", 125, 25);
    (void)AddPoint(graph, u"p2", 125, 105);
    EXPECT_EQ(20.0, first->GetRect().x);
    EXPECT_EQ(20.0, first->GetRect().y);
    const PixelImage image = Render();
    // Horizontal segment at y 25 between the points, the vertical one at x 125.
    EXPECT_TRUE(IsLine(image.At(40 + 75, 40 + 25)));
    EXPECT_FALSE(IsLine(image.At(40 + 75, 40 + 22)));
    EXPECT_FALSE(IsLine(image.At(40 + 75, 40 + 28)));
    EXPECT_TRUE(IsLine(image.At(40 + 125, 40 + 65)));
    EXPECT_FALSE(IsLine(image.At(40 + 122, 40 + 65)));
    EXPECT_FALSE(IsLine(image.At(40 + 128, 40 + 65)));
}

// Moving p0 from (25, 25) to (25, 85) sends the point itself with the notification, and the next
// idle invalidates the graph's full 300 x 140 rect once; the old horizontal segment is gone and
// the new one starts at the moved hot spot.
TEST_F(GraphTest, MovingAPointSendsItAndRedrawsTheWholeGraph)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    const ControlRCPtr first = AddPoint(graph, u"p0", 25, 25);
    (void)AddPoint(graph, u"p1", 125, 25);
    Record(ControlRCPtr(graph.Get()), {u"NID_GRAPH_POINT_MOVED"});
    (void)Render();
    mServices.calls.clear();
    MovePoint(first, 25, 85);
    ASSERT_FALSE(mValueEvents.empty());
    EXPECT_EQ("NID_GRAPH_POINT_MOVED", mValueEvents.back().name);
    EXPECT_EQ(static_cast<const LRefCountedObject*>(first.Get()), mValueEvents.back().object);
    (void)mRootWindow->ProcessIdle(true);
    EXPECT_EQ(1u, CountCalls("InvalidateRect:40,40,300,140")) << ::testing::PrintToString(mServices.calls);
    const PixelImage image = Render();
    EXPECT_FALSE(IsLine(image.At(40 + 75, 40 + 25)));
    EXPECT_TRUE(IsLine(image.At(40 + 25, 40 + 85)) || IsLine(image.At(40 + 26, 40 + 85)));
}

// Hot spots follow each graph's point size: 10 gives 5 and 20 gives 10; in the large graph the
// rect top is 60 - 10 = 50, so a line at y 55 would mean the small graph's offset of 5 had been
// used.
TEST_F(GraphTest, EachGraphUsesItsOwnTemplatesHotSpot)
{
    const RCPtr<LGraph> small = MakeGraph(u"small", 20, 20, 10);
    const RCPtr<LGraph> large = MakeGraph(u"large", 20, 200, 20);
    ASSERT_TRUE(small);
    ASSERT_TRUE(large);
    EXPECT_EQ((PointD{5.0, 5.0}), small->GetHotSpotOffset());
    EXPECT_EQ((PointD{10.0, 10.0}), large->GetHotSpotOffset());
    for (const RCPtr<LGraph>& graph : {small, large}) {
        (void)AddPoint(graph, u"p0", 40, 60);
        (void)AddPoint(graph, u"p1", 240, 60);
    }
    const PixelImage image = Render();
    EXPECT_TRUE(IsLine(image.At(20 + 140, 20 + 60)));
    EXPECT_TRUE(IsLine(image.At(20 + 140, 200 + 60)));
    EXPECT_FALSE(IsLine(image.At(20 + 140, 200 + 55)));
}

// Points keep the order they were added in, and a removed point leaves the list only after an idle
// pass, after which two points give one segment.
TEST_F(GraphTest, ChildrenWithoutDescriptorBecomePointsAndLeaveTheListWhenRemoved)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    const ControlRCPtr a = AddPoint(graph, u"a", 10, 10);
    const ControlRCPtr b = AddPoint(graph, u"b", 20, 20);
    const ControlRCPtr c = AddPoint(graph, u"c", 30, 30);
    ASSERT_EQ(3u, graph->GetPointCount());
    EXPECT_EQ(a.Get(), graph->GetPoint(0).Get());
    EXPECT_EQ(c.Get(), graph->GetPoint(2).Get());
    // The point takes the template's class look and size.
    EXPECT_EQ(10.0, b->GetRect().width);
    EXPECT_EQ(1u, b->GetLookCount());
    ASSERT_EQ(S_OK, graph->RemoveChild(b));
    Idle(1);
    ASSERT_EQ(2u, graph->GetPointCount());
    EXPECT_EQ(a.Get(), graph->GetPoint(0).Get());
    EXPECT_EQ(c.Get(), graph->GetPoint(1).Get());
    EXPECT_EQ(1u, CountLines(graph));
}

// A descriptor is taken only when it is named pointTemplate and no child is passed; the new
// template replaces the old one and moves the hot spot to 0.25 and 1.0 of its 8-pixel size, (2,
// 8).
TEST_F(GraphTest, CreateChildTakesOnlyAPointTemplateWithoutAChild)
{
    const RCPtr<LGraph> graph = MakeGraph(u"graph", 40, 40, 10);
    ASSERT_TRUE(graph);
    const RCPtr<LControlDescriptor> other = Describe(u"Framework.Panel", u"other", {ValuePalette::kPoint});
    EXPECT_EQ(E_FAIL, graph->CreateChild(nullptr, other));
    EXPECT_EQ(0u, graph->GetChildCount());
    EXPECT_EQ(E_FAIL, graph->CreateChild(nullptr, nullptr));
    const RCPtr<LControlDescriptor> replacement = Describe(u"Framework.Panel", u"pointTemplate",
                                                           {ValuePalette::kPoint});
    SetAxis(replacement, 0, At(0, 0.0f, 0.25f), Self(8));
    SetAxis(replacement, 1, At(0, 0.0f, 1.0f), Self(8));
    EXPECT_EQ(S_OK, graph->CreateChild(nullptr, replacement));
    EXPECT_EQ(replacement.Get(), graph->GetPointTemplate().Get());
    EXPECT_EQ((PointD{2.0, 8.0}), graph->GetHotSpotOffset());
    EXPECT_EQ(0u, graph->GetChildCount());
}

// With no template a run-time point is refused, and the control is left without a parent.
TEST_F(GraphTest, WithoutATemplateARunTimePointIsRefused)
{
    const RCPtr<LControlDescriptor> descriptor = Describe(u"Framework.Graph", u"bare",
                                                          {ValuePalette::kGraph});
    Place(descriptor, 40, 40, 200, 100);
    const RCPtr<LGraph> graph(dynamic_cast<LGraph*>(BuildFrom(descriptor).Get()));
    ASSERT_TRUE(graph);
    EXPECT_FALSE(graph->GetPointTemplate());
    const ControlRCPtr point(new LControl(nullptr, WString(u"p0")));
    EXPECT_EQ(E_FAIL, graph->CreateChild(point, nullptr));
    EXPECT_EQ(0u, graph->GetChildCount());
    EXPECT_EQ(0u, graph->GetPointCount());
    EXPECT_FALSE(point->GetParent());
}
