// Cairo and Pango drawing for the skin's art; text is set with hinting off so it does not depend on
// the host's font settings beyond the faces themselves.
#include "ArtCanvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace SkinArt {

namespace {

// Builds a layout the caller must unref. Font options and a resolution of 96 are set on the
// layout's own context, so at 96 dpi a 12-point face is 16 pixels.
PangoLayout* MakeLayout(cairo_t* context, const std::string& text, const TextStyle& style)
{
    PangoLayout* layout = pango_cairo_create_layout(context);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    pango_cairo_context_set_resolution(pango_layout_get_context(layout), 96.0);
    // Required after changing the context's options, or the layout keeps metrics from before.
    pango_layout_context_changed(layout);

    PangoFontDescription* font = pango_font_description_from_string(style.font.c_str());
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    if (style.letterSpacing != 0.0) {
        PangoAttrList* attributes = pango_attr_list_new();
        pango_attr_list_insert(
            attributes,
            pango_attr_letter_spacing_new(static_cast<int>(std::lround(style.letterSpacing * PANGO_SCALE))));
        pango_layout_set_attributes(layout, attributes);
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    return layout;
}

// Turns a premultiplied channel back into straight color with rounding; the caller makes sure
// alpha is not 0. Example: channel 64 at alpha 128 gives (16320 + 64) / 128 = 128; the clamp caps
// channels that exceed their alpha.
uint8_t Unpremultiply(uint32_t channel, uint32_t alpha)
{
    return static_cast<uint8_t>(std::min<uint32_t>(255, (channel * 255 + alpha / 2) / alpha));
}

}  // namespace

ArtCanvas::ArtCanvas(int32_t width, int32_t height) : mWidth(width), mHeight(height)
{
    // On failure Cairo still returns a surface object in an error state, so it is destroyed before
    // throwing.
    mSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(mSurface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(mSurface);
        throw std::runtime_error("art canvas: no Cairo surface of " + std::to_string(width) + " x " +
                                 std::to_string(height));
    }
    mContext = cairo_create(mSurface);
    cairo_set_antialias(mContext, CAIRO_ANTIALIAS_GRAY);
}

ArtCanvas::~ArtCanvas()
{
    cairo_destroy(mContext);
    cairo_surface_destroy(mSurface);
}

void ArtCanvas::SetColor(const ArtColor& color)
{
    cairo_set_source_rgba(mContext, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
}

// Starts a new path; the radius is clamped to half the smaller side, so width 10, height 4, radius
// 5 uses radius 2 and gives round ends. A radius of 0 or less gives a plain rectangle.
void ArtCanvas::RoundedRectPath(double x, double y, double width, double height, double radius)
{
    cairo_new_path(mContext);
    radius = std::min({radius, width / 2, height / 2});
    if (radius <= 0) {
        cairo_rectangle(mContext, x, y, width, height);
        return;
    }
    constexpr double kPi = std::numbers::pi;
    // Corners go clockwise in Cairo's downward y space, starting at the top right; each arc joins
    // the last with a straight edge.
    cairo_arc(mContext, x + width - radius, y + radius, radius, -kPi / 2, 0);
    cairo_arc(mContext, x + width - radius, y + height - radius, radius, 0, kPi / 2);
    cairo_arc(mContext, x + radius, y + height - radius, radius, kPi / 2, kPi);
    cairo_arc(mContext, x + radius, y + radius, radius, kPi, 3 * kPi / 2);
    cairo_close_path(mContext);
}

void ArtCanvas::FillRoundedRect(double x, double y, double width, double height, double radius,
                                const ArtColor& color)
{
    RoundedRectPath(x, y, width, height, radius);
    SetColor(color);
    cairo_fill(mContext);
}

void ArtCanvas::StrokeRoundedRect(double x, double y, double width, double height, double radius,
                                  double lineWidth, const ArtColor& color)
{
    // The even-odd difference of the outer and the inner outline: a border that stays inside.
    cairo_save(mContext);
    cairo_set_fill_rule(mContext, CAIRO_FILL_RULE_EVEN_ODD);
    RoundedRectPath(x, y, width, height, radius);
    cairo_path_t* outer = cairo_copy_path(mContext);
    RoundedRectPath(x + lineWidth, y + lineWidth, width - 2 * lineWidth, height - 2 * lineWidth,
                    std::max(0.0, radius - lineWidth));
    cairo_path_t* inner = cairo_copy_path(mContext);
    cairo_new_path(mContext);
    cairo_append_path(mContext, outer);
    cairo_append_path(mContext, inner);
    cairo_path_destroy(outer);
    cairo_path_destroy(inner);
    SetColor(color);
    cairo_fill(mContext);
    // Restoring brings back the context's earlier fill rule and source.
    cairo_restore(mContext);
}

// The layout's top left goes at (x, y); the result is the logical width in pixels, for placing the
// next piece of text.
double ArtCanvas::DrawText(const std::string& text, const TextStyle& style, double x, double y,
                           const ArtColor& color)
{
    PangoLayout* layout = MakeLayout(mContext, text, style);
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    SetColor(color);
    cairo_move_to(mContext, x, y);
    pango_cairo_show_layout(mContext, layout);
    // Clears the current point the text drawing leaves, so the next path starts fresh.
    cairo_new_path(mContext);
    g_object_unref(layout);
    return static_cast<double>(width) / PANGO_SCALE;
}

double ArtCanvas::MeasureText(const std::string& text, const TextStyle& style)
{
    PangoLayout* layout = MakeLayout(mContext, text, style);
    int width = 0;
    int height = 0;
    pango_layout_get_size(layout, &width, &height);
    g_object_unref(layout);
    return static_cast<double>(width) / PANGO_SCALE;
}

void ArtCanvas::CopyFrom(ArtCanvas& other, int32_t x, int32_t y)
{
    // Flushing makes drawing still pending on the other surface land in its memory before it is
    // read.
    cairo_surface_flush(other.mSurface);
    cairo_save(mContext);
    // SOURCE replaces the destination pixels, transparency included, instead of blending over
    // them, but only inside the other canvas's rectangle at (x, y).
    cairo_set_operator(mContext, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(mContext, other.mSurface, x, y);
    cairo_rectangle(mContext, x, y, other.mWidth, other.mHeight);
    cairo_fill(mContext);
    cairo_restore(mContext);
}

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> ArtCanvas::ToPixels()
{
    cairo_surface_flush(mSurface);
    const uint8_t* data = cairo_image_surface_get_data(mSurface);
    const int32_t stride = cairo_image_surface_get_stride(mSurface);
    ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> pixels(new ZQ::LPixelBuffer<uint32_t>(mWidth, mHeight));
    for (int32_t y = 0; y < mHeight; ++y) {
        // Rows are addressed by Cairo's stride, which can be wider than width * 4 bytes.
        const auto* source = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int32_t x = 0; x < mWidth; ++x) {
            const uint32_t premultiplied = source[x];
            // Cairo's ARGB32 pixels are premultiplied, with alpha in the top 8 bits; the result
            // keeps that layout with straight color, and a fully transparent pixel becomes 0.
            const uint32_t alpha = premultiplied >> 24;
            uint32_t straight = 0;
            if (alpha != 0) {
                straight = (alpha << 24) | (Unpremultiply((premultiplied >> 16) & 0xFF, alpha) << 16) |
                           (Unpremultiply((premultiplied >> 8) & 0xFF, alpha) << 8) |
                           Unpremultiply(premultiplied & 0xFF, alpha);
            }
            *pixels->GetWriteablePixel(x, y) = straight;
        }
    }
    return pixels;
}

}  // namespace SkinArt
