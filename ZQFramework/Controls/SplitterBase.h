// ZQ::LSplitterBase: a bar dragged along one axis that resizes the pane it is laid out against.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQ {

// The splitter moves nothing itself: its position refers to a "pane" by name, and while it is dragged
// it rewrites the pane's size in the layout. The drag limits keep the pane and the controls laid out
// after the splitter that depend on it between their natural and maximum extents.
class LSplitterBase : public LControl {
public:
    // Orientation 0: a horizontal bar moving along y; 1: a vertical bar moving along x.
    LSplitterBase(const ControlRCPtr& parent, const WString& name, int32_t orientation);
    ~LSplitterBase() override;

    // Looks: 0 normal, 1 pointer over (or dragged outside), 2 dragged over, 3-5 the same focused, 6 disabled.
    enum Look : int32_t {
        kLookNormal = 0,
        kLookHover = 1,
        kLookDragged = 2,
        kLookFocused = 3,
        kLookFocusedHover = 4,
        kLookFocusedDragged = 5,
        kLookDisabled = 6,
    };
    static constexpr double kNoUpperLimit = 4503599627370496.0;  // 2^52

    int32_t GetOrientation() const { return mOrientation; }
    // The axis the splitter moves along: 1 (y) for orientation 0, 0 (x) for orientation 1.
    int32_t GetAxis() const { return mOrientation == 0 ? 1 : 0; }
    double GetMinimum() const { return mMinimum; }
    double GetMaximum() const { return mMaximum; }
    const ControlRCPtr& GetPane() const { return mPaneRCPtr; }

    // Computes the limits when the left drag begins, then the base's drag start.
    void BeginDrag() override;
    // While a pane is held: its size is the start size plus the drag offset.
    void AdjustChildLayout() override;
    // While a pane is held: the splitter's position refers to the pane again with its old offsets.
    void ProcessDragEnd() override;
    // The interval along the axis; the other two fields stay as passed.
    void GetDragLimits(RectD& limits) override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    // After the base's: brings the splitter back within the limits of its pane and dependents by
    // resizing the pane (each dependent is laid out for the new size before it is measured).
    ZQRESULT WindowResized(const SizeL& size) override;
    // The base's, then the size cursor of the orientation.
    ZQRESULT Initialize() override;

private:
    // Narrows the limits for every later sibling laid out against the splitter (c: its position);
    // with layOut, each is laid out first (after a resize it may not have been yet).
    void NarrowForDependents(double c, bool layOut);

    int32_t mOrientation;
    double mMinimum = 0.0;
    double mMaximum = kNoUpperLimit;
    double mSavedAbsolute = 0.0;
    float mSavedRelative = 0.0f;
    double mPaneStartSize = 0.0;
    double mDragStartPosition = 0.0;
    ControlRCPtr mPaneRCPtr;
};

}  // namespace ZQ
