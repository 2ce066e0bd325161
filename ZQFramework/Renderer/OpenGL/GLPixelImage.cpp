// Pixel descriptions for textures: conversion to alpha, scaling and upload.
#include "ZQFramework/Renderer/OpenGL/GLPixelImage.h"

#include <cstddef>
#include <cstring>
#include <new>

namespace ZQ {

namespace {

// Rows of an owned image are padded to 4 bytes, the default pack alignment of GL.
int32_t PaddedStride(int32_t bytesPerRow)
{
    // Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
    return (bytesPerRow + 3) & ~3;
}

}  // namespace

GLPixelImage& GLPixelImage::operator=(GLPixelImage&& other) noexcept
{
    // A self-move is skipped; otherwise Free would delete the memory about to be taken.
    if (this != &other) {
        Free();
        format = other.format;
        type = other.type;
        owned = other.owned;
        data = other.data;
        width = other.width;
        height = other.height;
        stride = other.stride;
        bytesPerPixel = other.bytesPerPixel;
        // The source is left empty and unowned, so its destructor frees nothing.
        other.owned = false;
        other.data = nullptr;
        other.format = other.type = 0;
        other.width = other.height = other.stride = other.bytesPerPixel = 0;
    }
    return *this;
}

void GLPixelImage::Free()
{
    // Borrowed memory is only forgotten, never deleted.
    if (owned)
        delete[] data;
    owned = false;
    data = nullptr;
}

void GLPixelImage::ConvertToAlpha()
{
    // Source pixels are read as 4 bytes each, rows stride apart; output rows are padded, so width
    // 5 gives stride 8.
    const int32_t newStride = PaddedStride(width);
    // Value-initialised, so padding bytes, and every byte when data is null, stay 0.
    auto* alpha =
        new uint8_t[static_cast<size_t>(newStride) * static_cast<size_t>(height > 0 ? height : 0)]();
    for (int32_t y = 0; y < height && data; ++y) {
        const uint8_t* row = data + static_cast<ptrdiff_t>(y) * stride;
        for (int32_t x = 0; x < width; ++x) {
            uint32_t p = 0;
            // The copy reads a possibly unaligned 4-byte pixel; the channels are then taken from
            // the integer's bits.
            std::memcpy(&p, row + static_cast<ptrdiff_t>(x) * 4, 4);
            uint8_t value = 0;
            if (p != 0) {
                const double r = (p >> 16) & 0xFF;
                const double g = (p >> 8) & 0xFF;
                const double b = p & 0xFF;
                // White 0x00FFFFFF gives t 255 and alpha 0. Black with a set top byte, 0xFF000000,
                // gives t 0 and alpha 255.
                const double t = 0.59 * g + 0.3 * r + 0.11 * b;
                value = static_cast<uint8_t>(255 - static_cast<int32_t>(t));
            }
            alpha[static_cast<size_t>(y) * static_cast<size_t>(newStride) + static_cast<size_t>(x)] = value;
        }
    }
    // The source is released only after the last read, and the owned buffer replaces it.
    Free();
    owned = true;
    data = alpha;
    stride = newStride;
    format = GL_ALPHA;
    type = GL_UNSIGNED_BYTE;
    bytesPerPixel = 1;
}

int32_t GLPixelImage::RowLength() const
{
    return bytesPerPixel > 0 ? stride / bytesPerPixel : 0;
}

int32_t GLPixelImage::RowAlignment() const
{
    if (bytesPerPixel <= 0)
        return 1;
    // A stride that is a whole number of pixels needs alignment 1. Otherwise the result is the
    // smallest power of two above the remainder: stride 10 with 4 bytes per pixel leaves 2, giving
    // 4.
    const int32_t remainder = stride % bytesPerPixel;
    if (remainder == 0)
        return 1;
    int32_t alignment = 1;
    while (alignment <= remainder)
        alignment *= 2;
    return alignment;
}

void GLPixelImage::ScaleTo(int32_t newWidth, int32_t newHeight)
{
    const GLApi& gl = GLApi::Get();
    // Output rows are padded: 4 bytes per pixel at width 3 gives stride 12.
    const int32_t newStride = PaddedStride(bytesPerPixel * newWidth);
    auto* scaled = new uint8_t[static_cast<size_t>(newStride) * static_cast<size_t>(newHeight)]();
    // The unpack settings describe the source rows, and pack alignment 4 matches the padded
    // output.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, RowLength());
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, RowAlignment());
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ScaleImage(format, width, height, type, data, newWidth, newHeight, type, scaled);
    gl.DrainErrors();
    Free();
    owned = true;
    data = scaled;
    width = newWidth;
    height = newHeight;
    stride = newStride;
}

void GLPixelImage::UploadTo(GLenum target, GLint internalFormat, bool mipmaps) const
{
    const GLApi& gl = GLApi::Get();
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, RowLength());
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, RowAlignment());
    // Mipmaps are built at the image's own size; otherwise TexSubImage2D writes into the bound
    // texture's level 0, which must already be at least this large.
    if (mipmaps)
        gl.Build2DMipmaps(target, internalFormat, width, height, format, type, data);
    else
        gl.TexSubImage2D(target, 0, 0, 0, width, height, format, type, data);
    gl.DrainErrors();
}

}  // namespace ZQ
