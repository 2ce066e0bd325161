// Runtime looks: layout from the descriptor, drawing in update-region pieces, label text and colour queries.
#include "ZQFramework/ControlBase/Skin/Look.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "ZQFramework/Renderer/AutoClip.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// This is the double machine epsilon; pieces no wider or taller than it are skipped as empty.
constexpr double kThinnest = 2.220446049250313e-16;

// NaN gives 0; other values round half away from zero and saturate, so 2.5 gives 3, -2.5 gives -3
// and 3e9 gives the int32 maximum.
int32_t RoundSaturated(double value)
{
    if (std::isnan(value))
        return 0;
    const double rounded = std::round(value);
    if (rounded >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (rounded <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(rounded);
}

RectD ToDouble(const RectL& rect)
{
    return RectD{double(rect.x), double(rect.y), double(rect.width), double(rect.height)};
}

RenderState CurrentState(const LRenderer& renderer)
{
    const RCPtr<LRenderContextInfo> context = renderer.GetCurrentContext();
    // Without a current context, drawing uses a default-constructed state for origin and clip.
    return context ? context->GetState() : RenderState{};
}

}  // namespace

RCPtr<LLook> LLook::Create(const ConstRCPtr<LLookDescriptor>& descriptor, bool wordWrap)
{
    // The result of ApplyDescriptor is dropped; it always returns S_OK.
    RCPtr<LLook> look(new LLook);
    (void)look->ApplyDescriptor(descriptor, wordWrap);
    return look;
}

ConstRCPtr<LDockedPart> LLook::EffectiveClientPart() const
{
    if (!mDescriptor)
        return {};
    // The descriptor's own override wins; otherwise the base descriptor's client part, and null
    // without descriptor or base.
    if (mDescriptor->GetClientPartOverride())
        return mDescriptor->GetClientPartOverride();
    return mDescriptor->GetBase() ? mDescriptor->GetBase()->GetClientPart() : ConstRCPtr<LDockedPart>();
}

ConstRCPtr<LNonClientList> LLook::EffectiveNonClientList() const
{
    if (!mDescriptor)
        return {};
    const ConstRCPtr<LNonClientList>& override = mDescriptor->GetNonClientListOverride();
    // The shared empty list as override means no non-client parts at all, instead of falling back
    // to the base's list.
    if (override)
        return override.Get() == LNonClientList::GetEmpty().Get() ? ConstRCPtr<LNonClientList>() : override;
    return mDescriptor->GetBase() ? mDescriptor->GetBase()->GetNonClientList() : ConstRCPtr<LNonClientList>();
}

ConstRCPtr<LLookTextDescriptor> LLook::EffectiveTextDescriptor() const
{
    if (!mDescriptor)
        return {};
    const ConstRCPtr<LLookTextDescriptor>& override = mDescriptor->GetTextDescriptorOverride();
    // The shared default text descriptor as override means the look has no label, again without
    // falling back to the base.
    if (override)
        return override.Get() == LLookTextDescriptor::GetDefault().Get() ? ConstRCPtr<LLookTextDescriptor>()
                                                                         : override;
    return mDescriptor->GetBase() ? mDescriptor->GetBase()->GetTextDescriptor()
                                  : ConstRCPtr<LLookTextDescriptor>();
}

ZQRESULT LLook::ApplyDescriptor(const ConstRCPtr<LLookDescriptor>& descriptor, bool wordWrap)
{
    mDescriptor = descriptor;
    // The text part is reset first, so a text part from an earlier descriptor is never kept.
    mTextPart = RCPtr<LVisualPart>();
    const ConstRCPtr<LLookTextDescriptor> text = EffectiveTextDescriptor();
    if (!text) {
        mLabel = RCPtr<LFontText>();
    } else {
        // GetRuntimePart is non-const, hence the const_cast on the interned descriptor.
        if (text->GetPart())
            mTextPart = const_cast<LVisualPartDescriptor*>(text->GetPart().Get())->GetRuntimePart();
        // An existing label is reused, so its text and font survive a descriptor change; only word
        // wrap and alignment are reapplied.
        if (!mLabel)
            mLabel = LFontText::Create();
        (void)mLabel->SetWordWrap(wordWrap);
        (void)mLabel->SetXAlignment(text->GetPlacement().xAlignment);
        (void)mLabel->SetYAlignment(text->GetPlacement().yAlignment);
    }
    const ConstRCPtr<LDockedPart> client = EffectiveClientPart();
    mClientPart = client ? const_cast<LVisualPartDescriptor*>(client->GetPart().Get())->GetRuntimePart()
                         : RCPtr<LVisualPart>();
    const ConstRCPtr<LNonClientList> list = EffectiveNonClientList();
    // Both arrays follow the list's length; new slots stay empty until SetSize fills them.
    const size_t count = list ? list->GetDockedParts().size() : 0;
    mNonClientRects.resize(count, RectL{});
    mNonClientParts.resize(count);
    // The current size is kept aside and zeroed so that SetSize cannot take its early return and
    // recomputes everything for the new descriptor.
    const PointL size{mWidth, mHeight};
    mWidth = 0;
    mHeight = 0;
    (void)SetSize(size);
    return S_OK;
}

bool LLook::SetSize(const PointL& size)
{
    // An unchanged size returns at once without recomputing any rectangle.
    if (size.x == mWidth && size.y == mHeight)
        return true;
    const int32_t W = mWidth = size.x;
    const int32_t H = mHeight = size.y;
    if (const ConstRCPtr<LDockedPart> client = EffectiveClientPart()) {
        const DockingInfo& d = client->GetDocking();
        // The client's left and top offsets are clamped into the area. Its width is W minus x plus
        // the right offset, clamped to what remains: W 100, left 10 and right -10 give x 10 and
        // width 80. A negative W counts as 0.
        const int32_t x = std::clamp(d.leftOffset, 0, std::max(0, W));
        const int32_t y = std::clamp(d.topOffset, 0, std::max(0, H));
        mClientRect = RectL{x, y, std::clamp(W - x + d.rightOffset, 0, std::max(0, W - x)),
                            std::clamp(H - y + d.bottomOffset, 0, std::max(0, H - y))};
    }
    if (const ConstRCPtr<LNonClientList> list = EffectiveNonClientList()) {
        const auto& docked = list->GetDockedParts();
        // The loop stops at the shorter of the list and the arrays.
        for (size_t i = 0; i < docked.size() && i < mNonClientRects.size(); ++i) {
            const LVisualPartDescriptor& part = *docked[i]->GetPart();
            mNonClientRects[i] = docked[i]->GetDocking().GetRect(W, H, part.GetWidth(), part.GetHeight());
            // Runtime parts are fetched again on every resize, not only in ApplyDescriptor.
            mNonClientParts[i] = const_cast<LVisualPartDescriptor&>(part).GetRuntimePart();
        }
    }
    if (mLabel) {
        // A label exists only when the last applied descriptor had a text descriptor, so this
        // result is not null here.
        const LLookTextDescriptor::TextPlacement& p = EffectiveTextDescriptor()->GetPlacement();
        const float w = static_cast<float>(W);
        const float h = static_cast<float>(H);
        // Each box edge is an absolute offset plus a fraction of the look's size. For W 200, left
        // 10 + 0·W and right -10 + 1·W, the box runs from 10 to 190, width 180.
        const float left = static_cast<float>(p.xAbsOffset0) + w * p.xRelOffset0;
        const float right = static_cast<float>(p.xAbsOffset1) + w * p.xRelOffset1;
        const float top = static_cast<float>(p.yAbsOffset0) + h * p.yRelOffset0;
        const float bottom = static_cast<float>(p.yAbsOffset1) + h * p.yRelOffset1;
        (void)mLabel->SetBoxSize(RoundSaturated(right - left), RoundSaturated(bottom - top));
        // The box size is rounded, but its origin is truncated toward zero.
        mLabelX = static_cast<int32_t>(std::trunc(left));
        mLabelY = static_cast<int32_t>(std::trunc(top));
    }
    return true;
}

bool LLook::SetLabelText(const WString& text)
{
    // Without a label there is nothing to set, and the call reports success.
    return mLabel ? mLabel->SetText(text) : true;
}

int32_t LLook::SetLabelFont(const RCPtr<LFont>& font)
{
    // The result is 1 without a label; otherwise 1 when SetFont returns true and 0 when it returns
    // false.
    if (!mLabel)
        return 1;
    return mLabel->SetFont(font) ? 1 : 0;
}

void LLook::SetImagePart(const RCPtr<LVisualPart>& part, bool replacesClient)
{
    mImagePart = part;
    mImageReplacesClient = replacesClient;
}

ZQRESULT LLook::SetImage(const RCPtr<LBitmap>& bitmap, ResizeType resizeType, bool replacesClient)
{
    // A null bitmap clears the image; S_FALSE means there was no image to clear.
    if (!bitmap) {
        if (!mImagePart)
            return S_FALSE;
        mImagePart = nullptr;
        return S_OK;
    }
    // A scale of 1 and an empty last argument are passed; a null description leaves no image part.
    const RCPtr<LVisualPartDescriptor> description = LVisualPartDescriptor::CreateFromBitmap(
        bitmap, resizeType, 1.0f, {});
    // The description keeps its runtime part while the look holds it.
    mImagePart = description ? description->GetRuntimePart() : RCPtr<LVisualPart>();
    // The replace flag is also set when the description was null and no image part was made.
    mImageReplacesClient = replacesClient;
    return S_OK;
}

template <class Draw>
void LLook::ForEachPiece(LRenderer& renderer, const RectList& updateRegion, const RectD& target,
                         const RectD& frame, Draw draw) const
{
    const RenderState state = CurrentState(renderer);
    RectList clipped;
    const RectList* pieces = &updateRegion;
    // The look's clip region is moved by the renderer origin, truncated, then narrowed to the
    // update region, so only the parts of the update inside the clip are drawn.
    if (!mClipRegion.IsEmpty()) {
        clipped = mClipRegion;
        clipped.Offset(static_cast<int32_t>(std::trunc(state.originX)),
                       static_cast<int32_t>(std::trunc(state.originY)));
        clipped.Intersect(updateRegion);
        clipped.Coalesce();
        pieces = &clipped;
    }
    const RectD& c = state.clip;
    for (const RectEdges& r : *pieces) {
        // Each piece is moved back into look coordinates by subtracting the origin, then cut to
        // the target rectangle.
        const double pieceLeft = r.left - state.originX;
        const double pieceTop = r.top - state.originY;
        const double left = std::max(pieceLeft, target.x);
        const double top = std::max(pieceTop, target.y);
        const double right = std::min(pieceLeft + (r.right - r.left), target.x + target.width);
        const double bottom = std::min(pieceTop + (r.bottom - r.top), target.y + target.height);
        const RectD piece{left, top, right - left, bottom - top};
        // Written as a negated test so that NaN sizes are skipped as well as empty or inverted
        // ones.
        if (!(piece.width > kThinnest && piece.height > kThinnest))
            continue;
        // Pieces that do not overlap the renderer's current clip are skipped; touching edges do
        // not count as overlap.
        if (!(c.x + c.width > piece.x && c.y + c.height > piece.y && piece.x + piece.width > c.x &&
              piece.y + piece.height > c.y))
            continue;
        // The clip lasts for one draw and is undone when the CAutoClip goes out of scope at the
        // end of the iteration.
        CAutoClip clip(renderer, ClipBlock::Rect(frame, piece, RCPtr<LStencil>(), true));
        draw();
    }
}

int32_t LLook::DrawNonClient(const RCPtr<LRenderer>& renderer, const RectList& updateRegion)
{
    // The result becomes 1 if any draw of any part returns nonzero.
    int32_t result = 0;
    RCPtr<LRenderer> target = renderer;
    for (size_t i = 0; i < mNonClientParts.size(); ++i) {
        if (!mNonClientParts[i])
            continue;
        const RectD rect = ToDouble(mNonClientRects[i]);
        const SizeF size{float(mNonClientRects[i].width), float(mNonClientRects[i].height)};
        // The lambda runs once per remaining piece, so a part may be drawn several times, each
        // time clipped to one piece.
        ForEachPiece(*renderer, updateRegion, rect, rect, [&]() {
            if (mNonClientParts[i]->Draw(target, size) != 0)
                result = 1;
        });
    }
    return result;
}

int32_t LLook::DrawClient(const RCPtr<LRenderer>& renderer, const RectList& updateRegion)
{
    int32_t result = 0;
    RCPtr<LRenderer> target = renderer;
    const RectD rect = ToDouble(mClientRect);
    const SizeF size{float(mClientRect.width), float(mClientRect.height)};
    ForEachPiece(*renderer, updateRegion, rect, rect, [&]() {
        // The client part is skipped only when an image exists and replaces it; the image is then
        // drawn over whatever was drawn.
        if ((!mImagePart || !mImageReplacesClient) && mClientPart && mClientPart->Draw(target, size) != 0)
            result = 1;
        if (mImagePart && mImagePart->Draw(target, size) != 0)
            result = 1;
    });
    return result;
}

int32_t LLook::DrawLabelText(const RCPtr<LRenderer>& renderer, const RectList& updateRegion,
                             const PointD& textOffset)
{
    // Without a label this returns 1 and draws nothing.
    if (!mLabel)
        return 1;
    const RectD box{double(mLabelX), double(mLabelY), double(mLabel->GetBoxWidth()),
                    double(mLabel->GetBoxHeight())};
    // The clip frame is the whole look, while pieces are cut to the text box.
    const RectD whole{0.0, 0.0, double(mWidth), double(mHeight)};
    ForEachPiece(*renderer, updateRegion, box, whole, [&]() {
        if (!mTextPart)
            return;
        const RCPtr<LColorizer>& colorizer = mTextPart->GetColorizer();
        if (!mTextPart->GetBitmap() && !colorizer)
            return;
        // Bitmap and non-solid fills are still drawn, but only with one sampled colour.
        if (mTextPart->GetBitmap() || colorizer->GetFillType() != IColorizer::Solid) {
            // Image and gradient text fills are not drawn; the text takes the part's first colour.
            if (!mTextColorReported) {
                mTextColorReported = true;
                DebugLog::Get().WriteNarrow("LLook: text part \"" +
                                            std::string(mTextPart->GetName().ToUtf8().GetString()) +
                                            "\" is not a solid colour; its colour at (0, 0) is used\n");
            }
        }
        // A second clip keeps the text lines inside the box even where a piece extends beyond it.
        CAutoClip inner(*renderer, ClipBlock::Rect(box, box, RCPtr<LStencil>(), true));
        ColorF color;
        // The whole text takes the part's colour at (0, 0).
        ColorFromArgb(color, mTextPart->GetColorAtPoint(PointL{0, 0}));
        const int32_t count = mLabel->GetLineCount();
        for (int32_t i = 0; i < count; ++i) {
            const RectF& line = mLabel->GetLineRect(static_cast<uint32_t>(i));
            // The scroll offset is subtracted from each line's position before rounding to whole
            // pixels.
            const PointL at{RoundSaturated(double(line.x) - textOffset.x),
                            RoundSaturated(double(line.y) - textOffset.y)};
            renderer->DrawText(mLabel->GetLineText(static_cast<uint32_t>(i)), mLabel->GetFont(), at, color);
        }
    });
    return 0;
}

uint32_t LLook::GetColorAtPoint(const PointL& point) const
{
    // A colour with alpha 0 counts as nothing there. Non-client parts are tried in order, and the
    // first with nonzero alpha wins.
    uint32_t color = LVisualPart::kNothingThere;
    const auto hasAlpha = [&color]() { return (color >> 24) != 0; };
    for (size_t i = 0; i < mNonClientParts.size() && !hasAlpha(); ++i) {
        // A look never sized has no parts yet.
        if (!mNonClientParts[i])
            continue;
        const RectL& r = mNonClientRects[i];
        // Each part is sampled in its own coordinates, relative to its rectangle's origin.
        color = mNonClientParts[i]->GetColorAtPoint(PointF{float(point.x - r.x), float(point.y - r.y)},
                                                    SizeF{float(r.width), float(r.height)});
    }
    if (hasAlpha())
        return color;
    const PointF q{float(point.x - mClientRect.x), float(point.y - mClientRect.y)};
    const SizeF size{float(mClientRect.width), float(mClientRect.height)};
    // The image is tried first, then the client part, but only if the image gave zero alpha. This
    // happens even when the image replaces the client.
    if (mImagePart)
        color = mImagePart->GetColorAtPoint(q, size);
    if (!hasAlpha() && mClientPart)
        color = mClientPart->GetColorAtPoint(q, size);
    return color;
}

}  // namespace ZQ
