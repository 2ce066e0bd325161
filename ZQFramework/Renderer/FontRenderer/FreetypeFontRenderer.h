// ZQ::LFreetypeFontRenderer: the OpenGL path's text engine: font files through FreeType 2 and its
// cache, each character turned into a glyph for the glyph processor.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/Renderer/FontRenderer/FontRenderer.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FTC_ManagerRec_* FTC_Manager;
typedef struct FT_FaceRec_* FT_Face;
typedef struct FT_SizeRec_* FT_Size;

namespace ZQ {

// FreeType state is per renderer. The font list (LFontFileInfo) is scanned when the first renderer
// is made and emptied when the last one goes. A font with no file at all gives 0x80004005 from
// GetFontMetrics and draws nothing. UI thread only.
class LFreetypeFontRenderer : public LFontRenderer {
public:
    static constexpr uint32_t kMaxFaces = 8;
    static constexpr uint32_t kMaxSizes = 16;
    static constexpr uint32_t kMaxBytes = 4194304;
    static constexpr uint32_t kResolution = 96;

    struct Options {
        // Folders to scan instead of fontconfig's font folders (tests name their own).
        std::vector<WString> fontFolders;
    };

    LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& first, const RCPtr<LGlyphProcessor>& second);
    LFreetypeFontRenderer(const RCPtr<LGlyphProcessor>& first, const RCPtr<LGlyphProcessor>& second,
                          const Options& options);
    ~LFreetypeFontRenderer() override;

    ZQRESULT GetFontMetrics(const RCPtr<LFont>& font, int32_t& lineHeight, int32_t& ascent,
                            int32_t& descent) override;
    void RenderText(const WString& text, const RCPtr<LFont>& font, const RCPtr<LGlyphProcessor>& processor,
                    int32_t startIndex, float maxWidth, uint32_t flags) override;

    // How many glyphs were loaded and rasterised (for checks of the processor's caching).
    uint32_t GetRasterizeCount() const { return mRasterizeCount; }

private:
    // The size of the font's face, or null (reported) when there is none.
    FT_Size LookupSize(const RCPtr<LFont>& font);

    FT_Library mLibrary = nullptr;
    FTC_Manager mManager = nullptr;
    uint32_t mRasterizeCount = 0;
};

}  // namespace ZQ
