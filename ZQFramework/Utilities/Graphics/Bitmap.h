// ZQ::LBitmap: shared skin images loaded once per name, their regions, and filled and tinted copies.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/BitmapData.h"
#include "ZQFramework/Utilities/Graphics/IColorizer.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A root bitmap owns its pixels (straight 0xAARRGGBB); a sub-bitmap is a region of its root's
// pixels and keeps the root alive. Used on the user-interface thread only.
class LBitmap : public virtual LRefCountedObject {
public:
    // Gives the bytes of a file path or a "::" resource reference of the given resource type:
    // S_OK, or a failure with bytes left as they were. The skin storage installs its loader; until
    // then GetBitmap loads nothing.
    using ImageLoader = ZQRESULT (*)(const WString& name, const WString& type, std::vector<char>& bytes);
    static ImageLoader SetImageLoader(ImageLoader loader);

    // The shared bitmap of a name, loaded on first use: "::NAME" is the resource of type "GDIPLUS"
    // (key: the name upper-cased), anything else a PNG file (key: its resolved path, symbolic
    // links followed, letter case kept). Null when the name does not resolve, cannot be loaded or
    // is not a PNG of at most kMaxImageSide per side; nothing is stored then.
    static RCPtr<LBitmap> GetBitmap(const WString& name);

    // A region of this bitmap's root, (x, y) relative to this region; a width or height below 1
    // takes this whole region. The region is cut to the root's pixels (a region wholly outside
    // them is empty).
    RCPtr<LBitmap> CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height);

    SizeL GetSize() const { return {mRegion.width, mRegion.height}; }
    const RectL& GetRegion() const { return mRegion; }
    // The name the root was loaded from (empty for copies and filled bitmaps).
    const WString& GetImageName() const;
    // The root's pixels: the identity of the image, the same for every region of it.
    const LPixelBuffer<uint32_t>* GetHandle() const;
    // A sub-bitmap gives its root's data; a root a new view of its pixels for reading.
    RCPtr<LBitmapData> GetBitmapData();
    // The colour of pixel (x, y) of the region, read from the root's pixels; the colour of packed 0
    // for a pixel outside the region.
    ColorF GetPixelColor(int32_t x, int32_t y) const;
    // An independent root holding a copy of the region's pixels (no name, not shared).
    RCPtr<LBitmap> GetWriteable() const;
    // The colorizer applied to make this bitmap, if any.
    const RCPtr<IColorizer>& GetColorizer() const { return mColorizer; }

    // A root of that size with every pixel the colour. An empty size, or a side above
    // kMaxImageSide, raises "Runtime Error".
    static RCPtr<LBitmap> CreateFilledBitmap(const SizeL& size, const ColorF& color);
    // A root of that size filled with the colorizer's colour, alpha times alphaModifier. A
    // gradient cannot be drawn: it fills with its start colour and is reported once. An empty
    // size or no colorizer raises "Runtime Error".
    static RCPtr<LBitmap> CreateColorizedBitmap(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                                const SizeL& size);
    // A copy of bitmap (or of mask) tinted by the colorizer; with neither, CreateColorizedBitmap.
    // Both raise "Domain Error"; no colorizer raises "Runtime Error".
    static RCPtr<LBitmap> ApplyColorizer(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                         const SizeL& size, const RCPtr<LBitmap>& bitmap,
                                         const RCPtr<LBitmap>& mask);

    // The root's image name, else the colorizer's name.
    WString ToString() const override;
    // Leaves the shared table when only the table's reference is left besides the caller's.
    ZQRESULT ReleaseInternalReferences() override;

    // Internal: the root's pixel buffer (for pixel views).
    const RCPtr<LPixelBuffer<uint32_t>>& GetRootPixels() const;

private:
    LBitmap() = default;
    const LBitmap& Root() const { return mParent ? *mParent : *this; }
    static RCPtr<LBitmap> MakeRoot(const RCPtr<LPixelBuffer<uint32_t>>& pixels);
    static RCPtr<LBitmap> CreateGradientFilledBitmap(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                                     const SizeL& size);

    RectL mRegion;
    RCPtr<LBitmap> mParent;
    WString mImageName;
    WString mKey;
    RCPtr<IColorizer> mColorizer;
    // Roots only: the decoded, filled or copied pixels.
    RCPtr<LPixelBuffer<uint32_t>> mPixels;
};

}  // namespace ZQ
