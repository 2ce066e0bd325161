// Textures, pixel images, display lists and tessellated polygons of the OpenGL path.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GLTestSupport.h"
#include "ZQFramework/Renderer/OpenGL/GLDisplayList.h"
#include "ZQFramework/Renderer/OpenGL/GLPixelImage.h"
#include "ZQFramework/Renderer/OpenGL/GLPolygon.h"
#include "ZQFramework/Renderer/OpenGL/GLTexture.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using ZQ::GLApi;
using ZQTest::ScopedGLSlot;

// Rounds up to a power of two and clamps at 16384; zero and negative input give 1.
TEST(GLTextureSizeTest, NextPowerOfTwoRoundsUpAndStopsAt16384)
{
    const std::vector<std::pair<int32_t, int32_t>> cases = {
        {0, 1}, {1, 1}, {2, 2}, {3, 4}, {513, 1024}, {16384, 16384}, {20000, 16384}, {-5, 1}};
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(ZQ::NextPowerOfTwo(n), expected) << n;
}

// Each BGRA pixel becomes one alpha byte: transparent or white gives 0, opaque black 255 and
// mid-grey 128. The image then owns its new buffer, with 1 byte per pixel and a stride of 4 for
// its 4 pixels.
TEST(GLPixelImageTest, ConvertToAlphaMakesDarkOpaqueAndWhiteOrZeroTransparent)
{
    const std::vector<std::pair<uint32_t, uint8_t>> cases = {
        {0x00000000u, 0}, {0xFF000000u, 255}, {0xFFFFFFFFu, 0}, {0xFF808080u, 128}};
    std::vector<uint32_t> pixels;
    for (const auto& entry : cases)
        pixels.push_back(entry.first);
    ZQ::GLPixelImage image(GL_BGRA, GL_UNSIGNED_BYTE, reinterpret_cast<uint8_t*>(pixels.data()),
                           static_cast<int32_t>(pixels.size()), 1, static_cast<int32_t>(pixels.size() * 4),
                           4);
    image.ConvertToAlpha();
    EXPECT_EQ(image.format, static_cast<GLenum>(GL_ALPHA));
    EXPECT_EQ(image.bytesPerPixel, 1);
    EXPECT_EQ(image.stride, 4);
    EXPECT_TRUE(image.owned);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(image.data[i], cases[i].second) << std::hex << cases[i].first;
}

// What UploadTo tells GL, recorded without a context.
std::vector<std::pair<GLenum, GLint>> gPixelStore;
// Counts the TexSubImage2D calls that RecordSubImage sees.
int gSubImageCalls = 0;
// Replaces glPixelStorei during the test and keeps each name-value pair in call order.
void GLAPIENTRY RecordPixelStore(GLenum name, GLint value)
{
    gPixelStore.emplace_back(name, value);
}
// Replaces glTexSubImage2D and only counts calls, so no texture or context is needed.
void GLAPIENTRY RecordSubImage(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, const void*)
{
    ++gSubImageCalls;
}
// Replaces glGetError, so an upload without a context still sees no error.
GLenum GLAPIENTRY NoError()
{
    return GL_NO_ERROR;
}

// A 30-byte stride at 4 bytes per pixel reaches GL as a row length of 7 pixels (30 / 4, rounded
// down) with alignment 4, followed by exactly one sub-image upload.
TEST(GLPixelImageTest, UploadToDescribesAStride30RowAsLength7Alignment4)
{
    GLApi& gl = GLApi::Get();
    ScopedGLSlot store(gl.PixelStorei, &RecordPixelStore);
    ScopedGLSlot sub(gl.TexSubImage2D, &RecordSubImage);
    ScopedGLSlot error(gl.GetError, &NoError);
    gPixelStore.clear();
    gSubImageCalls = 0;
    std::vector<uint8_t> bytes(30 * 2);
    ZQ::GLPixelImage image(GL_BGRA, GL_UNSIGNED_BYTE, bytes.data(), 7, 2, 30, 4);
    image.UploadTo(GL_TEXTURE_2D, GL_RGBA8, false);
    EXPECT_EQ(gPixelStore,
              (std::vector<std::pair<GLenum, GLint>>{{GL_UNPACK_ROW_LENGTH, 7}, {GL_UNPACK_ALIGNMENT, 4}}));
    EXPECT_EQ(gSubImageCalls, 1);

    // Each row gives a stride, the bytes per pixel, and the alignment that RowAlignment must
    // choose.
    const std::vector<std::tuple<int32_t, int32_t, int32_t>> alignments = {
        {28, 4, 1}, {29, 4, 2}, {30, 4, 4}, {31, 4, 4}, {7, 1, 1}};
    for (const auto& [stride, bytesPerPixel, expected] : alignments) {
        ZQ::GLPixelImage probe(GL_BGRA, GL_UNSIGNED_BYTE, nullptr, 1, 1, stride, bytesPerPixel);
        EXPECT_EQ(probe.RowAlignment(), expected) << stride << " / " << bytesPerPixel;
    }
}

// Opens a render pass on a 64 × 48 offscreen context before each test and closes it afterwards. A
// skipped setup leaves mContext empty, so TearDown does not finish a pass that never started.
class GLObjectsTest : public ZQTest::GLRendererTestBase {
protected:
    void SetUp() override
    {
        GLRendererTestBase::SetUp();
        if (IsSkipped())
            return;
        mContext = Offscreen(64, 48);
        mRenderer->RenderStart(mContext);
    }
    void TearDown() override
    {
        if (mContext)
            mRenderer->RenderFinish(mContext);
        mContext = ZQ::RCPtr<ZQ::LRenderContextInfo>();
        GLRendererTestBase::TearDown();
    }

    ZQ::RCPtr<ZQ::LRenderContextInfo> mContext;
};

// Every texture coordinate that DrawRect sends, in order.
std::vector<std::pair<float, float>> gTexCoords;
// Records each pair and still forwards it to glTexCoord2f, so the drawing goes on.
void GLAPIENTRY RecordTexCoord(GLfloat s, GLfloat t)
{
    gTexCoords.emplace_back(s, t);
    ::glTexCoord2f(s, t);
}

// A 100 × 60 bitmap goes into the corner of a 128 × 64 texture. Drawing the whole image therefore
// uses u up to 100 / 128 = 0.78125 and v up to 60 / 64 = 0.9375, in the corner order (0,0), (0,v),
// (u,v), (u,0).
TEST_F(GLObjectsTest, ImageOf100By60SitsInTheCornerOfA128By64Texture)
{
    ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({100, 60}, ZQTest::GLColor(0xFF336699u));
    ZQ::RCPtr<ZQ::LGLTexture> texture(new ZQ::LGLTexture);
    texture->LoadBitmap(bitmap);
    EXPECT_NE(texture->GetName(), ZQ::LGLTexture::kNoName);
    EXPECT_EQ(texture->GetTextureWidth(), 128.0f);
    EXPECT_EQ(texture->GetTextureHeight(), 64.0f);
    EXPECT_EQ(texture->GetImageWidth(), 100.0f);
    EXPECT_EQ(texture->GetImageHeight(), 60.0f);
    gTexCoords.clear();
    {
        // The slot is restored when this block ends, before the coordinates are compared.
        ScopedGLSlot coords(GLApi::Get().TexCoord2f, &RecordTexCoord);
        texture->DrawRect({0, 0, 100, 60}, {0, 0, 100, 60});
    }
    EXPECT_EQ(gTexCoords, (std::vector<std::pair<float, float>>{
                              {0.0f, 0.0f}, {0.0f, 0.9375f}, {0.78125f, 0.9375f}, {0.78125f, 0.0f}}));
}

// With repeat wrapping, the 100 × 60 image is stretched to fill 128 × 64. Its reported size is
// then the texture's, and U(128) and V(64) are both 1.
TEST_F(GLObjectsTest, RepeatWrappingScalesTheImageToTheWholeTexture)
{
    std::vector<uint32_t> pixels(100 * 60, 0xFF000000u);
    ZQ::GLPixelImage image(GL_BGRA, GL_UNSIGNED_BYTE, reinterpret_cast<uint8_t*>(pixels.data()), 100, 60, 400,
                           4);
    ZQ::RCPtr<ZQ::LGLTexture> texture(new ZQ::LGLTexture);
    texture->Upload(image, GL_RGBA8, ZQ::LGLTexture::kRepeat, 1.0f);
    EXPECT_EQ(texture->GetImageWidth(), 128.0f);
    EXPECT_EQ(texture->GetImageHeight(), 64.0f);
    EXPECT_EQ(texture->U(128), 1.0f);
    EXPECT_EQ(texture->V(64), 1.0f);
}

// Create(0) gives no list, whether asked once or twice. A one-name list rejects CallLists and
// EndList before any BeginList. After one list is compiled, a call for two names is out of range,
// while a call for one succeeds.
TEST_F(GLObjectsTest, DisplayListRangeChecksAndTheNullRange)
{
    EXPECT_TRUE(ZQ::LGLDisplayList::Create(0).IsNull());
    EXPECT_TRUE(ZQ::LGLDisplayList::Create(0).IsNull());
    ZQ::RCPtr<ZQ::LGLDisplayList> list = ZQ::LGLDisplayList::Create(1);
    EXPECT_EQ(list->CallLists(0, 1), E_FAIL);  // no names yet
    EXPECT_EQ(list->EndList(), E_FAIL);
    ASSERT_EQ(list->BeginList(0), S_OK);
    EXPECT_EQ(list->EndList(), S_OK);
    EXPECT_EQ(list->CallLists(0, 2), E_INVALIDARG);
    EXPECT_EQ(list->CallLists(0, 1), S_OK);
}

// Counts the NewList calls; each is forwarded to glNewList, so the list still compiles.
int gCompiles = 0;
void GLAPIENTRY CountNewList(GLuint list, GLenum mode)
{
    ++gCompiles;
    ::glNewList(list, mode);
}
// Counts the CallList calls; each is forwarded to glCallList, so the list is still drawn.
int gCalls = 0;
void GLAPIENTRY CountCallList(GLuint list)
{
    ++gCalls;
    ::glCallList(list);
}

// A cached fill compiles the polygon once and then only replays the list, and MarkChanged forces
// one recompile. An uncached fill neither compiles nor calls, and it leaves the first cache entry
// empty.
TEST_F(GLObjectsTest, CachedPolygonCompilesOnceThenOnlyCallsUntilChanged)
{
    ScopedGLSlot compile(GLApi::Get().NewList, &CountNewList);
    ScopedGLSlot call(GLApi::Get().CallList, &CountCallList);
    gCompiles = gCalls = 0;
    ZQ::PolylineF polygon({{2, 2}, {30, 2}, {30, 20}, {2, 20}});
    const ZQ::ColorF blue = ZQTest::GLColor(0xFF0000FFu);
    mRenderer->FillPolygon(polygon, blue, {0, 0}, {1, 1}, true);
    mRenderer->FillPolygon(polygon, blue, {0, 0}, {1, 1}, true);
    EXPECT_EQ(gCompiles, 1);
    EXPECT_EQ(gCalls, 2);
    polygon.MarkChanged();
    mRenderer->FillPolygon(polygon, blue, {0, 0}, {1, 1}, true);
    EXPECT_EQ(gCompiles, 2);
    EXPECT_EQ(gCalls, 3);
    // Not cached: drawn directly, and the list is dropped.
    mRenderer->FillPolygon(polygon, blue, {0, 0}, {1, 1}, false);
    EXPECT_EQ(gCompiles, 2);
    EXPECT_EQ(gCalls, 3);
    EXPECT_EQ(mRenderer->GetFillPolygonCache().GetEntry(0).GetObject().IsNull(), true);
}

// Both arms of the L must be filled and the notch left empty, with ink exactly 46 × 40 from (4,
// 4), the shape's own extent.
TEST_F(GLObjectsTest, ConcavePolygonFillsOnlyItsInside)
{
    // An L: the notch at the top right stays empty.
    ZQ::PolylineF shape({{4, 4}, {20, 4}, {20, 30}, {50, 30}, {50, 44}, {4, 44}});
    mRenderer->FillPolygon(shape, ZQTest::GLColor(0xFFFF0000u), {0, 0}, {1, 1}, true);
    // The pass is finished so the pixels can be read, then restarted so that TearDown's
    // RenderFinish has a pass to close.
    mRenderer->RenderFinish(mContext);
    const ZQTest::PixelImage image = Read(mContext);
    mRenderer->RenderStart(mContext);
    EXPECT_TRUE(ZQTest::PixelNear(image, 10, 10, 0xFFFF0000u, 0));
    EXPECT_TRUE(ZQTest::PixelNear(image, 40, 38, 0xFFFF0000u, 0));
    EXPECT_TRUE(ZQTest::PixelNear(image, 40, 10, 0x00000000u, 0));
    EXPECT_EQ(ZQTest::InkBounds(image), (ZQTest::PixelRect{4, 4, 46, 40}));
}

// The tessellator must add the crossing point. Points left and right of it are checked as filled,
// and a point above it as empty.
TEST_F(GLObjectsTest, SelfIntersectingPolygonDrawsWithoutCrashing)
{
    // A bow tie: its edges cross at (24, 24), a vertex the tessellator has to make.
    ZQ::PolylineF bowTie({{4, 4}, {44, 44}, {44, 4}, {4, 44}});
    mRenderer->FillPolygon(bowTie, ZQTest::GLColor(0xFF00FF00u), {0, 0}, {1, 1}, true);
    mRenderer->RenderFinish(mContext);
    const ZQTest::PixelImage image = Read(mContext);
    mRenderer->RenderStart(mContext);
    // Odd winding: both triangles of the tie are filled, above and below the crossing is not.
    EXPECT_TRUE(ZQTest::PixelNear(image, 10, 24, 0xFF00FF00u, 0));
    EXPECT_TRUE(ZQTest::PixelNear(image, 38, 24, 0xFF00FF00u, 0));
    EXPECT_TRUE(ZQTest::PixelNear(image, 24, 8, 0x00000000u, 0));
}

}  // namespace
