// A PNG of many small pictures (sprites), packed in rows, each found again by its name.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ArtCanvas.h"

namespace SkinArt {

// Where a sprite lies in its sheet.
struct SpriteRect {
    std::string fileName;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class SpriteSheet {
public:
    using Painter = std::function<void(ArtCanvas&)>;

    // A sheet that is written as fileName and is rowWidth pixels wide.
    SpriteSheet(std::string fileName, int32_t rowWidth);

    const std::string& GetFileName() const { return mFileName; }

    // Draws a sprite of the size on a transparent canvas of its own and places it after the last one,
    // starting a new row when the current one is full. A name given twice raises std::logic_error.
    void Add(const std::string& name, int32_t width, int32_t height, const Painter& paint);
    // The place of a sprite, or of a rectangle inside it (x, y relative to the sprite); raises
    // std::out_of_range for an unknown name or a rectangle outside the sprite.
    SpriteRect Find(const std::string& name) const;
    SpriteRect Find(const std::string& name, int32_t x, int32_t y, int32_t width, int32_t height) const;

    // The sheet with every sprite at its place.
    ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> Render() const;

private:
    // Sprites keep a gap around them so that no filter ever reaches a neighbour.
    static constexpr int32_t kGap = 2;

    struct Sprite {
        SpriteRect place;
        std::unique_ptr<ArtCanvas> canvas;
    };

    std::string mFileName;
    int32_t mRowWidth = 0;
    int32_t mCursorX = kGap;
    int32_t mCursorY = kGap;
    int32_t mRowHeight = 0;
    std::vector<Sprite> mSprites;
    std::map<std::string, size_t> mIndex;
};

}  // namespace SkinArt
