// ZQ::LGLTexture: one GL texture with its sizes, and the rules for uploading pixels into it.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/OpenGL/GLPixelImage.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

// 1 for n below 2, else the smallest power of two not below n, at most 16384.
int32_t NextPowerOfTwo(int32_t n);

// An image sits in the top-left corner of a power-of-two texture. Needs the GL context current
// whenever it is used or released. UI thread only.
class LGLTexture : public virtual LRefCountedObject {
public:
    static constexpr GLuint kNoName = 0xFFFFFFFFu;
    // Upload flags.
    static constexpr uint32_t kNearest = 1;
    static constexpr uint32_t kRepeat = 2;
    static constexpr uint32_t kMipmaps = 4;

    // A rectangle by its edges.
    struct Edges {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };

    LGLTexture() = default;
    ~LGLTexture() override;

    // (Re)defines the texture from the image; never fails visibly: a size the driver refuses is
    // halved until it fits and the image scaled to it.
    void Upload(GLPixelImage& image, GLint internalFormat, uint32_t flags, float scale);
    // Keeps the bitmap and uploads its root's whole image (straight BGRA), linear, clamped, so
    // every region of one image shares the texture.
    void LoadBitmap(const RCPtr<LBitmap>& bitmap);
    // One textured quad: source (left, top, right, bottom) in image pixels onto destination (left,
    // top, right, bottom) in drawing units.
    void DrawRect(const Edges& source, const Edges& destination) const;

    GLenum GetTarget() const { return mTarget; }
    GLuint GetName() const { return mName; }
    float GetTextureWidth() const { return mTextureWidth; }
    float GetTextureHeight() const { return mTextureHeight; }
    float GetImageWidth() const { return mImageWidth; }
    float GetImageHeight() const { return mImageHeight; }
    float GetScaledWidth() const { return mScaledWidth; }
    float GetScaledHeight() const { return mScaledHeight; }
    const RCPtr<LBitmap>& GetSourceBitmap() const { return mSourceBitmap; }

    // The texture coordinates of image pixel (x, y).
    float U(float x) const;
    float V(float y) const;

private:
    GLenum mTarget = GL_TEXTURE_2D;
    GLuint mName = kNoName;
    float mTextureWidth = 0;
    float mTextureHeight = 0;
    float mImageWidth = 0;
    float mImageHeight = 0;
    float mScaledWidth = 0;
    float mScaledHeight = 0;
    RCPtr<LBitmap> mSourceBitmap;
};

}  // namespace ZQ
