// ZQ::LFontText: a label's text, font, alignment and box, laid out into lines and line rectangles.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/MeasurementRenderer.h"
#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The text is cut at "\n" and, with word wrap, broken to the box width, preferably at spaces, else
// after hyphens. Each line gets a rectangle in the box (relative to its top-left corner) from the
// alignments. Line texts and rectangles are cached until a change drops them: a change that can move
// a line drops both, one that can only move lines within the box drops the rectangles alone. All
// measuring goes through the measurement renderer (GetMeasurementRenderer). User-interface thread only.
class LFontText : public virtual LRefCountedObject {
public:
    // Empty text, no font, both alignments 0, no word wrap, a 0 by 0 box, empty caches.
    LFontText() = default;
    static RCPtr<LFontText> Create();

    // Each setter returns whether the value changed, and drops what the change can move.
    const WString& GetText() const { return mText; }
    // Unchanged when the text shares the buffer or has equal code units; else drops both caches.
    bool SetText(const WString& text);
    const RCPtr<LFont>& GetFont() const { return mFont; }
    // Always stores the font; it counts as changed (dropping both caches) when exactly one of the two
    // is null, or face name (code units), size or style differ.
    bool SetFont(const RCPtr<LFont>& font);
    float GetXAlignment() const { return mXAlignment; }
    float GetYAlignment() const { return mYAlignment; }
    // An alignment change (NaN counting as one) drops the line rectangles only.
    bool SetXAlignment(float alignment);
    bool SetYAlignment(float alignment);
    bool GetWordWrap() const { return mWordWrap; }
    bool SetWordWrap(bool wordWrap);
    int32_t GetBoxWidth() const { return mBoxWidth; }
    int32_t GetBoxHeight() const { return mBoxHeight; }
    bool SetBoxSize(int32_t width, int32_t height);
    // Empties both caches, or the line rectangles alone.
    void DropLines();
    void DropLineRects();
    // Whether the caches hold a layout (for tests and callers that check before drawing).
    bool HasLineTexts() const { return mLineTexts.GetCount() > 0; }
    bool HasLineRects() const { return mLineRects.GetCount() > 0; }

    // The number of leading characters of text that belong on a first line of the width.
    int32_t FitLength(const RCPtr<LMeasurementRenderer>& renderer, int32_t width, const WString& text) const;
    // Clears lines and fills it with the label's text wrapped at the width.
    void WrapText(const RCPtr<LMeasurementRenderer>& renderer, int32_t width, WStringArray& lines) const;

    // The number of lines (at least 1), laying the text out first when a cache is empty.
    int32_t GetLineCount();
    // Line i of the last layout (after GetLineCount); raises out of range past the count.
    const WString& GetLineText(uint32_t index) const { return mLineTexts.GetAt(index); }
    const RectF& GetLineRect(uint32_t index) const { return mLineRects.GetAt(index); }

    // The line count (wrapped at the width with word wrap, else the paragraphs) times the line height.
    int32_t GetTextHeight(int32_t width) const;
    // The widest paragraph's width plus 0.99, truncated.
    int32_t MeasureTextWidth() const;
    // Width and height of the union of the origin and every line rectangle, rounded.
    void GetTextExtent(int32_t& width, int32_t& height);

private:
    float Width(LMeasurementRenderer& renderer, const WString& text) const;
    int32_t LineHeight() const;

    WString mText;
    RCPtr<LFont> mFont;
    float mXAlignment = 0.0f;
    float mYAlignment = 0.0f;
    bool mWordWrap = false;
    int32_t mBoxWidth = 0;
    int32_t mBoxHeight = 0;
    WStringArray mLineTexts;
    Array<RectF> mLineRects;
};

}  // namespace ZQ
