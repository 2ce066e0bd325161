// The font renderer base: measuring through the glyph processor's bounds.
#include "ZQFramework/Renderer/FontRenderer/FontRenderer.h"

#include <algorithm>

#include "ZQFramework/Renderer/Font.h"

namespace ZQ {

LFontRenderer::LFontRenderer(const RCPtr<LGlyphProcessor>& first, const RCPtr<LGlyphProcessor>& second)
    : mFirst(first), mSecond(second)
{
}

RectF LFontRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font)
{
    // The walk leaves the glyph bounds in mSecond, where GetBounds reads them. Without a font,
    // ascent and descent count as 0.
    RenderText(text, font, mSecond, 0, 0.0f, kMeasureFlags);
    LGlyphProcessor::Bounds bounds;
    GetBounds(bounds);
    const float ascent = font ? static_cast<float>(font->GetAscent()) : 0.0f;
    const float descent = font ? static_cast<float>(font->GetDescent()) : 0.0f;
    const float top = std::min(bounds.top, ascent);
    const float bottom = std::max(bounds.bottom, descent);
    // Bounds left 2, right 9, top -7, bottom 2, with ascent -9 and descent 3, give x 2, y -9,
    // width 8, height 12.
    return {bounds.left, top, bounds.right + 1.0f - bounds.left, bottom - top};
}

void LFontRenderer::GetBounds(LGlyphProcessor::Bounds& out)
{
    if (mSecond)
        mSecond->GetBounds(out);
    else
        out = {};
}

}  // namespace ZQ
