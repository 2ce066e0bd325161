// Descriptors built in code for the container tests: layout records, colour looks and the composite controls (bars, views, progress and status bars, radio panels, dialogs).
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"

namespace ZQTest {

// Colours of the container scenes (0xAARRGGBB).
namespace Palette {
constexpr uint32_t kTrack = 0xFFE5E7EBu;
constexpr uint32_t kTrackPressed = 0xFFC7CDD6u;
constexpr uint32_t kThumb = 0xFF94A3B8u;
constexpr uint32_t kThumbPressed = 0xFF64748Bu;
constexpr uint32_t kStep = 0xFFCBD5E1u;
constexpr uint32_t kCorner = 0xFFE5E7EBu;
constexpr uint32_t kView = 0xFFFFFFFFu;
constexpr uint32_t kContentA = 0xFFBFDBFEu;
constexpr uint32_t kContentB = 0xFFBBF7D0u;
constexpr uint32_t kBar = 0xFFE2E8F0u;
constexpr uint32_t kOverlay = 0xFF93C5FDu;
constexpr uint32_t kText = 0xFF0F172Au;
constexpr uint32_t kMutedText = 0xFF334155u;
constexpr uint32_t kClear = 0x00FFFFFFu;
constexpr uint32_t kStatus = 0xFFE2E8F0u;
constexpr uint32_t kPanel = 0xFFF8FAFCu;
}  // namespace Palette

// A descriptor of a registered class, identified under "Tests", with one colour look per entry
// (0 leaves that slot empty) and a layout at (0, 0) of size 0 x 0 in the parent's client area.
ZQ::RCPtr<ZQ::LControlDescriptor> Describe(const char16_t* className, const char16_t* name,
                                           const std::vector<uint32_t>& looks = {});
// A derived copy (own name, own layout) of a top-level descriptor of the loaded skin.
ZQ::RCPtr<ZQ::LControlDescriptor> DeriveFrom(const ZQ::RCPtr<ZQ::LControlDescriptor>& source,
                                             const char16_t* name);

// Layout records.
ZQ::LLayoutDescriptor::PositionSpec At(double absolute, float relative = 0.0f, float anchor = 0.0f,
                                       bool docked = false);
// The leading edge at the far edge of a named sibling.
ZQ::LLayoutDescriptor::PositionSpec After(const char16_t* sibling, bool docked = false);
ZQ::LLayoutDescriptor::SizeSpec Self(double absolute);
// Up to relative x the client size plus absolute.
ZQ::LLayoutDescriptor::SizeSpec Client(float relative, double absolute = 0.0);
// Up to relative x the named sibling's size from its leading edge (0.0: up to its leading edge).
ZQ::LLayoutDescriptor::SizeSpec UpTo(const char16_t* sibling, float relative = 0.0f);
void SetAxis(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, int32_t axis,
             const ZQ::LLayoutDescriptor::PositionSpec& position,
             const ZQ::LLayoutDescriptor::SizeSpec& size);
// At (x, y) with a fixed size.
void Place(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, double x, double y, double width,
           double height);
void SetLayoutOrder(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, int32_t order);
void SetTabStop(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, int32_t tabStop);
void AddChild(const ZQ::RCPtr<ZQ::LControlDescriptor>& parent,
              const ZQ::RCPtr<ZQ::LControlDescriptor>& child);
void SetParam(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, const char16_t* id, const char16_t* value);
void SetString(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor, const char16_t* id, const char16_t* text);

// A look with a fill (kClear for none) and a text in the given colour, aligned in the look less a 6 px
// margin on each side (by default; x alignment 0 left, 0.5 centre, 1 right).
ZQ::RCPtr<ZQ::LLookDescriptor> TextLook(uint32_t fill, uint32_t text, float xAlignment, float size = 13.0f,
                                        int32_t style = 0, int32_t margin = 6);
void SetLookList(const ZQ::RCPtr<ZQ::LControlDescriptor>& descriptor,
                 const std::vector<ZQ::RCPtr<ZQ::LLookDescriptor>>& looks);
// A label at (x, y) showing its text in that colour, on no fill.
ZQ::RCPtr<ZQ::LControlDescriptor> TextLabel(const char16_t* className, const char16_t* name, double x,
                                            double y, double width, double height, float xAlignment,
                                            const char16_t* text, float size = 13.0f, int32_t style = 0);

// A scroll bar as the updater's skin makes one: "dec" and "inc" 22 px along the bar and the bar's
// thickness across it at the two ends, "channel" (a scroll channel, two looks: normal and pressed)
// between them holding "thumb" (a button) filling the channel across. Docked on both axes at the
// bottom (horizontal) or right (vertical) of the client area, its thickness from "corner", its length
// up to the corner; laid out again by the view when the corner changes.
ZQ::RCPtr<ZQ::LControlDescriptor> ScrollBarDescriptor(const char16_t* name, bool vertical);
// A scroll bar of its own, placed at (x, y) with that size (for the bar's own tests).
ZQ::RCPtr<ZQ::LControlDescriptor> StandaloneScrollBar(const char16_t* name, bool vertical, double x, double y,
                                                      double width, double height);
// A scroll view (or another scroll-view class) at (x, y) with "corner" (thickness x thickness,
// anchored at the bottom right of the client area) and the two bars.
ZQ::RCPtr<ZQ::LControlDescriptor> ScrollViewDescriptor(const char16_t* className, const char16_t* name,
                                                       double x, double y, double width, double height,
                                                       double thickness = 15.0);
// A plain content block (a panel with one colour look) at (x, y).
ZQ::RCPtr<ZQ::LControlDescriptor> Block(const char16_t* name, double x, double y, double width, double height,
                                        uint32_t colour);

// A progress bar at (x, y) with its overlay (the full height, its width set by the bar), the percentage and
// "%" labels on the left and the time-remaining label on the right.
ZQ::RCPtr<ZQ::LControlDescriptor> ProgressBarDescriptor(const char16_t* name, double x, double y,
                                                        double width, double height);
// A status bar at (x, y) whose "label1" (of the label class given) says "Ready" until told otherwise.
ZQ::RCPtr<ZQ::LControlDescriptor> StatusBarDescriptor(const char16_t* name, double x, double y, double width,
                                                      double height,
                                                      const char16_t* labelClass = u"Framework.Label");
// A radio button panel at (x, y) with one button per caption (96 x 28, 8 px apart), their tab stops in order.
ZQ::RCPtr<ZQ::LControlDescriptor> RadioPanelDescriptor(const char16_t* name, double x, double y,
                                                       const std::vector<const char16_t*>& captions);
// A button of the test skin's looks with a caption.
ZQ::RCPtr<ZQ::LControlDescriptor> CaptionButton(const char16_t* name, const char16_t* caption, double x,
                                                double y, double width = 96.0, double height = 28.0);

}  // namespace ZQTest
