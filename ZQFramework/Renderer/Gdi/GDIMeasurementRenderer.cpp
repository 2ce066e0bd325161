// The window-less measurement renderer: both slots answered by its own text unit.
#include "ZQFramework/Renderer/Gdi/GDIMeasurementRenderer.h"

namespace ZQ {

ZQRESULT LGDIMeasurementRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight,
                                                 int32_t& ascent, int32_t& descent)
{
    return mText.GetFontMetrics(font, lineHeight, ascent, descent);
}

RectF LGDIMeasurementRenderer::MeasureText(const WString& text, const RCPtr<LFont>& font)
{
    return mText.MeasureText(text, font);
}

}  // namespace ZQ
