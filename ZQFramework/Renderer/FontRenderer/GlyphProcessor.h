// ZQ::LGlyphProcessor: what a font renderer hands each glyph of a text to, for drawing or measuring.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace ZQ {

class LFont;

// A run is BeginFont, then per character LookupGlyph and (unless the character is skipped)
// ProcessGlyph, then EndFont; runs do not nest. UI thread only.
class LGlyphProcessor : public virtual LRefCountedObject {
public:
    // Run flags.
    static constexpr uint32_t kCollectBounds = 2;
    static constexpr uint32_t kUploadAtlas = 4;
    static constexpr uint32_t kDrawGlyphs = 8;
    // LookupGlyph: the font renderer must load, measure and rasterise the glyph.
    static constexpr int32_t kNeedsGlyph = 7;

    // One character as the font renderer fills it and the processor reads and completes it. The box
    // is the glyph's control box in pixels with y growing downward (16-bit, so large sizes fit).
    struct SGlyphData {
        int32_t nextPosition = 0;
        // A code point (a surrogate pair is one).
        uint32_t charCode = 0;
        float penX = 0;
        float penY = 0;
        int16_t xMin = 0;
        int16_t top = 0;
        int16_t xMax = 0;
        int16_t bottom = 0;
        // 26.6 fixed point.
        int16_t advanceX = 0;
        int16_t advanceY = 0;
        uint32_t glyphIndex = 0;
        // The 8-bit coverage when the glyph was rasterised for this record.
        RCPtr<LPixelBuffer<uint8_t>> coverage;
    };

    // A glyph kept by a processor; key 0 marks an empty record.
    struct SCachedGlyph {
        int32_t key = 0;
        uint32_t glyphIndex = 0;
        int16_t xMin = 0;
        int16_t top = 0;
        int16_t xMax = 0;
        int16_t bottom = 0;
        int16_t advanceX = 0;
        int16_t advanceY = 0;
        uint16_t atlasX = 0;
        uint16_t atlasY = 0;

        static int32_t GetUniqueID(const SCachedGlyph& glyph) { return glyph.key; }
        bool operator==(const SCachedGlyph&) const = default;
    };

    // Left, top, right, bottom.
    struct Bounds {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
        bool operator==(const Bounds&) const = default;
    };

    virtual void BeginFont(const RCPtr<LFont>& font, uint32_t flags) = 0;
    virtual void EndFont() = 0;
    // 0 when the glyph is known (its box, advance and index filled in) or no run is active;
    // kNeedsGlyph otherwise.
    virtual int32_t LookupGlyph(SGlyphData& glyph) = 0;
    virtual void ProcessGlyph(SGlyphData& glyph) = 0;
    virtual void GetBounds(Bounds& out) = 0;
};

}  // namespace ZQ
