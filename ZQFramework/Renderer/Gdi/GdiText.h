// ZQ::GdiText: the text half of the Cairo renderer: its font table over Pango, font metrics, measuring
// and drawing one line of text onto a Cairo context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ZQFramework/ObjectBase/RCPtr.h"
#include "ZQFramework/Renderer/Gdi/GdiFontEntry.h"
#include "ZQFramework/Utilities/Storage/ColorUtils.h"
#include "ZQFramework/Utilities/Storage/PointT.h"
#include "ZQFramework/Utilities/Storage/RectT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

typedef struct _cairo cairo_t;
typedef struct _FcConfig FcConfig;

namespace ZQ {

class LFont;

// The original pads a measured or drawn string by a sixth of the em size (in pixels) on its left.
inline constexpr double kGdiStringPadding = 1.0 / 6.0;

// Text is laid out as one line of plain text, glyph positions unrounded, hinting, kerning and
// ligatures off, at 96 dpi. Entries are made once per (face, size × scale, style, unit) and kept for
// the life of the object. Used on the user-interface thread only.
class GdiText {
public:
    struct Options {
        // The fontconfig configuration to find faces in; null: the process's current one.
        FcConfig* fontConfig = nullptr;
    };

    GdiText();
    explicit GdiText(const Options& options);
    virtual ~GdiText();
    GdiText(const GdiText&) = delete;
    GdiText& operator=(const GdiText&) = delete;

    // The entry for the font at the unit and scale, made on first use. The key is (face, size × scale,
    // style, unit); entries are kept sorted by size, style, unit and face.
    GdiFontEntry& GetFontEntry(const LFont& font, int32_t unit, float scale);
    size_t GetFontEntryCount() const { return mEntries.size(); }
    // How many entries have been made, each asking Pango for one font.
    uint32_t GetFontLoadCount() const { return mFontLoadCount; }

    // Line height, ascent (negative) and descent of the font's pixel-unit entry; 0. When no face
    // at all can be loaded (or no font is given), 0x80004005 and nothing written.
    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent, int32_t& descent);
    // x 0, y the ascent, the padded width rounded up plus 3, the line height; (0, 0, 0, 0) for an
    // empty text or when no face can be loaded.
    RectF MeasureText(const WString& text, const RCPtr<LFont>& font);
    // One line in the colour with the top of its line one pixel above the position, the text starting
    // a padding to its right; in the context's current transform. The font is taken at its size ×
    // fontScale. Nothing is drawn when no face can be loaded.
    void DrawText(cairo_t* cairo, const WString& text, const RCPtr<LFont>& font, const PointL& position,
                  const ColorF& color, float fontScale);

protected:
    // The right edge of the measured text: the padding plus the layout's logical width.
    virtual double MeasureRightEdge(GdiFontEntry& entry, const WString& text);

private:
    struct PangoState;

    std::unique_ptr<PangoState> mPango;
    std::vector<std::unique_ptr<GdiFontEntry>> mEntries;
    uint32_t mFontLoadCount = 0;
};

}  // namespace ZQ
