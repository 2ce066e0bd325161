// ZQ::LGraph: the point template, the point list, the moved-point notification and the polyline.
#include "ZQFramework/Controls/Graph.h"

#include <algorithm>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Renderer/Renderer.h"

namespace ZQ {

namespace {

// Coordinates are clamped to ±8388608 before narrowing to float, so a point at x = 1e9 draws at
// 8388608.
constexpr double kCoordinateLimit = 8388608.0;

float ClampCoordinate(double value)
{
    return static_cast<float>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

}  // namespace

LGraph::LGraph(const ControlRCPtr& parent, const WString& name) : LControl(parent, name)
{
}

LGraph::~LGraph() = default;

void LGraph::ProcessChildRectChange(const ControlRCPtr& child)
{
    (void)PostNotification(u"NID_GRAPH_POINT_MOVED", child);
    // The whole client area is invalidated in the graph's own coordinates, since the segments on
    // both sides of the moved point change. The clip flag comes from the layout when there is one,
    // otherwise true.
    const RectD whole{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
}

void LGraph::ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex)
{
    LControl::ProcessChildRemoved(child, formerIndex);
    // Removal is by identity, so the polyline then joins the removed point's neighbours directly.
    std::erase_if(mPoints, [&child](const ControlRCPtr& point) { return point.Get() == child.Get(); });
}

PointD LGraph::GetHotSpotOffset() const
{
    if (!mPointTemplate || !mPointTemplate->GetLayout())
        return {0.0, 0.0};
    const LLayoutDescriptor& layout = *mPointTemplate->GetLayout();
    // The hot spot is anchor × designed absolute size on each axis. For example, anchors 0.5 and
    // 1.0 on a 10 × 6 template give (5, 6).
    return {
        layout.GetPosition(LLayoutDescriptor::kX).anchor * layout.GetSize(LLayoutDescriptor::kX).absolute,
        layout.GetPosition(LLayoutDescriptor::kY).anchor * layout.GetSize(LLayoutDescriptor::kY).absolute};
}

ZQRESULT LGraph::DrawOverlay(const RCPtr<LRenderer>& renderer)
{
    if (!renderer || mPoints.size() < 2)
        return S_OK;
    const PointD hotSpot = GetHotSpotOffset();
    const RectD client = GetLookClientRect(-1);
    // Each vertex is the point's rect origin, offset by the look's client origin and the hot spot.
    // Three points draw two segments, 0–1 and 1–2.
    const auto linePoint = [&](const ControlRCPtr& point) {
        const RectD& rect = point->GetRect();
        return PointF{ClampCoordinate(rect.x + client.x + hotSpot.x),
                      ClampCoordinate(rect.y + client.y + hotSpot.y)};
    };
    for (size_t i = 1; i < mPoints.size(); ++i)
        renderer->DrawLine(linePoint(mPoints[i - 1]), linePoint(mPoints[i]), mLineColor, mLineWidth);
    return S_OK;
}

ZQRESULT LGraph::Initialize()
{
    const ZQRESULT result = LControl::Initialize();
    MakeHandlerTable();
    THROW_IF_NULL(mNotificationHandlerRCPtr, "Notification Handler not created.");
    // A skin child named "pointTemplate" is not a point. Its descriptor becomes the template and
    // the child is detached, so it never enters mPoints.
    const ControlRCPtr pointTemplate = FindChild(WString(u"pointTemplate"));
    if (pointTemplate) {
        mPointTemplate = pointTemplate->GetDescriptor();
        (void)pointTemplate->Detach();
    }
    return result;
}

ZQRESULT LGraph::CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor)
{
    if (!child) {
        // Called without a child: only the template descriptor is accepted here.
        if (descriptor && DescriptorControlName(descriptor) == WString(u"pointTemplate")) {
            mPointTemplate = descriptor;
            return S_OK;
        }
        return E_FAIL;
    }
    // Children with their own descriptor, such as skin children, are created normally and never
    // join mPoints.
    if (descriptor)
        return LControl::CreateChild(child, descriptor);
    // A point made at run time: the template's class, looks and parameters, its own place.
    if (!mPointTemplate)
        return E_FAIL;
    RCPtr<LControlDescriptor> derived;
    // The point gets a descriptor derived from the template. The copy of the child's own layout
    // replaces the derived layout only when they differ, so the point keeps the place it was
    // given.
    mPointTemplate->CreateDerived(derived, WString());
    if (!derived)
        return E_FAIL;
    RCPtr<LLayoutDescriptor> ownLayout;
    if (child->GetLayout())
        child->GetLayout()->CreateCopy(ownLayout);
    if (ownLayout && (!derived->GetLayout() || !derived->GetLayout()->IsEqual(ownLayout.Get())))
        (void)derived->SetLayoutDescriptor(ownLayout);
    const ZQRESULT result = LControl::CreateChild(child, derived);
    // Only a successful creation lists the point, and a child created twice is listed once.
    if (result >= 0 && std::none_of(mPoints.begin(), mPoints.end(), [&child](const ControlRCPtr& point) {
            return point.Get() == child.Get();
        }))
        mPoints.push_back(child);
    return result;
}

}  // namespace ZQ
