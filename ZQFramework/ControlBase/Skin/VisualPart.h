// ZQ::LVisualPart: the drawable form of a visual part descriptor, and the colour it shows at a point.
#pragma once

#include <cstdint>

#include "ZQFramework/ControlBase/Skin/Colorizer.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/ResizeType.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/SizeT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LRenderer;
class LVisualPartDescriptor;

// Colours are answered as 0xAARRGGBB; kNothingThere (white, alpha 0) means nothing is drawn there.
// A part that cannot draw (a missing image, a failed tint, neither bitmap nor colorizer) draws
// nothing and answers kNothingThere; each problem is logged once per descriptor or image name.
// User-interface thread only.
class LVisualPart : public virtual LRefCountedObject {
public:
    static constexpr uint32_t kNothingThere = 0x00FFFFFFu;

    // Replaces the bitmap by its tinted, masked or gradient-filled form where the colorizer asks
    // for one; a part of zero width or height gets none, and a failure leaves the part blank.
    LVisualPart(const WString& name, const RCPtr<LBitmap>& bitmap, ResizeType resizeType,
                const RCPtr<LColorizer>& colorizer, const SizeL& size, float alphaModifier,
                const RCPtr<LBitmap>& mask);
    ~LVisualPart() override;

    // A new part of the descriptor (loading its image region into the descriptor's cache); null
    // for a null descriptor.
    static RCPtr<LVisualPart> Create(const RCPtr<LVisualPartDescriptor>& descriptor);

    // Fills (0, 0, width, height) rounded at the renderer's origin. Returns 0.
    virtual int32_t Draw(RCPtr<LRenderer>& renderer, const SizeF& size);
    // The colour of a pixel of the part itself.
    uint32_t GetColorAtPoint(const PointL& point) const;
    // The colour at a point of an area of that size into which the part was drawn.
    uint32_t GetColorAtPoint(const PointF& point, const SizeF& size) const;

    const WString& GetName() const { return mName; }
    const RCPtr<LBitmap>& GetBitmap() const { return mBitmap; }
    const RCPtr<LColorizer>& GetColorizer() const { return mColorizer; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    ResizeType GetResizeType() const { return mResizeType; }
    const RCPtr<LVisualPartDescriptor>& GetDescriptor() const { return mDescriptor; }

    // Empties the descriptor's cache when only it holds the part besides the caller.
    ZQRESULT ReleaseInternalReferences() override;

private:
    // The resize type to act on: one outside the defined ones acts as Stretch (reported once).
    ResizeType EffectiveResizeType() const;
    uint32_t SampleBox(float startX, float startY, float boxWidth, float boxHeight) const;
    void ReportOnce(uint32_t problem, const char* text) const;

    WString mName;
    RCPtr<LBitmap> mBitmap;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    ResizeType mResizeType = ResizeType::Stretch;
    RCPtr<LColorizer> mColorizer;
    float mAlphaModifier = 1.0f;
    RCPtr<LBitmap> mMask;
    RCPtr<LVisualPartDescriptor> mDescriptor;
    mutable uint32_t mReported = 0;  // problems logged, when there is no descriptor
    bool mBlank = false;             // cannot draw: draws nothing, answers kNothingThere
};

}  // namespace ZQ
