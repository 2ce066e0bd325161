// ZQ::LGraph: a polyline through point children made from one template child, reporting every move of a point.
#pragma once

#include <vector>

#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

namespace ZQ {

// The points are the children attached without a descriptor (made at run time from the
// template), in the order they were attached; a point that stops being a child leaves the list.
// The line passes each point at the template's hot spot (anchor x designed size), taken from this
// graph's own template.
class LGraph : public LControl {
    ZQ_CONTROL_CLASS(LGraph, LControl)
public:
    LGraph(const ControlRCPtr& parent, const WString& name);
    ~LGraph() override;

    // Sends "NID_GRAPH_POINT_MOVED" with the child, then redraws the whole graph.
    void ProcessChildRectChange(const ControlRCPtr& child) override;
    void ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex) override;
    // The polyline through the points; nothing below two points. Returns 0.
    ZQRESULT DrawOverlay(const RCPtr<LRenderer>& renderer) override;
    ZQRESULT Initialize() override;
    // No child: only a "pointTemplate" descriptor is taken (as the template), E_FAIL otherwise.
    // A child without descriptor becomes a point built from the template (E_FAIL without one).
    ZQRESULT CreateChild(const ControlRCPtr& child, const RCPtr<LControlDescriptor>& descriptor) override;

    const RCPtr<LControlDescriptor>& GetPointTemplate() const { return mPointTemplate; }
    uint32_t GetPointCount() const { return static_cast<uint32_t>(mPoints.size()); }
    const ControlRCPtr& GetPoint(uint32_t index) const { return mPoints.at(index); }
    // The point of a point control that the line passes through, relative to its top-left.
    PointD GetHotSpotOffset() const;
    const ColorF& GetLineColor() const { return mLineColor; }
    float GetLineWidth() const { return mLineWidth; }

private:
    RCPtr<LControlDescriptor> mPointTemplate;
    std::vector<ControlRCPtr> mPoints;
    ColorF mLineColor{0.0f, 0.0f, 0.0f, 1.0f};
    float mLineWidth = 1.0f;
};

}  // namespace ZQ
