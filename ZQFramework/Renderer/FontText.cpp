// Label layout: fitting, wrapping, line rectangles and the measured extents of a label.
#include "ZQFramework/Renderer/FontText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

namespace {

// The characters dropped from the start of a wrapped continuation line.
constexpr const char16_t* kLineStartWhitespace = u" \t\r\n";

// Half away from zero, after clamping to ±8388608 (so the result always fits).
int32_t RoundClamped(float value)
{
    // NaN gives 0, and the clamp keeps the value well inside the int32 range before the cast; for
    // example 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(value))
        return 0;
    const float clamped = std::clamp(value, -8388608.0f, 8388608.0f);
    return static_cast<int32_t>(std::trunc(clamped >= 0.0f ? clamped + 0.5f : clamped - 0.5f));
}

int32_t Length(const WString& text)
{
    return static_cast<int32_t>(text.GetLength());
}

// The position just after the last "-" among the first count characters, 0 when there is none.
int32_t AfterLastHyphen(const WString& text, int32_t count)
{
    const char16_t* units = text.GetString();
    // Scans backward from count - 1, so count limits the search to a prefix: for "well-known" a
    // count of 10 gives 5 and a count of 4 gives 0.
    for (int32_t i = count; i-- > 0;) {
        if (units[i] == u'-')
            return i + 1;
    }
    return 0;
}

// The position of the last space, -1 when there is none.
int32_t LastSpace(const WString& text)
{
    return text.ReverseFind(u' ');
}

}  // namespace

RCPtr<LFontText> LFontText::Create()
{
    return RCPtr<LFontText>(new LFontText);
}

bool LFontText::SetText(const WString& text)
{
    // The buffer check spares a full comparison when the same string is set again.
    if (mText.SharesBufferWith(text) || mText == text)
        return false;
    mText = text;
    DropLines();
    return true;
}

bool LFontText::SetFont(const RCPtr<LFont>& font)
{
    bool changed = false;
    if (!font || !mFont) {
        // Both null counts as unchanged; exactly one null counts as changed.
        changed = !font != !mFont;
    } else {
        const bool sameFace = font->GetFaceName().SharesBufferWith(mFont->GetFaceName()) ||
                              font->GetFaceName() == mFont->GetFaceName();
        changed = !sameFace || font->GetSize() != mFont->GetSize() || font->GetStyle() != mFont->GetStyle();
    }
    // Stored even when unchanged, so an equal font object replaces the old one without dropping
    // the caches.
    mFont = font;
    if (changed)
        DropLines();
    return changed;
}

bool LFontText::SetXAlignment(float alignment)
{
    if (alignment == mXAlignment)
        return false;
    mXAlignment = alignment;
    DropLineRects();
    return true;
}

bool LFontText::SetYAlignment(float alignment)
{
    if (alignment == mYAlignment)
        return false;
    mYAlignment = alignment;
    DropLineRects();
    return true;
}

bool LFontText::SetWordWrap(bool wordWrap)
{
    if (wordWrap == mWordWrap)
        return false;
    mWordWrap = wordWrap;
    DropLines();
    return true;
}

bool LFontText::SetBoxSize(int32_t width, int32_t height)
{
    if (width == mBoxWidth && height == mBoxHeight)
        return false;
    mBoxWidth = width;
    mBoxHeight = height;
    DropLines();
    return true;
}

void LFontText::DropLines()
{
    (void)mLineTexts.Clear();
    (void)mLineRects.Clear();
}

void LFontText::DropLineRects()
{
    (void)mLineRects.Clear();
}

float LFontText::Width(LMeasurementRenderer& renderer, const WString& text) const
{
    const RectF extent = renderer.MeasureText(text, mFont);
    // The right edge of the measured box, so a glyph offset at the left adds to the width.
    return extent.x + extent.width;
}

int32_t LFontText::LineHeight() const
{
    return mFont ? mFont->GetLineHeight() : 0;
}

int32_t LFontText::FitLength(const RCPtr<LMeasurementRenderer>& renderer, int32_t width,
                             const WString& text) const
{
    // A null renderer falls back to the label's measurement renderer.
    const RCPtr<LMeasurementRenderer> measurer = renderer ? renderer : GetMeasurementRenderer();
    LMeasurementRenderer& r = *measurer;
    const float room = static_cast<float>(width);
    // Fitting needs room strictly wider than the text.
    if (room > Width(r, text))
        return Length(text);
    WString current = text;
    for (;;) {
        // Space step: the longest run up to a space that fits, unless a hyphen in the word after it
        // gives a longer run that fits too.
        const int32_t space = LastSpace(current);
        // A space at position 0 is no break, and before stops short of the space. For "ab cd-ef"
        // with room for "ab cd-" but not the whole text: space is 2, "ab" fits, the hyphen
        // position 6 is past it and "ab cd-" fits, so 6.
        if (space > 0) {
            const WString before = current.Mid(0, space);
            if (Width(r, before) <= room) {
                const int32_t hyphen = AfterLastHyphen(current, Length(current));
                if (hyphen > space && Width(r, current.Mid(0, hyphen)) <= room)
                    return hyphen;
                return space;
            }
            // Still too wide, so the last word is dropped and the previous space is searched in
            // what is left.
            current = before;
            continue;
        }
        // Hyphen step: after the last hyphen that is not the last character; a word without one is
        // placed whole, however wide.
        const int32_t hyphen = AfterLastHyphen(current, Length(current) - 1);
        // Searching to Length - 1 ignores a trailing hyphen, so "abc-" breaks nowhere; current is
        // always a prefix of text, so any position returned applies to text.
        if (hyphen == 0)
            return Length(current);
        const WString head = current.Mid(0, hyphen);
        if (Width(r, head) <= room)
            return hyphen;
        // A head that is still too wide is searched again for an earlier hyphen.
        current = head;
    }
}

void LFontText::WrapText(const RCPtr<LMeasurementRenderer>& renderer, int32_t width,
                         WStringArray& lines) const
{
    (void)lines.Clear();
    // Each paragraph is wrapped on its own and gives at least one line; an empty paragraph gives
    // an empty line.
    const WStringArray paragraphs = mText.Split(u"\n");
    for (uint32_t p = 0; p < paragraphs.GetCount(); ++p) {
        WString rest = paragraphs.GetAt(p);
        int32_t fit = FitLength(renderer, width, rest);
        WString line = rest.Mid(0, fit);
        while (fit < Length(rest)) {
            WString next = rest.Mid(fit);
            // Leading spaces, tabs and line breaks of the remainder are dropped unless the
            // remainder is all whitespace, in which case it stays whole as the next line.
            const int32_t skipped = static_cast<int32_t>(WcsSpn(next.GetString(), kLineStartWhitespace));
            if (skipped < Length(next))
                next = next.Mid(skipped);
            (void)lines.Add(line);
            rest = next;
            fit = FitLength(renderer, width, rest);
            line = rest.Mid(0, fit);
        }
        (void)lines.Add(line);
    }
}

int32_t LFontText::GetLineCount()
{
    // Line texts are rebuilt only when empty, so after DropLineRects (an alignment change) the
    // lines stay and only the rectangles are recomputed.
    if (mLineTexts.GetCount() == 0) {
        if (mWordWrap)
            WrapText(GetMeasurementRenderer(), mBoxWidth, mLineTexts);
        else
            (void)mText.SplitInto(mLineTexts, u"\n");
    }
    if (mLineRects.GetCount() == 0) {
        // An empty layout gets one empty line, so the count is at least 1 and every line gets a
        // rectangle.
        if (mLineTexts.GetCount() == 0)
            (void)mLineTexts.Add(WString());
        const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
        const float lineHeight = static_cast<float>(LineHeight());
        const uint32_t count = mLineTexts.GetCount();
        // With a box height of 100, a line height of 20, three lines and an alignment of 0.5, top
        // is 20; lines taller than the box give a negative top.
        const float top = (static_cast<float>(mBoxHeight) - lineHeight * static_cast<float>(count)) *
                          mYAlignment;
        for (uint32_t i = 0; i < count; ++i) {
            const RectF extent = renderer->MeasureText(mLineTexts.GetAt(i), mFont);
            // Each rectangle's x is the box width minus the line width, times the x alignment; its
            // y steps one line height per line below top, and its height is the measured height,
            // not the line height.
            float lineWidth = extent.width;
            if (extent.x != 0.0f)
                lineWidth += extent.x;
            (void)mLineRects.AddItem(RectF{(static_cast<float>(mBoxWidth) - lineWidth) * mXAlignment,
                                           lineHeight * static_cast<float>(i) + top, lineWidth,
                                           extent.height});
        }
    }
    return static_cast<int32_t>(mLineRects.GetCount());
}

int32_t LFontText::GetTextHeight(int32_t width) const
{
    uint32_t count = 0;
    // Reads and fills no cache, and wraps at the given width rather than the box width.
    if (mWordWrap) {
        WStringArray lines;
        WrapText(GetMeasurementRenderer(), width, lines);
        count = lines.GetCount();
    } else {
        count = mText.Split(u"\n").GetCount();
    }
    return static_cast<int32_t>(count) * LineHeight();
}

int32_t LFontText::MeasureTextWidth() const
{
    const RCPtr<LMeasurementRenderer> renderer = GetMeasurementRenderer();
    const WStringArray paragraphs = mText.Split(u"\n");
    float widest = 0.0f;
    for (uint32_t p = 0; p < paragraphs.GetCount(); ++p)
        widest = std::max(widest, Width(*renderer, paragraphs.GetAt(p)));
    // Adding 0.99 before truncation rounds fractional widths up: 10.2 gives 11, 10.0 gives 10,
    // 10.005 gives 10. The cap is the largest float below 2^31, so the cast stays in range.
    return static_cast<int32_t>(std::min(widest + 0.99f, 2147483520.0f));
}

void LFontText::GetTextExtent(int32_t& width, int32_t& height)
{
    // Lays the text out first when a cache is empty.
    const int32_t count = GetLineCount();
    // Starting the bounds at zero keeps the origin in the union, so a single line at x 10 with
    // width 30 gives a width of 40.
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    for (int32_t i = 0; i < count; ++i) {
        const RectF& line = mLineRects.GetAt(static_cast<uint32_t>(i));
        left = std::min(left, line.x);
        top = std::min(top, line.y);
        right = std::max(right, line.x + line.width);
        bottom = std::max(bottom, line.y + line.height);
    }
    width = RoundClamped(right - left);
    height = RoundClamped(bottom - top);
}

}  // namespace ZQ
