// The frame of a top-level window chosen from its root control's layout, and the main window's placement rule.
#pragma once

#include <functional>

#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"

namespace ZQ {

// What the native window gets: a sizing frame or a fixed one, and a maximise box.
struct WindowFrame {
    bool sizing = false;
    bool maximizeBox = false;
    bool operator==(const WindowFrame&) const = default;
};

// Fixed when the layout has a minimum that equals its maximum, or when every limit refers to another
// control; otherwise sizing, with a maximise box when no maximum is set. Null gives a sizing frame
// with a maximise box.
WindowFrame ChooseWindowFrame(const LLayoutDescriptor* layout);

// The main window's rectangle {x, y, width, height} placed inside area: cut to the area's size, then
// limited by the root control (limit, may be empty), then moved (never resized) so that its left and
// top edges are inside, and its right and bottom edges too when it fits.
RectL PlaceWindowRect(const RectL& window, const RectL& area, const std::function<void(SizeL&)>& limit);

}  // namespace ZQ
