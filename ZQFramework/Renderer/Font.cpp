// Shared fonts: the process-wide cache, lazy measuring and its fallbacks.
#include "ZQFramework/Renderer/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

using FontCache = RCPtrArray<LFont, 1, 0>;

// Immortal, so a font released late at exit still finds its cache.
FontCache& Cache()
{
    static FontCache* const cache = new FontCache;
    return *cache;
}

int32_t gLastFontIdentity = 0;

// Newest first, so the newest match wins; face names match sharing a buffer or ignoring case.
int32_t FindCached(const WString& faceName, float size, int32_t style)
{
    FontCache& cache = Cache();
    for (uint32_t i = cache.GetCount(); i-- > 0;) {
        const LFont& font = *cache.GetAt(i);
        const bool sameFace = font.GetFaceName().SharesBufferWith(faceName) ||
                              WcsICmp(font.GetFaceName().GetString(), faceName.GetString()) == 0;
        if (sameFace && font.GetSize() == size && font.GetStyle() == style)
            return static_cast<int32_t>(i);
    }
    return -1;
}

std::string Hex(ZQRESULT result)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(result));
    return text;
}

}  // namespace

LFont::LFont(const WString& faceName, float size, int32_t style, int32_t identity)
    : mFaceName(faceName), mSize(size), mStyle(style), mIdentity(identity)
{
}

RCPtr<LFont> LFont::GetFont(const WString& faceName, float size, int32_t style)
{
    const int32_t index = FindCached(faceName, size, style);
    if (index >= 0)
        return Cache().GetAt(static_cast<uint32_t>(index));
    RCPtr<LFont> font(new LFont(faceName, size, style, ++gLastFontIdentity));
    (void)Cache().AddItem(font);
    font->AddInternalReference();
    return font;
}

uint32_t LFont::GetCachedFontCount()
{
    return Cache().GetCount();
}

int32_t LFont::GetLineHeight()
{
    if (mLineHeight < 0)
        Measure();
    return mLineHeight;
}

int32_t LFont::GetAscent()
{
    if (mLineHeight < 0)
        Measure();
    return mAscent;
}

int32_t LFont::GetDescent()
{
    if (mLineHeight < 0)
        Measure();
    return mDescent;
}

void LFont::Measure()
{
    const RCPtr<LMeasurementRenderer> application = GetMeasurementRenderer();
    const RCPtr<LMeasurementRenderer> windowless = GetWindowlessMeasurementRenderer();
    MeasureWith(application.Get(), windowless.Get());
}

void LFont::MeasureWith(LMeasurementRenderer* primary, LMeasurementRenderer* fallback)
{
    const RCPtr<LFont> self(this);
    // A renderer that fails, or leaves the line height unset or below 1 (the placeholder renderer
    // writes nothing), gives no usable metrics.
    auto measure = [&](LMeasurementRenderer* renderer, ZQRESULT& result, int32_t& lineHeight) {
        lineHeight = -1;
        int32_t ascent = 0;
        int32_t descent = 0;
        result = renderer ? renderer->GetFontMetrics(self, lineHeight, ascent, descent) : E_FAIL;
        if (FAILED(result) || lineHeight < 1)
            return false;
        mLineHeight = lineHeight;
        mAscent = ascent;
        mDescent = descent;
        return true;
    };

    ZQRESULT firstResult = S_OK;
    int32_t firstLineHeight = -1;
    if (measure(primary, firstResult, firstLineHeight))
        return;

    std::string report = std::string("LFont: no usable metrics for \"") + mFaceName.ToUtf8().GetString() +
                         "\" " + std::to_string(mSize) + " style " + std::to_string(mStyle) + " (result " +
                         Hex(firstResult) + ", line height " + std::to_string(firstLineHeight) + "); ";
    ZQRESULT secondResult = S_OK;
    int32_t secondLineHeight = -1;
    if (fallback && fallback != primary && measure(fallback, secondResult, secondLineHeight)) {
        DebugLog::Get().WriteNarrow(report + "measured by the window-less renderer\n");
        return;
    }
    // Estimated: the size in pixels at 96 dpi as the line, four fifths of it above the baseline.
    const double pixels = std::trunc(static_cast<double>(mSize) * 96.0 / 72.0);
    mLineHeight = std::isfinite(pixels) ? static_cast<int32_t>(std::clamp(pixels, 1.0, 16384.0)) : 1;
    mAscent = -(mLineHeight * 4 / 5);
    mDescent = mLineHeight + mAscent;
    DebugLog::Get().WriteNarrow(report + "estimated line height " + std::to_string(mLineHeight) + "\n");
}

ZQRESULT LFont::ReleaseInternalReferences()
{
    FontCache& cache = Cache();
    int32_t index = FindCached(mFaceName, mSize, mStyle);
    // A font whose values never compare equal (a NaN size) is found as itself, so it still leaves.
    if (index < 0 || cache.GetAt(static_cast<uint32_t>(index)).Get() != this) {
        index = -1;
        for (uint32_t i = 0; i < cache.GetCount() && index < 0; ++i) {
            if (cache.GetAt(i).Get() == this)
                index = static_cast<int32_t>(i);
        }
    }
    if (index < 0)
        return E_FAIL;
    RemoveInternalReference();
    RCPtr<LFont> removed;
    (void)cache.RemoveItem(static_cast<uint32_t>(index), removed);
    return S_OK;
}

}  // namespace ZQ
