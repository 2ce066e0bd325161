// ZQ::LFontRenderer: a text engine that walks a text glyph by glyph through a glyph processor.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Renderer/FontRenderer/GlyphProcessor.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Measuring and drawing are the same walk with different processor flags; every operation uses
// the second processor. UI thread only.
class LFontRenderer : public virtual LRefCountedObject {
public:
    static constexpr uint32_t kMeasureFlags = 3;
    static constexpr uint32_t kDrawFlags = 15;

    LFontRenderer(const RCPtr<LGlyphProcessor>& first, const RCPtr<LGlyphProcessor>& second);
    ~LFontRenderer() override = default;

    // x the left bound, y the smaller of the glyphs' top and the font's ascent, the width one more
    // than the bounds' (so an empty text is 1 wide), the height down to the larger of the glyphs'
    // bottom and the font's descent.
    virtual RectF MeasureText(const WString& text, const RCPtr<LFont>& font);
    virtual ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                    int32_t& descent) = 0;
    virtual void RenderText(const WString& text, const RCPtr<LFont>& font,
                            const RCPtr<LGlyphProcessor>& processor, int32_t startIndex, float maxWidth,
                            uint32_t flags) = 0;
    // The processor's bounds, (0, 0, 0, 0) without one.
    virtual void GetBounds(LGlyphProcessor::Bounds& out);

    const RCPtr<LGlyphProcessor>& GetGlyphProcessor() const { return mSecond; }

private:
    RCPtr<LGlyphProcessor> mFirst;
    RCPtr<LGlyphProcessor> mSecond;
};

}  // namespace ZQ
