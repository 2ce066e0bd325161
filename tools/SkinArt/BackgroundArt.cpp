// The main screen's background. Everything that never changes is painted here once: the header band
// with the brand, product title and a wheel motif, the white content card with its divider.
#include "BackgroundArt.h"

#include <cmath>

#include "ArtCanvas.h"
#include "SkinArtBook.h"
#include "SkinPalette.h"

namespace SkinArt {

namespace {

void PaintHeader(ArtCanvas& canvas)
{
    using namespace Palette;
    cairo_t* context = canvas.Context();
    const double top = Design::kMenuBarHeight;
    const double bottom = Design::kHeaderBottom;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(gradient, 0, kHeaderTop.red / 255.0, kHeaderTop.green / 255.0,
                                     kHeaderTop.blue / 255.0);
    cairo_pattern_add_color_stop_rgb(gradient, 1, kHeaderBottom.red / 255.0, kHeaderBottom.green / 255.0,
                                     kHeaderBottom.blue / 255.0);
    cairo_rectangle(context, 0, top, Design::kWindowWidth, bottom - top);
    cairo_set_source(context, gradient);
    cairo_fill(context);
    cairo_pattern_destroy(gradient);

    // The controller's jog wheel as a quiet motif at the right, its outer rings cut off by the band.
    cairo_save(context);
    cairo_rectangle(context, 0, top, Design::kWindowWidth, bottom - top);
    cairo_clip(context);
    PaintJogWheel(canvas, 704, (top + bottom) / 2, 30);
    for (int ring = 1; ring <= 3; ++ring) {
        cairo_new_path(context);
        cairo_arc(context, 704, (top + bottom) / 2, 30.0 + ring * 20.0, 0, 2 * M_PI);
        cairo_set_line_width(context, 1.5);
        canvas.SetColor(kSurface.WithAlpha(static_cast<uint8_t>(28 - ring * 6)));
        cairo_stroke(context);
    }
    cairo_restore(context);

    // The accent rule under the band.
    cairo_rectangle(context, 0, bottom - 2, Design::kWindowWidth, 2);
    canvas.SetColor(kAccent);
    cairo_fill(context);

    // Brand, then the product title; on the 8 px grid of the content below.
    canvas.DrawText("VONEK", {"Liberation Sans Bold 11px", 3.0}, 32, top + 20, kAccentSoft);
    const TextStyle title{"Liberation Sans Bold 26px", 0.0};
    const double width = canvas.DrawText("ORBEL", title, 32, top + 36, kTextOnDark);
    canvas.DrawText("Firmware Updater", {"Liberation Sans 26px", 0.0}, 32 + width + 10, top + 36,
                    kTextOnDarkMuted);
}

void PaintCard(ArtCanvas& canvas)
{
    using namespace Palette;
    const double x = Design::kCardX;
    const double y = Design::kCardY;
    const double width = Design::kCardWidth;
    const double height = Design::kCardHeight;
    // A soft shadow: a few widening outlines of falling strength.
    for (int step = 4; step >= 1; --step) {
        canvas.FillRoundedRect(x - step + 1, y - step + 3, width + 2 * step - 2, height + 2 * step - 2,
                               8 + step, Rgb(0x0F172A).WithAlpha(static_cast<uint8_t>(5)));
    }
    canvas.FillRoundedRect(x, y, width, height, 8, kSurface);
    canvas.StrokeRoundedRect(x, y, width, height, 8, 1, kDivider);
    cairo_t* context = canvas.Context();
    cairo_rectangle(context, x + 24, Design::kCardDividerY, width - 48, 1);
    canvas.SetColor(kDivider);
    cairo_fill(context);
}

}  // namespace

void PaintJogWheel(ArtCanvas& canvas, double centreX, double centreY, double radius)
{
    using namespace Palette;
    cairo_t* context = canvas.Context();
    // The platter, its rim and the ticks around it.
    cairo_new_path(context);
    cairo_arc(context, centreX, centreY, radius, 0, 2 * M_PI);
    canvas.SetColor(kSurface.WithAlpha(14));
    cairo_fill_preserve(context);
    cairo_set_line_width(context, radius / 10);
    canvas.SetColor(kAccentSoft);
    cairo_stroke(context);
    cairo_set_line_width(context, radius / 20);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    for (int tick = 0; tick < 24; ++tick) {
        const double angle = tick * M_PI / 12;
        cairo_new_path(context);
        cairo_move_to(context, centreX + std::cos(angle) * radius * 1.18,
                      centreY + std::sin(angle) * radius * 1.18);
        cairo_line_to(context, centreX + std::cos(angle) * radius * 1.30,
                      centreY + std::sin(angle) * radius * 1.30);
        canvas.SetColor(kSurface.WithAlpha(tick % 6 == 0 ? 120 : 50));
        cairo_stroke(context);
    }
    // The hub and the position marker.
    cairo_new_path(context);
    cairo_arc(context, centreX, centreY, radius * 0.28, 0, 2 * M_PI);
    canvas.SetColor(kAccentSoft.WithAlpha(90));
    cairo_fill(context);
    const double marker = -M_PI / 3;
    cairo_new_path(context);
    cairo_arc(context, centreX + std::cos(marker) * radius * 0.68, centreY + std::sin(marker) * radius * 0.68,
              radius * 0.12, 0, 2 * M_PI);
    canvas.SetColor(kAccent);
    cairo_fill(context);
}

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintBackground()
{
    ArtCanvas canvas(Design::kWindowWidth, Design::kWindowHeight);
    cairo_rectangle(canvas.Context(), 0, 0, Design::kWindowWidth, Design::kWindowHeight);
    canvas.SetColor(Palette::kWindow);
    cairo_fill(canvas.Context());
    cairo_rectangle(canvas.Context(), 0, 0, Design::kWindowWidth, Design::kMenuBarHeight);
    canvas.SetColor(Palette::kSurface);
    cairo_fill(canvas.Context());
    PaintHeader(canvas);
    PaintCard(canvas);
    return canvas.ToPixels();
}

}  // namespace SkinArt
