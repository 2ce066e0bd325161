// Runtime visual parts: construction from descriptors, drawing through the renderer and colour queries.
#include "ZQFramework/ControlBase/Skin/VisualPart.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <set>
#include <string>

#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// Each problem is a distinct bit, so one mask records which have already been reported.
enum Problem : uint32_t {
    kNoFill = 1,         // neither bitmap nor colorizer
    kNoSolidColor = 2,   // a colour asked of a part without bitmap and solid colorizer
    kBadResizeType = 4,  // a resize type outside the defined ones
};

void Report(const std::string& text)
{
    DebugLog::Get().WriteNarrow("LVisualPart: " + text + "\n");
}

std::string Utf8(const WString& text)
{
    return text.ToUtf8().GetString();
}

// Half away from zero, saturated to the 32-bit signed range.
int32_t RoundToInt(double value)
{
    // NaN gives 0. Rounding goes half away from zero, so 2.5 gives 3 and -2.5 gives -3; 3e9
    // saturates to the int32 maximum.
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

// Floor that takes a value lying below an integer by less than a relative 1.1920929e-7 as that integer.
float TolerantFloor(float value)
{
    // A value just under an integer counts as that integer, so a float such as 2.9999998 floors to
    // 3 while 2.5 floors to 2. Integers themselves fall through to floor unchanged.
    const float above = std::ceil(value);
    if (above != value && above - value < std::fabs(above) * 1.1920929e-7f)
        return above;
    return std::floor(value);
}

bool HasAlpha(uint32_t argb)
{
    // Any non-zero top byte counts as something being there.
    return (argb >> 24) != 0;
}

}  // namespace

LVisualPart::LVisualPart(const WString& name, const RCPtr<LBitmap>& bitmap, ResizeType resizeType,
                         const RCPtr<LColorizer>& colorizer, const SizeL& size, float alphaModifier,
                         const RCPtr<LBitmap>& mask)
    : mName(name),
      mBitmap(bitmap),
      mWidth(size.width),
      mHeight(size.height),
      mResizeType(resizeType),
      mColorizer(colorizer),
      mAlphaModifier(alphaModifier),
      mMask(mask)
{
    // A bitmap's own size replaces the size given.
    if (mBitmap) {
        const SizeL bitmapSize = mBitmap->GetSize();
        mWidth = bitmapSize.width;
        mHeight = bitmapSize.height;
    }
    // Tinting happens only when there is a bitmap, a mask or a fill other than solid. A lone solid
    // colorizer is not baked into a bitmap; Draw fills with its colour directly.
    if (!mColorizer || !(mBitmap || mMask || mColorizer->GetFillType() != IColorizer::Solid))
        return;
    // Nothing to tint into: the part keeps what it has.
    if (mWidth <= 0 || mHeight <= 0)
        return;
    try {
        mBitmap = LBitmap::ApplyColorizer(RCPtr<IColorizer>(mColorizer.Get()), mAlphaModifier,
                                          SizeL{mWidth, mHeight}, mBitmap, mMask);
    } catch (const std::exception& error) {
        // Looks are made while controls apply their descriptors: a bad part must not stop that.
        Report("part \"" + Utf8(mName) + "\" cannot be coloured: " + error.what());
        // A failed colouring leaves the part blank, so Draw and the colour queries answer nothing
        // for it.
        mBitmap = RCPtr<LBitmap>();
        mBlank = true;
    }
}

LVisualPart::~LVisualPart() = default;

RCPtr<LVisualPart> LVisualPart::Create(const RCPtr<LVisualPartDescriptor>& descriptor)
{
    if (!descriptor)
        return {};
    const auto loadRegion = [](const LVisualPartDescriptor::ImageSource& source) {
        const RCPtr<LBitmap> whole = LBitmap::GetBitmap(source.fileName);
        if (!whole) {
            // The set is process-wide and never freed, so each missing file name is reported once
            // across all parts.
            static std::set<std::u16string>* const reported = new std::set<std::u16string>;
            if (reported->insert(source.fileName.GetString()).second)
                Report("image \"" + Utf8(source.fileName) + "\" is missing; its parts draw nothing");
            return RCPtr<LBitmap>();
        }
        return whole->CreateSubBitmap(source.rect.x, source.rect.y, source.rect.width, source.rect.height);
    };
    const LVisualPartDescriptor::ImageSource& image = descriptor->GetImageSource();
    // The image region is loaded once and cached on the descriptor; later parts of the same
    // descriptor reuse it. The mask is loaded again on each call.
    if (!image.fileName.IsEmpty() && !descriptor->GetRuntimeBitmap())
        descriptor->SetRuntimeBitmap(loadRegion(image));
    RCPtr<LBitmap> mask;
    if (!descriptor->GetMaskSource().fileName.IsEmpty())
        mask = loadRegion(descriptor->GetMaskSource());
    const bool imageMissing = !image.fileName.IsEmpty() && !descriptor->GetRuntimeBitmap();
    RCPtr<LVisualPart> part(new LVisualPart(descriptor->GetName(), descriptor->GetRuntimeBitmap(),
                                            descriptor->GetResizeType(), descriptor->GetColorizer(),
                                            SizeL{descriptor->GetWidth(), descriptor->GetHeight()},
                                            descriptor->GetAlphaModifier(), mask));
    part->mDescriptor = descriptor;
    // A named but missing image blanks the part even when a colorizer alone could have filled it.
    if (imageMissing) {
        part->mBitmap = RCPtr<LBitmap>();
        part->mBlank = true;
    }
    return part;
}

void LVisualPart::ReportOnce(uint32_t problem, const char* text) const
{
    bool first = false;
    // With a descriptor the mark lives there, so every part made from it reports a problem once.
    // Without one the part keeps its own mask.
    if (mDescriptor) {
        first = mDescriptor->MarkReported(problem);
    } else {
        first = (mReported & problem) == 0;
        mReported |= problem;
    }
    if (first)
        Report("part \"" + Utf8(mName) + "\": " + text);
}

ResizeType LVisualPart::EffectiveResizeType() const
{
    // Types 0 to 3 pass; any other is reported once and treated as stretch.
    const int32_t type = static_cast<int32_t>(mResizeType);
    if (type >= 0 && type <= 3)
        return mResizeType;
    ReportOnce(kBadResizeType, "unknown resize type, drawn as stretch");
    return ResizeType::Stretch;
}

int32_t LVisualPart::Draw(RCPtr<LRenderer>& renderer, const SizeF& size)
{
    // Draw always returns 0.
    if (mBlank || !renderer)
        return 0;
    const int32_t width = RoundToInt(size.width);
    const int32_t height = RoundToInt(size.height);
    if (mBitmap) {
        renderer->DrawBitmap(mBitmap, RectL{0, 0, width, height}, EffectiveResizeType());
        return 0;
    }
    if (!mColorizer) {
        ReportOnce(kNoFill, "neither bitmap nor colorizer; nothing is drawn");
        return 0;
    }
    ColorF color = mColorizer->GetColor();
    color.alpha *= mAlphaModifier;
    // The negated test also catches a NaN alpha, so only a positive alpha fills anything.
    if (!(color.alpha > 0.0f))
        return 0;
    RectL rect{0, 0, width, height};
    // Reads the raw resize type, so an unknown type fills the whole area without a report. Center
    // uses the part's own size: width 100 with mWidth 40 starts the rectangle at x 30.
    if (mResizeType == ResizeType::Center)
        rect = RectL{(width - mWidth) / 2, (height - mHeight) / 2, mWidth, mHeight};
    renderer->FillRect(rect, color, true);
    return 0;
}

uint32_t LVisualPart::GetColorAtPoint(const PointL& point) const
{
    // Coordinates outside the part's own size answer nothing there. Otherwise a bitmap pixel comes
    // first, then a solid colour scaled by the alpha modifier.
    if (mBlank || point.x < 0 || point.x >= mWidth || point.y < 0 || point.y >= mHeight)
        return kNothingThere;
    if (mBitmap)
        return ColorToArgb(mBitmap->GetPixelColor(point.x, point.y));
    if (!mColorizer || mColorizer->GetFillType() != IColorizer::Solid) {
        ReportOnce(kNoSolidColor, "no bitmap and no solid colorizer; no colour to answer");
        return kNothingThere;
    }
    ColorF color = mColorizer->GetColor();
    color.alpha *= mAlphaModifier;
    return ColorToArgb(color);
}

// Scans the pixels from the floored start to the floored end, at least one per side, column by
// column. It returns the first sample with any alpha, or else the last sample. For example, startX
// 2.5 with width 3 gives left 2, end 5 and three columns.
uint32_t LVisualPart::SampleBox(float startX, float startY, float boxWidth, float boxHeight) const
{
    const float left = TolerantFloor(startX);
    const float top = TolerantFloor(startY);
    const int32_t columns = std::max(1, static_cast<int32_t>(TolerantFloor(startX + boxWidth) - left));
    const int32_t rows = std::max(1, static_cast<int32_t>(TolerantFloor(startY + boxHeight) - top));
    const int32_t x0 = RoundToInt(left);
    const int32_t y0 = RoundToInt(top);
    uint32_t sample = kNothingThere;
    for (int32_t column = 0; column < columns; ++column) {
        for (int32_t row = 0; row < rows; ++row) {
            sample = GetColorAtPoint(PointL{x0 + column, y0 + row});
            if (HasAlpha(sample))
                return sample;
        }
    }
    return sample;
}

uint32_t LVisualPart::GetColorAtPoint(const PointF& point, const SizeF& size) const
{
    const float limit = 8388608.0f;
    const float partWidth = std::clamp(static_cast<float>(mWidth), -limit, limit);
    const float partHeight = std::clamp(static_cast<float>(mHeight), -limit, limit);
    const float tolerance = 1.1920929e-6f;
    // When the drawn size matches the part's within the tolerance, the point is simply rounded and
    // looked up.
    if (std::fabs(size.width - partWidth) < tolerance && std::fabs(size.height - partHeight) < tolerance)
        return GetColorAtPoint(PointL{RoundToInt(point.x), RoundToInt(point.y)});
    const float x = point.x;
    const float y = point.y;
    // The negated tests also reject NaN coordinates.
    if (!(x >= 0.0f) || x >= size.width || !(y >= 0.0f) || y >= size.height)
        return kNothingThere;
    const auto sampleAt = [this](float px, float py) {
        return GetColorAtPoint(PointL{RoundToInt(px), RoundToInt(py)});
    };
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    // Maps the drawn point back by the ratio of part size to drawn size. When the part is enlarged
    // on both axes, one truncated sample is taken. Otherwise a box is sampled: a 100-wide part
    // drawn 50 wide has sx 2, so x 10 samples a box starting at 20, 2 wide.
    const auto stretch = [&]() {
        const float sx = width / size.width;
        const float sy = height / size.height;
        if (size.width >= width && size.height >= height)
            return sampleAt(std::trunc(sx * x), std::trunc(sy * y));
        return SampleBox(sx * x, sy * y, std::max(1.0f, sx), std::max(1.0f, sy));
    };
    switch (EffectiveResizeType()) {
    case ResizeType::Tile:
        if (mWidth == 0 || mHeight == 0)
            return kNothingThere;
        // Adding 0.5 and truncating rounds non-negative coordinates, and the modulo wraps them: x
        // 105.6 on a 50-wide part gives 106 % 50 = 6.
        return GetColorAtPoint(
            PointL{static_cast<int32_t>(x + 0.5f) % mWidth, static_cast<int32_t>(y + 0.5f) % mHeight});
    case ResizeType::Center:
        // Shifts by half the size difference: drawn width 100 with part width 40 reads x - 30.
        return sampleAt(x - static_cast<float>((size.width - width) / 2),
                        y - static_cast<float>((size.height - height) / 2));
    case ResizeType::Fit: {
        // Equal aspect ratios behave like stretch. Otherwise the larger ratio is the scale, so the
        // whole part fits, and the other axis is offset by half the leftover. A 100 by 50 part
        // drawn 50 by 50 has s 2, px 2x and py 2y - 25.
        if (height * size.width == width * size.height)
            return stretch();
        const bool byWidth = width / size.width > height / size.height;
        const float s = byWidth ? width / size.width : height / size.height;
        const float px = byWidth ? s * x : s * x - (size.width * s - width) / 2;
        const float py = byWidth ? s * y - (size.height * s - height) / 2 : s * y;
        // A scale at or below 1 enlarges, so one sample is enough; a larger scale samples an s by
        // s box.
        if (s <= 1.0f)
            return sampleAt(std::trunc(px), std::trunc(py));
        return SampleBox(px, py, s, s);
    }
    case ResizeType::Stretch:
    default:
        return stretch();
    }
}

ZQRESULT LVisualPart::ReleaseInternalReferences()
{
    // Returns 1 when the part holds no internal reference.
    if (GetInternalReferenceCount() <= 0)
        return 1;
    // The internal reference is dropped only when the descriptor still caches a runtime part;
    // otherwise it is kept and S_OK is still returned.
    if (mDescriptor && mDescriptor->HasRuntimePart()) {
        // Unmarked before the cache lets go, so the counts agree during that release.
        RemoveInternalReference();
        mDescriptor->ClearRuntimePart();
    }
    return S_OK;
}

}  // namespace ZQ
