// The text half of the Cairo renderer: the sorted font table, metrics, measuring and drawing.
#include "ZQFramework/Renderer/Gdi/GdiText.h"

#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <cmath>
#include <compare>

#include "ZQFramework/Renderer/Font.h"

namespace ZQ {

namespace {

struct EntryKey {
    // This is a reference: the key lives only for one lookup, and the name is copied only when an
    // entry is made.
    const WString& faceName;
    float size;
    int32_t style;
    int32_t unit;
};

// Sizes compare as floats; the weak order only adds that NaN sizes are equal to each other, so a
// NaN size finds its entry again instead of making a new one on every lookup.
std::weak_ordering CompareSizes(float a, float b)
{
    // std::weak_order also treats −0 and +0 as equivalent, so either sign finds the same entry.
    return std::weak_order(a, b);
}

// The table's order: size, style, unit, then face name (code units).
std::weak_ordering Compare(const GdiFontEntry& entry, const EntryKey& key)
{
    if (auto order = CompareSizes(entry.GetSize(), key.size); order != 0)
        return order;
    if (entry.GetStyle() != key.style)
        return entry.GetStyle() <=> key.style;
    if (entry.GetUnit() != key.unit)
        return entry.GetUnit() <=> key.unit;
    // Two names on one buffer are equal without comparing their characters.
    if (entry.GetFaceName().SharesBufferWith(key.faceName))
        return std::weak_ordering::equivalent;
    // The int result of Compare becomes an ordering by comparing it with 0.
    return entry.GetFaceName().Compare(key.faceName, true) <=> 0;
}

}  // namespace

struct GdiText::PangoState {
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;

    // The context was made from the font map, so it is released first.
    ~PangoState()
    {
        if (context)
            g_object_unref(context);
        if (fontMap)
            g_object_unref(fontMap);
    }
};

GdiText::GdiText() : GdiText(Options{})
{
}

GdiText::GdiText(const Options& options) : mPango(std::make_unique<PangoState>())
{
    mPango->fontMap = pango_cairo_font_map_new();
    // A configuration can only be set on a fontconfig-backed map; otherwise the map keeps its
    // default.
    if (options.fontConfig && PANGO_IS_FC_FONT_MAP(mPango->fontMap))
        pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(mPango->fontMap), options.fontConfig);
    mPango->context = pango_font_map_create_context(mPango->fontMap);
    // 96 dpi matches the 96 / 72 point-to-pixel factor in GetPixelSize.
    pango_cairo_context_set_resolution(mPango->context, 96.0);
    cairo_font_options_t* fontOptions = cairo_font_options_create();
    cairo_font_options_set_antialias(fontOptions, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fontOptions, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fontOptions, CAIRO_HINT_METRICS_OFF);
    // The context takes a copy of the options, so they are destroyed right after.
    pango_cairo_context_set_font_options(mPango->context, fontOptions);
    cairo_font_options_destroy(fontOptions);
    // Unrounded positions keep measured widths fractional; MeasureText does its own rounding.
    pango_context_set_round_glyph_positions(mPango->context, FALSE);
}

GdiText::~GdiText()
{
    // Entries hold layouts on the context; they go first.
    mEntries.clear();
}

GdiFontEntry& GdiText::GetFontEntry(const LFont& font, int32_t unit, float scale)
{
    const EntryKey key{font.GetFaceName(), font.GetSize() * scale, font.GetStyle(), unit};
    // lower_bound finds the first entry not ordered before the key, so an equal entry can only sit
    // there.
    auto first = std::lower_bound(
        mEntries.begin(), mEntries.end(), key,
        [](const auto& entry, const EntryKey& k) { return Compare(*entry, k) < 0; });
    if (first != mEntries.end() && Compare(**first, key) == 0)
        return **first;
    // No equal entry exists at this point, so this is the sorted insertion point and the table's
    // order holds.
    auto after = std::upper_bound(first, mEntries.end(), key, [](const EntryKey& k, const auto& entry) {
        return Compare(*entry, k) > 0;
    });
    auto made = std::make_unique<GdiFontEntry>(key.faceName, key.size, key.style, key.unit);
    // The count rises whether or not Load succeeds. A failed entry stays in the table, so the same
    // key is never loaded again, and IsLoaded reports the failure.
    ++mFontLoadCount;
    (void)made->Load(mPango->fontMap, mPango->context);
    // Entries are held by unique_ptr, so references already handed out stay valid when the vector
    // grows.
    return **mEntries.insert(after, std::move(made));
}

ZQRESULT GdiText::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                 int32_t& descent)
{
    if (!font)
        return E_FAIL;
    // Metrics always come from the pixel-unit entry at scale 1, which is separate from the
    // point-unit entry that measuring uses.
    const GdiFontEntry& entry = GetFontEntry(*font, GdiFontEntry::kUnitPixel, 1.0f);
    if (!entry.IsLoaded())
        return E_FAIL;
    lineHeight = entry.GetMetrics().lineHeight;
    ascent = entry.GetMetrics().ascent;
    descent = entry.GetMetrics().descent;
    return S_OK;
}

RectF GdiText::MeasureText(const WString& text, const RCPtr<LFont>& font)
{
    if (!font || text.IsEmpty())
        return RectF{};
    GdiFontEntry& entry = GetFontEntry(*font, GdiFontEntry::kUnitPoint, 1.0f);
    int32_t lineHeight = 0;
    int32_t ascent = 0;
    int32_t descent = 0;
    // Both entries must load, so measuring can make two entries per font.
    if (!entry.IsLoaded() || FAILED(GetFontMetrics(font, lineHeight, ascent, descent)))
        return RectF{};
    const float rightEdge = static_cast<float>(MeasureRightEdge(entry, text));
    // Example: a right edge of 40.2 gives trunc(41.1999) = 41 and a width of 44; an edge of
    // exactly 40 gives 40 and a width of 43.
    float width = std::trunc(rightEdge + 0.9999f);
    if (width > 0.0f)
        width += 3.0f;
    return RectF{0.0f, static_cast<float>(ascent), width, static_cast<float>(lineHeight)};
}

double GdiText::MeasureRightEdge(GdiFontEntry& entry, const WString& text)
{
    // Example: 12 points are 16 pixels, so 16 / 6 ≈ 2.667 pixels of padding are added to the
    // text's width.
    return entry.GetPixelSize() * kGdiStringPadding + entry.LogicalWidth(text);
}

void GdiText::DrawText(cairo_t* cairo, const WString& text, const RCPtr<LFont>& font, const PointL& position,
                       const ColorF& color, float fontScale)
{
    if (!cairo || !font || text.IsEmpty())
        return;
    GdiFontEntry& entry = GetFontEntry(*font, GdiFontEntry::kUnitPoint, fontScale);
    PangoLayoutLine* line = entry.LayOut(text);
    if (!line)
        return;
    // The brush colour goes through packed ARGB, as every colour the renderers draw with.
    const uint32_t argb = ColorToArgb(color);
    // Shifts 16, 8, 0 and 24 pick red, green, blue and alpha from the packed word, each scaled to
    // 0–1.
    auto channel = [argb](int shift) { return static_cast<double>((argb >> shift) & 0xFFu) / 255.0; };
    // Save and restore keep the caller's source and path. new_path clears any current point so
    // that move_to starts fresh.
    cairo_save(cairo);
    cairo_set_source_rgba(cairo, channel(16), channel(8), channel(0), channel(24));
    cairo_new_path(cairo);
    cairo_move_to(cairo, position.x + entry.GetPixelSize() * kGdiStringPadding,
                  position.y - 1.0 + entry.GetBaselineOffset());
    pango_cairo_show_layout_line(cairo, line);
    cairo_new_path(cairo);
    cairo_restore(cairo);
}

}  // namespace ZQ
