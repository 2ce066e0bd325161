// Visual part descriptors: identity strings, content equality, the registry order, interning and the runtime caches.
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"

#include <cmath>

#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/Utilities/Storage/File.h"
#include "ZQFramework/Utilities/Storage/Formatter.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// Ten times the single-precision machine epsilon.
constexpr float kAlphaTolerance = 1.1920929e-6f;

// Sign-only comparison: callers test the result against zero and never use its size.
int CompareNoCase(const WString& a, const WString& b)
{
    return WcsICmp(a.GetString(), b.GetString());
}

// -1, 0 or 1: how two image sources order (0: alike).
int CompareSources(const LVisualPartDescriptor::ImageSource& a, const LVisualPartDescriptor::ImageSource& b)
{
    // File names decide first, ignoring case. If both names are empty, there is no image and the
    // regions do not count, whatever they hold. This keeps the function in step with
    // ImageSource::IsEqual.
    const int byName = CompareNoCase(a.fileName, b.fileName);
    if (byName != 0)
        return byName < 0 ? -1 : 1;
    if (a.fileName.IsEmpty())
        return 0;
    const RectL& ra = a.rect;
    const RectL& rb = b.rect;
    // Regions of the same size order by position, x before y. For example, (4, 0) comes before (0,
    // 9).
    if (ra.width == rb.width && ra.height == rb.height) {
        if (ra.x != rb.x)
            return ra.x < rb.x ? -1 : 1;
        if (ra.y != rb.y)
            return ra.y < rb.y ? -1 : 1;
        return 0;
    }
    // 32-bit signed areas, wrapping as the stored skins expect.
    const int32_t areaA = static_cast<int32_t>(static_cast<uint32_t>(ra.width) *
                                               static_cast<uint32_t>(ra.height));
    const int32_t areaB = static_cast<int32_t>(static_cast<uint32_t>(rb.width) *
                                               static_cast<uint32_t>(rb.height));
    // Regions of different sizes order by area, then by width, then by height. A 2x8 and a 4x4
    // region both have area 16, so the 2x8 region comes first by width.
    if (areaA != areaB)
        return areaA < areaB ? -1 : 1;
    if (ra.width != rb.width)
        return ra.width < rb.width ? -1 : 1;
    return ra.height < rb.height ? -1 : 1;
}

}  // namespace

// Answers true exactly when CompareSources answers 0. Equal names are enough when there is no
// file; otherwise all four rect fields must match.
bool LVisualPartDescriptor::ImageSource::IsEqual(const ImageSource& other) const
{
    if (CompareNoCase(fileName, other.fileName) != 0)
        return false;
    return fileName.IsEmpty() || (rect.x == other.rect.x && rect.y == other.rect.y &&
                                  rect.width == other.rect.width && rect.height == other.rect.height);
}

WString LVisualPartDescriptor::ImageSource::ToString() const
{
    // The rect goes out as top, left, bottom, right. For x=4, y=2, width=10, height=6 in
    // "a\b.png", the text is "b.png:2:4:8:14".
    const std::u16string text = FormatText(u"%s:%d:%d:%d:%d", File::GetFileName(fileName), rect.y, rect.x,
                                           rect.y + rect.height, rect.x + rect.width);
    return WString(text.c_str());
}

// Registry names match ignoring case, so "Frame" and "frame" count as the same name.
bool LVisualPartDescriptor::RegistryTraits::NamesMatch(const WString& a, const WString& b)
{
    return CompareNoCase(a, b) == 0;
}

LVisualPartDescriptor::LVisualPartDescriptor(const WString& name, const ImageSource& image,
                                             ResizeType resizeType, const RCPtr<LColorizer>& colorizer,
                                             const SizeL& size, float alphaModifier, const ImageSource& mask)
    : mName(name),
      mImage(image),
      mWidth(size.width),
      mHeight(size.height),
      mResizeType(resizeType),
      mColorizer(colorizer),
      mAlphaModifier(alphaModifier),
      mMask(mask)
{
    // An image part's size always follows its region, so two image parts built with different
    // sizes but the same region still compare equal.
    if (!mImage.fileName.IsEmpty()) {
        mWidth = mImage.rect.width;
        mHeight = mImage.rect.height;
    }
}

LVisualPartDescriptor::~LVisualPartDescriptor() = default;

// The candidate goes to the registry, which may answer an already registered object of equal
// content instead. Callers must keep the returned pointer, not the candidate.
RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::Register(const RCPtr<LVisualPartDescriptor>& candidate,
                                                             bool named)
{
    return named ? Registry::CreateNamed(candidate) : Registry::CreateAnonymous(candidate);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateNamedImagePart(
    const WString& name, const ImageSource& image, ResizeType resizeType, const RCPtr<LColorizer>& colorizer,
    float alphaModifier, const ImageSource& mask)
{
    // Refused before anything is built, so nothing reaches the registry.
    if (image.fileName.IsEmpty())
        return {};
    return Register(RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(name, image, resizeType, colorizer,
                                                                           SizeL{}, alphaModifier, mask)),
                    true);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateNamedColorPart(
    const WString& name, const RCPtr<LColorizer>& colorizer, const SizeL& size, ResizeType resizeType,
    float alphaModifier, const ImageSource& mask)
{
    if (!colorizer)
        return {};
    return Register(RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(
                        name, ImageSource{}, resizeType, colorizer, size, alphaModifier, mask)),
                    true);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateAnonymousImagePart(
    const ImageSource& image, ResizeType resizeType, const RCPtr<LColorizer>& colorizer, float alphaModifier,
    const ImageSource& mask)
{
    if (image.fileName.IsEmpty())
        return {};
    return Register(RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(
                        WString(), image, resizeType, colorizer, SizeL{}, alphaModifier, mask)),
                    false);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateAnonymousColorPart(
    const RCPtr<LColorizer>& colorizer, const SizeL& size, ResizeType resizeType, float alphaModifier,
    const ImageSource& mask)
{
    if (!colorizer)
        return {};
    return Register(RCPtr<LVisualPartDescriptor>(new LVisualPartDescriptor(
                        WString(), ImageSource{}, resizeType, colorizer, size, alphaModifier, mask)),
                    false);
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::CreateFromBitmap(const RCPtr<LBitmap>& bitmap,
                                                                     ResizeType resizeType,
                                                                     float alphaModifier,
                                                                     const ImageSource& mask)
{
    if (!bitmap)
        return {};
    // The bitmap's colorizer is kept only when it is an LColorizer; any other kind becomes null
    // here.
    RCPtr<LColorizer> colorizer(dynamic_cast<LColorizer*>(bitmap->GetColorizer().Get()));
    RCPtr<LVisualPartDescriptor> result;
    if (!bitmap->GetImageName().IsEmpty()) {
        result = CreateAnonymousImagePart(ImageSource{bitmap->GetImageName(), bitmap->GetRegion()},
                                          resizeType, colorizer, alphaModifier, mask);
    } else {
        // A colour part cannot be made without a colorizer, so a bitmap with neither image name
        // nor colorizer gets opaque black.
        if (!colorizer)
            colorizer = LColorizer::CreateAnonymous(ColorF{0.0f, 0.0f, 0.0f, 1.0f});
        result = CreateAnonymousColorPart(colorizer, bitmap->GetSize(), resizeType, alphaModifier, mask);
    }
    // The returned descriptor may be an interned one shared with earlier callers. Setting the
    // runtime bitmap replaces whatever bitmap it held for all of them.
    if (result)
        result->mRuntimeBitmap = bitmap;
    return result;
}

RCPtr<LVisualPartDescriptor> LVisualPartDescriptor::Find(const WString& name, bool load)
{
    return Registry::Find(name, load);
}

int32_t LVisualPartDescriptor::GetAllNames(WStringArray& names, bool includeAnonymous)
{
    return Registry::GetAllNames(names, includeAnonymous);
}

ZQRESULT LVisualPartDescriptor::Rename(const WString& oldName, const WString& newName)
{
    return Registry::Rename(oldName, newName);
}

// The name plays no part in content equality; only the registry order looks at it.
bool LVisualPartDescriptor::IsEqual(const ConstRCPtr<LVisualPartDescriptor>& other) const
{
    return other && IsEqualContent(*other);
}

bool LVisualPartDescriptor::IsLess(const ConstRCPtr<LVisualPartDescriptor>& other) const
{
    return other && IsLessThan(*other);
}

bool LVisualPartDescriptor::IsEqualContent(const LVisualPartDescriptor& other) const
{
    // Image, size and resize type are the cheap checks and are tested first.
    if (!mImage.IsEqual(other.mImage) || mWidth != other.mWidth || mHeight != other.mHeight ||
        mResizeType != other.mResizeType)
        return false;
    // Both parts must have a colorizer, or neither must, before the colorizers themselves are
    // compared.
    if (static_cast<bool>(mColorizer) != static_cast<bool>(other.mColorizer))
        return false;
    if (mColorizer && !mColorizer->IsEqual(other.mColorizer))
        return false;
    // The alpha modifiers count as equal within the tolerance, so 0.5 and 0.5000005 match. The
    // mask uses the same file-and-region equality as the image.
    return std::fabs(mAlphaModifier - other.mAlphaModifier) < kAlphaTolerance && mMask.IsEqual(other.mMask);
}

// Fields are compared in a fixed sequence: image, size, resize type, colorizer, alpha, mask, name.
// Alpha is compared exactly here, although IsEqualContent allows a tolerance.
bool LVisualPartDescriptor::IsLessThan(const LVisualPartDescriptor& other) const
{
    const int byImage = CompareSources(mImage, other.mImage);
    if (byImage != 0)
        return byImage < 0;
    if (!mImage.IsEqual(other.mImage))
        return false;
    if (mWidth != other.mWidth || mHeight != other.mHeight) {
        const int32_t area = static_cast<int32_t>(static_cast<uint32_t>(mWidth) *
                                                  static_cast<uint32_t>(mHeight));
        const int32_t otherArea = static_cast<int32_t>(static_cast<uint32_t>(other.mWidth) *
                                                       static_cast<uint32_t>(other.mHeight));
        if (area != otherArea)
            return area < otherArea;
        if (mWidth != other.mWidth)
            return mWidth < other.mWidth;
        return mHeight < other.mHeight;
    }
    if (mResizeType != other.mResizeType)
        return mResizeType < other.mResizeType;
    // A part without a colorizer orders before one with a colorizer.
    if (!mColorizer && other.mColorizer)
        return true;
    if (mColorizer && !other.mColorizer)
        return false;
    if (mColorizer) {
        // If neither colorizer is less nor equal including its name, this descriptor is not less.
        // The mask and name are then never reached.
        if (mColorizer->IsLess(other.mColorizer))
            return true;
        if (!mColorizer->IsEqualWithName(other.mColorizer))
            return false;
    }
    if (mAlphaModifier != other.mAlphaModifier)
        return mAlphaModifier < other.mAlphaModifier;
    const int byMask = CompareSources(mMask, other.mMask);
    if (byMask != 0)
        return byMask < 0;
    if (!mMask.IsEqual(other.mMask))
        return false;
    // The name is the last key, so descriptors of equal content order by their names.
    return mName < other.mName;
}

RCPtr<LVisualPart> LVisualPartDescriptor::GetRuntimePart()
{
    // The part is made once and then kept. The added internal reference lets the part's own
    // release empty this cache through ClearRuntimePart.
    if (!mRuntimePart) {
        mRuntimePart = LVisualPart::Create(RCPtr<LVisualPartDescriptor>(this));
        if (mRuntimePart)
            mRuntimePart->AddInternalReference();
    }
    return mRuntimePart;
}

void LVisualPartDescriptor::ClearRuntimePart()
{
    mRuntimePart = RCPtr<LVisualPart>();
}

bool LVisualPartDescriptor::MarkReported(uint32_t problem) const
{
    // The problem is a bit mask. With mReported 0b01, marking 0b10 answers true and leaves 0b11;
    // marking 0b10 again answers false.
    const bool first = (mReported & problem) == 0;
    mReported |= problem;
    return first;
}

WString LVisualPartDescriptor::ToString() const
{
    const WString colorizerName = mColorizer ? mColorizer->GetName() : WString();
    // A part without a colorizer writes an empty colorizer field. The alpha is widened to double,
    // and "%.20g" prints enough digits for the float to be read back unchanged.
    const std::u16string text = FormatText(u"%s:%d:%d:%d:%s:%.20g:%s", mImage.ToString(), mWidth, mHeight,
                                           static_cast<int32_t>(mResizeType), colorizerName,
                                           static_cast<double>(mAlphaModifier), mMask.ToString());
    return WString(text.c_str());
}

ZQRESULT LVisualPartDescriptor::ReleaseInternalReferences()
{
    // The registry decides what leaving means for this descriptor; its answer is returned as is.
    return Registry::Leave(*this);
}

}  // namespace ZQ
