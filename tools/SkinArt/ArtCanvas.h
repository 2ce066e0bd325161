// An antialiased Cairo drawing surface for the skin's art, read back as straight-alpha pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "ArtColor.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace SkinArt {

// How a text is set: a Pango font description ("Liberation Sans Bold 26px"), extra space between
// letters in pixels.
struct TextStyle {
    std::string font;
    double letterSpacing = 0.0;
};

class ArtCanvas {
public:
    // A transparent surface; raises std::runtime_error when Cairo cannot make it.
    ArtCanvas(int32_t width, int32_t height);
    ~ArtCanvas();
    ArtCanvas(const ArtCanvas&) = delete;
    ArtCanvas& operator=(const ArtCanvas&) = delete;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    cairo_t* Context() { return mContext; }

    void SetColor(const ArtColor& color);
    // A rectangle with corners of the radius (0 for square corners) as the current path.
    void RoundedRectPath(double x, double y, double width, double height, double radius);
    void FillRoundedRect(double x, double y, double width, double height, double radius,
                         const ArtColor& color);
    // A border of the line width lying wholly inside the rectangle.
    void StrokeRoundedRect(double x, double y, double width, double height, double radius, double lineWidth,
                           const ArtColor& color);
    // Single-line text whose top-left corner of its logical box is at (x, y); returns its width.
    double DrawText(const std::string& text, const TextStyle& style, double x, double y,
                    const ArtColor& color);
    // The width of the text as DrawText would set it.
    double MeasureText(const std::string& text, const TextStyle& style);
    // Copies another canvas with its top-left corner at (x, y), replacing what is there.
    void CopyFrom(ArtCanvas& other, int32_t x, int32_t y);

    // The pixels as straight 0xAARRGGBB.
    ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> ToPixels();

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    cairo_surface_t* mSurface = nullptr;
    cairo_t* mContext = nullptr;
};

}  // namespace SkinArt
