// The renderer factory with its type registration, and the Direct3D 9 placeholder (type 2).
#include <gtest/gtest.h>

#include <stdexcept>

#include "RendererFixture.h"
#include "ZQFramework/Renderer/D3D9RenderContextInfo.h"
#include "ZQFramework/Renderer/D3D9Renderer.h"

using namespace ZQ;
using namespace ZQTest;

namespace {

// Types 0 and 1 start unregistered in every test and are withdrawn again afterwards.
class RendererFactory : public ::testing::Test {
protected:
    // Withdrawing in both SetUp and TearDown means no registration leaks into or out of a test.
    void SetUp() override { WithdrawAll(); }
    void TearDown() override { WithdrawAll(); }
    static void WithdrawAll()
    {
        // Passing nullptr as the factory removes a type's registration.
        LRenderer::RegisterType(LRenderer::kTypeOpenGL, nullptr);
        LRenderer::RegisterType(LRenderer::kTypeCairo, nullptr);
    }
};

}  // namespace

TEST_F(RendererFactory, TypesOutsideZeroToTwoRaiseDomainErrorWithAnEmptyMessage)
{
    // Values just above, just below and far outside the range 0..2 are all refused by Create with
    // the bare message "Domain Error".
    for (int32_t type : {3, -1, 100}) {
        EXPECT_TRUE(RaisesFrameworkError<std::domain_error>(
            [&] {
                LRenderer::Create(type, {0, 0, 10, 10}, Platform::WindowHandle::Null);
            },
            "Domain Error", "ZQ::LRenderer::Create"))
            << type;
    }
}

TEST_F(RendererFactory, AnUnregisteredTypeRaisesDomainErrorUntilItsLibraryRegisters)
{
    EXPECT_TRUE(RaisesFrameworkError<std::domain_error>(
        [&] {
            // Before anything registers type 1, Create must fail with a message that names the
            // type.
            LRenderer::Create(1, {0, 0, 10, 10}, Platform::WindowHandle::Null);
        },
        "Domain Error : Renderer type 1 is not registered", "ZQ::LRenderer::Create"));
    LRecordingRenderer::RegisterAs(1);
    const RCPtr<LRenderer> renderer = LRenderer::Create(1, {0, 0, 10, 10}, Platform::WindowHandle::Null);
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->GetRendererType(), 1);
    EXPECT_TRUE(RaisesFrameworkError<std::domain_error>(
        [&] {
            // Registering type 1 does not make type 0 available: each type needs its own
            // registration.
            LRenderer::Create(0, {0, 0, 10, 10}, Platform::WindowHandle::Null);
        },
        "Domain Error : Renderer type 0 is not registered", "ZQ::LRenderer::Create"));

    LRenderer::RegisterType(1, nullptr);
    // Once type 1's factory is withdrawn, Create fails again.
    EXPECT_THROW(LRenderer::Create(1, {0, 0, 10, 10}, Platform::WindowHandle::Null), std::domain_error);
}

TEST_F(RendererFactory, TheFactoryReceivesTheWindowHandle)
{
    Platform::WindowHandle seen = Platform::WindowHandle::Null;
    // The registered factory receives only the window handle; the rectangle given to Create does
    // not reach it.
    LRenderer::RegisterType(0, [&seen](Platform::WindowHandle window) {
        seen = window;
        return RCPtr<LRenderer>(new LRecordingRenderer(0));
    });
    const RCPtr<LRenderer> renderer = LRenderer::Create(0, {0, 0, 640, 480}, Platform::WindowHandle{42});
    EXPECT_EQ(seen, Platform::WindowHandle{42});
    EXPECT_EQ(renderer->GetRendererType(), 0);
}

TEST_F(RendererFactory, RegisteringATypeOutsideZeroToTwoIsRefused)
{
    // Registering a type outside 0..2 is refused in RegisterType itself, so Create for that type
    // still raises.
    EXPECT_TRUE(RaisesFrameworkError<std::domain_error>([] { LRecordingRenderer::RegisterAs(3); },
                                                        "Domain Error : Unknown renderer type 3",
                                                        "ZQ::LRenderer::RegisterType"));
    EXPECT_THROW(LRenderer::Create(3, {0, 0, 1, 1}, Platform::WindowHandle::Null), std::domain_error);
}

// ---- the placeholder ------------------------------------------------------------------

namespace {

class PlaceholderRenderer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The RendererFactory fixture never registers or withdraws type 2, yet Create makes it
        // here.
        mRenderer = LRenderer::Create(2, {0, 0, 100, 100}, Platform::WindowHandle{5});
        ASSERT_TRUE(mRenderer);
        ASSERT_EQ(
            mRenderer->InitRenderContextInfo({0, 0, 100, 50}, Platform::WindowHandle{5}, false, mContext),
            S_OK);
    }

    RCPtr<LRenderer> mRenderer;
    RCPtr<LRenderContextInfo> mContext;
};

}  // namespace

TEST_F(PlaceholderRenderer, CreateTwoNeedsNoRegistrationAndGivesTypeTwo)
{
    EXPECT_EQ(mRenderer->GetRendererType(), 2);
    EXPECT_NE(dynamic_cast<LD3D9Renderer*>(mRenderer.Get()), nullptr);
}

TEST_F(PlaceholderRenderer, ItsContextKeepsTheBaseFieldsAndHasNoSurface)
{
    ASSERT_NE(dynamic_cast<LD3D9RenderContextInfo*>(mContext.Get()), nullptr);
    int32_t width = -1;
    int32_t height = -1;
    // The placeholder reports a maximum surface of 0x0, overwriting the -1 starting values.
    mContext->GetMaxSurfaceSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(mContext->GetWindow(), Platform::WindowHandle{5});
    EXPECT_EQ(mContext->GetViewport(), (RectL{0, 0, 100, 50}));
    EXPECT_EQ(mContext->GetState(), RenderState{});

    RCPtr<LRenderContextInfo> offscreen;
    EXPECT_EQ(mRenderer->InitRenderContextInfo({0, 0, 8, 8}, Platform::WindowHandle::Null, true, offscreen),
              S_OK);
    // The offscreen flag is still recorded on the context, even though it has no surface.
    EXPECT_TRUE(offscreen->IsOffscreen());
}

TEST_F(PlaceholderRenderer, PaintsMakeNoContextCurrentAndDrawingChangesNothing)
{
    EXPECT_EQ(mRenderer->RenderStart(mContext), S_OK);
    // A second start is accepted because the first one made no context active.
    EXPECT_EQ(mRenderer->RenderStart(mContext), S_OK);  // no re-entry check: nothing was started
    EXPECT_FALSE(mRenderer->GetCurrentContext());
    EXPECT_EQ(mRenderer->GetActiveContextCount(), 0u);

    const ColorF color{1, 1, 1, 1};
    PolylineF line{{0, 0}, {4, 4}};
    ColorRectListF rects;
    rects.Add({0, 0, 1, 1}, 0xFFFFFFFFu);
    mRenderer->DrawText(u"text", NoFont(), {1, 1}, color);
    mRenderer->FrameRect({0, 0, 5, 5}, color, 1.0f);
    mRenderer->FillRect({0, 0, 5, 5}, color, false);
    mRenderer->FillAndFrameRect({0, 0, 5, 5}, color, color, 1.0f);
    mRenderer->DrawColorRectList(rects, {1, 1}, true);
    mRenderer->DrawLine({0, 0}, {1, 1}, color, 1.0f);
    mRenderer->DrawLineList(line, color, {0, 0}, {1, 1}, false);
    mRenderer->DrawPolyline(line, color, {0, 0}, {1, 1}, false);
    mRenderer->DrawPolygon(line, color, {0, 0}, {1, 1}, false);
    mRenderer->FillPolygon(line, color, {0, 0}, {1, 1}, false);
    mRenderer->DrawBitmap(NoBitmap(), {0, 0, 5, 5}, ResizeType::Stretch);
    // Only the two calls that take a context return a result, and they report E_NOTIMPL; every
    // other draw call above just returns.
    EXPECT_EQ(mRenderer->DrawRenderContext(mContext, {0, 0}, {0, 0, 5, 5}), E_NOTIMPL);
    EXPECT_EQ(mRenderer->CopyRenderContext(mContext, {1, 1}), E_NOTIMPL);
    // This is the standard COM value of E_NOTIMPL.
    EXPECT_EQ(static_cast<uint32_t>(E_NOTIMPL), 0x80004001u);

    // Nothing the placeholder was given is touched: a polyline stays marked changed.
    EXPECT_TRUE(line.IsChanged());
    // The rect list also keeps its changed mark, so nothing consumed it.
    EXPECT_TRUE(rects.IsChanged());
    EXPECT_EQ(mContext->GetState(), RenderState{});
    EXPECT_EQ(mRenderer->RenderFinish(mContext), S_OK);
    // Finishing with a null context also returns S_OK.
    EXPECT_EQ(mRenderer->RenderFinish(nullptr), S_OK);
}

TEST_F(PlaceholderRenderer, MeasuresEveryTextAsEmptyAndWritesNoMetrics)
{
    // Measuring gives the same zero rectangle for text and for an empty string.
    EXPECT_EQ(mRenderer->MeasureText(u"Some text", NoFont()), (RectF{0, 0, 0, 0}));
    EXPECT_EQ(mRenderer->MeasureText(u"", NoFont()), (RectF{0, 0, 0, 0}));
    int32_t lineHeight = 11;
    int32_t ascent = 22;
    int32_t descent = 33;
    // The call reports S_OK, but the starting values 11, 22 and 33 remain, showing it writes no
    // metrics.
    EXPECT_EQ(mRenderer->GetFontMetrics(NoFont(), lineHeight, ascent, descent), S_OK);
    EXPECT_EQ(lineHeight, 11);
    EXPECT_EQ(ascent, 22);
    EXPECT_EQ(descent, 33);
}

TEST_F(PlaceholderRenderer, StateOperationsWithoutAContextAreHarmless)
{
    mRenderer->RenderStart(mContext);
    EXPECT_EQ(mRenderer->SetViewport({1, 2, 3, 4}), S_OK);
    EXPECT_EQ(mRenderer->SetStencil(LStencil::Create(3, 3)), S_OK);
    EXPECT_EQ(mRenderer->PushClipOffset({2.5, 2.5}), S_OK);
    EXPECT_EQ(mRenderer->PushClipRect({1, 1, 4, 4}, {1, 1, 4, 4}, LStencil::Create(3, 3), true), S_OK);
    EXPECT_EQ(mRenderer->PushClip(), S_OK);
    // The two pops match the two pushes above.
    EXPECT_EQ(mRenderer->PopClip(), S_OK);
    EXPECT_EQ(mRenderer->PopClip(), S_OK);
    EXPECT_EQ(mRenderer->SetClipRect({0, 0, 1, 1}), S_OK);
    EXPECT_EQ(mRenderer->Translate({4, 4}), S_OK);
    mRenderer->RenderFinish(mContext);
    // Every call returned S_OK, yet the context's state, saved stack and viewport are left exactly
    // as they were made.
    EXPECT_EQ(mContext->GetState(), RenderState{});
    EXPECT_TRUE(mContext->GetSavedStates().empty());
    EXPECT_EQ(mContext->GetViewport(), (RectL{0, 0, 100, 50}));
}
