// ZQ::LFont: a face, size and style shared by everyone who asks for the same three, measured once.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LMeasurementRenderer;

// The process-wide font cache holds every live font as an internal reference, so a font dies when
// its last outside holder lets go. Used on the user-interface thread only.
class LFont : public virtual LRefCountedObject {
public:
    // Style bits, combinable; 0 is regular.
    static constexpr int32_t kStyleBold = 1;
    static constexpr int32_t kStyleItalic = 2;
    static constexpr int32_t kStyleUnderline = 4;
    static constexpr int32_t kStyleStrikeout = 8;

    // The live font with this face (letter case ignored), size and style, or a new one. Never null;
    // no check is made that the face exists.
    static RCPtr<LFont> GetFont(const WString& faceName, float size, int32_t style);
    // How many fonts the cache holds (for tests and diagnostics).
    static uint32_t GetCachedFontCount();

    const WString& GetFaceName() const { return mFaceName; }
    float GetSize() const { return mSize; }
    int32_t GetStyle() const { return mStyle; }
    int32_t GetIdentity() const { return mIdentity; }
    // True once line height, ascent and descent hold measured values.
    bool IsMeasured() const { return mLineHeight >= 0; }

    // Each measures on first use through GetMeasurementRenderer() and then returns the field.
    int32_t GetLineHeight();
    int32_t GetAscent();
    int32_t GetDescent();

    // Measures through primary; when that fails or gives a line height below 1, through fallback
    // (unless it is the same renderer); when that fails too, estimates from the size. A fallback is
    // logged once, here. Either renderer may be null.
    void MeasureWith(LMeasurementRenderer* primary, LMeasurementRenderer* fallback);

    // Takes the font out of the cache when only the cache's reference is left; 0x80004005 when the
    // font is not in the cache.
    ZQRESULT ReleaseInternalReferences() override;

private:
    LFont(const WString& faceName, float size, int32_t style, int32_t identity);
    void Measure();

    WString mFaceName;
    float mSize;
    int32_t mStyle;
    int32_t mLineHeight = -1;
    int32_t mAscent = 0;
    int32_t mDescent = 0;
    int32_t mIdentity;
};

}  // namespace ZQ
