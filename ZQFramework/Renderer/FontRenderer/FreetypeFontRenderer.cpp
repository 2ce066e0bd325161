// The FreeType font renderer: faces by face id, metrics, and the glyph walk of a text.
#include "ZQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_GLYPH_H

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "ZQFramework/Renderer/Font.h"
#include "ZQFramework/Renderer/FontRenderer/FontFileInfo.h"
#include "ZQFramework/System/DebugLog.h"

namespace ZQ {

namespace {

// The first renderer constructed scans the font folders and the last one destroyed empties the
// list. The options of any later renderer are not scanned.
int32_t gLiveRenderers = 0;

void Report(const std::string& text)
{
    DebugLog::Get().WriteNarrow("LFreetypeFontRenderer: " + text + "\n");
}

// Face ids travel through FreeType as pointers; 1 is added so id 0 is not the null pointer.
FTC_FaceID ToFaceID(int32_t faceId)
{
    // Id 0 becomes pointer 1 and id 5 becomes 6; RequestFace subtracts the 1 again.
    return reinterpret_cast<FTC_FaceID>(static_cast<uintptr_t>(static_cast<uint32_t>(faceId)) + 1);
}

// The cache manager calls this to open a face it lacks. The id names the file and the face within
// it through the font list; the request data is not used.
FT_Error RequestFace(FTC_FaceID id, FT_Library library, FT_Pointer, FT_Face* face)
{
    const auto faceId = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(id) - 1);
    const WString path = LFontFileInfo::GetFacePath(faceId);
    return FT_New_Face(library, path.ToUtf8().GetString(), LFontFileInfo::GetFaceIndex(faceId), face);
}

int16_t Clamp16(FT_Pos value)
{
    // Clamping keeps a huge 26.6 value from wrapping in the 16-bit record fields.
    return static_cast<int16_t>(std::clamp<FT_Pos>(value, INT16_MIN, INT16_MAX));
}

// The 8-bit coverage of the slot's rendered bitmap.
RCPtr<LPixelBuffer<uint8_t>> Coverage(const FT_Bitmap& bitmap)
{
    const auto width = static_cast<int32_t>(bitmap.width);
    const auto rows = static_cast<int32_t>(bitmap.rows);
    const int32_t pitch = bitmap.pitch;
    // Mono rows pack 8 pixels to a byte, leftmost in the top bit: pixel 10 tests byte 1 with mask
    // 0x20. Set bits become full coverage 0xFF.
    if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
        RCPtr<LPixelBuffer<uint8_t>> coverage(new LPixelBuffer<uint8_t>(width, rows, std::max(width, 1)));
        for (int32_t r = 0; r < rows; ++r) {
            const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * pitch;
            for (int32_t c = 0; c < width; ++c) {
                if (row[c / 8] & (0x80 >> (c % 8)))
                    *coverage->GetWriteablePixel(c, r) = 0xFF;
            }
        }
        return coverage;
    }
    // Gray rows hold one byte per pixel; the first width bytes of each row are copied.
    const int32_t stride = std::max(std::abs(pitch), 1);
    RCPtr<LPixelBuffer<uint8_t>> coverage(new LPixelBuffer<uint8_t>(width, rows, stride));
    for (int32_t r = 0; r < rows && width > 0; ++r)
        std::memcpy(coverage->GetWriteablePixel(0, r), bitmap.buffer + static_cast<ptrdiff_t>(r) * pitch,
                    static_cast<size_t>(width));
    return coverage;
}

// The code point at index, surrogate pairs joined; count is how many units it took.
uint32_t CodePointAt(const char16_t* text, uint32_t length, uint32_t index, uint32_t& count)
{
    const char16_t unit = text[index];
    count = 1;
    // A high surrogate followed by a low one joins: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200
    // = 0x1F600. An unpaired surrogate is returned as it stands, with count 1.
    if (unit >= 0xD800 && unit <= 0xDBFF && index + 1 < length) {
        const char16_t low = text[index + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            count = 2;
            return 0x10000u + ((uint32_t{unit} - 0xD800u) << 10) + (uint32_t{low} - 0xDC00u);
        }
    }
    return unit;
}

}  // namespace

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& first,
                                             const RCPtr<LGlyphProcessor>& second)
    : LFreetypeFontRenderer(first, second, Options{})
{
}

LFreetypeFontRenderer::LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& first,
                                             const RCPtr<LGlyphProcessor>& second, const Options& options)
    : LFontRenderer(first, second)
{
    if (gLiveRenderers++ == 0) {
        if (options.fontFolders.empty())
            LFontFileInfo::ScanSystemFonts();
        else
            LFontFileInfo::ScanFolders(options.fontFolders);
    }
    // When FreeType or its cache cannot start, the pointer stays null and LookupSize returns null,
    // so every later metric or render call fails quietly.
    if (FT_Init_FreeType(&mLibrary) != 0) {
        mLibrary = nullptr;
        Report("FreeType cannot be started");
        return;
    }
    if (FTC_Manager_New(mLibrary, kMaxFaces, kMaxSizes, kMaxBytes, &RequestFace, this, &mManager) != 0) {
        mManager = nullptr;
        Report("the FreeType cache cannot be made");
    }
}

LFreetypeFontRenderer::~LFreetypeFontRenderer()
{
    if (mManager)
        FTC_Manager_Done(mManager);
    if (mLibrary)
        FT_Done_FreeType(mLibrary);
    if (--gLiveRenderers == 0)
        LFontFileInfo::Clear();
}

// The size test is written as a negated && so that a NaN size, which fails every comparison, is
// refused too. The upper bound keeps size * 64 inside FT_UInt.
FT_Size LFreetypeFontRenderer::LookupSize(const RCPtr<LFont>& font)
{
    // A size FreeType cannot take (or a float that does not convert) has no face size.
    if (!mManager || !font || !(font->GetSize() > 0.0f && font->GetSize() < 16384.0f))
        return nullptr;
    int32_t faceId = 0;
    try {
        faceId = LFontFileInfo::GetFileID(font);
    } catch (const std::exception&) {
        Report("no font file for \"" + std::string(font->GetFaceName().ToUtf8().GetString()) + "\"");
        return nullptr;
    }
    FTC_ScalerRec scaler{};
    scaler.face_id = ToFaceID(faceId);
    scaler.width = 0;
    // Height is in 26.6 points: 12.0 gives 768, scaled at kResolution dpi on both axes.
    scaler.height = static_cast<FT_UInt>(font->GetSize() * 64.0f);
    scaler.pixel = 0;
    scaler.x_res = kResolution;
    scaler.y_res = kResolution;
    FT_Size size = nullptr;
    if (FTC_Manager_LookupSize(mManager, &scaler, &size) != 0)
        return nullptr;
    return size;
}

ZQRESULT LFreetypeFontRenderer::GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                                               int32_t& descent)
{
    FT_Size size = LookupSize(font);
    if (!size)
        return E_FAIL;
    const FT_Size_Metrics& metrics = size->metrics;
    // The ascender is positive above the baseline and is negated here, so ascent is negative and
    // descent positive. The >> 6 floors the 26.6 value: ascender 704 and descender -192 give
    // ascent -11 and descent 3.
    ascent = static_cast<int32_t>(-(metrics.ascender >> 6));
    descent = static_cast<int32_t>(-(metrics.descender >> 6));
    // The line is at least the size in pixels at 96 dpi and at least descent - ascent. At 12
    // points that minimum is 16, so a face reporting 14 still gets 16.
    const auto pixelSize = static_cast<int32_t>(96.0f * font->GetSize() / 72.0f);
    lineHeight = std::max(static_cast<int32_t>(metrics.height >> 6), pixelSize);
    lineHeight = std::max(lineHeight, descent - ascent);
    return S_OK;
}

void LFreetypeFontRenderer::RenderText(const WString& text, const RCPtr<LFont>& font,
                                       const RCPtr<LGlyphProcessor>& processor, int32_t startIndex,
                                       float /*maxWidth*/, uint32_t flags)
{
    if (!processor)
        return;
    FT_Size size = LookupSize(font);
    if (!size)
        return;
    FT_Face face = size->face;
    const bool kerning = FT_HAS_KERNING(face);
    // Below 8 points the monochrome mode is preferred; the other mode is tried when the preferred
    // one fails.
    const bool monochrome = font->GetSize() < 8.0f;

    LGlyphProcessor::SGlyphData record;
    record.nextPosition = startIndex;
    float penX = 0;
    float penY = 0;
    FT_UInt previous = 0;
    processor->BeginFont(font, flags);
    const char16_t* units = text.GetString();
    const uint32_t length = text.GetLength();
    uint32_t count = 1;
    for (uint32_t i = 0; i < length; i += count) {
        record.charCode = CodePointAt(units, length, i, count);
        record.coverage = RCPtr<LPixelBuffer<uint8_t>>();
        record.xMin = record.top = record.xMax = record.bottom = 0;
        record.advanceX = record.advanceY = 0;
        // A zero result means the processor filled the record, glyph index included. Otherwise the
        // glyph is loaded for its advance; bit 2 or 4 asks for the pixel box, and bit 4 for the
        // coverage bitmap.
        const int32_t need = processor->LookupGlyph(record);
        const FT_UInt index = need != 0 ? FT_Get_Char_Index(face, record.charCode) : record.glyphIndex;
        // Index 0 is FreeType's missing glyph. It gets no ProcessGlyph call and no advance, and
        // previous and nextPosition stay as they were.
        if (index == 0)
            continue;
        FT_Glyph glyph = nullptr;
        if (need != 0) {
            if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0)
                continue;
            record.advanceX = Clamp16(face->glyph->advance.x);
            record.advanceY = Clamp16(face->glyph->advance.y);
            record.glyphIndex = index;
            if (need & 6) {
                FT_BBox box{};
                // The pixel box is y-up and negating turns it y-down, so a glyph reaching 9 pixels
                // above the baseline gets top -9.
                FT_Glyph_Get_CBox(glyph, FT_GLYPH_BBOX_PIXELS, &box);
                record.xMin = Clamp16(box.xMin);
                record.top = Clamp16(-box.yMax);
                record.xMax = Clamp16(box.xMax);
                record.bottom = Clamp16(-box.yMin);
            }
            if (need & 4) {
                const FT_Render_Mode preferred = monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL;
                const FT_Render_Mode other = monochrome ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO;
                if (FT_Render_Glyph(face->glyph, preferred) != 0 &&
                    FT_Render_Glyph(face->glyph, other) != 0) {
                    FT_Done_Glyph(glyph);
                    continue;
                }
                record.coverage = Coverage(face->glyph->bitmap);
                ++mRasterizeCount;
            }
        }
        // With kerning, the first drawn glyph moves right by its left overhang (xMin stays 0
        // unless the box was computed). Later glyphs add the pair's kerning; -128 moves the pen 2
        // pixels back.
        if (kerning) {
            if (previous == 0) {
                if (record.xMin < 0)
                    penX += static_cast<float>(-record.xMin);
            } else {
                FT_Vector delta{};
                if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                    penX += static_cast<float>(delta.x) / 64.0f;
            }
        }
        record.penX = penX;
        record.penY = penY;
        processor->ProcessGlyph(record);
        // Coverage was copied out of the slot, so freeing the glyph here does not touch what the
        // processor received.
        if (glyph)
            FT_Done_Glyph(glyph);
        record.coverage = RCPtr<LPixelBuffer<uint8_t>>();
        // 0.015625 is 1/64, turning 26.6 advances into pixels: an advance of 1024 moves the pen
        // 16.
        penX += static_cast<float>(record.advanceX) * 0.015625f;
        penY += static_cast<float>(record.advanceY) * 0.015625f;
        previous = index;
        // nextPosition is the unit index after this character, so it skips both halves of a
        // surrogate pair.
        record.nextPosition = static_cast<int32_t>(i + count);
    }
    processor->EndFont();
}

}  // namespace ZQ
