// Pixel images for tests (straight 0xAARRGGBB), written to PNG files and read back through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace ZQTest {

// Straight (not premultiplied) 0xAARRGGBB pixels, row by row without gaps.
struct PixelImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int32_t x, int32_t y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A copy of a Cairo ARGB32 image surface (flushed first), its premultiplied pixels made straight.
PixelImage ImageFromSurface(cairo_surface_t* surface);
// A copy of straight pixels; the stride counts pixels per row (at least the width).
PixelImage ImageFromPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride);

// Writes an 8-bit RGBA PNG; raises std::runtime_error naming the path when it cannot.
void WritePng(const PixelImage& image, const std::string& path);
void WritePng(cairo_surface_t* surface, const std::string& path);
// Reads any PNG as straight pixels; raises std::runtime_error naming the path when it cannot.
PixelImage ReadPng(const std::string& path);

}  // namespace ZQTest
