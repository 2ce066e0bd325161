// PNG decoding and encoding through libpng's simplified API (8-bit BGRA, straight alpha).
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

#include <png.h>

#include <bit>
#include <cstring>

namespace ZQ {

// PNG_FORMAT_BGRA writes the bytes B, G, R, A, which read back as a uint32_t 0xAARRGGBB only on
// little-endian hardware; elsewhere the build stops here.
static_assert(std::endian::native == std::endian::little,
              "0xAARRGGBB pixels are the bytes B, G, R, A only on little-endian machines");

namespace {

// Frees what libpng holds for an image, whatever way the reading ends.
class ImageGuard {
public:
    // libpng's simplified API requires a zeroed png_image with its version field set before any
    // begin_read or write call.
    ImageGuard()
    {
        std::memset(&mImage, 0, sizeof(mImage));
        mImage.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&mImage); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;

    png_image& Get() { return mImage; }

private:
    png_image mImage;
};

// Returns false so that callers can write return Fail(...) in one step; problem is optional.
bool Fail(std::string* problem, const std::string& text)
{
    if (problem)
        *problem = text;
    return false;
}

// Widths arrive as png_uint_32 and are compared in 64 bits; 0 is refused as well as anything above
// kMaxImageSide.
bool FitsSide(uint64_t side)
{
    return side >= 1 && side <= static_cast<uint64_t>(kMaxImageSide);
}

}  // namespace

RCPtr<LPixelBuffer<uint32_t>> DecodePng(const void* data, size_t size, std::string* problem)
{
    if (!data || size == 0) {
        Fail(problem, "no PNG bytes");
        return nullptr;
    }
    ImageGuard guard;
    png_image& image = guard.Get();
    // Only the header is read here, so the size is known before any pixel memory is taken.
    if (!png_image_begin_read_from_memory(&image, data, size)) {
        Fail(problem, std::string("not a PNG image: ") + image.message);
        return nullptr;
    }
    // Checked before allocating, so a header claiming a huge image allocates nothing. The largest
    // accepted image, 16384 × 16384 × 4 bytes, is within LPixelBuffer's limit.
    if (!FitsSide(image.width) || !FitsSide(image.height)) {
        Fail(problem, "PNG image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                          " pixels is refused (1 to " + std::to_string(kMaxImageSide) + " per side)");
        return nullptr;
    }
    // Asks libpng to convert whatever the stream holds (grey, palette, 16-bit) to 8-bit BGRA while
    // decoding.
    image.format = PNG_FORMAT_BGRA;
    // Every byte of every row is written by the decoder, so the buffer is not cleared first.
    RCPtr<LPixelBuffer<uint32_t>> pixels(new LPixelBuffer<uint32_t>(
        static_cast<int32_t>(image.width), static_cast<int32_t>(image.height), 0, nullptr, false));
    // The row stride is counted in components; for an 8-bit format a component is one byte, so the
    // byte stride serves directly. On failure the buffer is released with the RCPtr and the guard
    // frees libpng's state.
    if (!png_image_finish_read(&image, nullptr, pixels->GetWriteableBytes(), pixels->GetStride(), nullptr)) {
        Fail(problem, std::string("damaged PNG image: ") + image.message);
        return nullptr;
    }
    return pixels;
}

bool EncodePng(const IPixelBuffer<uint32_t>& pixels, std::vector<uint8_t>& bytes, std::string* problem)
{
    // Cleared first, so every early failure returns with bytes empty.
    bytes.clear();
    const int32_t width = pixels.GetWidth();
    const int32_t height = pixels.GetHeight();
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return Fail(problem, "cannot encode an image of " + std::to_string(width) + " x " +
                                 std::to_string(height) + " pixels");
    // Both corner addresses are taken through the interface, so a view of a region works too. For
    // width 3, height 2 and stride 16, last must be first + 16 + 8.
    const uint32_t* first = pixels.GetPixel(0, 0);
    const uint32_t* last = pixels.GetPixel(width - 1, height - 1);
    const int32_t stride = pixels.GetStride();
    // The rows are read as one block from the first pixel on: the last pixel must be where the
    // stride puts it.
    if (!first || !last || stride < width * 4 ||
        reinterpret_cast<const uint8_t*>(last) != reinterpret_cast<const uint8_t*>(first) +
                                                      int64_t{stride} * (height - 1) +
                                                      int64_t{4} * (width - 1))
        return Fail(problem, "pixels are not rows of one block");
    ImageGuard guard;
    png_image& image = guard.Get();
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // A first pass that computes how many bytes the stream needs; the 0 is libpng's
    // convert_to_8bit flag.
    if (!png_image_write_get_memory_size(image, size, 0, first, stride, nullptr))
        return Fail(problem, std::string("PNG encoding failed: ") + image.message);
    bytes.resize(size);
    // On success size holds the bytes actually written, which can be fewer than the estimate,
    // hence the second resize.
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, first, stride, nullptr)) {
        bytes.clear();
        return Fail(problem, std::string("PNG encoding failed: ") + image.message);
    }
    bytes.resize(size);
    return true;
}

}  // namespace ZQ
