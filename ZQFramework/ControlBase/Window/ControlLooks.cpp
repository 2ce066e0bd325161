// ZQ::LControl: looks and their weights, the label text, the effective font and the cursor.
#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/FontDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/ControlBase/Window/Control.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Renderer/Font.h"

namespace ZQ {

namespace {

// Coordinates from a look's client rect are clamped into plus or minus this limit; every whole
// number of that size or smaller is exactly representable as a double.
constexpr double kCoordinateLimit = 4503599627370496.0;  // 2^52

double ClampCoordinate(double value)
{
    return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

// The face test first checks whether both strings share one buffer and only then compares the
// text. Size is compared exactly as a float, so 12.0 and 12.0001 count as different fonts.
bool SameFont(const LFont& a, const WString& face, float size, int32_t style)
{
    return (a.GetFaceName().SharesBufferWith(face) || a.GetFaceName() == face) && a.GetSize() == size &&
           a.GetStyle() == style;
}

// The text description a look shows: its own, else its base look's; the no-text marker means the
// default description.
ConstRCPtr<LLookTextDescriptor> TextDescriptorOf(const LLook& look)
{
    const ConstRCPtr<LLookDescriptor>& descriptor = look.GetDescriptor();
    if (!descriptor)
        return nullptr;
    const ConstRCPtr<LLookTextDescriptor>& own = descriptor->GetTextDescriptorOverride();
    if (own)
        return own;  // the no-text marker is the default description itself
    // The base look is consulted only when the look's own descriptor has no override. A look
    // without any descriptor gives null.
    const ConstRCPtr<LLookDescriptorBase>& base = descriptor->GetBase();
    return base ? base->GetTextDescriptor() : nullptr;
}

}  // namespace

// --- Text -------------------------------------------------------------------------------------------

ZQRESULT LControl::SetText(const WString& text)
{
    // Returns S_FALSE when the text is unchanged and S_OK otherwise; this path always allows a
    // relayout.
    return ApplyText(text, true) ? S_OK : S_FALSE;
}

// Order of steps: compare, set the OS window title, store the text, pass it to every look's label,
// relayout when a size depends on the text, then repaint. Equal text returns false before any of
// these steps.
bool LControl::ApplyText(const WString& text, bool relayout)
{
    if (text.SharesBufferWith(mText) || text == mText)
        return false;
    // When the control holds a root window that has OS services, the text also becomes the window
    // title; the result of that call is ignored.
    if (mRootWindow) {
        if (IWindowOSServices* services = mRootWindow->GetOSServices())
            (void)services->SetTitle(text);
    }
    mText = text;
    // Runs from the last look to the first and skips null slots.
    for (size_t i = mLooks.size(); i-- > 0;) {
        if (mLooks[i])
            (void)mLooks[i]->SetLabelText(text);
    }
    // An axis sizes itself from its text when its minimum-size reference is 0 and its overflow is
    // not clip. For example, x with reference 0 and ellipsis overflow forces UpdateLayout. If both
    // axes clip or have a non-zero reference, only the repaint below happens.
    if (relayout && mLayout) {
        const bool xSelf = mLayout->GetMinSize(LLayoutDescriptor::kX).reference == 0 &&
                           mTextOverflow[0] != LFontDescriptor::kOverflowClip;
        const bool ySelf = mLayout->GetMinSize(LLayoutDescriptor::kY).reference == 0 &&
                           mTextOverflow[1] != LFontDescriptor::kOverflowClip;
        if (xSelf || ySelf)
            UpdateLayout();
    }
    // Invalidates the whole control in its own coordinates. With no layout the clip flag defaults
    // to true.
    const RectD whole{0, 0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    return true;
}

bool LControl::IsTextTruncated()
{
    // Measures only against the current look's text placement; with no look, or no text
    // description, nothing counts as truncated.
    const RCPtr<LLook>& look = GetLook(-1);
    if (!look)
        return false;
    const ConstRCPtr<LLookTextDescriptor> text = TextDescriptorOf(*look);
    if (!text)
        return false;
    const LLookTextDescriptor::TextPlacement& placement = text->GetPlacement();
    // The width is clamped to plus or minus 2^23 before the float conversion; in that range whole
    // numbers stay exact in a float.
    const float w = static_cast<float>(std::clamp(mRect.width, -8388608.0, 8388608.0));
    // The box runs between the two placement edges. For example, width 200 with rel0 0, abs0 4,
    // rel1 1 and abs1 -4 gives (200 - 4) - 4 = 192.
    const float boxWidth = (w * placement.xRelOffset1 + static_cast<float>(placement.xAbsOffset1)) -
                           (w * placement.xRelOffset0 + static_cast<float>(placement.xAbsOffset0));
    const RCPtr<LFontText>& label = look->GetLabel();
    // With no label object, any non-empty text counts as truncated.
    if (!label)
        return !mText.IsEmpty();
    float measured = 0.0f;
    // Only the first line is measured. A label with no lines measures 0, so it is truncated only
    // when the box width is negative.
    if (label->GetLineCount() > 0)
        measured = label->GetLineRect(0).width;
    return measured > boxWidth;
}

void LControl::GetLabelTextDescriptor(RCPtr<LLookTextDescriptor>& out)
{
    // Builds a new descriptor. The font starts from the control's own font and overflow settings,
    // then takes the overrides of the highest-indexed look that has a non-zero weight and a text
    // description. The out parameter stays null when no look qualifies.
    out = nullptr;
    RCPtr<LFontDescriptor> font;
    LFontDescriptor::Create(font);
    if (mFont) {
        font->SetFamily(mFont->GetFaceName());
        font->SetStyle(mFont->GetStyle());
        font->SetSize(mFont->GetSize());
    }
    font->SetXOverflow(static_cast<LFontDescriptor::TextOverflow>(mTextOverflow[0]));
    font->SetYOverflow(static_cast<LFontDescriptor::TextOverflow>(mTextOverflow[1]));
    ConstRCPtr<LLookTextDescriptor> found;
    // Scans from the last look down and stops at the first look that yields a description.
    for (size_t i = mLooks.size(); i-- > 0 && !found;) {
        if (mLooks[i] && GetLookWeight(static_cast<uint32_t>(i)) != 0.0f)
            found = TextDescriptorOf(*mLooks[i]);
    }
    if (!found)
        return;
    if (const RCPtr<LFontDescriptor>& overrides = found->GetFont()) {
        // Each field overrides only when it is set: a non-empty family, a style other than -1, a
        // non-zero size, and an overflow other than kOverflowNotSet.
        if (!overrides->GetFamily().IsEmpty())
            font->SetFamily(overrides->GetFamily());
        if (overrides->GetStyle() != -1)
            font->SetStyle(overrides->GetStyle());
        // A relative size scales the font built so far. For example, an override of 1.5 on a
        // 12-point control font gives 18, while an absolute 1.5 gives 1.5.
        if (overrides->GetSize() != 0.0f)
            font->SetSize(overrides->GetSizeIsRelative() ? overrides->GetSize() * font->GetSize()
                                                         : overrides->GetSize());
        if (overrides->GetXOverflow() != LFontDescriptor::kOverflowNotSet)
            font->SetXOverflow(overrides->GetXOverflow());
        if (overrides->GetYOverflow() != LFontDescriptor::kOverflowNotSet)
            font->SetYOverflow(overrides->GetYOverflow());
    }
    // Placement and part are copied from the found description; only the font is replaced by the
    // merged one.
    out = new LLookTextDescriptor(found->GetPlacement(), found->GetPart(), font);
}

// --- Font ---------------------------------------------------------------------------------------------

ZQRESULT LControl::SetFont(const WString& face, float size, int32_t style, bool relativeSize)
{
    // The base font is the parent's when the control follows its parent and has one, otherwise the
    // application's default font. The call fails with E_FAIL when neither exists.
    RCPtr<LFont> base = (mUseParentFont && mParent) ? mParent->mFont : RCPtr<LFont>();
    if (!base) {
        LFrameworkApp* app = LFrameworkApp::GetInstance();
        base = app ? app->GetDefaultFont() : RCPtr<LFont>();
    }
    if (!base)
        return E_FAIL;
    const bool faceInherited = face.IsEmpty();
    // The size also counts as inherited whenever the relative mode stored by the previous call is
    // set.
    const bool sizeInherited = size <= 0.0f || mRelativeSize;
    const bool styleInherited = style == -1;
    float scale = 1.0f;
    WString newFace = faceInherited ? base->GetFaceName() : face;
    float newSize = size;
    if (sizeInherited) {
        // For example, with relativeSize, a size of 1.5 and a 10-point base font, newSize is 15
        // and scale is 1.5. A size of 0 takes the base size with scale 1.
        const float factor = (relativeSize && size > 0.0f) ? size : 1.0f;
        if (relativeSize && size > 0.0f)
            scale = size;
        newSize = factor * base->GetSize();
    }
    const int32_t newStyle = styleInherited ? base->GetStyle() : style;
    // The base font object is reused when face, size and style all match it; otherwise
    // LFont::GetFont supplies the font.
    const RCPtr<LFont> font = SameFont(*base, newFace, newSize, newStyle)
                                  ? base
                                  : LFont::GetFont(newFace, newSize, newStyle);
    if (!font)
        return E_FAIL;
    // Every look receives the font, even when it equals the current one.
    for (size_t i = mLooks.size(); i-- > 0;) {
        if (mLooks[i])
            (void)mLooks[i]->SetLabelFont(font);
    }
    ZQRESULT result = S_FALSE;
    // Only a real change stores the font, runs ProcessFontChange, lets each child re-derive its
    // font through UpdateFont, relayouts and repaints; that path returns S_OK, any other path
    // S_FALSE.
    if (!mFont || !SameFont(*mFont, font->GetFaceName(), font->GetSize(), font->GetStyle())) {
        mFont = font;
        ProcessFontChange();
        for (uint32_t i = 0; i < mChildren.GetCount(); ++i) {
            const ControlRCPtr child = mChildren.GetAt(i, kInsertionOrder);
            (void)child->UpdateFont();
        }
        UpdateLayout();
        const RectD whole{0, 0, mRect.width, mRect.height};
        (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
        result = S_OK;
    }
    // The inheritance flags and the scale are stored whatever the result, so that UpdateFont later
    // knows which parts follow the parent.
    mFaceInherited = faceInherited;
    mSizeInherited = sizeInherited;
    mStyleInherited = styleInherited;
    mRelativeSize = relativeSize;
    mFontScale = scale;
    return result;
}

ZQRESULT LControl::UpdateFont()
{
    // Nothing is done when the control does not follow its parent or when no part of its font is
    // inherited.
    if (!mUseParentFont || !(mFaceInherited || mSizeInherited || mStyleInherited))
        return S_OK;
    // Parts that are not inherited are taken from the current font, and inherited parts are passed
    // as their inherit markers (empty face, size 0, style -1). SetFont then merges them with the
    // parent's font again.
    const WString face = (mFaceInherited || !mFont) ? WString() : mFont->GetFaceName();
    float size = 0.0f;
    // A relative size passes its stored scale back in relative mode. For example, a scale of 1.5
    // with a parent font now at 20 gives 30.
    if (mSizeInherited && mRelativeSize)
        size = mFontScale;
    else if (!mSizeInherited && mFont)
        size = mFont->GetSize();
    const int32_t style = (mStyleInherited || !mFont) ? -1 : mFont->GetStyle();
    (void)SetFont(face, size, style, mSizeInherited && mRelativeSize);
    return S_OK;
}

// --- Looks ---------------------------------------------------------------------------------------------

int32_t LControl::AddLook(const RCPtr<LLook>& look)
{
    // Null looks are accepted as well. The returned value is the zero-based slot of the new look.
    mLooks.push_back(look);
    // Only while the weights are fewer: a rebuilt control keeps its weights.
    if (mLookWeights.size() < mLooks.size())
        mLookWeights.push_back(0.0f);
    return static_cast<int32_t>(mLooks.size() - 1);
}

const RCPtr<LLook>& LControl::GetLook(int32_t index) const
{
    // A valid index returns that slot, even when it is null. Any other index, such as -1, falls
    // back to the current look, then to the first non-null look, then to a shared null pointer.
    if (index >= 0 && static_cast<size_t>(index) < mLooks.size())
        return mLooks[static_cast<size_t>(index)];
    const int32_t current = GetCurrentLookIndex();
    if (current >= 0)
        return mLooks[static_cast<size_t>(current)];
    for (const RCPtr<LLook>& look : mLooks) {
        if (look)
            return look;
    }
    // The null pointer lives in a heap object that is created once, so the returned reference
    // stays valid after the call.
    static const RCPtr<LLook>* const none = new RCPtr<LLook>();
    return *none;
}

int32_t LControl::GetCurrentLookIndex() const
{
    // The current look is the lowest-indexed non-null look with a positive weight; the result is
    // -1 when there is none.
    for (size_t i = 0; i < mLooks.size(); ++i) {
        if (mLooks[i] && i < mLookWeights.size() && mLookWeights[i] > 0.0f)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ZQRESULT LControl::SetLookWeight(int32_t index, float weight, bool exclusive)
{
    if (index < 0 || static_cast<size_t>(index) >= mLooks.size())
        return E_INVALIDARG;
    // The weights are padded with zeros up to the number of looks, so every index checked above is
    // valid in mLookWeights.
    if (mLookWeights.size() < mLooks.size())
        mLookWeights.resize(mLooks.size(), 0.0f);
    bool changed = false;
    // A weight outside 0..1 (NaN too) is ignored without an error.
    if (weight >= 0.0f && weight <= 1.0f && mLookWeights[static_cast<size_t>(index)] != weight) {
        mLookWeights[static_cast<size_t>(index)] = weight;
        changed = true;
    }
    // Exclusive mode zeroes every other weight even when the new weight was rejected. A repaint
    // happens only when some weight actually changed, and the call returns S_OK either way.
    if (exclusive) {
        for (size_t i = 0; i < mLookWeights.size(); ++i) {
            if (i != static_cast<size_t>(index) && mLookWeights[i] != 0.0f) {
                mLookWeights[i] = 0.0f;
                changed = true;
            }
        }
    }
    if (changed) {
        const RectD whole{0, 0, mRect.width, mRect.height};
        (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    }
    return S_OK;
}

// The second argument is ignored; selecting means weight 1 with all other weights cleared.
ZQRESULT LControl::SelectLook(int32_t index, bool)
{
    return SetLookWeight(index, 1.0f, true);
}

void LControl::GetLookIndexName(WString& name, uint32_t index)
{
    // For example, index 3 with at least four looks gives "Look Index 03:", and with fewer looks
    // gives "Undefined Look Index 03:".
    name = index < mLooks.size() ? WString::FromFormat(u"Look Index %02u:", index)
                                 : WString::FromFormat(u"Undefined Look Index %02u:", index);
}

RectD LControl::GetLookClientRect(int32_t lookIndex) const
{
    const RCPtr<LLook>& look = GetLook(lookIndex);
    // Without a look, the whole control rect at the origin is returned.
    if (!look)
        return {0.0, 0.0, mRect.width, mRect.height};
    const RectL& client = look->GetClientRect();
    return {ClampCoordinate(client.x), ClampCoordinate(client.y), ClampCoordinate(client.width),
            ClampCoordinate(client.height)};
}

uint32_t LControl::GetColorAtPoint(uint32_t& color, const PointL& point, int32_t lookIndex)
{
    // This default stays in place when no look exists. The return value is always the same value
    // stored in color.
    color = 0x00FFFFFFu;
    const RCPtr<LLook>& look = GetLook(lookIndex);
    if (look)
        color = look->GetColorAtPoint(point);
    return color;
}

ZQRESULT LControl::SetLookClipRegion(int32_t lookIndex, const RectList& region)
{
    const RCPtr<LLook>& look = GetLook(lookIndex);
    if (!look)
        return E_INVALIDARG;
    // GetClipRegion hands back the look's region, which is replaced in place.
    look->GetClipRegion() = region;
    const RectD whole{0, 0, mRect.width, mRect.height};
    (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    return S_OK;
}

ZQRESULT LControl::SetLookImage(const RCPtr<LBitmap>& bitmap, int32_t resizeMode, int32_t lookIndex,
                                bool flag)
{
    // Held as a copy, not a reference, so the look keeps a reference for the whole SetImage call.
    const RCPtr<LLook> look = GetLook(lookIndex);
    if (!look)
        return E_FAIL;
    const ZQRESULT result = look->SetImage(bitmap, static_cast<ResizeType>(resizeMode), flag);
    // S_FALSE from the look is passed on without a repaint. Any other result repaints only when
    // the index given equals the current look index.
    if (result == S_FALSE)
        return result;
    if (lookIndex == GetCurrentLookIndex()) {
        const RectD whole{0, 0, mRect.width, mRect.height};
        (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    }
    return result;
}

ZQRESULT LControl::SetLookImageAll(const RCPtr<LBitmap>& bitmap, int32_t resizeMode, bool flag)
{
    ZQRESULT result = S_OK;
    bool currentChanged = false;
    const int32_t current = GetCurrentLookIndex();
    // Runs from the last look to the first and stops after the first negative result, leaving the
    // lower looks unchanged. The result of the last call made is returned.
    for (size_t i = mLooks.size(); i-- > 0 && result >= 0;) {
        if (!mLooks[i])
            continue;
        result = mLooks[i]->SetImage(bitmap, static_cast<ResizeType>(resizeMode), flag);
        // A repaint is needed only when the current look's SetImage returned something other than
        // S_FALSE.
        if (result != S_FALSE && static_cast<int32_t>(i) == current)
            currentChanged = true;
    }
    if (currentChanged) {
        const RectD whole{0, 0, mRect.width, mRect.height};
        (void)Invalidate(&whole, mLayout ? mLayout->GetClip() : true);
    }
    return result;
}

ZQRESULT LControl::SetLookPart(const RCPtr<LVisualPart>& part, int32_t lookIndex)
{
    const RCPtr<LLook>& look = GetLook(lookIndex);
    // A missing look gives E_FAIL before the part is checked. The part is set only when it is a
    // different object.
    if (!look)
        return E_FAIL;
    if (!part)
        return E_INVALIDARG;
    if (look->GetClientPart().Get() != part.Get())
        look->SetClientPart(part);
    return S_OK;
}

CursorHandle LControl::ApplyCursor()
{
    const RCPtr<LRootWindow>& rootWindow = GetRootWindowPtr();
    if (!rootWindow)
        return 0;
    // A control without its own cursor (0) shows the application's arrow cursor. The value
    // returned is whatever the root window's SetCursor returns, or 0 with no root window.
    const CursorHandle cursor = mCursor != 0 ? mCursor : GetApplicationCursor(WString(u"UI_CURSOR_ARROW"));
    return rootWindow->SetCursor(cursor);
}

}  // namespace ZQ
