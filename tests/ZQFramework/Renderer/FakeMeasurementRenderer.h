// A measurement renderer for layout and font tests: fixed-advance text, chosen metrics, counted calls.
#pragma once

#include <cstdint>
#include <optional>

#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"

namespace ZQTest {

class LFakeMeasurementRenderer : public ZQ::LMeasurementRenderer {
public:
    struct Metrics {
        int32_t lineHeight = 20;
        int32_t ascent = -16;
        int32_t descent = 4;
    };

    // Every character advance pixels wide; measured lines measuredHeight high, starting at x.
    float advance = 10.0f;
    float x = 0.0f;
    float measuredHeight = 15.0f;
    // What GetFontMetrics answers and writes; no metrics: it writes nothing.
    ZQRESULT metricsResult = S_OK;
    std::optional<Metrics> metrics = Metrics{};

    int32_t metricsCalls = 0;
    int32_t measureCalls = 0;

    ZQRESULT GetFontMetrics(const ZQ::RCPtr<ZQ::LFont>&, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override
    {
        ++metricsCalls;
        if (metrics) {
            lineHeight = metrics->lineHeight;
            ascent = metrics->ascent;
            descent = metrics->descent;
        }
        return metricsResult;
    }

    ZQ::RectF MeasureText(const ZQ::WString& text, const ZQ::RCPtr<ZQ::LFont>&) override
    {
        ++measureCalls;
        if (text.IsEmpty())
            return ZQ::RectF{};
        return ZQ::RectF{x, -16.0f, advance * static_cast<float>(text.GetLength()), measuredHeight};
    }
};

// Makes the renderer the application's measurement renderer while it lives.
class ScopedMeasurementSource {
public:
    explicit ScopedMeasurementSource(ZQ::RCPtr<ZQ::LMeasurementRenderer> renderer)
    {
        ZQ::SetMeasurementRendererSource([renderer] { return renderer; });
    }
    ~ScopedMeasurementSource() { ZQ::SetMeasurementRendererSource(nullptr); }
    ScopedMeasurementSource(const ScopedMeasurementSource&) = delete;
    ScopedMeasurementSource& operator=(const ScopedMeasurementSource&) = delete;
};

}  // namespace ZQTest
