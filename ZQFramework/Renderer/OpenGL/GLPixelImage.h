// ZQ::GLPixelImage: a plain description of pixel memory on its way into a texture.
#pragma once

#include <cstdint>

#include "ZQFramework/Renderer/OpenGL/GLApi.h"

namespace ZQ {

// Rows are stride bytes apart. An owned image frees its memory with the description; moving one
// description into another hands the memory over and empties the source.
struct GLPixelImage {
    GLenum format = 0;
    GLenum type = 0;
    bool owned = false;
    uint8_t* data = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    int32_t bytesPerPixel = 0;

    GLPixelImage() = default;
    GLPixelImage(GLenum format, GLenum type, uint8_t* data, int32_t width, int32_t height, int32_t stride,
                 int32_t bytesPerPixel)
        : format(format),
          type(type),
          data(data),
          width(width),
          height(height),
          stride(stride),
          bytesPerPixel(bytesPerPixel)
    {
    }
    GLPixelImage(const GLPixelImage&) = delete;
    GLPixelImage& operator=(const GLPixelImage&) = delete;
    GLPixelImage(GLPixelImage&& other) noexcept { *this = static_cast<GLPixelImage&&>(other); }
    GLPixelImage& operator=(GLPixelImage&& other) noexcept;
    ~GLPixelImage() { Free(); }

    // Turns 32-bit pixels (R bits 16-23, G 8-15, B 0-7) into an owned 8-bit alpha image: 0 stays 0,
    // anything else becomes 255 minus its luminance, so dark ink is opaque.
    void ConvertToAlpha();
    // Replaces the pixels with an owned copy scaled to the size (GLU).
    void ScaleTo(int32_t newWidth, int32_t newHeight);
    // Sends the pixels into the top-left corner of the bound texture (or builds its mipmaps).
    void UploadTo(GLenum target, GLint internalFormat, bool mipmaps) const;

    // The unpack row length and alignment that describe this image's rows to GL.
    int32_t RowLength() const;
    int32_t RowAlignment() const;

private:
    void Free();
};

}  // namespace ZQ
