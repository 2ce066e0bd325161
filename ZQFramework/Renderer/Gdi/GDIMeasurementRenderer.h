// ZQ::LGDIMeasurementRenderer: a measurement renderer without any window, measuring as the Cairo
// renderer draws.
#pragma once

#include "ZQFramework/Renderer/Gdi/GdiText.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"

namespace ZQ {

// Serves fonts and layout before any window (and so any renderer) exists; needs no display.
class LGDIMeasurementRenderer : public LMeasurementRenderer {
public:
    LGDIMeasurementRenderer() = default;
    explicit LGDIMeasurementRenderer(const GdiText::Options& options) : mText(options) {}

    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    RectF MeasureText(const WString& text, const RCPtr<LFont>& font) override;

    GdiText& GetText() { return mText; }

private:
    GdiText mText;
};

}  // namespace ZQ
