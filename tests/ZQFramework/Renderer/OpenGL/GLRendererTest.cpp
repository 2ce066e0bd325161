// The OpenGL renderer: fills, the scissor, bitmaps, nested paints, offscreen contexts, windows, the
// factory and its error box; every check reads the framebuffer or GL's own state.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <string>
#include <vector>

#include "GLTestSupport.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace {

using ZQ::GLApi;
using ZQTest::GLColor;
using ZQTest::PixelNear;
using ZQTest::ScopedGLSlot;

// Colours are ARGB words, turned into ColorF by GLColor; kClear is the transparent black that a
// cleared pixel reads back as.
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kClear = 0x00000000u;

// Reads a four-integer GL state such as GL_VIEWPORT or GL_SCISSOR_BOX; the array starts zeroed, so
// a query that writes nothing compares as all zeros.
std::array<GLint, 4> Integers4(GLenum name)
{
    std::array<GLint, 4> values{};
    GLApi::Get().GetIntegerv(name, values.data());
    return values;
}

using GLRendererTest = ZQTest::GLRendererTestBase;

TEST_F(GLRendererTest, FillRectBlendsTheColourOrClearsToTransparentBlack)
{
    const auto context = Offscreen(40, 30);
    Paint(context, [&] {
        // The red fill covers the whole 40x30 surface first, so any pixel left unchanged by the
        // later fills reads back as red.
        mRenderer->FillRect({0, 0, 40, 30}, GLColor(kRed), true);
        // With the last argument false the rectangle is cleared rather than blended: pixels 10..19
        // on both axes become transparent black, not green.
        mRenderer->FillRect({10, 10, 10, 10}, GLColor(kGreen), false);
        // The box spans x from 25-5=20 up to 25, so columns 20..24 turn blue and column 25 stays
        // red, as the checks at x 24 and 25 show.
        mRenderer->FillRect({25, 5, -5, 20}, GLColor(kBlue), true);  // negative width: 20..25
    });
    const ZQTest::PixelImage image = Read(context);
    EXPECT_TRUE(PixelNear(image, 2, 2, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 12, 12, kClear, 0));
    EXPECT_TRUE(PixelNear(image, 19, 19, kClear, 0));
    EXPECT_TRUE(PixelNear(image, 20, 20, kBlue, 0));
    EXPECT_TRUE(PixelNear(image, 24, 5, kBlue, 0));
    EXPECT_TRUE(PixelNear(image, 25, 5, kRed, 0));
}

// GL counts scissor rows from the bottom: for clip {10,20,30,40} on a 300-high target the box's y
// is 300-20-40=240.
TEST_F(GLRendererTest, ClipBecomesTheScissorBoxCountedFromTheBottom)
{
    struct Case {
        ZQ::RectD clip;
        std::array<GLint, 4> box;
    };
    const ZQ::RenderState unbounded;
    // The second case is cut to the target first, giving {0,0,20,30} and y 300-0-30=270. A clip
    // wholly outside, or of zero width, is expected to give the box {200,0,1,1}. The default
    // state's clip covers the whole 200x300 target.
    const std::vector<Case> cases = {
        {{10, 20, 30, 40}, {10, 240, 30, 40}}, {{-10, -10, 30, 40}, {0, 270, 20, 30}},
        {{500, 20, 30, 40}, {200, 0, 1, 1}},   {{10, 20, 0, 40}, {200, 0, 1, 1}},
        {unbounded.clip, {0, 0, 200, 300}},
    };
    const auto context = Offscreen(200, 300);
    mRenderer->RenderStart(context);
    for (const Case& c : cases) {
        mRenderer->SetClipRect(c.clip);
        EXPECT_EQ(Integers4(GL_SCISSOR_BOX), c.box) << c.clip.x << ", " << c.clip.y;
    }
    // Under a moved origin the clip moves with it.
    mRenderer->SetClipRect(unbounded.clip);
    mRenderer->PushClipOffset({5, 7});
    mRenderer->SetClipRect({10, 20, 30, 40});
    // The offset {5,7} moves the clip to {15,27,30,40}, so the bottom-based y is 300-27-40=233.
    EXPECT_EQ(Integers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{15, 233, 30, 40}));
    // Popping the offset returns the scissor to the unbounded clip that was set before the push.
    mRenderer->PopClip();
    EXPECT_EQ(Integers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{0, 0, 200, 300}));
    mRenderer->RenderFinish(context);
}

TEST_F(GLRendererTest, ClipKeepsDrawingInsideIt)
{
    const auto context = Offscreen(40, 30);
    Paint(context, [&] {
        mRenderer->PushClipRect({5, 5, 10, 10}, {5, 5, 10, 10}, ZQ::RCPtr<ZQ::LStencil>(), false);
        // The fill reaches far past the target, so the ink bounds show only what the pushed clip
        // lets through.
        mRenderer->FillRect({-100, -100, 300, 300}, GLColor(kGreen), true);
        mRenderer->PopClip();
    });
    EXPECT_EQ(ZQTest::InkBounds(Read(context)), (ZQTest::PixelRect{5, 5, 10, 10}));
}

// A plain global, because RecordVertex must fit a GL function slot and cannot capture; the tile
// test clears it before each use.
std::vector<std::pair<float, float>> gVertices;
// Stands in for the Vertex2f slot: it records each vertex and still forwards it to glVertex2f, so
// the pixels are drawn as usual.
void GLAPIENTRY RecordVertex(GLfloat x, GLfloat y)
{
    gVertices.emplace_back(x, y);
    ::glVertex2f(x, y);
}

TEST_F(GLRendererTest, TileDrawsWholeTilesColumnByColumnPastTheDestination)
{
    const ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({40, 20}, GLColor(kBlue));
    const auto context = Offscreen(120, 60);
    gVertices.clear();
    Paint(context, [&] {
        ScopedGLSlot vertex(GLApi::Get().Vertex2f, &RecordVertex);
        // A 40x20 tile over a 100x30 destination needs ceil(100/40)=3 columns and ceil(30/20)=2
        // rows, so 6 quads of 4 vertices each.
        mRenderer->DrawBitmap(bitmap, {0, 0, 100, 30}, ZQ::ResizeType::Tile);
    });
    ASSERT_EQ(gVertices.size(), 6u * 4u);
    std::vector<std::pair<float, float>> corners;
    // The first vertex of each quad is its corner; the expected order shows both rows of one
    // column before the next column.
    for (size_t i = 0; i < gVertices.size(); i += 4)
        corners.push_back(gVertices[i]);
    EXPECT_EQ(corners,
              (std::vector<std::pair<float, float>>{{0, 0}, {0, 20}, {40, 0}, {40, 20}, {80, 0}, {80, 20}}));
    // Nothing clips them here, so the last column and row reach past the destination.
    EXPECT_EQ(ZQTest::InkBounds(Read(context)), (ZQTest::PixelRect{0, 0, 120, 40}));
}

TEST_F(GLRendererTest, BitmapPlacementsStretchCentreAndFit)
{
    const ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({20, 10}, GLColor(kRed));
    struct Case {
        ZQ::ResizeType type;
        ZQ::RectL destination;
        ZQTest::PixelRect ink;
    };
    // Center puts 20x10 in 25x20 at ((25-20)/2, (20-10)/2), which is expected to round to (2,5).
    // Fit scales 20x10 by 2 into 40x40, giving 40x20 at y 10, and by 1 into 40x10, giving 20x10 at
    // x 10.
    const std::vector<Case> cases = {
        {ZQ::ResizeType::Stretch, {2, 3, 30, 12}, {2, 3, 30, 12}},
        {ZQ::ResizeType::Center, {0, 0, 25, 20}, {2, 5, 20, 10}},
        {ZQ::ResizeType::Fit, {0, 0, 40, 40}, {0, 10, 40, 20}},
        {ZQ::ResizeType::Fit, {0, 0, 40, 10}, {10, 0, 20, 10}},
        {static_cast<ZQ::ResizeType>(9), {4, 4, 20, 10}, {4, 4, 20, 10}},  // the region's size: one quad
    };
    for (const Case& c : cases) {
        // Each case paints a fresh context, so ink from an earlier case cannot widen the bounds.
        const auto context = Offscreen(48, 48);
        Paint(context, [&] { mRenderer->DrawBitmap(bitmap, c.destination, c.type); });
        EXPECT_EQ(ZQTest::InkBounds(Read(context)), c.ink) << static_cast<int>(c.type);
    }
    const auto context = Offscreen(48, 48);
    mRenderer->RenderStart(context);
    // The same unknown type, this time with a 30x30 destination rather than the bitmap's 20x10
    // size, must raise std::logic_error.
    EXPECT_THROW(mRenderer->DrawBitmap(bitmap, {0, 0, 30, 30}, static_cast<ZQ::ResizeType>(9)),
                 std::logic_error);
    EXPECT_THROW(mRenderer->DrawBitmap(ZQ::RCPtr<ZQ::LBitmap>(), {0, 0, 30, 30}, ZQ::ResizeType::Stretch),
                 std::exception);
    // A region of no pixels tiles nothing (and the call ends).
    const ZQ::RCPtr<ZQ::LBitmap> empty = bitmap->CreateSubBitmap(100, 100, 5, 5);
    ASSERT_EQ(empty->GetRegion().width * empty->GetRegion().height, 0);
    mRenderer->DrawBitmap(empty, {30, 30, 10, 10}, ZQ::ResizeType::Tile);
    // Regions of one image share one texture.
    const ZQ::RCPtr<ZQ::LBitmap> left = bitmap->CreateSubBitmap(0, 0, 10, 10);
    mRenderer->DrawBitmap(left, {0, 0, 10, 10}, ZQ::ResizeType::Stretch);
    mRenderer->DrawBitmap(bitmap, {0, 0, 20, 10}, ZQ::ResizeType::Stretch);
    // The sub-bitmap and the full bitmap claim a single cache entry because they share one image.
    EXPECT_EQ(mRenderer->GetTextureCache().GetClaimedCount(), 1);
    mRenderer->RenderFinish(context);
    // The sub-bitmap's 10x10 quad lies inside the full bitmap's 20x10 quad, so the ink is just the
    // full bitmap's area.
    EXPECT_EQ(ZQTest::InkBounds(Read(context)), (ZQTest::PixelRect{0, 0, 20, 10}));
}

TEST_F(GLRendererTest, NestedPaintRestoresTheOuterViewportProjectionAndClip)
{
    const auto outer = Offscreen(200, 100);
    const auto inner = Offscreen(50, 40);
    mRenderer->RenderStart(outer);
    // On the 100-high outer target this clip is scissor box {10,40,30,40}, since 100-20-40=40.
    mRenderer->SetClipRect({10, 20, 30, 40});
    std::array<GLfloat, 16> projection{};
    GLApi::Get().MatrixMode(GL_PROJECTION);
    // Snapshot of the outer projection, taken so it can be compared once the inner paint has
    // finished.
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    GLApi::Get().MatrixMode(GL_MODELVIEW);

    mRenderer->RenderStart(inner);
    // Starting the inner context switches the viewport to that context's own 50x40 size.
    EXPECT_EQ(Integers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 50, 40}));
    mRenderer->FillRect({0, 0, 50, 40}, GLColor(kGreen), true);
    mRenderer->RenderFinish(inner);

    EXPECT_EQ(Integers4(GL_VIEWPORT), (std::array<GLint, 4>{0, 0, 200, 100}));
    EXPECT_EQ(Integers4(GL_SCISSOR_BOX), (std::array<GLint, 4>{10, 40, 30, 40}));
    std::array<GLfloat, 16> after{};
    GLApi::Get().MatrixMode(GL_PROJECTION);
    glGetFloatv(GL_PROJECTION_MATRIX, after.data());
    GLApi::Get().MatrixMode(GL_MODELVIEW);
    EXPECT_EQ(after, projection);
    // Drawing goes to the outer context again.
    mRenderer->FillRect({0, 0, 200, 100}, GLColor(kRed), true);
    mRenderer->RenderFinish(outer);
    // The red fill is cut by the restored outer clip, so only {10,20,30,40} is inked; the inner
    // context keeps its own green.
    EXPECT_EQ(ZQTest::InkBounds(Read(outer)), (ZQTest::PixelRect{10, 20, 30, 40}));
    EXPECT_TRUE(PixelNear(Read(inner), 25, 20, kGreen, 0));
}

TEST_F(GLRendererTest, DrawRenderContextShowsTheOffscreenPixels)
{
    const auto source = Offscreen(60, 40);
    Paint(source, [&] {
        mRenderer->FillRect({0, 0, 60, 40}, GLColor(kBlue), true);
        mRenderer->FillRect({10, 5, 20, 10}, GLColor(kRed), true);
    });
    const auto target = Offscreen(100, 80);
    ZQRESULT result = E_FAIL;
    // Copies the source region {10,5,20,10}, the red block, to (30,30) on the target, so the ink
    // is {30,30,20,10} and its last pixel is (49,39).
    Paint(target, [&] { result = mRenderer->DrawRenderContext(source, {30, 30}, {10, 5, 20, 10}); });
    EXPECT_EQ(result, S_OK);
    const ZQTest::PixelImage image = Read(target);
    EXPECT_EQ(ZQTest::InkBounds(image), (ZQTest::PixelRect{30, 30, 20, 10}));
    EXPECT_TRUE(PixelNear(image, 35, 32, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 49, 39, kRed, 0));

    // A context that is not offscreen is refused, as is one of another kind.
    ZQ::RCPtr<ZQ::LRenderContextInfo> window;
    // A context made with offscreen set to false and no window, used only to check the refusal.
    ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, 10, 10}, Platform::WindowHandle::Null, false, window),
              S_OK);
    Paint(target, [&] {
        EXPECT_EQ(mRenderer->DrawRenderContext(window, {0, 0}, {0, 0, 10, 10}), E_INVALIDARG);
        EXPECT_EQ(mRenderer->CopyRenderContext(window, {0, 0}), E_INVALIDARG);
    });
}

TEST_F(GLRendererTest, CopyRenderContextMovesTheContentWithinItself)
{
    const auto context = Offscreen(50, 50);
    Paint(context, [&] { mRenderer->FillRect({0, 0, 10, 10}, GLColor(kRed), true); });
    // Called outside any paint: the red 10x10 block is copied 20 right and 15 down, to x 20..29
    // and y 15..24.
    EXPECT_EQ(mRenderer->CopyRenderContext(context, {20, 15}), S_OK);
    const ZQTest::PixelImage image = Read(context);
    EXPECT_TRUE(PixelNear(image, 25, 20, kRed, 0));
    EXPECT_TRUE(PixelNear(image, 5, 5, kRed, 0));  // outside the moved quad the pixels stay
    // At (15,12) the pixel lies between the original block and the copy, so it stays clear.
    EXPECT_TRUE(PixelNear(image, 15, 12, kClear, 0));
    // Inside a paint of the same context the nested start is skipped.
    mRenderer->RenderStart(context);
    // Inside a paint of the same context, the active-context count stays at 1 and the copy still
    // goes through.
    EXPECT_EQ(mRenderer->CopyRenderContext(context, {0, 30}), S_OK);
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 1u);
    mRenderer->RenderFinish(context);
    // The second offset {0,30} puts a copy of the block at y 30..39, so (5,35) reads back as red.
    EXPECT_TRUE(PixelNear(Read(context), 5, 35, kRed, 0));
}

TEST_F(GLRendererTest, WindowContextKeepsItsPixelsBetweenPaintsAndPresents)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    Platform::GlContext::SetWindowAttributes();
    SDL_Window* sdlWindow = SDL_CreateWindow("gl", 0, 0, 64, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(sdlWindow, nullptr) << SDL_GetError();
    // The renderer takes the SDL window id as its window handle.
    const auto window = static_cast<Platform::WindowHandle>(SDL_GetWindowID(sdlWindow));
    // The renderer the factory would make for this window: its context is made on it.
    mRenderer = ZQ::RCPtr<ZQ::LGLRenderer>(
        new ZQ::LGLRenderer(ZQ::RCPtr<ZQ::LFontRenderer>(mFonts), window, Services()));
    {
        ZQ::RCPtr<ZQ::LRenderContextInfo> context;
        ASSERT_EQ(mRenderer->InitRenderContextInfo({0, 0, 64, 32}, window, false, context), S_OK);
        // Two separate paints each fill one half; both halves reading back shows that the first
        // paint's pixels survive the second.
        Paint(context, [&] { mRenderer->FillRect({0, 0, 32, 32}, GLColor(kRed), true); });
        Paint(context, [&] { mRenderer->FillRect({32, 0, 32, 32}, GLColor(kGreen), true); });
        const ZQTest::PixelImage image = Read(context);
        EXPECT_TRUE(PixelNear(image, 5, 5, kRed, 0));
        EXPECT_TRUE(PixelNear(image, 40, 5, kGreen, 0));
        // The swap showed the framebuffer: the window's back buffer holds the same pixels.
        uint32_t shown = 0;
        // Binding framebuffer 0 reads the window's own buffer instead of the renderer's offscreen
        // surface.
        GLApi::Get().BindFramebuffer(GL_FRAMEBUFFER, 0);
        glReadBuffer(GL_BACK);
        glReadPixels(40, 5, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &shown);
        // The mask drops the top byte, so only the colour channels are compared and the window
        // buffer's alpha is ignored.
        EXPECT_EQ(shown & 0xFFFFFF, kGreen & 0xFFFFFF);
    }
    // The renderer, whose context was made on this window, is released before the window is
    // destroyed.
    mRenderer = ZQ::RCPtr<ZQ::LGLRenderer>();
    SDL_DestroyWindow(sdlWindow);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(GLRendererTest, FactoryMakesTypeZeroOnceRegistered)
{
    // Registration uses the fixture's services, so the made renderer shares the fake clock and the
    // message-box recorder.
    ZQ::RegisterGLRenderer(Services());
    const ZQ::RCPtr<ZQ::LRenderer> renderer = ZQ::LRenderer::Create(
        ZQ::LRenderer::kTypeOpenGL, {0, 0, 10, 10}, Platform::WindowHandle::Null);
    ASSERT_FALSE(renderer.IsNull());
    EXPECT_EQ(renderer->GetRendererType(), 0);
    // Withdrawing the type again leaves it unregistered for any later test in the process.
    ZQ::LRenderer::RegisterType(ZQ::LRenderer::kTypeOpenGL, nullptr);
}

TEST_F(GLRendererTest, FailingContextShowsTheErrorBoxThenRaises)
{
    mBoxes.clear();
    const ZQ::RCPtr<ZQ::LGlyphProcessor> glyphs(new ZQ::LGLGlyphRenderer);
    // No window has this id.
    EXPECT_THROW(ZQ::LGLRenderer(ZQ::RCPtr<ZQ::LFontRenderer>(),
                                 static_cast<Platform::WindowHandle>(0x7FFFFF00u), Services()),
                 std::runtime_error);
    ASSERT_EQ(mBoxes.size(), 1u);
    EXPECT_EQ(mBoxes[0].caption, "OpenGL Error");
    EXPECT_EQ(mBoxes[0].text,
              "wglCreateContext failed.Updating your video card driver, with the latest driver from "
              "the manufacturer of your video card, may solve this issue.");
    // The flags are passed through unchanged from the renderer to the recording message box.
    EXPECT_EQ(mBoxes[0].flags, 0x30u);
}

TEST_F(GLRendererTest, OutermostFinishPurgesCachesOncePerPeriod)
{
    const auto context = Offscreen(20, 20);
    const ZQ::RCPtr<ZQ::LBitmap> bitmap = ZQ::LBitmap::CreateFilledBitmap({4, 4}, GLColor(kRed));
    const ZQ::RCPtr<ZQ::LBitmap> other = ZQ::LBitmap::CreateFilledBitmap({4, 4}, GLColor(kBlue));
    Paint(context, [&] {
        mRenderer->DrawBitmap(bitmap, {0, 0, 4, 4}, ZQ::ResizeType::Stretch);
        mRenderer->DrawBitmap(other, {8, 8, 4, 4}, ZQ::ResizeType::Stretch);
    });
    // Entry 0 holds the texture made for the first bitmap in the first paint.
    ASSERT_FALSE(mRenderer->GetTextureCache().GetEntry(0).GetObject().IsNull());
    // Two purge periods without use release the texture (the entry used last survives a purge).
    for (int period = 0; period < 2; ++period) {
        // Each step moves the fake clock just past one purge period, and the empty paint's
        // outermost finish runs a purge.
        mNow += kPeriod + 1;
        Paint(context, [] {});
    }
    EXPECT_TRUE(mRenderer->GetTextureCache().GetEntry(0).GetObject().IsNull());
    // A step far shorter than a period, so this paint is not expected to purge.
    mNow += 10;
    Paint(context, [&] { mRenderer->DrawBitmap(bitmap, {0, 0, 4, 4}, ZQ::ResizeType::Stretch); });
    // Drawing the bitmap again makes a new texture in entry 0, and its pixels come out right.
    EXPECT_FALSE(mRenderer->GetTextureCache().GetEntry(0).GetObject().IsNull());
    EXPECT_TRUE(PixelNear(Read(context), 1, 1, kRed, 0));
}

}  // namespace
