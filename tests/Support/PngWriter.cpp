// PNG files of test images through libpng's simplified interface (straight alpha), and Cairo copies.
#include "PngWriter.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace ZQTest {

namespace {

// libpng's byte order for PNG_FORMAT_BGRA matches 0xAARRGGBB words on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

// The division rounds to nearest by adding half the alpha, and it clamps at 255 for channels above
// alpha. For example, channel 64 with alpha 128 gives (16320 + 64) / 128 = 128. Alpha 0 yields 0.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha)
{
    return static_cast<uint8_t>(alpha == 0 ? 0
                                           : std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

PixelImage ImageFromSurface(cairo_surface_t* surface)
{
    // Only ARGB32 image surfaces are accepted. Null and other types or formats raise.
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::runtime_error("ImageFromSurface: not an ARGB32 image surface");
    // Flushing makes pending drawing visible in the surface data before it is read.
    cairo_surface_flush(surface);
    PixelImage image;
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    // Cairo's stride is in bytes and may exceed width * 4, so each row is found by byte offset.
    const int32_t stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int32_t y = 0; y < image.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < image.width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            // Alpha is kept as is and each colour channel is straightened against it.
            image.pixels[static_cast<size_t>(y) * image.width + x] =
                (a << 24) | (uint32_t{Unpremultiply((p >> 16) & 0xFF, a)} << 16) |
                (uint32_t{Unpremultiply((p >> 8) & 0xFF, a)} << 8) | Unpremultiply(p & 0xFF, a);
        }
    }
    return image;
}

PixelImage ImageFromPixels(const uint32_t* pixels, int32_t width, int32_t height, int32_t stride)
{
    // A stride below the width is rejected. A zero width or height gives an empty image.
    if (!pixels || width < 0 || height < 0 || stride < width)
        throw std::runtime_error("ImageFromPixels: bad buffer");
    PixelImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * height);
    // Only width pixels are copied per row, which drops the padding between rows.
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * width], pixels + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(width) * sizeof(uint32_t));
    return image;
}

void WritePng(const PixelImage& image, const std::string& path)
{
    png_image png;
    // The simplified interface requires a zeroed png_image with its version set.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    // Row stride 0 tells libpng that rows are packed, as PixelImage keeps them.
    png.format = PNG_FORMAT_BGRA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("WritePng: cannot write " + path + ": " + png.message);
}

void WritePng(cairo_surface_t* surface, const std::string& path)
{
    WritePng(ImageFromSurface(surface), path);
}

PixelImage ReadPng(const std::string& path)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("ReadPng: cannot read " + path + ": " + png.message);
    // The format is set after reading the header, so libpng converts any stored PNG format to BGRA
    // on decode.
    png.format = PNG_FORMAT_BGRA;
    PixelImage image;
    image.width = static_cast<int32_t>(png.width);
    image.height = static_cast<int32_t>(png.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr)) {
        // The message is copied out before the png_image is freed.
        const std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("ReadPng: cannot decode " + path + ": " + message);
    }
    return image;
}

}  // namespace ZQTest
