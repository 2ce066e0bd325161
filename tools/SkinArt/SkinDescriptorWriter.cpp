// The content of the updater's descriptor. Names follow the skins of the original families
// ("Tarvex" for the updater's own controls, "KW" for menus, "Zorvan" for scroll bars and tool tips);
// every control name, class, string id and English text of the main screen is the one the screen
// binds and shows.
#include "SkinDescriptorWriter.h"

#include <array>

#include "SkinPalette.h"

namespace SkinArt {

namespace {

// The font family and sizes used by every FontSpec here and by the skin's default font; kBold is
// the style value given to the percent texts and the button captions, while every other font
// passes 0.
constexpr const char* kFont = "Arial";
constexpr float kBodySize = 10.0f;
constexpr float kLeadSize = 11.0f;
constexpr int32_t kBold = 1;
// Length of each scroll bar's step buttons along the bar and side of the popup menu's scroll
// corner; the popup's bars take their thickness from that corner, so they are 12 as well.
constexpr int32_t kScrollBarThickness = 12;
// Height of the popup menu's row template; the 16-high check box is centred inside it.
constexpr int32_t kMenuRowHeight = 28;

// The colour of every fill and text part, by the colorizer's name.
const std::array<std::pair<const char*, ArtColor>, 29> kColors = {{
    {"Transparent", Palette::kTransparent},
    {"White", Rgb(0xFFFFFF)},
    {"Black", Rgb(0x000000)},
    {"Accent", Palette::kAccent},
    {"AccentTint", Palette::kAccentTint},
    {"AccentTintPressed", Palette::kAccentTintPressed},
    {"Surface", Palette::kSurface},
    {"SurfaceHover", Palette::kSurfaceHover},
    {"SurfacePressed", Palette::kSurfacePressed},
    {"StatusBand", Palette::kStatusBand},
    {"Track", Palette::kTrack},
    {"Border", Palette::kBorder},
    {"Divider", Palette::kDivider},
    {"Thumb", Palette::kThumb},
    {"ThumbHover", Palette::kThumbHover},
    {"ThumbPressed", Palette::kThumbPressed},
    {"ThumbDisabled", Palette::kThumbDisabled},
    {"ToolTip", Palette::kToolTip},
    {"TextStrong", Palette::kTextStrong},
    {"Text", Palette::kText},
    {"TextMuted", Palette::kTextMuted},
    {"TextDisabled", Palette::kTextDisabled},
    {"TextOnAccent", Palette::kTextOnAccent},
    {"TextOnDark", Palette::kTextOnDark},
    {"Window", Palette::kWindow},
    {"HeaderTop", Palette::kHeaderTop},
    {"HeaderBottom", Palette::kHeaderBottom},
    {"BorderHover", Palette::kBorderHover},
    {"AccentHover", Palette::kAccentHover},
}};

// Names the 1×1 part that AddColors makes for a colour, for example Fill("Divider") gives
// "Fill.Divider"; TextColor below gives the matching "Text." name that text placements refer to.
std::string Fill(const std::string& color)
{
    return "Fill." + color;
}

std::string TextColor(const std::string& color)
{
    return "Text." + color;
}

// Callers give the text inset as left, right, top, bottom (the tool tip passes 8, -8, 4, -4), but
// the values are handed on in the order left, top, right, bottom.
TextPlacement Text(const std::string& color, float xAlignment, float yAlignment, int32_t left = 0,
                   int32_t right = 0, int32_t top = 0, int32_t bottom = 0)
{
    return {TextColor(color), xAlignment, yAlignment, left, top, right, bottom};
}

// A plain body-size font that wraps along x by default and clips along y; single-line controls
// pass "clip" for x.
FontSpec Body(const char* xOverflow = "wrap")
{
    return {kFont, kBodySize, 0, xOverflow, "clip"};
}

// Fixed position and size on both axes. For example, At(48, 160, 704, 56) places a control at x 48
// and y 160, 704 wide and 56 high.
Layout At(double x, double y, double width, double height)
{
    Layout layout;
    layout.x = AxisPlacement::Fixed(x, width);
    layout.y = AxisPlacement::Fixed(y, height);
    return layout;
}

// Returns a copy with z order, layout order and tab stop set; every call here passes a tab stop of
// 0 except the four main buttons.
Layout With(Layout layout, int32_t zOrder, int32_t layoutOrder, int32_t tabStop)
{
    layout.zOrder = zOrder;
    layout.layoutOrder = layoutOrder;
    layout.tabStop = tabStop;
    return layout;
}

// The off looks of a button, then the same pictures for its on looks.
std::vector<std::optional<std::string>> ButtonLookList(const std::string& prefix)
{
    // Yields fourteen names. For prefix "P" that is P.Normal through P.Disabled, then the same
    // seven names again, so a button's on states show exactly the pictures of its off states.
    std::vector<std::optional<std::string>> looks;
    for (int round = 0; round < 2; ++round) {
        for (const char* state : kButtonStates) {
            looks.emplace_back(prefix + "." + state);
        }
    }
    return looks;
}

}  // namespace

SkinDescriptorWriter::SkinDescriptorWriter(const SkinArtBook& art) : mArt(art)
{
}

// Nothing is built until this call; the art book only supplies the sprite rects that the image
// parts read.
std::string SkinDescriptorWriter::Write()
{
    // Starting from an empty document makes Write repeatable, because a second call rebuilds every
    // entry instead of adding each one twice. AddColors runs first and creates the Fill.* and
    // Text.* parts that later looks name.
    mDocument = DescriptorDocument();
    AddColors();
    AddButtonSkins();
    AddLabelSkins();
    AddProgressBarSkins();
    AddMenuSkins();
    AddScrollBarSkins();
    AddToolTipAndStatusBarSkins();
    AddMainControlSkin();
    // The document is written under the product title, together with the application-level skin
    // list that ApplicationSkins returns.
    return mDocument.Write("VONEK ORBEL Firmware Updater", ApplicationSkins());
}

void SkinDescriptorWriter::AddColors()
{
    // Each of the 29 colours yields one colorizer and two stretched 1×1 parts, Fill.<name> and
    // Text.<name>, so that any look can fill with that colour or draw text in it.
    for (const auto& [name, color] : kColors) {
        mDocument.AddColorizer(name, color);
        mDocument.AddColorPart(Fill(name), name, 1, 1, "stretch");
        mDocument.AddColorPart(TextColor(name), name, 1, 1, "stretch");
    }
}

// A look whose background is the named colour's fill part. Calls that pass only a look and a
// colour rely on the declared defaults for the inset, the non-client list and the text.
void SkinDescriptorWriter::AddFillLook(const std::string& look, const std::string& fill,
                                       const ClientInset& inset, const std::string& nonClientList,
                                       const std::optional<TextPlacement>& text)
{
    mDocument.AddLook(look, Fill(fill), inset, nonClientList, text);
}

void SkinDescriptorWriter::AddButtonLook(const std::string& look, const std::string& sprite,
                                         const std::string& textPart)
{
    // The sprite is cut into a left cap of columns 0–7, a one-column middle at x 8 that is tiled,
    // and a right cap of columns 9–16, all 40 high. The three cuts together cover 17 by 40 pixels.
    const int32_t cap = Design::kButtonCap;
    const int32_t height = Design::kButtonHeight;
    mDocument.AddImagePart(sprite + ".Left", mArt.Sprite(sprite, 0, 0, cap, height), "stretch");
    mDocument.AddImagePart(sprite + ".Middle", mArt.Sprite(sprite, cap, 0, 1, height), "tile");
    mDocument.AddImagePart(sprite + ".Right", mArt.Sprite(sprite, cap + 1, 0, cap, height), "stretch");
    // Each cap is docked to its own end with the opposite side free, and the inset {8, 0, -8, 0}
    // keeps the tiled middle between the caps. The text is centred with 12 pixels clear of each
    // end.
    mDocument.AddNonClientList(sprite + ".Caps", {{sprite + ".Left", Dock(0, 0, kFree, 0)},
                                                  {sprite + ".Right", Dock(kFree, 0, 0, 0)}});
    mDocument.AddLook(look, sprite + ".Middle", {cap, 0, -cap, 0}, sprite + ".Caps",
                      Text(textPart, 0.5f, 0.5f, 12, -12));
}

void SkinDescriptorWriter::AddButtonSkins()
{
    // In all seven states the primary text uses TextOnAccent; the secondary text switches to
    // TextDisabled only in the Disabled state.
    for (const char* state : kButtonStates) {
        const std::string name = state;
        const bool disabled = name == "Disabled";
        AddButtonLook("Tarvex.Button.Primary." + name, "Button.Primary." + name, "TextOnAccent");
        AddButtonLook("Tarvex.Button.Secondary." + name, "Button.Secondary." + name,
                      disabled ? "TextDisabled" : "Text");
    }
    // Both skins take the fourteen-entry list, so a button looks the same whether it is on or off.
    mDocument.AddControlSkin("Framework.Button", "Tarvex.Button.Primary",
                             ButtonLookList("Tarvex.Button.Primary"), Json::array());
    mDocument.AddControlSkin("Framework.Button", "Tarvex.Button.Secondary",
                             ButtonLookList("Tarvex.Button.Secondary"), Json::array());
}

void SkinDescriptorWriter::AddLabelSkins()
{
    const struct {
        const char* skin;
        const char* color;
        float xAlignment;
        float yAlignment;
    } labels[] = {
        {"Tarvex.Label.Body", "Text", 0.0f, 0.0f},
        {"Tarvex.Label.Lead", "TextStrong", 0.0f, 0.0f},
        {"Tarvex.Label.Muted", "TextMuted", 0.0f, 0.5f},
        {"Tarvex.Label.Version", "TextMuted", 1.0f, 0.5f},
        {"Tarvex.StatusBar.Text", "TextMuted", 0.0f, 0.5f},
        {"Tarvex.ProgressBar.Percent", "TextStrong", 1.0f, 0.5f},
        {"Tarvex.ProgressBar.PercentSymbol", "TextStrong", 0.0f, 0.5f},
        {"Tarvex.ProgressBar.TimeRemaining", "TextMuted", 1.0f, 0.5f},
        {"KW.MenuItem.HotKey", "TextMuted", 1.0f, 0.5f},
    };
    // Each label gets a transparent look and a Framework.Label skin with the same name. The two
    // alignments position the text: for example, 1.0 and 0.5 right-align it and centre it
    // vertically.
    for (const auto& label : labels) {
        AddFillLook(label.skin, "Transparent", {}, "", Text(label.color, label.xAlignment, label.yAlignment));
        mDocument.AddControlSkin("Framework.Label", label.skin, {label.skin}, Json::array());
    }
    // The square between the popup menu's two scroll bars, painted in the Track colour and placed
    // by the popup's corner child.
    AddFillLook("Zorvan.ScrollCorner", "Track");
    mDocument.AddControlSkin("Framework.Label", "Zorvan.ScrollCorner", {"Zorvan.ScrollCorner"},
                             Json::array());
}

void SkinDescriptorWriter::AddProgressBarSkins()
{
    const int32_t cap = Design::kTrackCap;
    const int32_t height = Design::kTrackHeight;
    // Track and fill are cut the same way as the buttons, with 6-pixel caps, a one-column middle
    // at x 6 and the right cap starting at x 7, covering 13 by 12 pixels.
    for (const char* sprite : {"Progress.Track", "Progress.Fill"}) {
        const std::string name = sprite;
        mDocument.AddImagePart(name + ".Left", mArt.Sprite(name, 0, 0, cap, height), "stretch");
        mDocument.AddImagePart(name + ".Middle", mArt.Sprite(name, cap, 0, 1, height), "tile");
        mDocument.AddImagePart(name + ".Right", mArt.Sprite(name, cap + 1, 0, cap, height), "stretch");
    }
    // The track lies along the bar's bottom edge; the texts sit above it.
    mDocument.AddNonClientList("Tarvex.ProgressBar.Track",
                               {{"Progress.Track.Left", Dock(0, kFree, kFree, 0)},
                                {"Progress.Track.Middle", Dock(cap, kFree, -cap, 0)},
                                {"Progress.Track.Right", Dock(kFree, kFree, 0, 0)}});
    AddFillLook("Tarvex.ProgressBar", "Transparent", {}, "Tarvex.ProgressBar.Track");
    // The fill parts span the overlay's full height, while the track parts hug the bar's bottom
    // edge. Since the overlay is 12 high and sits at the bottom, fill and track line up.
    mDocument.AddNonClientList("Tarvex.ProgressBar.Fill", {{"Progress.Fill.Left", Dock(0, 0, kFree, 0)},
                                                           {"Progress.Fill.Middle", Dock(cap, 0, -cap, 0)},
                                                           {"Progress.Fill.Right", Dock(kFree, 0, 0, 0)}});
    AddFillLook("Tarvex.ProgressBar.Overlay", "Transparent", {}, "Tarvex.ProgressBar.Fill");
    mDocument.AddControlSkin("Framework.Panel", "Tarvex.ProgressBar.Overlay", {"Tarvex.ProgressBar.Overlay"},
                             Json::array());

    // The percent digits and sign use the bold lead size and clip on both axes.
    const FontSpec percentFont{kFont, kLeadSize, kBold, "clip", "clip"};
    // The overlay starts at x 0 with zero width and occupies the bar's bottom 12 pixels, the
    // height of the track.
    Layout overlay;
    overlay.x = AxisPlacement::Fixed(0, 0);
    overlay.y = AxisPlacement::FromEnd(0, height);
    // The time-remaining text is 320 wide against the bar's right end, on the 24-high text row. In
    // the 40-high bar of the main screen the texts take y 0 to 24 and the track y 28 to 40.
    Layout timeRemaining;
    timeRemaining.x = AxisPlacement::FromEnd(0, 320);
    timeRemaining.y = AxisPlacement::Fixed(0, 24);
    // The overlay is at z 0 under the three texts at z 1. The percent sign starts at x 34, two
    // pixels after the 32-wide digits.
    const Json children = Json::array({
        DescriptorDocument::Control("activeOverlay", "Framework.Panel", "Tarvex.ProgressBar.Overlay",
                                    With(overlay, 0, 0, 0)),
        DescriptorDocument::Control("percentCompleteLabel", "Framework.Label", "Tarvex.ProgressBar.Percent",
                                    With(At(0, 0, 32, 24), 1, 1, 0), percentFont, {{"LABEL", "0"}}),
        DescriptorDocument::Control("percentSymbolLabel", "Framework.Label",
                                    "Tarvex.ProgressBar.PercentSymbol", With(At(34, 0, 24, 24), 1, 2, 0),
                                    percentFont, {{"LABEL", "%"}}),
        DescriptorDocument::Control("timeRemainingLabel", "Framework.Label",
                                    "Tarvex.ProgressBar.TimeRemaining", With(timeRemaining, 1, 3, 0),
                                    Body("clip")),
    });
    mDocument.AddControlSkin("Framework.ProgressBar", "Tarvex.ProgressBar", {"Tarvex.ProgressBar"}, children);
}

void SkinDescriptorWriter::AddMenuSkins()
{
    // The bar: white, with a rule along its bottom edge.
    mDocument.AddNonClientList("KW.BottomRule", {{Fill("Divider"), Dock(0, kFree, 0, 0, 0, 1)}});
    // The Surface fill sits under the one-pixel Divider strip, which is docked to the left, right
    // and bottom edges with its top left free.
    AddFillLook("KW.MenuBar", "Surface", {}, "KW.BottomRule");

    // The titles of the bar.
    const TextPlacement titleText = Text("Text", 0.5f, 0.5f);
    // Bar titles centre their text. Only the pressed title takes the accent tint, and a disabled
    // title changes nothing but its text colour.
    AddFillLook("KW.MenuItem.Unselected.MainMenu", "Transparent", {}, "", titleText);
    AddFillLook("KW.MenuItem.SelectedHover.MainMenu", "SurfaceHover", {}, "", titleText);
    AddFillLook("KW.MenuItem.SelectedPressed.MainMenu", "AccentTint", {}, "", titleText);
    AddFillLook("KW.MenuItem.UnselectedDisabled.MainMenu", "Transparent", {}, "",
                Text("TextDisabled", 0.5f, 0.5f));

    // The drop-down: a white list with a one-pixel frame.
    mDocument.AddNonClientList("SingleBorder", {{Fill("Border"), Dock(0, 0, 0, kFree, 0, 1)},
                                                {Fill("Border"), Dock(0, kFree, 0, 0, 0, 1)},
                                                {Fill("Border"), Dock(0, 0, kFree, 0, 1, 0)},
                                                {Fill("Border"), Dock(kFree, 0, 0, 0, 1, 0)}});
    // The one-pixel inset keeps the client area inside the four one-pixel Border strips of
    // SingleBorder.
    AddFillLook("KW.PopupMenu", "Surface", {1, 1, -1, -1}, "SingleBorder");

    // The rows: the text after the check mark column, highlights in the accent's tint.
    mDocument.AddImagePart("Menu.SubmenuArrow", mArt.Sprite("Menu.SubmenuArrow"), "center");
    // The arrow is centred in its part and docked 8 pixels in from the row's right edge. The
    // separator below is a one-pixel Divider line with 8 pixels clear at each side.
    mDocument.AddNonClientList("KW.MenuItem.SubMenuArrow",
                               {{"Menu.SubmenuArrow", Dock(kFree, kFree, -8, kFree)}});
    mDocument.AddNonClientList("KW.MenuItem.Separator", {{Fill("Divider"), Dock(8, kFree, -8, kFree, 0, 1)}});
    // Left-aligned after the check mark column, as desktop menus set their rows.
    const TextPlacement rowText = Text("Text", 0.0f, 0.5f, 30, -8);
    // Hover and selected rows share AccentTint and pressed rows use AccentTintPressed; rows with
    // subMenu set also get the arrow list. The text inset of 30 equals the 8-pixel margin, plus
    // the 16-pixel check box, plus a 6-pixel gap.
    const struct {
        const char* look;
        const char* fill;
        bool subMenu;
    } rows[] = {
        {"KW.MenuItem.Unselected", "Transparent", false},
        {"KW.MenuItem.UnselectedHover", "AccentTint", false},
        {"KW.MenuItem.UnselectedPressed", "AccentTintPressed", false},
        {"KW.MenuItem.UnselectedSubMenu", "Transparent", true},
        {"KW.MenuItem.UnselectedSubMenuHover", "AccentTint", true},
        {"KW.MenuItem.UnselectedSubMenuPressed", "AccentTintPressed", true},
        {"KW.MenuItem.Selected", "AccentTint", false},
        {"KW.MenuItem.SelectedHover", "AccentTint", false},
        {"KW.MenuItem.SelectedPressed", "AccentTintPressed", false},
        {"KW.MenuItem.SelectedSubMenu", "AccentTint", true},
        {"KW.MenuItem.SelectedSubMenuHover", "AccentTint", true},
        {"KW.MenuItem.SelectedSubMenuPressed", "AccentTintPressed", true},
    };
    for (const auto& row : rows) {
        AddFillLook(row.look, row.fill, {}, row.subMenu ? "KW.MenuItem.SubMenuArrow" : "", rowText);
    }
    // Disabled rows keep the same 30 and -8 text insets but use the disabled text colour, with no
    // highlight and no arrow.
    AddFillLook("KW.MenuItem.UnselectedDisabled", "Transparent", {}, "",
                Text("TextDisabled", 0.0f, 0.5f, 30, -8));
    // The separator row has no text of its own and shows only the centred divider line.
    AddFillLook("KW.MenuItem.Separator", "Transparent", {}, "KW.MenuItem.Separator");

    // The check mark of a row: nothing while off.
    mDocument.AddImagePart("Check.On", mArt.Sprite("Check.On"), "center");
    mDocument.AddImagePart("Check.OnDisabled", mArt.Sprite("Check.OnDisabled"), "center");
    mDocument.AddNonClientList("KW.CheckMark", {{"Check.On", Dock()}});
    mDocument.AddNonClientList("KW.CheckMark.Disabled", {{"Check.OnDisabled", Dock()}});
    AddFillLook("KW.MenuItem.CheckBox.Off", "Transparent");
    AddFillLook("KW.MenuItem.CheckBox.On", "Transparent", {}, "KW.CheckMark");
    AddFillLook("KW.MenuItem.CheckBox.OnDisabled", "Transparent", {}, "KW.CheckMark.Disabled");
    // These fourteen looks follow the button order. All seven off states show nothing, the first
    // six on states show the check, and the last on state, Disabled, shows the greyed check.
    std::vector<std::optional<std::string>> checkLooks(7, "KW.MenuItem.CheckBox.Off");
    checkLooks.insert(checkLooks.end(), 6, "KW.MenuItem.CheckBox.On");
    checkLooks.emplace_back("KW.MenuItem.CheckBox.OnDisabled");
    mDocument.AddControlSkin("Framework.Button", "KW.MenuItem.CheckBox", checkLooks, Json::array());

    // The hot-key text takes a 96-wide column 8 pixels from the row's right end, at full row
    // height. The check box is 16 square at x 8 and centred vertically.
    Layout hotKey;
    hotKey.x = AxisPlacement::FromEnd(8, 96);
    hotKey.y = AxisPlacement::Stretched(0, 0);
    Layout checkBox;
    checkBox.x = AxisPlacement::Fixed(8, 16);
    checkBox.y = AxisPlacement::Centred(16);
    // The fourteen row looks come first, then the check box and hot-key label as children at z 1,
    // above the row's fill.
    mDocument.AddControlSkin(
        "Framework.MenuItem", "KW.MenuItem",
        {"KW.MenuItem.Unselected", "KW.MenuItem.UnselectedHover", "KW.MenuItem.UnselectedPressed",
         "KW.MenuItem.UnselectedSubMenu", "KW.MenuItem.UnselectedSubMenuHover",
         "KW.MenuItem.UnselectedSubMenuPressed", "KW.MenuItem.UnselectedDisabled", "KW.MenuItem.Selected",
         "KW.MenuItem.SelectedHover", "KW.MenuItem.SelectedPressed", "KW.MenuItem.SelectedSubMenu",
         "KW.MenuItem.SelectedSubMenuHover", "KW.MenuItem.SelectedSubMenuPressed", "KW.MenuItem.Separator"},
        Json::array({DescriptorDocument::Control("checkBox", "Framework.Button", "KW.MenuItem.CheckBox",
                                                 With(checkBox, 1, 0, 0)),
                     DescriptorDocument::Control("hotKeyLabel", "Framework.Label", "KW.MenuItem.HotKey",
                                                 With(hotKey, 1, 1, 0), Body("clip"))}));

    // The drop-down with its row template and the scroll view's bars.
    Layout row;
    // Rows stretch across the popup and are 28 high. The corner is a 12 by 12 square at the bottom
    // right, and both bars size themselves from it.
    row.x = AxisPlacement::Stretched(0, 0);
    row.y = AxisPlacement::Fixed(0, kMenuRowHeight);
    Layout corner;
    corner.x = AxisPlacement::FromEnd(0, kScrollBarThickness);
    corner.y = AxisPlacement::FromEnd(0, kScrollBarThickness);
    // The bars end where the corner begins and take their thickness from it.
    Layout horizontalBar;
    horizontalBar.x = AxisPlacement::Fixed(0, 0);
    horizontalBar.x.sizeReference = "corner";
    horizontalBar.y = AxisPlacement::FromEnd(0, 0);
    horizontalBar.y.sizeReference = "corner";
    Layout verticalBar;
    verticalBar.x = AxisPlacement::FromEnd(0, 0);
    verticalBar.x.sizeReference = "corner";
    verticalBar.y = AxisPlacement::Fixed(0, 0);
    verticalBar.y.sizeReference = "corner";
    // The popup lists the same look three times, so it appears identical in each of those slots.
    mDocument.AddControlSkin(
        "Framework.PopupMenu", "KW.PopupMenu", {"KW.PopupMenu", "KW.PopupMenu", "KW.PopupMenu"},
        Json::array({DescriptorDocument::Control("templateItem", "Framework.MenuItem", "KW.MenuItem",
                                                 With(row, 0, 0, 0), Body("clip")),
                     DescriptorDocument::Control("corner", "Framework.Label", "Zorvan.ScrollCorner",
                                                 With(corner, 1, 0, 0)),
                     DescriptorDocument::Control("hBar", "Framework.ScrollBar", "Zorvan.H.Scrollbar",
                                                 With(horizontalBar, 1, 1, 0)),
                     DescriptorDocument::Control("vBar", "Framework.ScrollBar", "Zorvan.V.Scrollbar",
                                                 With(verticalBar, 1, 1, 0))}));

    // A title of the bar with its drop-down right below it.
    Layout popup;
    // The drop-down is 240 wide and 36 high. Its top is placed at the title's bottom edge through
    // relOffset 1.0 of the parent, and its z of 10 is higher than its sibling's.
    popup.x = AxisPlacement::Fixed(0, 240);
    popup.y = AxisPlacement::Fixed(0, 36);
    popup.y.reference = "parent";
    popup.y.relOffset = 1.0f;
    mDocument.AddControlSkin(
        "Framework.ComboMenu", "KW.MainMenu.MenuItem",
        {"KW.MenuItem.Unselected.MainMenu", "KW.MenuItem.SelectedHover.MainMenu",
         "KW.MenuItem.SelectedPressed.MainMenu", "KW.MenuItem.UnselectedDisabled.MainMenu"},
        Json::array({DescriptorDocument::Control("popupMenu", "Framework.PopupMenu", "KW.PopupMenu",
                                                 With(popup, 10, 0, 0), Body("clip"))}));
    // Each bar title is 72 wide, starts at x 4 and is centred in the 24-high bar.
    Layout title;
    title.x = AxisPlacement::Fixed(4, 72);
    title.y = AxisPlacement::Centred(Design::kMenuBarHeight);
    mDocument.AddControlSkin("Framework.MainMenu", "KW.MenuBar", {"KW.MenuBar"},
                             Json::array({DescriptorDocument::Control("templateMenu", "Framework.ComboMenu",
                                                                      "KW.MainMenu.MenuItem",
                                                                      With(title, 0, 0, 0), Body("clip"))}));
}

void SkinDescriptorWriter::AddScrollBarSkins()
{
    // The bar's background is Track. The channel stays clear until pressed, when it shows Divider.
    AddFillLook("Zorvan.Scrollbar", "Track");
    AddFillLook("Zorvan.Scrollbar.Channel", "Transparent");
    AddFillLook("Zorvan.Scrollbar.Channel.Pressed", "Divider");

    // Arrow buttons: the arrow centred on a background that answers the pointer.
    const char* const arrowFills[] = {"Transparent",  "SurfaceHover",   "SurfacePressed", "Transparent",
                                      "SurfaceHover", "SurfacePressed", "Transparent"};
    // arrowFills has one entry per kButtonStates entry. The focused states copy the unfocused
    // fills, and only index 6, Disabled, swaps in the greyed arrow's list.
    for (const char* direction : {"Left", "Right", "Up", "Down"}) {
        const std::string arrow = std::string("Arrow.") + direction;
        mDocument.AddImagePart(arrow, mArt.Sprite(arrow), "center");
        mDocument.AddImagePart(arrow + ".Disabled", mArt.Sprite(arrow + ".Disabled"), "center");
        mDocument.AddNonClientList("Zorvan." + arrow, {{arrow, Dock()}});
        mDocument.AddNonClientList("Zorvan." + arrow + ".Disabled", {{arrow + ".Disabled", Dock()}});
        const std::string skin = std::string("Zorvan.Scrollbar.Arrow") + direction;
        for (size_t state = 0; state < std::size(kButtonStates); ++state) {
            const bool disabled = state == std::size(kButtonStates) - 1;
            AddFillLook(skin + "." + kButtonStates[state], arrowFills[state], {},
                        "Zorvan." + arrow + (disabled ? ".Disabled" : ""));
        }
        mDocument.AddControlSkin("Framework.Button", skin, ButtonLookList(skin), Json::array());
    }

    // Thumbs: a bar inset from the track's long edges.
    const char* const thumbFills[] = {"Thumb",      "ThumbHover",   "ThumbPressed", "Thumb",
                                      "ThumbHover", "ThumbPressed", "ThumbDisabled"};
    // Vertical thumbs trim 3 pixels from left and right, horizontal ones 3 from top and bottom,
    // which leaves a 6-pixel bar in a 12-pixel track. Fills follow thumbFills state by state.
    for (const bool vertical : {false, true}) {
        const std::string skin = vertical ? "Zorvan.V.Scrollbar.Thumb" : "Zorvan.H.Scrollbar.Thumb";
        const ClientInset inset = vertical ? ClientInset{3, 0, -3, 0} : ClientInset{0, 3, 0, -3};
        for (size_t state = 0; state < std::size(kButtonStates); ++state) {
            AddFillLook(skin + "." + kButtonStates[state], thumbFills[state], inset);
        }
        mDocument.AddControlSkin("Framework.Button", skin, ButtonLookList(skin), Json::array());
    }

    // For each axis this builds a channel skin that holds the thumb, then a bar skin that holds
    // the two step buttons and the channel. The same placements are swapped between x and y.
    for (const bool vertical : {false, true}) {
        const std::string axis = vertical ? "V" : "H";
        const double thickness = kScrollBarThickness;
        // Along the bar: the thumb at its start with a minimum length; across: the whole channel.
        Layout thumb;
        // The thumb starts 24 long at the channel's start and is kept at least 24 long.
        AxisPlacement along = AxisPlacement::Fixed(0, 24);
        along.minimum = 24;
        const AxisPlacement across = AxisPlacement::Stretched(0, 0);
        thumb.x = vertical ? across : along;
        thumb.y = vertical ? along : across;
        mDocument.AddControlSkin(
            "Framework.ScrollChannel", "Zorvan." + axis + ".Scrollbar.Channel",
            {"Zorvan.Scrollbar.Channel", "Zorvan.Scrollbar.Channel.Pressed", "Zorvan.Scrollbar.Channel"},
            Json::array({DescriptorDocument::Control(
                "thumb", "Framework.Button", "Zorvan." + axis + ".Scrollbar.Thumb", With(thumb, 0, 0, 0))}));

        // The step buttons at the two ends, the channel between them.
        Layout dec;
        Layout inc;
        Layout channel;
        // Step buttons are 12 long, one at each end. The channel starts at the dec button's far
        // edge and takes its end from inc, so in a 100-long bar it spans 12 to 88.
        AxisPlacement decAlong = AxisPlacement::Fixed(0, thickness);
        AxisPlacement incAlong = AxisPlacement::FromEnd(0, thickness);
        AxisPlacement channelAlong = AxisPlacement::Fixed(0, 0);
        channelAlong.reference = "dec";
        channelAlong.relOffset = 1.0f;
        channelAlong.sizeReference = "inc";
        dec.x = vertical ? across : decAlong;
        dec.y = vertical ? decAlong : across;
        inc.x = vertical ? across : incAlong;
        inc.y = vertical ? incAlong : across;
        channel.x = vertical ? across : channelAlong;
        channel.y = vertical ? channelAlong : across;
        // Up and Left are the decreasing ends; Down and Right are the increasing ones.
        const std::string decSkin = vertical ? "Zorvan.Scrollbar.ArrowUp" : "Zorvan.Scrollbar.ArrowLeft";
        const std::string incSkin = vertical ? "Zorvan.Scrollbar.ArrowDown" : "Zorvan.Scrollbar.ArrowRight";
        mDocument.AddControlSkin(
            "Framework.ScrollBar", "Zorvan." + axis + ".Scrollbar", {"Zorvan.Scrollbar", "Zorvan.Scrollbar"},
            Json::array({DescriptorDocument::Control("dec", "Framework.Button", decSkin, With(dec, 0, 0, 0)),
                         DescriptorDocument::Control("inc", "Framework.Button", incSkin, With(inc, 0, 1, 0)),
                         DescriptorDocument::Control("channel", "Framework.ScrollChannel",
                                                     "Zorvan." + axis + ".Scrollbar.Channel",
                                                     With(channel, 0, 2, 0))}));
    }
}

void SkinDescriptorWriter::AddToolTipAndStatusBarSkins()
{
    // Tool-tip text is left-aligned and vertically centred, with 8 pixels clear at the sides and 4
    // at the top and bottom, drawn in the light text colour on the ToolTip fill.
    AddFillLook("Zorvan.ToolTip", "ToolTip", {}, "", Text("TextOnDark", 0.0f, 0.5f, 8, -8, 4, -4));
    mDocument.AddControlSkin("Framework.ToolTip", "Zorvan.ToolTip", {"Zorvan.ToolTip"}, Json::array());

    // A one-pixel Divider strip along the status bar's top edge, drawn over the StatusBand fill.
    mDocument.AddNonClientList("Tarvex.TopRule", {{Fill("Divider"), Dock(0, 0, 0, kFree, 0, 1)}});
    AddFillLook("Tarvex.StatusBar", "StatusBand", {}, "Tarvex.TopRule");
    Layout label;
    // The status text starts 24 pixels in and stops 264 before the right end, which is exactly
    // where the version label starts: 800 - 536 = 264.
    label.x = AxisPlacement::Stretched(24, 264);
    label.y = AxisPlacement::Stretched(0, 0);
    mDocument.AddControlSkin(
        "Framework.StatusBar", "Tarvex.StatusBar", {"Tarvex.StatusBar"},
        Json::array({DescriptorDocument::Control("label1", "Framework.Label", "Tarvex.StatusBar.Text",
                                                 With(label, 0, 0, 0), Body("clip"), {{"LABEL", "Ready"}})}));
}

void SkinDescriptorWriter::AddMainControlSkin()
{
    // The card's contents keep a 24-pixel margin. The left edge is 24 + 24 = 48, the right edge is
    // 776 - 24 = 752 (48 + 704), and the top is 136 + 24 = 160. The progress bar at y 216 follows
    // the 56-high text slot. The version labels at 464 lie below the divider at 448. The buttons
    // at 528 end at 568, above the 30-high status bar that starts at 600.
    const int32_t width = Design::kWindowWidth;
    const int32_t height = Design::kWindowHeight;
    // The whole 800 by 630 background image is one stretched part. Its look adds no inset, no
    // non-client list and no text.
    mDocument.AddImagePart("Tarvex.MasterBackground",
                           SpriteRect{SkinArtBook::kBackgroundFile, 0, 0, width, height}, "stretch");
    mDocument.AddLook("Tarvex.MasterBackground", "Tarvex.MasterBackground", {}, "", std::nullopt);

    // This address is spliced into the driver message below.
    const std::string supportAddress = "https://www.vonek.example/support";
    // Lead text wraps; button captions are bold and clip on both axes.
    const FontSpec lead{kFont, kLeadSize, 0, "wrap", "clip"};
    const FontSpec button{kFont, kBodySize, kBold, "clip", "clip"};
    // The device, file, process and error texts share the card's first slot: the screen never shows two
    // of them with words at once (the file text is blank while the file is good). The progress bar comes
    // right below it. The scan, retry and update buttons are never shown together: each takes the
    // action's place at the bottom right.
    const Json children = Json::array({
        DescriptorDocument::Control(
            "mainMenu", "Framework.MainMenu", "KW.MenuBar",
            With(At(0, 0, width, Design::kMenuBarHeight), 5, 0, 0), Body("clip"),
            {{"MENU_LABEL.00", "File"},
             {"CONTEXT_MENU0.00.NID_MENU_FILE_SELECT", "Select Firmware File"},
             {"CONTEXT_MENU0.01.-", ""},
             {"CONTEXT_MENU0.02.NID_MENU_FILE_EXIT_REQ", "Exit"},
             {"MENU_LABEL.01", "Options"},
             {"CONTEXT_MENU1.00.NID_MENU_OPTIONS_ALLOW_DOWNGRADE", "Allow Downgrade"}}),
        DescriptorDocument::Control(
            "labelDeviceInformation", "Framework.Label", "Tarvex.Label.Body",
            With(At(48, 160, 704, 56), 0, 1, 0), Body(),
            {{"LABEL_NO_DEVICE_FOUND",
              "No VONEK ORBEL device was found.\n\nTurn on and connect your VONEK ORBEL "
              "and click the \"SCAN FOR DEVICE\" button."},
             {"LABEL_SCANNING_FOR_DEVICE", "Looking for device."},
             {"LABEL_DEVICES_AVAILABLE_NONE_SELECTED", "  "},
             {"LABEL_DEVICE_NOT_IN_UPDATE_MODE", "  "},
             {"LABEL_DEVICE_IN_UPDATE_MODE", "  "}}),
        DescriptorDocument::Control(
            "labelFirmwareFileInformation", "Framework.Label", "Tarvex.Label.Body",
            With(At(48, 160, 704, 56), 0, 2, 0), Body(),
            {{"LABEL_NO_FILE_DEFINED", "Use the file menu to open a firmware file."},
             {"LABEL_FIRMARE_FILE_INVALID", "The firmware update file is missing or invalid."},
             {"LABEL_FIRMARE_FILE_FOUND_VERSION_KNOWN", "   "}}),
        DescriptorDocument::Control(
            "labelUpdateProcessInformation", "Framework.Label", "Tarvex.Label.Lead",
            With(At(48, 160, 704, 88), 0, 3, 0), lead,
            {{"LABEL_READY_FOR_UPDATE", "Click the \"UPDATE FIRMWARE\" button to start the update process."},
             {"LABEL_READY_FOR_DOWNGRADE_UPDATE",
              "WARNING: You are attempting to update the firmware to a version that is either lower or the "
              "same "
              "as what is currently on the device."},
             {"LABEL_UPDATE_IN_PROGRESS", "Firmware update in progress. Do not disconnect the VONEK ORBEL."},
             {"LABEL_UPDATE_ABORTED", "Update aborted."},
             {"LABEL_UPDATE_SUCCEEDED",
              "Your VONEK ORBEL has been successfully updated. You may now close this application.\n\nPlease "
              "wait "
              "for the device to complete the update process before powering off. Once complete, the VONEK "
              "ORBEL wheel displays will return to the startup animation."},
             {"LABEL_UPDATE_SENT_BUT_NOT_SUCCESSFUL",
              "The update does not appear to have been successful. Click the \"TRY AGAIN\" button to try "
              "again."},
             {"LABEL_UPDATE_SUCESS_UNKNOWN",
              "Your VONEK ORBEL is not responding after an update. The success of the update is unknown. "
              "Unplug "
              "and replug in the device and click \"TRY AGAIN\""},
             {"LABEL_UPDATE_TRANSITIONING_AFTER_UPDATE", "Your VONEK ORBEL is resetting."},
             {"LABEL_UPDATE_TRANSITIONING_TO_UPDATE_MODE", "Your VONEK ORBEL is resetting."}}),
        // The same label tells "up to date" and the failures, so it takes the process label's strong
        // neutral look: red would make the good news read as an error.
        DescriptorDocument::Control(
            "labelDeviceCannotUpdateError", "Framework.Label", "Tarvex.Label.Lead",
            With(At(48, 160, 704, 56), 0, 4, 0), lead,
            {{"LABEL_UPDATE_NOT_NEEDED", "The VONEK ORBEL device is up to date. An update is not needed."},
             {"LABEL_DRIVER_IS_TOO_OLD",
              "To proceed with this firmware update, you must first install the latest VONEK ORBEL driver "
              "software. You can find the software at " +
                  supportAddress + ". "},
             {"LABEL_DEVICE_CANNOT_BE_UPDATED_NO_REASON",
              "The device can not be updated because of an unknown error. Click the \"TRY AGAIN\" button to "
              "attempt restart the update process."},
             {"LABEL_CANNOT_UPDATE_SYSTEM_FAILURE",
              "The device can not be updated because of a system failure. Click the \"TRY AGAIN\" button to "
              "attempt restart the update process."},
             {"LABEL_CANNOT_UPDATE_FILE_ACCESS_FAILURE",
              "The device can not be updated because of a file access error. Click the \"TRY AGAIN\" button "
              "to "
              "attempt restart the update process."},
             {"LABEL_DEVICE_DEVICE_ACCESS_FAILURE",
              "The update has failed because the device can not be accessed. Unplug and replug in the device "
              "and "
              "click \"TRY AGAIN\""}}),
        DescriptorDocument::Control("progressBar", "Framework.ProgressBar", "Tarvex.ProgressBar",
                                    With(At(48, 216, 704, 40), 0, 5, 0), Body("clip")),
        DescriptorDocument::Control("labelFileFirmwareVersion", "Framework.Label", "Tarvex.Label.Muted",
                                    With(At(48, 464, 344, 24), 0, 6, 0), Body("clip"),
                                    {{"LABEL", "Update to firmware version: %s"}}),
        DescriptorDocument::Control("labelDeviceFirmwareVersion", "Framework.Label", "Tarvex.Label.Muted",
                                    With(At(408, 464, 344, 24), 0, 7, 0), Body("clip"),
                                    {{"LABEL", "Device's current firmware version: %s"}}),
        DescriptorDocument::Control("buttonExit", "Framework.Button", "Tarvex.Button.Secondary",
                                    With(At(24, 528, 104, Design::kButtonHeight), 0, 8, 4), button,
                                    {{"LABEL", "EXIT"}}),
        DescriptorDocument::Control("buttonScanForDevice", "Framework.Button", "Tarvex.Button.Secondary",
                                    With(At(592, 528, 184, Design::kButtonHeight), 0, 9, 2), button,
                                    {{"LABEL", "SCAN FOR DEVICE"}}),
        DescriptorDocument::Control("buttonReinitialize", "Framework.Button", "Tarvex.Button.Secondary",
                                    With(At(592, 528, 184, Design::kButtonHeight), 0, 10, 3), button,
                                    {{"LABEL", "TRY AGAIN"}}),
        DescriptorDocument::Control("buttonUpdateFirmware", "Framework.Button", "Tarvex.Button.Primary",
                                    With(At(592, 528, 184, Design::kButtonHeight), 0, 11, 1), button,
                                    {{"LABEL", "UPDATE FIRMWARE"}}),
        DescriptorDocument::Control(
            "statusBar", "Framework.StatusBar", "Tarvex.StatusBar",
            With(At(0, Design::kStatusBarY, width, height - Design::kStatusBarY), 1, 12, 0), Body("clip")),
        DescriptorDocument::Control(
            "updaterVersionLabel", "Framework.Label", "Tarvex.Label.Version",
            With(At(536, Design::kStatusBarY, 240, height - Design::kStatusBarY), 2, 13, 0), Body("clip"),
            {{"LABEL", "Updater: %s"}}),
    });
    // The main control uses the background look, with its children in layout order 0 to 13. The
    // tab order runs update 1, scan 2, try again 3, exit 4. The status bar sits at z 1 and the
    // version label over it at z 2.
    mDocument.AddControlSkin("FirmwareUpdater.MainControl", "Tarvex.MasterBackground",
                             {"Tarvex.MasterBackground"}, children);
}

Json SkinDescriptorWriter::ApplicationSkins() const
{
    // Setting minimum and maximum equal to the design size fixes the main control at 800 by 630.
    Layout main = At(0, 0, Design::kWindowWidth, Design::kWindowHeight);
    main.x.minimum = main.x.maximum = Design::kWindowWidth;
    main.y.minimum = main.y.maximum = Design::kWindowHeight;
    // The tool tip starts hidden and unclipped at z 9999, above every other z order here, and its
    // font expands on both axes.
    Layout toolTip = With(At(0, 0, 24, 24), 9999, 0, 0);
    toolTip.visible = false;
    toolTip.clip = false;
    const Json controls = Json::array({
        DescriptorDocument::Control("mainControl", "FirmwareUpdater.MainControl", "Tarvex.MasterBackground",
                                    main),
        DescriptorDocument::Control("toolTip", "Framework.ToolTip", "Zorvan.ToolTip", toolTip,
                                    FontSpec{kFont, kBodySize, 0, "expand", "expand"}),
    });
    // The file filter lists pairs of a display name and a pattern, separated by |.
    const StringEntries strings = {
        {"WAITING_FOR_DEVICE_TO_ENTER_UPDATE_MODE_CURSOR_TITLE", "Putting Device in Update Mode..."},
        {"SELECT_FIRMWARE_FILE_DIALOG_TITLE", "Select Firmware File"},
        {"SELECT_FIRMWARE_FILE_DIALOG_FILE_FILTER", "Firmware Files (*.vbin)|*.vbin|All files (*.*)|*.*"},
        {"SELECT_FIRMWARE_FILE_DEFAULT_FILE_EXTENSION", "vbin"},
    };
    // A single skin, Skin1, carrying the default body font, the string table and the two top-level
    // controls.
    return Json::array({Json{{"name", "Skin1"},
                             {"font", {{"family", kFont}, {"size", kBodySize}, {"style", 0}}},
                             {"stringTable", DescriptorDocument::StringTable(strings)},
                             {"subControls", controls}}});
}

}  // namespace SkinArt
