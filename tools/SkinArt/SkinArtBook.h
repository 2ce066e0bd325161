// Every picture of the updater's own skin: the sprite sheets, the background with the product title,
// the two drop cursors and the window icon, drawn from code so that they can be made again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SpriteSheet.h"

namespace SkinArt {

// One PNG file of the skin.
struct ArtImage {
    std::string fileName;
    ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> pixels;
};

// The designed sizes that the art and the descriptor share.
namespace Design {
inline constexpr int32_t kWindowWidth = 800;
inline constexpr int32_t kWindowHeight = 630;
inline constexpr int32_t kMenuBarHeight = 24;
inline constexpr int32_t kHeaderBottom = 112;
inline constexpr int32_t kCardX = 24;
inline constexpr int32_t kCardY = 136;
inline constexpr int32_t kCardWidth = 752;
inline constexpr int32_t kCardHeight = 368;
inline constexpr int32_t kCardDividerY = 448;
inline constexpr int32_t kStatusBarY = 600;
inline constexpr int32_t kButtonHeight = 40;
inline constexpr int32_t kButtonCap = 8;
inline constexpr int32_t kTrackHeight = 12;
inline constexpr int32_t kTrackCap = 6;
inline constexpr int32_t kCursorSize = 32;
inline constexpr int32_t kCursorHotSpotX = 16;
inline constexpr int32_t kCursorHotSpotY = 8;
inline constexpr int32_t kIconSize = 64;
}  // namespace Design

// The seven pictures of a button, in the order of a button's off looks.
inline constexpr const char* kButtonStates[] = {"Normal",       "Hover",          "Pressed", "Focused",
                                                "FocusedHover", "FocusedPressed", "Disabled"};

class SkinArtBook {
public:
    SkinArtBook();

    // The sheet holding the named sprite; raises std::out_of_range for an unknown name.
    SpriteRect Sprite(const std::string& name) const;
    SpriteRect Sprite(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) const;

    // Every PNG of the skin, in a fixed order.
    std::vector<ArtImage> RenderImages() const;

    // The files that are not sprite sheets.
    static constexpr const char* kBackgroundFile = "UpdaterBackground.png";
    static constexpr const char* kDropMoveCursorFile = "DropMoveCursor.png";
    static constexpr const char* kDropCopyCursorFile = "DropCopyCursor.png";
    static constexpr const char* kWindowIconFile = "WindowIcon.png";

private:
    void AddButtons();
    void AddControlSprites();

    SpriteSheet mButtons;
    SpriteSheet mControls;
};

}  // namespace SkinArt
