// An independent measure for text tests: a line's width from a font file's own advance widths.
#pragma once

#include <ft2build.h>

#include <stdexcept>
#include <string>
#include FT_FREETYPE_H

namespace ZQTest {

constexpr const char* kLiberationSansFile =
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// The sum of the design advances of the text's characters, in pixels at the em size: the width of a
// line laid out without kerning, ligatures, hinting or rounding.
inline double DesignAdvanceWidth(const char* fontFile, const std::u16string& text, double pixelSize)
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(library, fontFile, 0, &face) != 0) {
        FT_Done_FreeType(library);
        throw std::runtime_error(std::string("cannot open ") + fontFile);
    }
    double units = 0.0;
    for (char16_t c : text) {
        if (FT_Load_Glyph(face, FT_Get_Char_Index(face, c), FT_LOAD_NO_SCALE) == 0)
            units += static_cast<double>(face->glyph->advance.x);
    }
    const double width = units * pixelSize / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return width;
}

}  // namespace ZQTest
