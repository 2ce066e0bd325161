// Row packing of the sprite sheets: sprites keep the order they were added in, so the sheet and every
// place in the descriptor stay the same from one run to the next.
#include "SpriteSheet.h"

#include <algorithm>
#include <stdexcept>

namespace SkinArt {

// The cursor starts kGap from the top-left corner.
SpriteSheet::SpriteSheet(std::string fileName, int32_t rowWidth)
    : mFileName(std::move(fileName)), mRowWidth(rowWidth)
{
}

void SpriteSheet::Add(const std::string& name, int32_t width, int32_t height, const Painter& paint)
{
    if (mIndex.count(name) != 0) {
        throw std::logic_error("sprite sheet " + mFileName + ": sprite " + name + " added twice");
    }
    // A sprite needs a gap on each side; with rowWidth 64 the widest allowed is 60, so a fresh row
    // always fits it.
    if (width + 2 * kGap > mRowWidth) {
        throw std::logic_error("sprite sheet " + mFileName + ": sprite " + name + " is wider than the sheet");
    }
    // Wrap when the sprite plus its trailing gap passes the edge: cursor 34 and width 30 in a 64
    // row give 66, so it moves to x 2, below the row's tallest sprite.
    if (mCursorX + width + kGap > mRowWidth) {
        mCursorX = kGap;
        mCursorY += mRowHeight + kGap;
        mRowHeight = 0;
    }
    Sprite sprite;
    sprite.place = {mFileName, mCursorX, mCursorY, width, height};
    sprite.canvas = std::make_unique<ArtCanvas>(width, height);
    // The cursor and index change only after painting, so a throwing painter leaves the sheet
    // unchanged.
    paint(*sprite.canvas);
    mCursorX += width + kGap;
    mRowHeight = std::max(mRowHeight, height);
    mIndex[name] = mSprites.size();
    mSprites.push_back(std::move(sprite));
}

SpriteRect SpriteSheet::Find(const std::string& name) const
{
    const auto found = mIndex.find(name);
    if (found == mIndex.end()) {
        throw std::out_of_range("sprite sheet " + mFileName + " has no sprite " + name);
    }
    return mSprites[found->second].place;
}

SpriteRect SpriteSheet::Find(const std::string& name, int32_t x, int32_t y, int32_t width,
                             int32_t height) const
{
    SpriteRect place = Find(name);
    // In a 20 by 10 sprite, x 15 with width 5 fits; width 6 throws.
    if (x < 0 || y < 0 || width < 1 || height < 1 || x + width > place.width || y + height > place.height) {
        throw std::out_of_range("sprite sheet " + mFileName + ": rectangle outside sprite " + name);
    }
    place.x += x;
    place.y += y;
    place.width = width;
    place.height = height;
    return place;
}

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> SpriteSheet::Render() const
{
    // The last row's top plus its tallest sprite plus a bottom gap; an empty sheet is 4 pixels
    // high.
    const int32_t height = mCursorY + mRowHeight + kGap;
    ArtCanvas sheet(mRowWidth, height);
    for (const Sprite& sprite : mSprites) {
        sheet.CopyFrom(*sprite.canvas, sprite.place.x, sprite.place.y);
    }
    return sheet.ToPixels();
}

}  // namespace SkinArt
