// ZQ::LScrollView: the scrolling container: content extent, the bars it needs, their ranges and steps, wheel steps.
#pragma once

#include <cstdint>

#include "ZQFramework/Controls/ControlClass.h"
#include "ZQFramework/Controls/Scrollbar.h"

namespace ZQ {

// Children, all optional: "hBar" and "vBar" (scroll bars, kept only when they are LScrollbar) and a
// "corner" between them whose size carries the bars' visibility (the bars' thickness refers to it).
// The content is the view's children; the client extent is its size. The base of the panel, the
// list boxes, the text box and the dialog.
class LScrollView : public LControl {
    ZQ_CONTROL_CLASS(LScrollView, LControl)

public:
    // Automatic client extent bits.
    enum AutoExtent : int32_t { kAutoNone = 0, kAutoWidth = 1, kAutoHeight = 2, kAutoBoth = 3 };

    LScrollView(const ControlRCPtr& parent, const WString& name);
    ~LScrollView() override;

    // --- Virtual operations of its own, in their order ---------------------------------------------------
    // LayoutScrollBars, then the draw cache's new size when the cache is on.
    virtual void UpdateScrollBars();
    // The client rectangle changed while the bars were laid out; nothing here.
    virtual void ProcessViewportChange();
    // A bar was shown or hidden (axis 0 horizontal, 1 vertical); nothing here.
    virtual void ProcessScrollBarVisibilityChange(int32_t axis);

    // --- Overridden control operations --------------------------------------------------------------
    void BeginRectChange() override;
    void EndRectChange() override;
    // Moves the bars to the new offset without scrolling the view a second time.
    void ProcessScrollOffsetChange(const PointD& previousOffset) override;
    void ProcessChildRectChange(const ControlRCPtr& child) override;
    PointD GetMaximumSize() override;
    ZQRESULT SetScrollOffset(const PointD& offset) override;
    // The permitted scroll offsets: 0, 0 and the content beyond the client area (2^52 unbounded).
    RectD GetClientExtent(int32_t argument) override;
    // The current look's client rectangle less the shown bars.
    RectD GetClientRect() override;
    void ProcessConditionsChange(const RCPtr<LConditionsParam>& param) override;
    void ProcessChildRemoved(const ControlRCPtr& child, int32_t formerIndex) override;
    ZQRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override;
    ZQRESULT ProcessMouseWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT ProcessMouseHWheel(const RCPtr<LMouseWheelParam>& param) override;
    ZQRESULT Initialize() override;
    // "AUTO_CLIENT_EXTENT_X" and "AUTO_CLIENT_EXTENT_Y" (trimmed, any case).
    ZQRESULT ReadCreateParams() override;
    RectD GetContentRect() override;

    // --- Operations the subclasses build on ---------------------------------------------------------
    // 1 (nothing happens) when the size equals the stored one; else stores it, updates the bars,
    // sends "NID_CLIENT_EXTENT_CHANGE" and returns 0.
    ZQRESULT SetClientExtent(const PointD& size);
    const PointD& GetClientExtentSize() const { return mClientExtent; }
    // Both bars' ranges, thumb proportions and steps, and the scroll offset, from the content.
    void UpdateScrollRanges();
    // Stores the mode and the extras, then ApplyAutoClientExtent; 0.
    ZQRESULT SetAutoClientExtent(int32_t mode, int32_t extraWidth, int32_t extraHeight);
    int32_t GetAutoClientExtent() const { return mAutoClientExtent; }
    // 1 when the mode is off; else SetClientExtent's result with the children's extent.
    ZQRESULT ApplyAutoClientExtent();
    // The largest right edge of the children not docked on x and the largest bottom edge of those not
    // docked on y (bars and corner included when they are not docked); 0, 0 without any.
    using LControl::GetChildrenExtent;
    ZQRESULT GetChildrenExtent(PointL& out);
    // The corner's size, else the vertical bar's width and the horizontal bar's height.
    void GetScrollBarSizes(PointD& out);
    // Shows (with the bar's thickness) or hides (size 0) a bar through the corner, else the bar.
    void ShowScrollBar(int32_t axis, bool show);
    // Decides which bars the content needs, shows them and updates their ranges; 1 when re-entered.
    ZQRESULT LayoutScrollBars();
    // Visible, with a width and a height above 0.
    bool IsScrollBarShown(int32_t axis) const;

    const RCPtr<LScrollbar>& GetHorizontalBar() const { return mHorizontalBarRCPtr; }
    const RCPtr<LScrollbar>& GetVerticalBar() const { return mVerticalBarRCPtr; }
    const ControlRCPtr& GetCorner() const { return mCornerRCPtr; }
    double GetVerticalBarWidth() const { return mVerticalBarWidth; }
    double GetHorizontalBarHeight() const { return mHorizontalBarHeight; }
    // The list boxes count the vertical bar in lines of their own height.
    void SetVerticalLineScrolling(bool on, int32_t lineHeight)
    {
        mVerticalLineScrolling = on ? 1 : 0;
        mVerticalLineHeight = lineHeight;
    }
    bool IsVerticalLineScrolling() const { return mVerticalLineScrolling != 0; }
    int32_t GetVerticalLineHeight() const { return mVerticalLineHeight; }

protected:
    // Bar thicknesses from the corner's (else the bars') design sizes, the bars' value handler on
    // the first connection, then LayoutScrollBars.
    ZQRESULT ConnectScrollBars();
    // A bar's value moved: scroll to it.
    NHRESULT OnScrollBarValueChangeNotification(const NotificationDistributorRCPtr& distributorRCPtr,
                                                const ConstNotificationRCPtr& notificationRCPtr);
    // The size, rounded and saturated as the automatic client extent computes it.
    PointD ComputeAutoClientExtent();

    bool mLayingOutBars = false;
    bool mSettingScrollOffset = false;
    bool mInRectChange = false;
    RCPtr<LScrollbar> mHorizontalBarRCPtr;
    RCPtr<LScrollbar> mVerticalBarRCPtr;
    ControlRCPtr mCornerRCPtr;
    PointD mClientExtent{0.0, 0.0};
    double mVerticalBarWidth = 0.0;
    double mHorizontalBarHeight = 0.0;
    int32_t mVerticalLineScrolling = 0;
    int32_t mVerticalLineHeight = 0;
    int32_t mAutoClientExtent = kAutoNone;
    int32_t mExtraWidth = 0;
    int32_t mExtraHeight = 0;
    bool mApplyingDescriptor = false;
};

}  // namespace ZQ
