// GL textures: sizes, probing, upload of bitmaps and atlases, textured quads.
#include "ZQFramework/Renderer/OpenGL/GLTexture.h"

#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

// Doubles from 1 until reaching n or 16384. For n = 300 this gives 256, then 512. For n = 20000 it
// stops at 16384, below n.
int32_t NextPowerOfTwo(int32_t n)
{
    if (n < 2)
        return 1;
    int32_t power = 1;
    while (power < n && power < 16384)
        power *= 2;
    return power;
}

LGLTexture::~LGLTexture()
{
    const GLApi& gl = GLApi::Get();
    // The texture is deleted only if a name was generated and GL still knows it. The name is then
    // reset, so a later Upload would generate a new one.
    if (mName != kNoName && gl.IsTexture(mName))
        gl.DeleteTextures(1, &mName);
    mName = kNoName;
}

float LGLTexture::U(float x) const
{
    // Equals x / mTextureWidth, since the image sits in the texture's top-left corner. For
    // example, a 300-pixel image in a 512 texture maps x = 300 to about 0.586. Before any upload
    // the result is 0.
    return mImageWidth > 0 && mTextureWidth > 0 ? x / mImageWidth * (mImageWidth / mTextureWidth) : 0.0f;
}

float LGLTexture::V(float y) const
{
    return mImageHeight > 0 && mTextureHeight > 0 ? y / mImageHeight * (mImageHeight / mTextureHeight) : 0.0f;
}

void LGLTexture::Upload(GLPixelImage& image, GLint internalFormat, uint32_t flags, float scale)
{
    const GLApi& gl = GLApi::Get();
    // A name is generated when none exists or GL no longer knows it; otherwise the texture is
    // redefined in place.
    if (mName == kNoName || !gl.IsTexture(mName))
        gl.GenTextures(1, &mName);
    gl.BindTexture(mTarget, mName);

    // Alpha internal formats force GL_ALPHA byte data; the image is converted to match before
    // upload.
    const bool alpha = internalFormat == GL_ALPHA4 || internalFormat == GL_ALPHA8;
    GLenum format = alpha ? GL_ALPHA : image.format;
    const GLenum type = alpha ? GL_UNSIGNED_BYTE : image.type;

    mImageWidth = static_cast<float>(image.width);
    mImageHeight = static_cast<float>(image.height);
    // For example, 200 pixels at scale 2 gives 100. These values are not updated if the image is
    // rescaled below.
    mScaledWidth = mImageWidth / scale;
    mScaledHeight = mImageHeight / scale;
    int32_t textureWidth = NextPowerOfTwo(image.width);
    int32_t textureHeight = NextPowerOfTwo(image.height);

    const bool nearest = (flags & kNearest) != 0;
    GLint minFilter = nearest ? GL_NEAREST : GL_LINEAR;
    if (flags & kMipmaps)
        minFilter = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
    const GLint wrap = (flags & kRepeat) ? GL_REPEAT : GL_CLAMP;
    gl.TexParameteri(mTarget, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.TexParameteri(mTarget, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
    gl.TexParameteri(mTarget, GL_TEXTURE_WRAP_S, wrap);
    gl.TexParameteri(mTarget, GL_TEXTURE_WRAP_T, wrap);

    // Probing: a proxy that the driver cannot hold reads back other sizes; halve until it fits.
    gl.DrainErrors();
    bool shrunk = false;
    GLint probeFormat = internalFormat;
    // The loop stops once either side reaches 1, and that last size is then used without probing.
    while (textureWidth > 1 && textureHeight > 1) {
        gl.TexImage2D(GL_PROXY_TEXTURE_2D, 0, probeFormat, textureWidth, textureHeight, 0, format, type,
                      nullptr);
        if (gl.GetError() == GL_NO_ERROR) {
            GLint width = 0;
            GLint height = 0;
            gl.GetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
            gl.GetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
            // The driver may accept the proxy but report other sizes; only an exact match ends the
            // halving.
            if (width == textureWidth && height == textureHeight)
                break;
        }
        gl.DrainErrors();
        textureWidth /= 2;
        textureHeight /= 2;
        shrunk = true;
    }
    gl.TexImage2D(mTarget, 0, internalFormat, textureWidth, textureHeight, 0, format, type, nullptr);
    mTextureWidth = static_cast<float>(textureWidth);
    mTextureHeight = static_cast<float>(textureHeight);

    // The image is stretched to fill the texture only if the size was halved or the texture
    // repeats. Repeating wraps over the whole texture, so the image must cover it. Otherwise the
    // image keeps its size in the corner.
    if ((shrunk || (flags & kRepeat)) && (image.width != textureWidth || image.height != textureHeight)) {
        image.ScaleTo(textureWidth, textureHeight);
        // After stretching, image and texture sizes are equal, so U and V of the full image reach
        // 1.
        mImageWidth = static_cast<float>(textureWidth);
        mImageHeight = static_cast<float>(textureHeight);
    }
    if (alpha && image.format != GL_ALPHA)
        image.ConvertToAlpha();
    image.UploadTo(mTarget, internalFormat, (flags & kMipmaps) != 0);
    gl.DrainErrors();
}

void LGLTexture::LoadBitmap(const RCPtr<LBitmap>& bitmap)
{
    // The bitmap is kept even when no upload follows (null or empty pixels). In that case any
    // earlier texture contents remain.
    mSourceBitmap = bitmap;
    if (!bitmap)
        return;
    const RCPtr<LPixelBuffer<uint32_t>>& pixels = bitmap->GetRootPixels();
    if (!pixels || pixels->GetWidth() <= 0 || pixels->GetHeight() <= 0)
        return;
    auto* first = const_cast<uint32_t*>(pixels->GetPixel(0, 0));
    if (!first)
        return;
    GLPixelImage image(GL_BGRA, GL_UNSIGNED_BYTE, reinterpret_cast<uint8_t*>(first), pixels->GetWidth(),
                       pixels->GetHeight(), pixels->GetStride(), 4);
    Upload(image, GL_RGBA8, 0, 1.0f);
}

void LGLTexture::DrawRect(const Edges& source, const Edges& destination) const
{
    const GLApi& gl = GLApi::Get();
    // Immediate-mode quad with corners top-left, bottom-left, bottom-right, top-right. The target
    // is left disabled afterwards, whatever its state was before.
    gl.Enable(mTarget);
    gl.BindTexture(mTarget, mName);
    const float uLeft = U(source.left);
    const float uRight = U(source.right);
    const float vTop = V(source.top);
    const float vBottom = V(source.bottom);
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(uLeft, vTop);
    gl.Vertex2f(destination.left, destination.top);
    gl.TexCoord2f(uLeft, vBottom);
    gl.Vertex2f(destination.left, destination.bottom);
    gl.TexCoord2f(uRight, vBottom);
    gl.Vertex2f(destination.right, destination.bottom);
    gl.TexCoord2f(uRight, vTop);
    gl.Vertex2f(destination.right, destination.top);
    gl.End();
    gl.Disable(mTarget);
}

}  // namespace ZQ
