// Plain geometry, creation options and cursor names of the window service.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Window/WindowHandle.h"

namespace Platform {

struct WindowPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const WindowPoint&) const = default;
};

struct WindowSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowSize&) const = default;
};

// x and y are screen coordinates for window rectangles and client coordinates for update rectangles.
struct WindowRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const WindowRect&) const = default;
    bool Contains(WindowPoint p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
};

// What a window looks like when it is made; it starts hidden unless asked otherwise.
struct WindowOptions {
    std::string title;                      // UTF-8
    WindowRect clientRect{0, 0, 640, 480};  // the client area on the screen
    bool centered = false;                  // ignore clientRect's x and y and centre the window
    bool resizable = false;
    bool visible = false;
    bool topmost = false;
    WindowHandle parent = WindowHandle::Null;  // its loop disables the parent while it runs
    std::string windowClass;                   // the X11 WM_CLASS; empty leaves the system's
};

// The system's own cursors; UpArrow and Help have no counterpart and show the arrow.
enum class SystemCursor : int32_t {
    Arrow,
    IBeam,
    Wait,
    Crosshair,
    WaitArrow,
    SizeNWSE,
    SizeNESW,
    SizeWE,
    SizeNS,
    SizeAll,
    No,
    Hand,
    UpArrow,
    Help,
};

// A cursor made by the window service; Null is "no cursor set yet".
enum class CursorHandle : uintptr_t { Null = 0 };

// Mouse buttons as masks: 1 left, 2 middle, 4 right.
enum MouseButtonMask : uint32_t {
    kMouseLeft = 1,
    kMouseMiddle = 2,
    kMouseRight = 4,
};

}  // namespace Platform
