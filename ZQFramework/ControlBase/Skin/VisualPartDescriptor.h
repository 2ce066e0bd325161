// ZQ::LVisualPartDescriptor: an interned drawable piece of a skin, an image region or a colour fill.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ControlBase/Skin/SkinObjectRegistry.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/ResizeType.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LVisualPart;

// Immutable but for its name and its two caches (the region's bitmap and the runtime part).
// Equal content and a name alike make one object (the visual part registry).
class LVisualPartDescriptor : public virtual LRefCountedObject {
public:
    struct RegistryTraits;
    using Registry = SkinObjectRegistry<RegistryTraits>;

    // A region of an image file; an empty file name means no image.
    struct ImageSource {
        WString fileName;
        RectL rect;

        // File names alike ignoring case; regions compared only when there is a file.
        bool IsEqual(const ImageSource& other) const;
        // The identity text: the file's last path component, then ":top:left:bottom:right".
        WString ToString() const;
    };

    // An image part takes its size from the image region; the given size is then ignored.
    LVisualPartDescriptor(const WString& name, const ImageSource& image, ResizeType resizeType,
                          const RCPtr<LColorizer>& colorizer, const SizeL& size, float alphaModifier,
                          const ImageSource& mask);
    ~LVisualPartDescriptor() override;

    // Null when refused: an empty name, a name beginning "*", an empty image file name.
    static RCPtr<LVisualPartDescriptor> CreateNamedImagePart(const WString& name, const ImageSource& image,
                                                             ResizeType resizeType,
                                                             const RCPtr<LColorizer>& colorizer,
                                                             float alphaModifier, const ImageSource& mask);
    // Null when refused: an empty name, a name beginning "*", no colorizer.
    static RCPtr<LVisualPartDescriptor> CreateNamedColorPart(const WString& name,
                                                             const RCPtr<LColorizer>& colorizer,
                                                             const SizeL& size, ResizeType resizeType,
                                                             float alphaModifier, const ImageSource& mask);
    // Null for an empty image file name.
    static RCPtr<LVisualPartDescriptor> CreateAnonymousImagePart(const ImageSource& image,
                                                                 ResizeType resizeType,
                                                                 const RCPtr<LColorizer>& colorizer,
                                                                 float alphaModifier,
                                                                 const ImageSource& mask);
    // Null without colorizer.
    static RCPtr<LVisualPartDescriptor> CreateAnonymousColorPart(const RCPtr<LColorizer>& colorizer,
                                                                 const SizeL& size, ResizeType resizeType,
                                                                 float alphaModifier,
                                                                 const ImageSource& mask);
    // The anonymous part of a bitmap (its image region, else a colour part of its size and
    // colorizer, opaque black when it has none); the bitmap becomes the part's runtime bitmap.
    static RCPtr<LVisualPartDescriptor> CreateFromBitmap(const RCPtr<LBitmap>& bitmap, ResizeType resizeType,
                                                         float alphaModifier, const ImageSource& mask);

    static RCPtr<LVisualPartDescriptor> Find(const WString& name, bool load);
    static int32_t GetAllNames(WStringArray& names, bool includeAnonymous);
    static ZQRESULT Rename(const WString& oldName, const WString& newName);

    // Content equality (alpha modifiers within 1.1920929e-6); false against null.
    bool IsEqual(const ConstRCPtr<LVisualPartDescriptor>& other) const;
    // The registry order, names last; false against null.
    bool IsLess(const ConstRCPtr<LVisualPartDescriptor>& other) const;

    const WString& GetName() const { return mName; }
    const ImageSource& GetImageSource() const { return mImage; }
    const ImageSource& GetMaskSource() const { return mMask; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    ResizeType GetResizeType() const { return mResizeType; }
    const RCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    float GetAlphaModifier() const { return mAlphaModifier; }
    const RCPtr<LBitmap>& GetRuntimeBitmap() const { return mRuntimeBitmap; }
    void SetRuntimeBitmap(const RCPtr<LBitmap>& bitmap) { mRuntimeBitmap = bitmap; }

    // The runtime part, made on first request and kept (as an internal reference) while anyone
    // else holds it.
    RCPtr<LVisualPart> GetRuntimePart();
    // Internal: the runtime part's release empties the cache through this.
    bool HasRuntimePart() const { return static_cast<bool>(mRuntimePart); }
    void ClearRuntimePart();
    // Internal: true only the first time a problem bit is marked (runtime problems are logged
    // once per descriptor).
    bool MarkReported(uint32_t problem) const;

    // "image:width:height:resize:colorizer:alpha:mask", the alpha as "%.20g".
    WString ToString() const override;
    // Leaves the registry.
    ZQRESULT ReleaseInternalReferences() override;

private:
    static RCPtr<LVisualPartDescriptor> Register(const RCPtr<LVisualPartDescriptor>& candidate, bool named);
    bool IsEqualContent(const LVisualPartDescriptor& other) const;
    bool IsLessThan(const LVisualPartDescriptor& other) const;

    WString mName;
    ImageSource mImage;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    ResizeType mResizeType = ResizeType::Stretch;
    RCPtr<LColorizer> mColorizer;
    float mAlphaModifier = 1.0f;
    ImageSource mMask;
    RCPtr<LVisualPart> mRuntimePart;
    RCPtr<LBitmap> mRuntimeBitmap;
    mutable uint32_t mReported = 0;
};

struct LVisualPartDescriptor::RegistryTraits {
    using Object = LVisualPartDescriptor;
    static bool IsLess(const Object& a, const Object& b) { return a.IsLessThan(b); }
    static bool IsEqual(const Object& a, const Object& b) { return a.IsEqualContent(b); }
    static bool NamesMatch(const WString& a, const WString& b);
    static bool IsValidNamed(const Object& candidate) { return !candidate.mName.IsEmpty(); }
    static bool IsValidAnonymous(const Object&) { return true; }
    static const WString& GetName(const Object& part) { return part.mName; }
    static void SetName(Object& part, const WString& name) { part.mName = name; }
};

}  // namespace ZQ
