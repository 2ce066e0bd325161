// The sprite sheets of the skin: buttons in their seven states, check marks, arrows, the progress
// track and fill; the whole pictures come from BackgroundArt and CursorArt.
#include "SkinArtBook.h"

#include <cmath>
#include <stdexcept>

#include "BackgroundArt.h"
#include "CursorArt.h"
#include "SkinPalette.h"

namespace SkinArt {

namespace {

// The corner radius of every button sprite; the inner highlight uses 2 px less, so it stays
// concentric with the outer corners.
constexpr double kButtonRadius = 6.0;
// A button picture: two caps and the one column between them that tiles.
constexpr int32_t kButtonSpriteWidth = 2 * Design::kButtonCap + 1;

// A borderWidth of 0 means PaintButton draws no border.
struct ButtonColors {
    ArtColor fill;
    ArtColor border;
    double borderWidth;
};

// States are matched by exact name, and any other name gets the plain accent look. The focused
// states keep the fill of the matching unfocused state and add a 2 px focus-ring border.
ButtonColors PrimaryButton(const std::string& state)
{
    using namespace Palette;
    if (state == "Hover")
        return {kAccentHover, kAccentHover, 0};
    if (state == "Pressed")
        return {kAccentPressed, kAccentPressed, 0};
    if (state == "Focused")
        return {kAccent, kAccentFocusRing, 2};
    if (state == "FocusedHover")
        return {kAccentHover, kAccentFocusRing, 2};
    if (state == "FocusedPressed")
        return {kAccentPressed, kAccentFocusRing, 2};
    if (state == "Disabled")
        return {kAccentDisabled, kAccentDisabled, 0};
    return {kAccent, kAccent, 0};
}

// Every unfocused state has a 1 px border. The focused states replace it with a 2 px accent border
// over the matching fill.
ButtonColors SecondaryButton(const std::string& state)
{
    using namespace Palette;
    if (state == "Hover")
        return {kSurfaceHover, kBorderHover, 1};
    if (state == "Pressed")
        return {kSurfacePressed, kBorderHover, 1};
    if (state == "Focused")
        return {kSurface, kAccent, 2};
    if (state == "FocusedHover")
        return {kSurfaceHover, kAccent, 2};
    if (state == "FocusedPressed")
        return {kSurfacePressed, kAccent, 2};
    if (state == "Disabled")
        return {kSurfaceDisabled, kBorderDisabled, 1};
    return {kSurface, kBorder, 1};
}

// The fill and the border cover the whole canvas; the border lies inside it, so nothing is clipped
// at the sprite's edges.
void PaintButton(ArtCanvas& canvas, const ButtonColors& colors, bool innerHighlight)
{
    const double width = canvas.GetWidth();
    const double height = canvas.GetHeight();
    canvas.FillRoundedRect(0, 0, width, height, kButtonRadius, colors.fill);
    if (colors.borderWidth > 0) {
        canvas.StrokeRoundedRect(0, 0, width, height, kButtonRadius, colors.borderWidth, colors.border);
    }
    if (innerHighlight) {
        // A light line inside the focus ring keeps the ring readable against the accent fill.
        canvas.StrokeRoundedRect(2, 2, width - 4, height - 4, kButtonRadius - 2, 1,
                                 Palette::kSurface.WithAlpha(170));
    }
}

// A check mark filling a square of the canvas.
void PaintCheck(ArtCanvas& canvas, const ArtColor& color)
{
    // Every point is a fraction of the width, so the mark scales with the sprite. On a 16 px
    // sprite it runs (3.2, 8.32), (6.72, 11.84), (12.8, 4.48) with a 2.24 px line. Only the width
    // is read, so the canvas is taken to be square.
    cairo_t* context = canvas.Context();
    const double size = canvas.GetWidth();
    cairo_new_path(context);
    cairo_move_to(context, size * 0.20, size * 0.52);
    cairo_line_to(context, size * 0.42, size * 0.74);
    cairo_line_to(context, size * 0.80, size * 0.28);
    cairo_set_line_width(context, size * 0.14);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    canvas.SetColor(color);
    cairo_stroke(context);
}

// A filled triangle pointing along the direction (degrees: 0 right, 90 down, 180 left, 270 up).
void PaintArrow(ArtCanvas& canvas, double degrees, const ArtColor& color)
{
    // Translating to the centre and then rotating lets one triangle serve every direction. At 0°
    // on a 12 px sprite the tip is at (9, 6) and the base runs from (4, 2) to (4, 10).
    // save/restore keeps the rotation from reaching later drawing on the context.
    cairo_t* context = canvas.Context();
    const double centre = canvas.GetWidth() / 2.0;
    cairo_save(context);
    cairo_translate(context, centre, centre);
    cairo_rotate(context, degrees * M_PI / 180.0);
    cairo_new_path(context);
    cairo_move_to(context, 3.0, 0.0);
    cairo_line_to(context, -2.0, -4.0);
    cairo_line_to(context, -2.0, 4.0);
    cairo_close_path(context);
    canvas.SetColor(color);
    cairo_fill(context);
    cairo_restore(context);
}

// Fixed coordinates for the 8 x 9 sprite: a right-pointing open chevron from (2.5, 1.5) through
// (5.5, 4.5) to (2.5, 7.5).
void PaintChevron(ArtCanvas& canvas, const ArtColor& color)
{
    cairo_t* context = canvas.Context();
    cairo_new_path(context);
    cairo_move_to(context, 2.5, 1.5);
    cairo_line_to(context, 5.5, 4.5);
    cairo_line_to(context, 2.5, 7.5);
    cairo_set_line_width(context, 1.5);
    cairo_set_line_cap(context, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(context, CAIRO_LINE_JOIN_ROUND);
    canvas.SetColor(color);
    cairo_stroke(context);
}

}  // namespace

// Every sprite is added here, so Sprite lookups work as soon as the object exists.
SkinArtBook::SkinArtBook() : mButtons("ButtonSprites.png", 160), mControls("ControlSprites.png", 128)
{
    AddButtons();
    AddControlSprites();
}

// Each entry of kButtonStates yields a primary and a secondary sprite. Only primary states whose
// names start with "Focused" get the inner highlight.
void SkinArtBook::AddButtons()
{
    for (const char* state : kButtonStates) {
        const std::string name = state;
        mButtons.Add("Button.Primary." + name, kButtonSpriteWidth, Design::kButtonHeight,
                     [&](ArtCanvas& canvas) {
                         PaintButton(canvas, PrimaryButton(name), name.starts_with("Focused"));
                     });
    }
    for (const char* state : kButtonStates) {
        const std::string name = state;
        mButtons.Add("Button.Secondary." + name, kButtonSpriteWidth, Design::kButtonHeight,
                     [&](ArtCanvas& canvas) { PaintButton(canvas, SecondaryButton(name), false); });
    }
}

// Each direction yields a normal and a ".Disabled" arrow. The track and fill are two caps plus one
// tiling column, like the buttons, and a radius of half the height makes their ends fully round.
void SkinArtBook::AddControlSprites()
{
    using namespace Palette;
    mControls.Add("Check.On", 16, 16, [](ArtCanvas& canvas) { PaintCheck(canvas, kAccent); });
    mControls.Add("Check.OnDisabled", 16, 16, [](ArtCanvas& canvas) { PaintCheck(canvas, kTextDisabled); });
    const struct {
        const char* name;
        double degrees;
    } arrows[] = {{"Right", 0}, {"Down", 90}, {"Left", 180}, {"Up", 270}};
    for (const auto& arrow : arrows) {
        const double degrees = arrow.degrees;
        mControls.Add(std::string("Arrow.") + arrow.name, 12, 12,
                      [degrees](ArtCanvas& canvas) { PaintArrow(canvas, degrees, kArrow); });
        mControls.Add(std::string("Arrow.") + arrow.name + ".Disabled", 12, 12,
                      [degrees](ArtCanvas& canvas) { PaintArrow(canvas, degrees, kTextDisabled); });
    }
    mControls.Add("Menu.SubmenuArrow", 8, 9, [](ArtCanvas& canvas) { PaintChevron(canvas, kTextMuted); });
    mControls.Add("Menu.SubmenuArrowDisabled", 8, 9,
                  [](ArtCanvas& canvas) { PaintChevron(canvas, kTextDisabled); });
    const int32_t trackWidth = 2 * Design::kTrackCap + 1;
    mControls.Add("Progress.Track", trackWidth, Design::kTrackHeight, [](ArtCanvas& canvas) {
        canvas.FillRoundedRect(0, 0, canvas.GetWidth(), canvas.GetHeight(), Design::kTrackHeight / 2.0,
                               kTrack);
    });
    mControls.Add("Progress.Fill", trackWidth, Design::kTrackHeight, [](ArtCanvas& canvas) {
        canvas.FillRoundedRect(0, 0, canvas.GetWidth(), canvas.GetHeight(), Design::kTrackHeight / 2.0,
                               kAccent);
    });
}

// Names starting with "Button." go to the button sheet and every other name goes to the control
// sheet, so no control sprite may use that prefix.
SpriteRect SkinArtBook::Sprite(const std::string& name) const
{
    if (name.starts_with("Button.")) {
        return mButtons.Find(name);
    }
    return mControls.Find(name);
}

// Routed to a sheet by the same prefix rule as the overload above.
SpriteRect SkinArtBook::Sprite(const std::string& name, int32_t x, int32_t y, int32_t width,
                               int32_t height) const
{
    if (name.starts_with("Button.")) {
        return mButtons.Find(name, x, y, width, height);
    }
    return mControls.Find(name, x, y, width, height);
}

// Every picture is painted again on each call: the background, the two sheets, both drop cursors
// and the icon, in that order.
std::vector<ArtImage> SkinArtBook::RenderImages() const
{
    std::vector<ArtImage> images;
    images.push_back({kBackgroundFile, PaintBackground()});
    images.push_back({mButtons.GetFileName(), mButtons.Render()});
    images.push_back({mControls.GetFileName(), mControls.Render()});
    images.push_back({kDropMoveCursorFile, PaintDropCursor(false)});
    images.push_back({kDropCopyCursorFile, PaintDropCursor(true)});
    images.push_back({kWindowIconFile, PaintWindowIcon()});
    return images;
}

}  // namespace SkinArt
