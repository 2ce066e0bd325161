// The glyph atlas: cells, growth, upload, drawing glyph quads and collecting bounds.
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ZQ {

LGLGlyphRenderer::LCachedFont::LCachedFont(const RCPtr<LFont>& font) : mFont(font)
{
    // Reserving a zero-wide cell of the font's height makes the atlas at once and grows it past
    // that height, so the whole texture starts dirty.
    ReserveCell(0, font ? static_cast<int32_t>(font->GetSize()) : 0);
}

bool LGLGlyphRenderer::LCachedFont::IsDirty() const
{
    constexpr float epsilon = std::numeric_limits<float>::epsilon();
    // A rectangle with either side at or below epsilon counts as clean, so the zeroes left by
    // UploadAtlas mean nothing is pending.
    return mDirtyWidth > epsilon && mDirtyHeight > epsilon;
}

void LGLGlyphRenderer::LCachedFont::ReserveCell(int32_t width, int32_t height)
{
    // The row is as tall as the tallest cell placed in it so far.
    mRowHeight = std::max(mRowHeight, height);
    int32_t heightToFit = mRowHeight;
    // The cell wraps when pen plus width reaches the atlas width, so a cell ending exactly at 512
    // also wraps. With pen 500 and width 14 (514 >= 512), the new row starts at mRowTop +
    // mRowHeight with the pen at 0.
    if (mPenX + width >= kAtlasWidth) {
        mRowTop += mRowHeight;
        // After a wrap, the height check asks for the new row's top plus twice the taller of the
        // old row and the new cell.
        heightToFit += mRowHeight;
        mPenX = 0;
        mRowHeight = height;
    }
    if (!mAtlas)
        mAtlas = RCPtr<LPixelBuffer<uint8_t>>(
            new LPixelBuffer<uint8_t>(kAtlasWidth, mRowHeight, kAtlasWidth));
    const int32_t needed = mRowTop + heightToFit;
    // The atlas grows when its height is at most the height needed, so at least one spare pixel
    // row stays below the needed area. The new height is doubled until it reaches that height.
    if (mAtlas->GetHeight() <= needed) {
        int32_t newHeight = NextPowerOfTwo(needed);
        while (newHeight < needed)
            newHeight *= 2;
        RCPtr<LPixelBuffer<uint8_t>> grown(new LPixelBuffer<uint8_t>(kAtlasWidth, newHeight, kAtlasWidth));
        // Width and stride are unchanged, so a byte-for-byte copy keeps every existing cell at its
        // offset.
        if (mAtlas->GetSize() > 0)
            std::memcpy(grown->GetWriteableBytes(), mAtlas->GetBytes(), mAtlas->GetSize());
        mAtlas = grown;
        // After growth the whole atlas is marked dirty, because the texture must be sent again at
        // the new height.
        mDirtyX = 0;
        mDirtyY = 0;
        mDirtyWidth = static_cast<float>(kAtlasWidth);
        mDirtyHeight = static_cast<float>(newHeight);
    }
}

void LGLGlyphRenderer::LCachedFont::CopyGlyph(const LPixelBuffer<uint8_t>& coverage, int32_t x, int32_t y)
{
    const int32_t width = coverage.GetWidth();
    const int32_t height = coverage.GetHeight();
    // Empty coverage, or no atlas, copies nothing and leaves the dirty rectangle unchanged.
    if (height == 0 || width <= 0 || !mAtlas)
        return;
    for (int32_t row = 0; row < height; ++row) {
        const uint8_t* source = coverage.GetPixel(0, row);
        const uint8_t* sourceEnd = coverage.GetPixel(width - 1, row);
        uint8_t* target = mAtlas->GetWriteablePixel(x, y + row);
        uint8_t* targetEnd = mAtlas->GetWriteablePixel(x + width - 1, y + row);
        // A cell never passes the atlas's edge; a short coverage buffer is not read past its end.
        if (!source || !sourceEnd || !target || !targetEnd || x + width > kAtlasWidth)
            break;
        std::memcpy(target, source, static_cast<size_t>(width));
    }
    // The dirty area includes the 1-pixel border on every side. A 10x12 glyph at (1,1) gives left
    // 0, top 0, right 12, bottom 14.
    const float left = static_cast<float>(x - 1);
    const float top = static_cast<float>(y - 1);
    const float right = static_cast<float>(x + width + 1);
    const float bottom = static_cast<float>(y + height + 1);
    // A pending rectangle is widened to cover the new one. Pending (0,0)-(12,14) plus a glyph at x
    // 13 of width 10, whose area runs from 12 to 24, gives (0,0)-(24,14).
    if (IsDirty()) {
        const float unionLeft = std::min(mDirtyX, left);
        const float unionTop = std::min(mDirtyY, top);
        mDirtyWidth = std::max(mDirtyX + mDirtyWidth, right) - unionLeft;
        mDirtyHeight = std::max(mDirtyY + mDirtyHeight, bottom) - unionTop;
        mDirtyX = unionLeft;
        mDirtyY = unionTop;
    } else {
        mDirtyX = left;
        mDirtyY = top;
        mDirtyWidth = right - left;
        mDirtyHeight = bottom - top;
    }
}

void LGLGlyphRenderer::LCachedFont::UploadAtlas()
{
    if (!IsDirty() || !mAtlas)
        return;
    // The dirty rectangle only decides whether to upload. The full atlas always goes up, one byte
    // per pixel, as GL_ALPHA with row length kAtlasWidth.
    GLPixelImage image(GL_ALPHA, GL_UNSIGNED_BYTE, mAtlas->GetWriteableBytes(), kAtlasWidth,
                       mAtlas->GetHeight(), kAtlasWidth, 1);
    Upload(image, GL_ALPHA, kNearest, 1.0f);
    // Zeroing the rectangle makes IsDirty false until the next copy or growth.
    mDirtyX = mDirtyY = mDirtyWidth = mDirtyHeight = 0;
}

void LGLGlyphRenderer::BeginFont(const RCPtr<LFont>& font, uint32_t flags)
{
    // Flags and bounds restart with each font, so GetBounds reports only the glyphs since this
    // call.
    mFlags = flags;
    mBounds = {};
    if (!font)
        return;
    RCPtr<LCachedFont>& slot = mFontCache.GetCachedObject(*font, false);
    // Fonts are cached by identity; a font seen for the first time gets a new, empty atlas.
    if (!slot)
        slot = RCPtr<LCachedFont>(new LCachedFont(font));
    mCurrentFont = slot;
    // With upload requested, glyphs added while measuring (without the flag) reach the texture
    // before anything is drawn.
    if (flags & kUploadAtlas)
        mCurrentFont->UploadAtlas();
}

void LGLGlyphRenderer::EndFont()
{
    mCurrentFont = RCPtr<LCachedFont>();
}

int32_t LGLGlyphRenderer::LookupGlyph(SGlyphData& glyph)
{
    if (!mCurrentFont)
        return 0;
    static const SCachedGlyph empty{};
    // A miss returns the default SCachedGlyph, whose key 0 means "not cached"; mCurrentGlyph keeps
    // that miss for the ProcessGlyph call that follows.
    mCurrentGlyph = mCurrentFont->GetGlyphs().Find(static_cast<int32_t>(glyph.charCode), empty);
    // kNeedsGlyph asks the caller to rasterise the glyph and pass it to ProcessGlyph.
    if (mCurrentGlyph.key == 0)
        return kNeedsGlyph;
    // On a hit the cached metrics are filled in, so the caller can skip rasterising.
    glyph.xMin = mCurrentGlyph.xMin;
    glyph.top = mCurrentGlyph.top;
    glyph.xMax = mCurrentGlyph.xMax;
    glyph.bottom = mCurrentGlyph.bottom;
    glyph.advanceX = mCurrentGlyph.advanceX;
    glyph.advanceY = mCurrentGlyph.advanceY;
    glyph.glyphIndex = mCurrentGlyph.glyphIndex;
    return 0;
}

void LGLGlyphRenderer::ProcessGlyph(SGlyphData& glyph)
{
    if (!mCurrentFont)
        return;
    LCachedFont& atlas = *mCurrentFont;
    // Key 0 means the preceding LookupGlyph missed, so each ProcessGlyph must follow the
    // LookupGlyph for the same glyph. The glyph is recorded and placed now.
    if (mCurrentGlyph.key == 0) {
        mCurrentGlyph.key = static_cast<int32_t>(glyph.charCode);
        mCurrentGlyph.glyphIndex = glyph.glyphIndex;
        mCurrentGlyph.xMin = glyph.xMin;
        mCurrentGlyph.top = glyph.top;
        mCurrentGlyph.xMax = glyph.xMax;
        mCurrentGlyph.bottom = glyph.bottom;
        mCurrentGlyph.advanceX = glyph.advanceX;
        mCurrentGlyph.advanceY = glyph.advanceY;
        const int32_t width = glyph.coverage ? glyph.coverage->GetWidth() : 0;
        const int32_t height = glyph.coverage ? glyph.coverage->GetHeight() : 0;
        // A cell needs the width plus a 1-pixel border on each side. Coverage 510 or more pixels
        // wide can never fit in a row; 509 needs a 511-pixel cell, which fits only at pen 0.
        if (width >= kAtlasWidth - 2) {
            // No row holds it: measured, never drawn.
            mCurrentGlyph.atlasX = kNotInAtlas;
            mCurrentGlyph.atlasY = kNotInAtlas;
        } else {
            // ReserveCell may start a new row, so the pen and row top are read after it; the +1
            // skips the border.
            atlas.ReserveCell(width + 2, height + 2);
            mCurrentGlyph.atlasX = static_cast<uint16_t>(atlas.GetPenX() + 1);
            mCurrentGlyph.atlasY = static_cast<uint16_t>(atlas.GetRowTop() + 1);
            if (glyph.coverage)
                atlas.CopyGlyph(*glyph.coverage, mCurrentGlyph.atlasX, mCurrentGlyph.atlasY);
            atlas.AdvancePen(width + 2);
            // While drawing, the upload happens at once so the quad below samples the glyph just
            // copied.
            if (mFlags & kUploadAtlas)
                atlas.UploadAtlas();
        }
        (void)atlas.GetGlyphs().Set(mCurrentGlyph);
    }
    // With neither flag set, the call only fills the cache.
    if (!(mFlags & (kCollectBounds | kDrawGlyphs)))
        return;
    if ((mFlags & kDrawGlyphs) && mCurrentGlyph.atlasX != kNotInAtlas) {
        const float ascent = atlas.GetFont() ? static_cast<float>(atlas.GetFont()->GetAscent()) : 0.0f;
        const float atlasX = mCurrentGlyph.atlasX;
        const float atlasY = mCurrentGlyph.atlasY;
        // The source runs from the cell's top-left in atlas pixels and spans the glyph box, xMax -
        // xMin by bottom - top.
        const LGLTexture::Edges source{atlasX, atlasY, atlasX + static_cast<float>(glyph.xMax - glyph.xMin),
                                       atlasY + static_cast<float>(glyph.bottom - glyph.top)};
        // Vertical positions subtract the ascent and pen y from the glyph's top and bottom. With
        // ascent 10, penY 0 and top 2, the quad's top is at -8.
        const LGLTexture::Edges destination{glyph.penX + glyph.xMin, glyph.top - (ascent + glyph.penY),
                                            glyph.penX + glyph.xMax, glyph.bottom - (ascent + glyph.penY)};
        atlas.DrawRect(source, destination);
    }
    if (mFlags & kCollectBounds) {
        // The advance is shifted right 6 bits, so 640 becomes 10.
        const float advance = static_cast<float>(glyph.advanceX >> 6);
        // Bounds only widen: from the pen x to the pen plus advance, and from the glyph's top to
        // its bottom around the pen y.
        mBounds.left = std::min(mBounds.left, glyph.penX);
        mBounds.top = std::min(mBounds.top, glyph.penY + glyph.top);
        mBounds.right = std::max(mBounds.right, glyph.penX + advance);
        mBounds.bottom = std::max(mBounds.bottom, glyph.penY + glyph.bottom);
    }
}

void LGLGlyphRenderer::GetBounds(Bounds& out)
{
    out = mBounds;
}

}  // namespace ZQ
