// ZQ::LGLGlyphRenderer: the glyph processor of the OpenGL path: per-font 8-bit coverage atlases that
// are also the alpha textures the glyphs are drawn from.
#pragma once

#include <cstdint>

#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "ZQFramework/Renderer/OpenGL/GLTexture.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"
#include "ZQFramework/Utilities/Storage/HashedList.h"
#include "ZQFramework/Utilities/Storage/PurgableObjectCache.h"

namespace ZQ {

// A glyph is rasterised once per font and character, copied into the font's atlas and from then on
// drawn as one textured quad. The processor also collects the bounds of the glyphs it sees, which
// is how text is measured. Drawing needs the GL context current. UI thread only.
class LGLGlyphRenderer : public LGlyphProcessor {
public:
    static constexpr int32_t kFontCacheCapacity = 16;
    static constexpr int32_t kAtlasWidth = 512;
    // Marks a glyph too wide for any atlas row: known, measured, never drawn.
    static constexpr uint16_t kNotInAtlas = 0xFFFF;

    // One font's atlas: cells of each glyph's size plus a 1-pixel border, in rows left to right.
    class LCachedFont : public LGLTexture {
    public:
        using GlyphMap =
            HashedList<SCachedGlyph, int32_t, &SCachedGlyph::GetUniqueID, 8, &GetBits<8, 0, int32_t>>;

        explicit LCachedFont(const RCPtr<LFont>& font);

        // Makes room for a cell, starting a new row or growing the atlas as needed.
        void ReserveCell(int32_t width, int32_t height);
        // Copies the coverage into the atlas at (x, y); the area becomes dirty.
        void CopyGlyph(const LPixelBuffer<uint8_t>& coverage, int32_t x, int32_t y);
        // Sends the whole atlas to the texture when something changed since the last upload.
        void UploadAtlas();

        const RCPtr<LFont>& GetFont() const { return mFont; }
        int32_t GetPenX() const { return mPenX; }
        int32_t GetRowTop() const { return mRowTop; }
        int32_t GetRowHeight() const { return mRowHeight; }
        const RCPtr<LPixelBuffer<uint8_t>>& GetAtlas() const { return mAtlas; }
        GlyphMap& GetGlyphs() { return mGlyphs; }
        void AdvancePen(int32_t width) { mPenX += width; }
        bool IsDirty() const;

    private:
        RCPtr<LFont> mFont;
        int32_t mPenX = 0;
        int32_t mRowTop = 0;
        int32_t mRowHeight = 0;
        RCPtr<LPixelBuffer<uint8_t>> mAtlas;
        float mDirtyX = 0;
        float mDirtyY = 0;
        float mDirtyWidth = 0;
        float mDirtyHeight = 0;
        GlyphMap mGlyphs;
    };

    static int32_t GetFontID(const LFont& font) { return font.GetIdentity(); }
    using FontCache =
        PurgableObjectCache<LCachedFont, LFont, int32_t, &GetFontID, 8, &GetBits<8, 4, int32_t>>;

    LGLGlyphRenderer() = default;
    ~LGLGlyphRenderer() override = default;

    void BeginFont(const RCPtr<LFont>& font, uint32_t flags) override;
    void EndFont() override;
    int32_t LookupGlyph(SGlyphData& glyph) override;
    void ProcessGlyph(SGlyphData& glyph) override;
    void GetBounds(Bounds& out) override;

    // For checks.
    const FontCache& GetFontCache() const { return mFontCache; }
    const RCPtr<LCachedFont>& GetCurrentFont() const { return mCurrentFont; }

private:
    FontCache mFontCache{kFontCacheCapacity};
    RCPtr<LCachedFont> mCurrentFont;
    SCachedGlyph mCurrentGlyph;
    Bounds mBounds;
    uint32_t mFlags = 0;
};

}  // namespace ZQ
