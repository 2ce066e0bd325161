// Shared skin images, their regions, pixel reads and the filled and colour-tinted copies.
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/System/DebugLog.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace ZQ {

namespace {

// Every shared bitmap by its key. Immortal, so releases late at exit stay safe; an entry is an
// internal reference of its bitmap.
using BitmapTable = std::map<WString, RCPtr<LBitmap>>;

BitmapTable& SharedBitmaps()
{
    static BitmapTable* const table = new BitmapTable;
    return *table;
}

// Stays null until SetImageLoader installs a loader; while it is null, GetBitmap still returns
// bitmaps already in the table but loads no new ones.
LBitmap::ImageLoader gImageLoader = nullptr;

// Each report becomes one line on the narrow debug log, prefixed with "LBitmap: ".
void Report(const std::string& text)
{
    DebugLog::Get().WriteNarrow("LBitmap: " + text + "\n");
}

std::string Utf8(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// The table key of a name: a resource reference upper-cased, a file its resolved path (symbolic
// links followed, case kept, so two files differing only in case are two images). False when the
// path does not resolve.
bool KeyOf(const WString& name, WString& key)
{
    // A name starting with "::" never touches the file system, and its key ignores case, so
    // "::skin/a.png" and "::SKIN/A.PNG" share one table entry.
    if (name.StartsWith(WString(u"::"))) {
        key = name.ToUpper();
        return true;
    }
    const std::string path = Utf8(name);
    if (path.empty())
        return false;
    // With a null buffer, realpath allocates the resolved path itself; it is copied into the key
    // and then freed. A path to a file that does not exist fails here.
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return false;
    key = WString(static_cast<const char*>(resolved));
    ::free(resolved);
    return true;
}

// A colour component from 0..1 as a byte, truncated after adding 0.5; values outside 0..255
// (a modifier or colour beyond 1) are held at the ends, NaN reads as 0.
uint32_t TruncatedByte(float value)
{
    // The negated comparison catches NaN as well as zero and negative values. For example, 127.9
    // gives 127 and 300 gives 255.
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<uint32_t>(value);
}

// Reads the 8-bit channel at the shift as a value from 0 to 1. Shift 24 is alpha and 16, 8 and 0
// are red, green and blue, so 0x80 at shift 24 reads as about 0.502.
float Unit(uint32_t pixel, int shift)
{
    return static_cast<float>((pixel >> shift) & 0xFF) / 255.0f;
}

// One pixel tinted: each colour channel moves towards the colorizer's component by a; alpha kept.
uint32_t Tinted(uint32_t pixel, float a, const ColorF& tint)
{
    uint32_t out = pixel & 0xFF000000u;
    const float components[3] = {tint.red, tint.green, tint.blue};
    const int shifts[3] = {16, 8, 0};
    for (int i = 0; i < 3; ++i) {
        // Worked case: channel 0, a = 0.5, component 1.0 gives (0 × 0.5 + 0.5 × 1) × 255 + 0.5 =
        // 128, which truncates to 128.
        const float value = (Unit(pixel, shifts[i]) * (1.0f - a) + a * components[i]) * 255.0f + 0.5f;
        out |= TruncatedByte(value) << shifts[i];
    }
    return out;
}

// Source-over of one straight-alpha pixel onto another.
uint32_t Over(uint32_t source, uint32_t destination)
{
    // Straight alpha: the colours are weighted by their alphas and divided by the result alpha. A
    // half-transparent red over opaque black gives outAlpha 1 and red 0.5 × 255 + 0.5, which is
    // 128.
    const float sa = Unit(source, 24);
    const float da = Unit(destination, 24);
    const float outAlpha = sa + da * (1.0f - sa);
    // Two fully transparent pixels give transparent black, which also avoids dividing by zero.
    if (!(outAlpha > 0.0f))
        return 0;
    uint32_t out = TruncatedByte(outAlpha * 255.0f + 0.5f) << 24;
    for (const int shift : {16, 8, 0}) {
        const float value = (Unit(source, shift) * sa + Unit(destination, shift) * da * (1.0f - sa)) /
                            outAlpha;
        out |= TruncatedByte(value * 255.0f + 0.5f) << shift;
    }
    return out;
}

// Rewrites every pixel in place, row by row. Indexing row[x] relies on a row's pixels being
// adjacent from the pointer to (0, y).
template <class Change>
void ForEachPixel(LPixelBuffer<uint32_t>& pixels, Change change)
{
    for (int32_t y = 0; y < pixels.GetHeight(); ++y) {
        uint32_t* row = pixels.GetWriteablePixel(0, y);
        for (int32_t x = 0; x < pixels.GetWidth(); ++x)
            row[x] = change(row[x]);
    }
}

// A gradient fill type whose start and end colours are equal counts as solid here.
bool IsGradient(const IColorizer& colorizer)
{
    return colorizer.GetFillType() != IColorizer::Solid &&
           !(colorizer.GetColor() == colorizer.GetGradientEndColor());
}

}  // namespace

// Returns the previous loader so a caller can restore it later.
LBitmap::ImageLoader LBitmap::SetImageLoader(ImageLoader loader)
{
    const ImageLoader previous = gImageLoader;
    gImageLoader = loader;
    return previous;
}

// A root bitmap has no parent, and its region covers the whole buffer; pixels must be non-null
// because it is dereferenced.
RCPtr<LBitmap> LBitmap::MakeRoot(const RCPtr<LPixelBuffer<uint32_t>>& pixels)
{
    RCPtr<LBitmap> bitmap(new LBitmap);
    bitmap->mPixels = pixels;
    bitmap->mRegion = {0, 0, pixels->GetWidth(), pixels->GetHeight()};
    return bitmap;
}

// A table hit returns the shared instance. Otherwise the loader reads the bytes, PNG decoding
// builds a root, and the root is stored under its key. Every failure is reported and yields null.
RCPtr<LBitmap> LBitmap::GetBitmap(const WString& name)
{
    WString key;
    if (!KeyOf(name, key)) {
        Report("image \"" + Utf8(name) + "\" does not resolve to a file");
        return nullptr;
    }
    BitmapTable& table = SharedBitmaps();
    if (const auto found = table.find(key); found != table.end())
        return found->second;
    if (!gImageLoader) {
        Report("no image loader is installed; \"" + Utf8(name) + "\" is not loaded");
        return nullptr;
    }
    std::vector<char> bytes;
    if (FAILED(gImageLoader(name, WString(u"GDIPLUS"), bytes))) {
        Report("image \"" + Utf8(name) + "\" cannot be read");
        return nullptr;
    }
    std::string problem;
    const RCPtr<LPixelBuffer<uint32_t>> pixels = DecodePng(bytes.data(), bytes.size(), &problem);
    if (!pixels) {
        Report("image \"" + Utf8(name) + "\": " + problem);
        return nullptr;
    }
    RCPtr<LBitmap> bitmap = MakeRoot(pixels);
    bitmap->mImageName = name;
    bitmap->mKey = key;
    table.emplace(key, bitmap);
    // The table's reference counts as internal, so once outside holders let go,
    // ReleaseInternalReferences can remove the entry.
    bitmap->AddInternalReference();
    return bitmap;
}

// Coordinates are relative to this bitmap's region and are clipped to the root image. The
// sub-bitmap is always parented to the root, never to another sub-bitmap. For example, region x =
// 10 on a 32-wide image with (5, 0, 30, 4) gives left 15, right min(45, 32) = 32, width 17.
RCPtr<LBitmap> LBitmap::CreateSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const RCPtr<LBitmap> root = mParent ? mParent : RCPtr<LBitmap>(this);
    RCPtr<LBitmap> sub(new LBitmap);
    sub->mParent = root;
    // A non-positive size reuses this bitmap's whole region.
    if (width < 1 || height < 1) {
        sub->mRegion = mRegion;
        return sub;
    }
    const int64_t imageWidth = root->mPixels ? root->mPixels->GetWidth() : 0;
    const int64_t imageHeight = root->mPixels ? root->mPixels->GetHeight() : 0;
    const int64_t left = std::max<int64_t>(int64_t{mRegion.x} + x, 0);
    const int64_t top = std::max<int64_t>(int64_t{mRegion.y} + y, 0);
    const int64_t right = std::min<int64_t>(int64_t{mRegion.x} + x + width, imageWidth);
    const int64_t bottom = std::min<int64_t>(int64_t{mRegion.y} + y + height, imageHeight);
    // With no overlap, the sub-bitmap keeps its initial region.
    if (right > left && bottom > top)
        sub->mRegion = {static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)};
    return sub;
}

const WString& LBitmap::GetImageName() const
{
    return Root().mImageName;
}

const LPixelBuffer<uint32_t>* LBitmap::GetHandle() const
{
    return Root().mPixels.Get();
}

const RCPtr<LPixelBuffer<uint32_t>>& LBitmap::GetRootPixels() const
{
    return Root().mPixels;
}

RCPtr<LBitmapData> LBitmap::GetBitmapData()
{
    // Sub-bitmaps forward to their root, so the data always covers the whole image in read mode.
    if (mParent)
        return mParent->GetBitmapData();
    return RCPtr<LBitmapData>(new LBitmapData(RCPtr<LBitmap>(this), LBitmapData::kLockRead));
}

ColorF LBitmap::GetPixelColor(int32_t x, int32_t y) const
{
    ColorF color;
    const LPixelBuffer<uint32_t>* pixels = GetHandle();
    // The region lies inside the root's pixels, so a pixel inside the region is inside them.
    if (!pixels || x < 0 || y < 0 || x >= mRegion.width || y >= mRegion.height)
        return ColorFromArgb(color, 0);
    return ColorFromArgb(color, *pixels->GetPixel(mRegion.x + x, mRegion.y + y));
}

// Copies only the region's rows into a new unnamed root that is not in the table, so the copy can
// be changed without touching the shared image.
RCPtr<LBitmap> LBitmap::GetWriteable() const
{
    const LPixelBuffer<uint32_t>* source = GetHandle();
    if (!source)
        ZQ_THROW_RUNTIME_ERROR();
    RCPtr<LPixelBuffer<uint32_t>> copy(new LPixelBuffer<uint32_t>(mRegion.width, mRegion.height));
    for (int32_t row = 0; row < mRegion.height; ++row)
        std::copy_n(source->GetPixel(mRegion.x, mRegion.y + row), mRegion.width,
                    copy->GetWriteablePixel(0, row));
    return MakeRoot(copy);
}

RCPtr<LBitmap> LBitmap::CreateFilledBitmap(const SizeL& size, const ColorF& color)
{
    // Each side must lie between 1 and kMaxImageSide, or a runtime error is thrown.
    if (size.width <= 0 || size.height <= 0 || size.width > kMaxImageSide || size.height > kMaxImageSide)
        ZQ_THROW_RUNTIME_ERROR();
    RCPtr<LPixelBuffer<uint32_t>> pixels(new LPixelBuffer<uint32_t>(size.width, size.height));
    const uint32_t argb = ColorToArgb(color);
    ForEachPixel(*pixels, [argb](uint32_t) { return argb; });
    return MakeRoot(pixels);
}

RCPtr<LBitmap> LBitmap::CreateColorizedBitmap(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                              const SizeL& size)
{
    if (size.width <= 0 || size.height <= 0 || !colorizer)
        ZQ_THROW_RUNTIME_ERROR();
    if (IsGradient(*colorizer))
        return CreateGradientFilledBitmap(colorizer, alphaModifier, size);
    ColorF color = colorizer->GetColor();
    // The colour's alpha is scaled by the modifier: alpha 0.8 with modifier 0.5 fills at 0.4.
    color.alpha *= alphaModifier;
    RCPtr<LBitmap> bitmap = CreateFilledBitmap(size, color);
    bitmap->mColorizer = colorizer;
    return bitmap;
}

RCPtr<LBitmap> LBitmap::CreateGradientFilledBitmap(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                                   const SizeL& size)
{
    // Gradients are not drawn: a skin may still name one, so it fills with its start colour
    // instead of failing the look that uses it.
    if (colorizer->TakeGradientNotice())
        Report("gradient colorizer \"" + Utf8(colorizer->GetName()) + "\" fills with its start colour");
    ColorF color = colorizer->GetColor();
    color.alpha *= alphaModifier;
    RCPtr<LBitmap> bitmap = CreateFilledBitmap(size, color);
    bitmap->mColorizer = colorizer;
    return bitmap;
}

RCPtr<LBitmap> LBitmap::ApplyColorizer(const RCPtr<IColorizer>& colorizer, float alphaModifier,
                                       const SizeL& size, const RCPtr<LBitmap>& bitmap,
                                       const RCPtr<LBitmap>& mask)
{
    // At most one of bitmap and mask may be given; with neither, a plain colorized fill of size is
    // made.
    if (bitmap && mask)
        ZQ_THROW_DOMAIN_ERROR();
    if (!bitmap && !mask)
        return CreateColorizedBitmap(colorizer, alphaModifier, size);
    const RCPtr<LBitmap> copy = (bitmap ? bitmap : mask)->GetWriteable();
    if (!copy || !colorizer)
        ZQ_THROW_RUNTIME_ERROR();
    copy->mColorizer = colorizer;
    LPixelBuffer<uint32_t>& pixels = *copy->mPixels;
    if (IsGradient(*colorizer)) {
        // An empty copy has nothing to draw over.
        if (pixels.GetWidth() == 0 || pixels.GetHeight() == 0)
            return copy;
        const RCPtr<LBitmap> fill = CreateColorizedBitmap(colorizer, alphaModifier, copy->GetSize());
        // The fill is uniform, so its first pixel stands for all of them and is composited over
        // each pixel of the copy.
        const uint32_t source = *fill->mPixels->GetPixel(0, 0);
        ForEachPixel(pixels, [source](uint32_t pixel) { return Over(source, pixel); });
        return copy;
    }
    // Each colour channel moves toward the tint by a. With colour alpha 1 and modifier 0.25,
    // channels move a quarter of the way, and pixel alpha is untouched.
    const float a = alphaModifier * colorizer->GetColor().alpha;
    const ColorF tint = colorizer->GetColor();
    ForEachPixel(pixels, [a, &tint](uint32_t pixel) { return Tinted(pixel, a, tint); });
    return copy;
}

WString LBitmap::ToString() const
{
    // Generated bitmaps have no image name and so fall back to their colorizer's name.
    const WString& name = GetImageName();
    if (name.IsEmpty() && mColorizer)
        return mColorizer->GetName();
    return name;
}

ZQRESULT LBitmap::ReleaseInternalReferences()
{
    // Acts only for a named bitmap that is still the table's entry for its key. Clearing the name
    // first makes a repeated call do nothing.
    if (!mImageName.IsEmpty()) {
        BitmapTable& table = SharedBitmaps();
        const auto found = table.find(mKey);
        if (found != table.end() && found->second.Get() == this) {
            mImageName = WString();
            RemoveInternalReference();
            // The table's reference is dropped once the table no longer holds it.
            const RCPtr<LBitmap> entry = std::move(found->second);
            table.erase(found);
        }
    }
    // S_OK only when no internal references remain and exactly one reference is left; otherwise
    // E_FAIL.
    return GetInternalReferenceCount() == 0 && GetReferenceCount() == 1 ? S_OK : E_FAIL;
}

}  // namespace ZQ
