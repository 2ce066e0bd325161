// A glyph processor that records every glyph handed to it and passes everything on to another.
#pragma once

#include <vector>

#include "ZQFramework/Renderer/FontRenderer/GlyphProcessor.h"

namespace ZQTest {

class RecordingGlyphProcessor : public ZQ::LGlyphProcessor {
public:
    explicit RecordingGlyphProcessor(const ZQ::RCPtr<ZQ::LGlyphProcessor>& inner) : mInner(inner) {}

    void BeginFont(const ZQ::RCPtr<ZQ::LFont>& font, uint32_t flags) override
    {
        mProcessed.clear();
        mInner->BeginFont(font, flags);
    }
    void EndFont() override { mInner->EndFont(); }
    int32_t LookupGlyph(SGlyphData& glyph) override { return mInner->LookupGlyph(glyph); }
    void ProcessGlyph(SGlyphData& glyph) override
    {
        mProcessed.push_back(glyph);
        mInner->ProcessGlyph(glyph);
    }
    void GetBounds(Bounds& out) override { mInner->GetBounds(out); }

    // The glyphs of the last run, as they were handed over (coverage included when rasterised).
    const std::vector<SGlyphData>& Processed() const { return mProcessed; }

private:
    ZQ::RCPtr<ZQ::LGlyphProcessor> mInner;
    std::vector<SGlyphData> mProcessed;
};

}  // namespace ZQTest
