// ZQ::GdiFontEntry: one entry of the text font table: a face at a size, style and unit, with its Pango
// font, a single-line layout in it and its pixel metrics.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

typedef struct _PangoContext PangoContext;
typedef struct _PangoFont PangoFont;
typedef struct _PangoFontDescription PangoFontDescription;
typedef struct _PangoFontMap PangoFontMap;
typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace ZQ {

// A face's vertical design values, in its design units: em height, cell ascent and descent, and the
// line spacing (ascent + descent + the part of the line gap they do not already cover).
struct GdiFaceDesign {
    float em = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineSpacing = 0.0f;
};

// Pixel metrics as the text font table keeps them; the ascent is negative (y grows downward).
struct GdiPixelMetrics {
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
};

// The metrics of a face at a size (in the entry's unit), in single precision: line height from the
// height at 72 dpi, ascent and descent from the cell, each scaled to 96 dpi and rounded outward.
GdiPixelMetrics ComputeGdiPixelMetrics(const GdiFaceDesign& design, float size);

class GdiFontEntry {
public:
    // Units as the table's key knows them: 2 pixel (for metrics), 3 point (for measuring and drawing).
    static constexpr int32_t kUnitPixel = 2;
    static constexpr int32_t kUnitPoint = 3;

    GdiFontEntry(const WString& faceName, float size, int32_t style, int32_t unit);
    ~GdiFontEntry();
    GdiFontEntry(const GdiFontEntry&) = delete;
    GdiFontEntry& operator=(const GdiFontEntry&) = delete;

    // Builds the Pango font and layout on the context; fontconfig substitutes a face for one it does
    // not know. False (and nothing to draw with) only when no face at all can be loaded.
    bool Load(PangoFontMap* fontMap, PangoContext* context);

    const WString& GetFaceName() const { return mFaceName; }
    float GetSize() const { return mSize; }
    int32_t GetStyle() const { return mStyle; }
    int32_t GetUnit() const { return mUnit; }
    bool IsLoaded() const { return mLayout != nullptr; }

    const GdiFaceDesign& GetDesign() const { return mDesign; }
    const GdiPixelMetrics& GetMetrics() const { return mMetrics; }
    // The em size in pixels at 96 dpi: the size itself in pixel unit, size × 96 / 72 in point unit.
    double GetPixelSize() const;
    // How far the baseline lies below the top of the line, in pixels (the design ascent at the size).
    double GetBaselineOffset() const;
    // The face Pango chose, as "family style size" (for diagnostics).
    WString DescribeLoadedFace() const;

    // The entry's layout holding text as one line, a tab laid out as a space; null when not loaded.
    PangoLayoutLine* LayOut(const WString& text);
    // The logical width of text in pixels, trailing spaces included; 0 when not loaded.
    double LogicalWidth(const WString& text);

private:
    void ReadDesign();

    WString mFaceName;
    float mSize;
    int32_t mStyle;
    int32_t mUnit;
    PangoFontDescription* mDescription = nullptr;
    PangoFont* mFont = nullptr;
    PangoLayout* mLayout = nullptr;
    GdiFaceDesign mDesign;
    GdiPixelMetrics mMetrics;
};

}  // namespace ZQ
