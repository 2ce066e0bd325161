// ZQ::LTextBox: the text rectangle, character geometry, the caret and its blink, the looks, the hint, the mouse and the focus reactions.
#include <algorithm>
#include <cmath>

#include "ZQFramework/ControlBase/Skin/Look.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/ControlBase/Window/ControlCondition.h"
#include "ZQFramework/ControlBase/Window/FrameworkApp.h"
#include "ZQFramework/ControlBase/Window/MouseButtonParam.h"
#include "ZQFramework/ControlBase/Window/PointWithModifiersParam.h"
#include "ZQFramework/ControlBase/Window/RootWindow.h"
#include "ZQFramework/Controls/TextBox.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"

namespace ZQ {

namespace {

constexpr double kCoordinateLimit = 8388608.0;
constexpr int32_t kLookNormal = 0;
constexpr int32_t kLookHot = 1;
constexpr int32_t kLookUnderHint = 2;
constexpr int32_t kLookFocused = 3;
constexpr int32_t kLookFocusedHot = 4;
constexpr int32_t kLookDisabled = 6;
constexpr int32_t kLookHint = 9;
constexpr int32_t kLookSelection = 10;
constexpr int32_t kLookSelectionHot = 11;

// Keeps a size or offset within plus or minus kCoordinateLimit before the geometry below does
// arithmetic with it.
double Clamp(double v)
{
    return std::clamp(v, -kCoordinateLimit, kCoordinateLimit);
}

// Rounds each edge to the nearest integer; a rectangle with no positive width or height gives an
// empty list, so a selection clipped away entirely by UpdateLooks produces an empty clip region.
RectList ToRectList(const RectD& r)
{
    RectList list;
    if (r.width > 0 && r.height > 0)
        list.AddRect({static_cast<int32_t>(std::lround(r.x)), static_cast<int32_t>(std::lround(r.y)),
                      static_cast<int32_t>(std::lround(r.x + r.width)),
                      static_cast<int32_t>(std::lround(r.y + r.height))});
    return list;
}

// 0 when there is no application instance.
double Now()
{
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    return app ? app->GetTime() : 0.0;
}

}  // namespace

// Each edge is the control's size times the placement's relative part plus its absolute part. For
// example, width 200 with xRelOffset0 0, xAbsOffset0 4, xRelOffset1 1 and xAbsOffset1 -4 gives
// left 4, right 196 and width 192.
RectD LTextBox::GetTextRect()
{
    const double width = Clamp(mRect.width);
    const double height = Clamp(mRect.height);
    if (GetLookCount() == 0 || !GetLook(0) || !GetLook(0)->GetTextDescriptor())
        return {0.0, 0.0, width, height};
    const auto& p = GetLook(0)->GetTextDescriptor()->GetPlacement();
    const double left = width * p.xRelOffset0 + p.xAbsOffset0;
    const double right = width * p.xRelOffset1 + p.xAbsOffset1;
    const double top = height * p.yRelOffset0 + p.yAbsOffset0;
    const double bottom = height * p.yRelOffset1 + p.yAbsOffset1;
    return {left, top, right - left, bottom - top};
}

// The first laid-out line of look 0's label, relative to the text rectangle; (0, 0) when there is
// no label or no line rectangles yet.
PointD LTextBox::GetLineOrigin()
{
    if (GetLookCount() == 0 || !GetLook(0) || !GetLook(0)->GetLabel())
        return {0.0, 0.0};
    const RCPtr<LFontText>& label = GetLook(0)->GetLabel();
    if (label->GetLineCount() < 1 || !label->HasLineRects())
        return {0.0, 0.0};
    const RectF& line = label->GetLineRect(0);
    return {line.x, line.y};
}

// 0 for empty text, no font or no measurement renderer.
double LTextBox::MeasureWidth(const WString& text)
{
    if (text.IsEmpty() || !GetFont())
        return 0.0;
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    return renderer ? renderer->MeasureText(text, GetFont()).width : 0.0;
}

// The left edge is the measured width of the whole prefix text[0..index), not a sum of single
// glyph widths. Scrolling is not applied here; callers subtract mScrollOffset.
RectD LTextBox::GetCharRect(int32_t index)
{
    const int32_t length = GetTextLength();
    if (index < 0 || index > length)
        return {0.0, 0.0, 0.0, 0.0};
    const RectD text = GetTextRect();
    const PointD origin = GetLineOrigin();
    // At index == length a space is measured, so the position after the last character still has a
    // box.
    const WString character = index < length ? GetText().Mid(index, 1) : WString(u" ");
    RectF size{0, 0, 0, 0};
    if (GetFont()) {
        const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
        if (renderer)
            size = renderer->MeasureText(character, GetFont());
    }
    // The width is the measured glyph width minus 1.
    return {text.x + origin.x + MeasureWidth(GetText().Mid(0, index)), text.y + origin.y, size.width - 1.0,
            static_cast<double>(size.height)};
}

// The caret is clamped to 0..length, so a caret index past the end is drawn at the end. It is 1
// wide, starts one unit left of the prefix's end, and is as tall as the font's line height.
void LTextBox::UpdateCaretRect()
{
    const int32_t caret = std::clamp(mCaretIndex, 0, GetTextLength());
    const RectD text = GetTextRect();
    const PointD origin = GetLineOrigin();
    const double height = GetFont() ? static_cast<double>(GetFont()->GetLineHeight()) : 0.0;
    mCaretRect = {text.x + origin.x + MeasureWidth(GetText().Mid(0, caret)) - 1.0, text.y + origin.y, 1.0,
                  height};
}

int32_t LTextBox::GetCharIndexFromPoint(const PointL& point)
{
    const RectD text = GetTextRect();
    // The point is pinned horizontally into the text rectangle, then turned into content
    // coordinates by adding the horizontal scroll.
    double x = std::clamp(static_cast<double>(point.x), text.x, text.x + std::max(0.0, text.width));
    x += Clamp(mScrollOffset.x);
    const int32_t length = GetTextLength();
    int32_t lo = 0;
    int32_t hi = length - 1;
    // Binary search over the character rectangles. A hit in a character's left half gives its own
    // index, and a hit in its right half gives the index after it. For example, with "ab", a at
    // 0..7 and b at 8..15, x 12 hits b, and 12 >= 8 + 3.5 returns 2.
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const RectD r = GetCharRect(mid);
        if (x > r.x + r.width)
            lo = mid + 1;
        else if (r.x > x)
            hi = mid - 1;
        else
            return x >= r.x + r.width * 0.5 ? mid + 1 : mid;
    }
    // Without a hit: length when the search ran past the last character, otherwise 0. Empty text
    // skips the loop and returns 0.
    return lo < length ? 0 : length;
}

void LTextBox::InvalidateAll()
{
    const RectD whole{0.0, 0.0, mRect.width, mRect.height};
    (void)Invalidate(&whole, true);
}

// Being disabled overrides the focus, the hint and the selection.
void LTextBox::UpdateLooks()
{
    if (!IsEnabled(true)) {
        ClearLookClipRegions();
        (void)SelectLook(kLookDisabled);
        return;
    }
    const uint32_t conditions = GetConditions();
    // The hover looks are also used while a left drag is in progress.
    const bool hot = (conditions & (kConditionPointerInside | kConditionLeftDragging)) != 0;
    const bool focused = HasFocus();
    // The hint shows only when the box is unfocused and empty. Look 9 is clipped to the width of
    // its first line and look 2 fills the rest of the text area.
    if (!focused && GetText().IsEmpty() && !mHintText.IsEmpty()) {
        const int32_t looks = static_cast<int32_t>(GetLookCount());
        if (looks > kLookHint && GetLook(kLookHint) && GetLook(kLookHint)->GetLabel()) {
            const RCPtr<LFontText>& label = GetLook(kLookHint)->GetLabel();
            double width = 0.0;
            if (label->GetLineCount() > 0 && label->HasLineRects())
                width = label->GetLineRect(0).width;
            const RectD text = GetTextRect();
            ClearLookClipRegions();
            (void)SetLookClipRegion(kLookHint, ToRectList({text.x, text.y, width, text.height}));
            (void)ClipLookOutsideLook(kLookUnderHint, kLookHint);
            (void)SelectLook(kLookUnderHint);
            (void)SetLookWeight(kLookHint, 1.0f, false);
        }
        // Returns even when there is no hint look, leaving the look selection as it was.
        return;
    }
    const int32_t base = focused ? (hot ? kLookFocusedHot : kLookFocused) : (hot ? kLookHot : kLookNormal);
    // The selection overlay exists only while focused. The last index is inclusive: start 2 and
    // length 3 span characters 2..4, from the left edge of 2 to the right edge of 4.
    if (focused && mSelectionLength > 0) {
        const int32_t overlay = hot ? kLookSelectionHot : kLookSelection;
        const int32_t first = mSelectionStart;
        const int32_t last = mSelectionStart + mSelectionLength - 1;
        RectD rect{0.0, 0.0, 0.0, 0.0};
        if (first >= 0 && last <= GetTextLength()) {
            const RectD a = GetCharRect(first);
            if (first == last) {
                rect = a;
            } else {
                const RectD b = GetCharRect(last);
                rect = {a.x, a.y, b.x + b.width - a.x, a.height};
            }
        }
        // From content to control coordinates, then intersected with the text rectangle so the
        // overlay never covers the frame.
        rect.x -= mScrollOffset.x;
        rect.y -= mScrollOffset.y;
        const RectD text = GetTextRect();
        const double left = std::max(rect.x, text.x);
        const double top = std::max(rect.y, text.y);
        const double right = std::min(rect.x + rect.width, text.x + text.width);
        const double bottom = std::min(rect.y + rect.height, text.y + text.height);
        ClearLookClipRegions();
        (void)SetLookClipRegion(overlay, ToRectList({left, top, right - left, bottom - top}));
        (void)ClipLookOutsideLook(base, overlay);
        (void)SelectLook(base);
        (void)SetLookWeight(overlay, 1.0f, false);
        return;
    }
    // Without a hint or selection, one whole look with no clipping.
    ClearLookClipRegions();
    (void)SelectLook(base);
}

ZQRESULT LTextBox::ApplyHintText()
{
    if (mHintText.IsEmpty() || static_cast<int32_t>(GetLookCount()) <= kLookHint)
        return S_FALSE;
    (void)GetLook(kLookHint)->SetLabelText(mHintText);
    UpdateLooks();
    return S_OK;
}

// The text is saved before the base applies the descriptor. Only when the string table holds
// "LABEL" is the saved text put back, through SetText, which also makes it the validated text, and
// that string becomes the hint.
ZQRESULT LTextBox::ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor)
{
    const WString kept = GetText();
    const ZQRESULT result = LScrollView::ApplyDescriptor(descriptor);
    const ConstRCPtr<LStringTable>& table = GetStringTable();
    WString hint;
    if (table && table->GetString(u"LABEL", hint)) {
        (void)SetText(kept);
        mHintText = hint;
        (void)ApplyHintText();
    }
    return result;
}

ZQRESULT LTextBox::Initialize()
{
    // The caret rectangle is computed only when the base initialized. The edit command handlers
    // are registered, and S_OK returned, either way.
    if (LScrollView::Initialize() >= 0) {
        mDrawFlag = true;
        UpdateCaretRect();
    }
    RegisterEditCommandHandlers();
    return S_OK;
}

// Only horizontal scrolling: the client extent beyond the text width plus 3. For example, extent
// 250 with text width 192 gives 61; text that fits gives 0.
double LTextBox::GetMaxScrollOffset(bool horizontal)
{
    if (!horizontal)
        return 0.0;
    const double textWidth = GetTextRect().width;
    const double extent = GetClientExtentSize().x;
    return extent > textWidth ? extent - textWidth + 3.0 : 0.0;
}

ZQRESULT LTextBox::SetScrollOffset(const PointD& offset)
{
    // A nested call made while this one runs returns S_FALSE without scrolling.
    if (mScrollGuard)
        return S_FALSE;
    mScrollGuard = true;
    const ZQRESULT result = LScrollView::SetScrollOffset(offset);
    // Auto-scrolling stops when the offset reaches either end of its range.
    if (IsAutoScrolling(0) && (mScrollOffset.x <= 0.0 || mScrollOffset.x >= GetMaxScrollOffset(true)))
        (void)StopAutoScroll(0);
    const RCPtr<LRootWindow>& root = GetRootWindowPtr();
    // During a left drag, the selection follows the pointer: its root position is mapped from the
    // top control into this box's coordinates.
    if ((GetConditions() & kConditionLeftDragging) != 0 && root) {
        PointD point{static_cast<double>(root->GetMousePosition().x),
                     static_cast<double>(root->GetMousePosition().y)};
        ControlRCPtr top;
        GetTopControl(top);
        if (top)
            MapPointFrom(*top, point);
        ExtendSelectionTo(GetCharIndexFromPoint(point.Round()));
    } else {
        UpdateLooks();
    }
    mScrollGuard = false;
    return result;
}

ZQRESULT LTextBox::DrawContent(const RCPtr<LRenderer>& renderer)
{
    // The caret is drawn only while focused and in the visible half of its blink.
    if (!HasFocus() || !mCaretVisible || !renderer)
        return S_OK;
    const double sx = Clamp(mScrollOffset.x);
    const double sy = Clamp(mScrollOffset.y);
    const PointF top{static_cast<float>(mCaretRect.x - sx), static_cast<float>(mCaretRect.y - sy)};
    const PointF bottom{top.x, static_cast<float>(mCaretRect.y + mCaretRect.height - sy)};
    uint32_t background = 0;
    (void)GetColorAtPoint(
        background,
        PointL{static_cast<int32_t>(std::lround(top.x)), static_cast<int32_t>(std::lround(top.y))},
        GetCurrentLookIndex());
    // The mean of the red, green and blue channels of the background under the caret's top. A mean
    // of 128 or less draws a white caret, anything brighter a black one; for example, 0xFF202020
    // has a mean of 32, giving white.
    const uint32_t mean = (((background >> 16) & 0xFF) + ((background >> 8) & 0xFF) + (background & 0xFF)) /
                          3;
    ColorF color;
    ColorFromArgb(color, mean <= 128 ? 0xFFFFFFFFu : 0xFF000000u);
    renderer->DrawLine(top, bottom, color, 1.0f);
    return S_OK;
}

void LTextBox::ProcessIdle()
{
    LScrollView::ProcessIdle();
    const double now = Now();
    if (now < mNextBlinkTime)
        return;
    // Visible for 0.5 s and hidden for 0.3 s; each toggle repaints the whole control.
    mCaretVisible = !mCaretVisible;
    mNextBlinkTime = now + (mCaretVisible ? 0.5 : 0.3);
    InvalidateAll();
}

void LTextBox::ProcessConditionsChange(const RCPtr<LConditionsParam>& param)
{
    LScrollView::ProcessConditionsChange(param);
    if (!param)
        return;
    const uint32_t before = param->previousConditions;
    const uint32_t now = param->conditions;
    const uint32_t changed = before ^ now;
    LFrameworkApp* app = LFrameworkApp::GetInstance();
    // Text input is switched on the application's first root window, not necessarily this box's
    // own.
    const RCPtr<LRootWindow> root = app && app->GetRootWindowCount() > 0 ? app->GetRootWindow(0) : nullptr;
    // Only the first matching branch runs, so a hover gained in the same change as a focus change
    // does not set the cursor.
    if ((changed & kConditionHasFocus) != 0 && (now & kConditionHasFocus) != 0) {
        if (root)
            root->SetTextInputActive(true, ControlRCPtr(this), 0);
        UpdateLooks();
        // Gaining focus restarts the blink cycle: the caret stays in its current state for 0.5 s.
        mNextBlinkTime = Now() + 0.5;
        InvalidateAll();
        (void)StartIdleProcessing();
    } else if ((changed & kConditionHasFocus) != 0) {
        if (root)
            root->SetTextInputActive(false, ControlRCPtr(this), 0);
        (void)StopIdleProcessing();
        mCaretVisible = false;
        (void)SetScrollOffset({0.0, 0.0});
        UpdateLooks();
        InvalidateAll();
    } else if ((changed & kConditionHover) != 0 && (now & kConditionHover) != 0) {
        SetCursor(GetApplicationCursor(u"UI_CURSOR_IBEAM"));
    } else if ((changed & kConditionLeftDragging) != 0 && (now & kConditionLeftDragging) == 0) {
        (void)StopAutoScroll(0);
        (void)StopAutoScroll(1);
    }
    // The looks are refreshed here too, so the focus branches refresh them twice.
    if ((changed & (kConditionHover | kConditionHasFocus | kConditionEnabled)) != 0 ||
        ((changed & kConditionLeftDragging) != 0 && (now & kConditionLeftDragging) == 0))
        UpdateLooks();
}

void LTextBox::ProcessLeftButtonDown(const RCPtr<LMouseButtonParam>& param)
{
    LScrollView::ProcessLeftButtonDown(param);
    if (!param)
        return;
    // With Shift the selection grows from the existing anchor. Otherwise the click sets a new
    // caret and anchor that a following drag extends from.
    const int32_t index = GetCharIndexFromPoint({param->x, param->y});
    if ((param->modifiers & kKeyModifierShift) != 0) {
        ExtendSelectionTo(index);
        return;
    }
    ClearSelection();
    (void)SetCaretIndex(index, false);
    mSelectionAnchor = index;
}

void LTextBox::ProcessMouseMove(const RCPtr<LPointWithModifiersParam>& param)
{
    LScrollView::ProcessMouseMove(param);
    // Only while left-dragging. The point is pinned inside the text rectangle, so dragging outside
    // the box selects up to its edge.
    if (!param || (GetConditions() & kConditionLeftDragging) == 0)
        return;
    const RectD text = GetTextRect();
    const int32_t x = std::clamp(param->x, static_cast<int32_t>(text.x),
                                 static_cast<int32_t>(text.x + text.width));
    const int32_t y = std::clamp(param->y, static_cast<int32_t>(text.y),
                                 static_cast<int32_t>(text.y + text.height));
    ExtendSelectionTo(GetCharIndexFromPoint({x, y}));
}

void LTextBox::ProcessLeftClick(const RCPtr<LMouseButtonParam>& param)
{
    LScrollView::ProcessLeftClick(param);
    // A double click or a Ctrl click selects a word.
    if (!param || !(param->doubleClick || (param->modifiers & kKeyModifierCtrl) != 0))
        return;
    // Mended: a caret already at the start of a word selects that word, not the one before it.
    const WString& text = GetText();
    const bool atWordStart = mCaretIndex < GetTextLength() && !IsSpace(text.GetString()[mCaretIndex]) &&
                             (mCaretIndex == 0 || IsSpace(text.GetString()[mCaretIndex - 1]));
    const int32_t start = atWordStart ? mCaretIndex : GetPreviousWordIndex();
    ClearSelection();
    (void)SetCaretIndex(start, false);
    // The end is moved back over white space so that spaces after the word are not selected.
    int32_t end = GetNextWordIndex();
    while (end > 0 && IsSpace(text.GetString()[end - 1]))
        --end;
    ExtendSelectionTo(end);
}

WString LTextBox::GetToolTipText()
{
    // The full text becomes the tip only when it is truncated and keep-display-text is off.
    if (!mKeepDisplayText && IsTextTruncated())
        return GetText();
    return LScrollView::GetToolTipText();
}

}  // namespace ZQ
