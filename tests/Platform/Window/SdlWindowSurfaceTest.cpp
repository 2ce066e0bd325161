// The SDL window surface on SDL's dummy video driver: the renderer presents its update rectangles.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Platform/Window/SdlWindowSurface.h"
#include "ZQFramework/Renderer/Gdi/GDIRenderer.h"

namespace {

class SdlWindowSurfaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A window surface needs no display on the dummy driver.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        mWindow = SDL_CreateWindow("surface", 0, 0, 32, 24, SDL_WINDOW_HIDDEN);
        ASSERT_NE(mWindow, nullptr) << SDL_GetError();
    }
    void TearDown() override
    {
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    uint32_t At(int32_t x, int32_t y) const
    {
        const SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
        // pitch is in bytes and may exceed width times 4, so the row is found in bytes before
        // indexing 32-bit pixels.
        const auto* row = static_cast<const unsigned char*>(surface->pixels) + y * surface->pitch;
        // The top byte is dropped so comparisons use only the 24 colour bits.
        return reinterpret_cast<const uint32_t*>(row)[x] & 0xFFFFFFu;
    }

    SDL_Window* mWindow = nullptr;
};

TEST_F(SdlWindowSurfaceTest, SurfaceHasTheWindowSizeAndAcceptsUpdates)
{
    auto surface = Platform::SdlWindowSurface::Create(mWindow);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->GetWidth(), 32);
    EXPECT_EQ(surface->GetHeight(), 24);
    EXPECT_GE(surface->GetPitch(), 32 * 4);
    ASSERT_NE(surface->GetPixels(), nullptr);
    EXPECT_TRUE(surface->Update({{0, 0, 4, 4}, {10, 10, 2, 2}}));
    EXPECT_TRUE(surface->Update({}));
}

TEST_F(SdlWindowSurfaceTest, NoWindowGivesNoSurface)
{
    EXPECT_EQ(Platform::SdlWindowSurface::Create(nullptr), nullptr);
}

TEST_F(SdlWindowSurfaceTest, RendererPresentsOnlyItsUpdateRectangles)
{
    std::shared_ptr<Platform::WindowSurface> surface(Platform::SdlWindowSurface::Create(mWindow));
    ASSERT_NE(surface, nullptr);
    SDL_Surface* native = SDL_GetWindowSurface(mWindow);
    // Filled with one colour beforehand, so any pixel the renderer did not present keeps 0x123456.
    ASSERT_EQ(SDL_FillRect(native, nullptr, SDL_MapRGB(native->format, 0x12, 0x34, 0x56)), 0);

    ZQ::RCPtr<ZQ::LGDIRenderer> renderer(new ZQ::LGDIRenderer);
    ZQ::RCPtr<ZQ::LRenderContextInfo> context;
    ASSERT_EQ(renderer->InitRenderContextInfo({0, 0, 32, 24}, Platform::WindowHandle::Null, false, context),
              S_OK);
    // SetWindowSurface takes the surface as a shared_ptr, so the test holds it as one.
    dynamic_cast<ZQ::LGDIRenderContextInfo&>(*context).SetWindowSurface(surface);
    context->GetUpdateRegion().AddRect({4, 4, 12, 10});
    // This rectangle reaches past the 32 x 24 window; the check below expects only its on-window
    // part, x from 28 and y from 20.
    context->GetUpdateRegion().AddRect({28, 20, 40, 40});
    renderer->RenderStart(context);
    ZQ::ColorF red;
    ZQ::ColorFromArgb(red, 0xFFFF0000u);
    // The whole window is painted red, so only the update region can tell presented pixels from
    // untouched ones.
    renderer->FillRect({0, 0, 32, 24}, red, true);
    renderer->RenderFinish(context);

    for (int32_t y = 0; y < 24; ++y) {
        for (int32_t x = 0; x < 32; ++x) {
            // The first rectangle is read as left, top, right, bottom, with right and bottom
            // excluded.
            const bool inside = (x >= 4 && x < 12 && y >= 4 && y < 10) || (x >= 28 && y >= 20);
            ASSERT_EQ(At(x, y), inside ? 0xFF0000u : 0x123456u) << x << "," << y;
        }
    }
}

}  // namespace
