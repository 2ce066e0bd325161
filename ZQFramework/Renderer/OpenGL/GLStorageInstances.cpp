// The storage template instances of the OpenGL path: its object caches and the glyph list.
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLRenderer.h"

namespace ZQ {

// Explicit instantiations, compiled once here: polyline and color-rect-list caches of display
// lists keyed by the LGLRenderer handle functions.
template class PurgableObjectCache<LGLDisplayList, PolylineF, uintptr_t, &LGLRenderer::GetPolylineHandle, 8,
                                   &GetBits<8, 0, uintptr_t>>;
template class PurgableObjectCache<LGLDisplayList, ColorRectListF, uintptr_t,
                                   &LGLRenderer::GetColorRectListHandle, 8, &GetBits<8, 0, uintptr_t>>;
// Bitmaps map to cached textures by their image handle, and fonts to glyph-renderer fonts by font
// ID.
template class PurgableObjectCache<LGLTexture, LBitmap, uintptr_t, &LGLRenderer::GetImageHandle, 8,
                                   &GetBits<8, 4, uintptr_t>>;
template class PurgableObjectCache<LGLGlyphRenderer::LCachedFont, LFont, int32_t,
                                   &LGLGlyphRenderer::GetFontID, 8, &GetBits<8, 4, int32_t>>;
// Cached glyphs are listed by their own unique ID.
template class HashedList<LGlyphProcessor::SCachedGlyph, int32_t, &LGlyphProcessor::SCachedGlyph::GetUniqueID,
                          8, &GetBits<8, 0, int32_t>>;

}  // namespace ZQ
