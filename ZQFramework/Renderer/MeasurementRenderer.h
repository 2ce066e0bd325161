// ZQ::LMeasurementRenderer: the text-measuring half of a renderer, and where layout code finds one.
#pragma once

#include <cstdint>
#include <functional>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LFont;

class LMeasurementRenderer : public virtual LRefCountedObject {
public:
    // Slot 0: pixel metrics of the font as this renderer draws it.
    virtual ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                    int32_t& descent) = 0;
    // Slot 1: one line's extent: x 0, y the ascent, the width, the line height; an empty text gives
    // (0, 0, 0, 0).
    virtual RectF MeasureText(const WString& text, const RCPtr<LFont>& font) = 0;
};

// What fonts and text layout measure through: the application's renderer once the shell has set a
// source that gives one, else the process-wide window-less renderer. Never null, so measuring works
// before any window exists.
RCPtr<LMeasurementRenderer> GetMeasurementRenderer();

// The application's renderer, or null while it has none (no root window yet).
using MeasurementRendererSource = std::function<RCPtr<LMeasurementRenderer>()>;
// Set by the application shell; an empty source withdraws it (tests put fakes here).
void SetMeasurementRendererSource(MeasurementRendererSource source);

// The process-wide window-less renderer over Pango: made on first use, never destroyed.
RCPtr<LMeasurementRenderer> GetWindowlessMeasurementRenderer();

}  // namespace ZQ
