// Cursors keep the two-tone look of system cursors (black with a white outline) so they read on any
// background; the icon repeats the header's jog wheel.
#include "CursorArt.h"

#include <cmath>

#include "ArtCanvas.h"
#include "BackgroundArt.h"
#include "SkinArtBook.h"
#include "SkinPalette.h"

namespace SkinArt {

namespace {

void ArrowPath(cairo_t* context, double x, double y)
{
    cairo_new_path(context);
    cairo_move_to(context, x, y);
    cairo_line_to(context, x, y + 15);
    cairo_line_to(context, x + 4, y + 11.5);
    cairo_line_to(context, x + 6.5, y + 17);
    cairo_line_to(context, x + 8.5, y + 16);
    cairo_line_to(context, x + 6, y + 10.5);
    cairo_line_to(context, x + 11, y + 10.5);
    cairo_close_path(context);
}

void OutlinedFill(ArtCanvas& canvas)
{
    cairo_t* context = canvas.Context();
    canvas.SetColor(Palette::kSurface);
    cairo_set_line_width(context, 2.0);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(context);
    canvas.SetColor(Rgb(0x000000));
    cairo_fill(context);
}

}  // namespace

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintDropCursor(bool copy)
{
    ArtCanvas canvas(Design::kCursorSize, Design::kCursorSize);
    cairo_t* context = canvas.Context();
    // The dragged item: a small dashed box below and left of the tip.
    cairo_rectangle(context, 5.5, 21.5, 9, 7);
    canvas.SetColor(Palette::kSurface);
    cairo_set_line_width(context, 3.0);
    cairo_stroke_preserve(context);
    const double dashes[] = {2.0, 1.0};
    cairo_set_dash(context, dashes, 2, 0);
    cairo_set_line_width(context, 1.0);
    canvas.SetColor(Rgb(0x000000));
    cairo_stroke(context);
    cairo_set_dash(context, nullptr, 0, 0);
    if (copy) {
        // The plus badge sits under the arrow's tail, so the arrow stays whole.
        canvas.FillRoundedRect(21, 21, 11, 11, 2.5, Palette::kSurface);
        canvas.FillRoundedRect(22, 22, 9, 9, 2, Palette::kAccent);
        cairo_rectangle(context, 25.75, 23.5, 1.5, 6);
        cairo_rectangle(context, 23.5, 25.75, 6, 1.5);
        canvas.SetColor(Palette::kSurface);
        cairo_fill(context);
    }
    ArrowPath(context, Design::kCursorHotSpotX, Design::kCursorHotSpotY);
    OutlinedFill(canvas);
    return canvas.ToPixels();
}

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintWindowIcon()
{
    const double size = Design::kIconSize;
    ArtCanvas canvas(Design::kIconSize, Design::kIconSize);
    canvas.FillRoundedRect(2, 2, size - 4, size - 4, 14, Palette::kHeaderTop);
    const double centre = size / 2;
    PaintJogWheel(canvas, centre, centre, 18);
    return canvas.ToPixels();
}

}  // namespace SkinArt
