// A text font table entry: the Pango font of a face, its design values from the face's own tables,
// and the pixel metrics computed from them.
#include "ZQFramework/Renderer/Gdi/GdiFontEntry.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace ZQ {

namespace {

// Larger faces are refused like any other surface larger than this many pixels.
constexpr double kMaxPixelSize = 16384.0;

// Kerning and ligatures off, as the original draws text.
constexpr const char* kFontFeatures = "kern 0, liga 0, clig 0";

// x + 0.5 (x − 0.5 below 0), truncated toward zero, in single precision, saturated to 32 bits.
int32_t RoundOutward(float value)
{
    // Adding or subtracting 0.5 before truncating rounds halves away from zero: 2.5 gives 3, −2.5
    // gives −3 and 2.4 gives 2.
    const float rounded = std::trunc(value >= 0.0f ? value + 0.5f : value - 0.5f);
    // A NaN input stays NaN through trunc, and casting it to an integer is undefined, so it maps
    // to 0.
    if (std::isnan(rounded))
        return 0;
    // 2147483647.0f is 2^31 in single precision, so this test catches every value the cast cannot
    // hold.
    if (rounded >= 2147483647.0f)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0f)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Fills the design values from the OS/2 and hhea tables; false for a face without them.
bool ReadSfntDesign(FT_Face face, GdiFaceDesign& design)
{
    // Only SFNT faces carry the OS/2 and hhea tables, and a zero units-per-em would later divide
    // by zero. Either case returns false, and ReadDesign then uses Pango's metrics instead.
    if (!FT_IS_SFNT(face) || face->units_per_EM == 0)
        return false;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    // Without an hhea table, the face's own ascender and descender stand in and the line gap
    // counts as 0.
    const float hheaAscent = hhea ? hhea->Ascender : face->ascender;
    const float hheaDescent = hhea ? hhea->Descender : face->descender;
    const float lineGap = hhea ? hhea->Line_Gap : 0.0f;
    // FreeType marks an absent OS/2 table with version 0xFFFF. In that case the hhea values form
    // the cell, with the descent negated to a positive depth.
    const bool hasOs2 = os2 && os2->version != 0xFFFFu;
    design.em = face->units_per_EM;
    design.ascent = hasOs2 ? os2->usWinAscent : hheaAscent;
    design.descent = hasOs2 ? os2->usWinDescent : -hheaDescent;
    const float cell = design.ascent + design.descent;
    // The gap is added only where the hhea extent plus its gap reaches past the cell. Example:
    // hhea 1900/−500 with gap 100 and win 2000/600 give a cell of 2600, which is 200 above the
    // hhea extent of 2400. Then 100 − 200 clamps to 0 and the spacing is 2600. With win equal to
    // hhea, the spacing is 2400 + 100 = 2500.
    design.lineSpacing = cell + std::max(0.0f, lineGap - (cell - (hheaAscent - hheaDescent)));
    return true;
}

}  // namespace

GdiPixelMetrics ComputeGdiPixelMetrics(const GdiFaceDesign& design, float size)
{
    GdiPixelMetrics metrics;
    // A zero, negative or NaN em leaves all three metrics at 0.
    if (!(design.em > 0.0f))
        return metrics;
    // The font's height at 72 dpi, as a point-sized font reports it.
    const float height = size * design.lineSpacing / design.em;
    // Example: em 2048, ascent 1900, descent 500, spacing 2400, size 12. The height 14.0625
    // becomes 18.75 at 96 dpi, 19.249 with the bias, and rounds to 19.
    metrics.lineHeight = RoundOutward(height * 96.0f / 72.0f + 0.499f);
    // The ascent is negated so it points up. The same face gives −14.84375, then −15.34275 with
    // the bias, rounded to −15. The descent gives 3.90625 + 0.499, rounded to 4.
    metrics.ascent = RoundOutward(-design.ascent * 96.0f * size / (design.em * 72.0f) - 0.499f);
    metrics.descent = RoundOutward(design.descent * 96.0f * size / (design.em * 72.0f) + 0.499f);
    return metrics;
}

GdiFontEntry::GdiFontEntry(const WString& faceName, float size, int32_t style, int32_t unit)
    : mFaceName(faceName), mSize(size), mStyle(style), mUnit(unit)
{
}

GdiFontEntry::~GdiFontEntry()
{
    if (mLayout)
        g_object_unref(mLayout);
    if (mFont)
        g_object_unref(mFont);
    if (mDescription)
        pango_font_description_free(mDescription);
}

double GdiFontEntry::GetPixelSize() const
{
    const double size = mSize;
    return mUnit == kUnitPoint ? size * 96.0 / 72.0 : size;
}

double GdiFontEntry::GetBaselineOffset() const
{
    // Before Load, or for a zero em, there is no design to scale.
    if (!(mDesign.em > 0.0f))
        return 0.0;
    // For the Pango fallback, em is the pixel size itself, so this reduces to the ascent in
    // pixels.
    return static_cast<double>(mDesign.ascent) * GetPixelSize() / mDesign.em;
}

bool GdiFontEntry::Load(PangoFontMap* fontMap, PangoContext* context)
{
    const double pixelSize = GetPixelSize();
    // The test is written so that a NaN size also fails. A refused size leaves every pointer null,
    // so IsLoaded stays false.
    if (!(pixelSize > 0.0 && pixelSize <= kMaxPixelSize))
        return false;
    mDescription = pango_font_description_new();
    pango_font_description_set_family(mDescription, mFaceName.ToUtf8().GetString());
    // An absolute size is in device pixels, so the context's resolution does not scale it again.
    pango_font_description_set_absolute_size(mDescription, pixelSize * PANGO_SCALE);
    // Style bits: 1 bold and 2 italic go on the description here; 4 underline and 8 strikethrough
    // go on the layout below.
    pango_font_description_set_weight(mDescription, (mStyle & 1) ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(mDescription, (mStyle & 2) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    mFont = pango_font_map_load_font(fontMap, context, mDescription);
    if (!mFont)
        return false;
    ReadDesign();
    // The metrics take the size in the entry's own unit, not the pixel size.
    mMetrics = ComputeGdiPixelMetrics(mDesign, mSize);

    mLayout = pango_layout_new(context);
    pango_layout_set_font_description(mLayout, mDescription);
    // One line always: the framework breaks lines itself.
    pango_layout_set_single_paragraph_mode(mLayout, TRUE);
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new(kFontFeatures));
    if (mStyle & 4)
        pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (mStyle & 8)
        pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
    // The layout keeps its own reference to the list, so the local one is dropped at once.
    pango_layout_set_attributes(mLayout, attributes);
    pango_attr_list_unref(attributes);
    return true;
}

void GdiFontEntry::ReadDesign()
{
    // The design tables are read only through a FreeType-backed Cairo font; any other font type
    // goes to the fallback below.
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(mFont));
    if (scaled && cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT) {
        FT_Face face = cairo_ft_scaled_font_lock_face(scaled);
        if (face) {
            const bool read = ReadSfntDesign(face, mDesign);
            // The face is unlocked before either return, so each lock is paired.
            cairo_ft_scaled_font_unlock_face(scaled);
            if (read)
                return;
        }
    }
    // A face without those tables (a bitmap or Type 1 font): Pango's own metrics at the pixel size.
    PangoFontMetrics* metrics = pango_font_get_metrics(mFont, nullptr);
    // Pango's metrics are already in pixels, so em is set to the pixel size. That way the ascent /
    // em ratios used elsewhere come out in pixels.
    mDesign.em = static_cast<float>(GetPixelSize());
    mDesign.ascent = static_cast<float>(pango_font_metrics_get_ascent(metrics)) / PANGO_SCALE;
    mDesign.descent = static_cast<float>(pango_font_metrics_get_descent(metrics)) / PANGO_SCALE;
    // The spacing is never less than the cell, even when Pango reports a smaller height.
    mDesign.lineSpacing = std::max(static_cast<float>(pango_font_metrics_get_height(metrics)) / PANGO_SCALE,
                                   mDesign.ascent + mDesign.descent);
    pango_font_metrics_unref(metrics);
}

WString GdiFontEntry::DescribeLoadedFace() const
{
    if (!mFont)
        return WString();
    // pango_font_describe returns a new description, and GLib allocates the string. Both are freed
    // here after the copy into described.
    PangoFontDescription* description = pango_font_describe(mFont);
    char* text = pango_font_description_to_string(description);
    WString described(text);
    g_free(text);
    pango_font_description_free(description);
    return described;
}

PangoLayoutLine* GdiFontEntry::LayOut(const WString& text)
{
    if (!mLayout)
        return nullptr;
    WString plain(text);
    // Tabs become spaces so that Pango's tab stops do not widen the line.
    plain.ReplaceChars(u"\t", u' ');
    pango_layout_set_text(mLayout, plain.ToUtf8().GetString(), -1);
    // The line belongs to the layout and is replaced by the next LayOut on this entry, so use it
    // before laying out again.
    return pango_layout_get_line_readonly(mLayout, 0);
}

double GdiFontEntry::LogicalWidth(const WString& text)
{
    PangoLayoutLine* line = LayOut(text);
    if (!line)
        return 0.0;
    PangoRectangle logical;
    pango_layout_line_get_extents(line, nullptr, &logical);
    // Pango extents are in Pango units; dividing by PANGO_SCALE gives pixels, fractional because
    // glyph positions are not rounded.
    return static_cast<double>(logical.width) / PANGO_SCALE;
}

}  // namespace ZQ
