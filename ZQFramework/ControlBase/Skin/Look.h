// ZQ::LLook: the runtime look of a control state: laid out for the control's size, drawn and hit-tested.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/VisualPart.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/FontText.h"
#include "ZQFramework/Renderer/Renderer.h"
#include "ZQFramework/Utilities/Graphics/RectList.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"

namespace ZQ {

// Geometry changes only in SetSize; drawing reads the stored rectangles. User-interface thread only.
class LLook : public virtual LRefCountedObject {
public:
    LLook() = default;

    static RCPtr<LLook> Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool wordWrap);
    // Builds the look from the descriptor's effective parts and lays it out again at its size.
    ZQRESULT ApplyDescriptor(const ConstRCPtr<LLookDescriptor>& descriptor, bool wordWrap);
    // Lays the look out for (width, height); true.
    bool SetSize(const PointL& size);
    // True when the text changed, or when there is no label.
    bool SetLabelText(const WString& text);
    // 1 when the font counts as changed, or when there is no label; else 0. Always stored.
    int32_t SetLabelFont(const RCPtr<LFont>& font);

    // Each part once per piece of the update region (or of the clip region within it) that it
    // meets, clipped to that piece. 1 when some part's Draw returned non-zero, else 0.
    virtual int32_t DrawNonClient(const RCPtr<LRenderer>& renderer, const RectList& updateRegion);
    virtual int32_t DrawClient(const RCPtr<LRenderer>& renderer, const RectList& updateRegion);
    // The label lines in the text part's colour at its pixel (0, 0); 1 without label, else 0.
    virtual int32_t DrawLabelText(const RCPtr<LRenderer>& renderer, const RectList& updateRegion,
                                  const PointD& textOffset);
    // The first colour with alpha of the non-client parts, the image part, the client part.
    uint32_t GetColorAtPoint(const PointL& point) const;

    void SetImagePart(const RCPtr<LVisualPart>& part, bool replacesClient);
    // A null bitmap removes the image part (1 when there was none, else 0); otherwise the bitmap's
    // part becomes the image part, with the flag, and the result is 0.
    ZQRESULT SetImage(const RCPtr<LBitmap>& bitmap, ResizeType resizeType, bool replacesClient);
    bool HasImagePart() const { return static_cast<bool>(mImagePart); }
    // Replaces the visual part of the client area.
    void SetClientPart(const RCPtr<LVisualPart>& part) { mClientPart = part; }
    const ConstRCPtr<LLookDescriptor>& GetDescriptor() const { return mDescriptor; }
    void SetTextPart(const RCPtr<LVisualPart>& part) { mTextPart = part; }
    RectList& GetClipRegion() { return mClipRegion; }

    const RectL& GetClientRect() const { return mClientRect; }
    const std::vector<RectL>& GetNonClientRects() const { return mNonClientRects; }
    const std::vector<RCPtr<LVisualPart>>& GetNonClientParts() const { return mNonClientParts; }
    const RCPtr<LVisualPart>& GetClientPart() const { return mClientPart; }
    const RCPtr<LVisualPart>& GetTextPart() const { return mTextPart; }
    const RCPtr<LFontText>& GetLabel() const { return mLabel; }
    PointL GetLabelPosition() const { return {mLabelX, mLabelY}; }
    PointL GetSize() const { return {mWidth, mHeight}; }
    // The text description in force (the look's own override, else its base look's).
    ConstRCPtr<LLookTextDescriptor> GetTextDescriptor() const { return EffectiveTextDescriptor(); }

private:
    ConstRCPtr<LDockedPart> EffectiveClientPart() const;
    ConstRCPtr<LNonClientList> EffectiveNonClientList() const;
    ConstRCPtr<LLookTextDescriptor> EffectiveTextDescriptor() const;
    // Calls draw once per usable piece of the region against the target, inside a clip of the frame.
    template <class Draw>
    void ForEachPiece(LRenderer& renderer, const RectList& updateRegion, const RectD& target,
                      const RectD& frame, Draw draw) const;

    ConstRCPtr<LLookDescriptor> mDescriptor;
    RCPtr<LVisualPart> mTextPart;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    RectL mClientRect;
    std::vector<RectL> mNonClientRects;
    std::vector<RCPtr<LVisualPart>> mNonClientParts;
    RCPtr<LVisualPart> mClientPart;
    RCPtr<LVisualPart> mImagePart;
    bool mImageReplacesClient = false;
    RCPtr<LFontText> mLabel;
    int32_t mLabelX = 0;
    int32_t mLabelY = 0;
    RectList mClipRegion;
    bool mTextColorReported = false;
};

}  // namespace ZQ
