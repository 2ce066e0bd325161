// Captures of an X display's root window as pixel images, and the bounds of a colour in them.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "PixelAssertions.h"
#include "PngWriter.h"

namespace ZQTest {

// A rectangle of the root window of an open connection as opaque 0xFFRRGGBB pixels; nothing for an
// empty rectangle or a failed read.
inline std::optional<PixelImage> ReadRootArea(Display* connection, int left, int top, int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;
    XImage* image = XGetImage(connection, DefaultRootWindow(connection), left, top,
                              static_cast<unsigned>(width), static_cast<unsigned>(height), AllPlanes,
                              ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    PixelImage pixels;
    pixels.width = width;
    pixels.height = height;
    pixels.pixels.resize(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.pixels[static_cast<size_t>(y) * width + x] =
                0xFF000000u | (static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFFu);
    XDestroyImage(image);
    return pixels;
}

// The whole screen of display; nothing when the display cannot be read.
inline std::optional<PixelImage> CaptureRootWindow(const std::string& display)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        return std::nullopt;
    const int screen = DefaultScreen(connection);
    std::optional<PixelImage> result = ReadRootArea(connection, 0, 0, DisplayWidth(connection, screen),
                                                    DisplayHeight(connection, screen));
    XCloseDisplay(connection);
    return result;
}

// The client area of the top-level window as the screen shows it (windows above it included): what a
// user sees of it. Nothing when the display or the window cannot be read.
inline std::optional<PixelImage> CaptureWindowArea(const std::string& display, unsigned long window)
{
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr)
        return std::nullopt;
    std::optional<PixelImage> result;
    XWindowAttributes attributes{};
    int x = 0, y = 0;
    Window child = 0;
    if (XGetWindowAttributes(connection, window, &attributes) &&
        XTranslateCoordinates(connection, window, DefaultRootWindow(connection), 0, 0, &x, &y, &child)) {
        const int screenWidth = DisplayWidth(connection, DefaultScreen(connection));
        const int screenHeight = DisplayHeight(connection, DefaultScreen(connection));
        const int left = std::max(x, 0), top = std::max(y, 0);
        result = ReadRootArea(connection, left, top, std::min(x + attributes.width, screenWidth) - left,
                              std::min(y + attributes.height, screenHeight) - top);
    }
    XCloseDisplay(connection);
    return result;
}

// The smallest rectangle holding every pixel within tolerance of colour (RGB only); empty for none.
inline PixelRect ColourBounds(const PixelImage& image, uint32_t colour, int32_t tolerance = 2)
{
    const auto near = [&](uint32_t pixel) {
        for (int shift = 0; shift <= 16; shift += 8) {
            const int a = static_cast<int>((pixel >> shift) & 0xFF);
            const int b = static_cast<int>((colour >> shift) & 0xFF);
            if (std::abs(a - b) > tolerance)
                return false;
        }
        return true;
    };
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x)
            if (near(image.At(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0)
        return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace ZQTest
