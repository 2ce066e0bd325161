// OpenGL test support: SDL's offscreen video driver, a GL renderer on its own hidden window with a
// recording message box and a fake clock, offscreen paints and read-back, and GL slot replacement.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PixelAssertions.h"
#include "Platform/Gl/GlContext.h"
#include "ZQFramework/ControlBase/Skin/StringTable.h"
#include "ZQFramework/Renderer/FontRenderer/FreetypeFontRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLApi.h"
#include "ZQFramework/Renderer/OpenGL/GLGlyphRenderer.h"
#include "ZQFramework/Renderer/OpenGL/GLRenderer.h"

namespace ZQTest {

// GL runs on SDL's offscreen driver (EGL, no X) unless the caller chose a driver.
inline const bool gOffscreenVideo = [] { return ::setenv("SDL_VIDEODRIVER", "offscreen", 0) == 0; }();

inline ZQ::ColorF GLColor(uint32_t argb)
{
    ZQ::ColorF color;
    ZQ::ColorFromArgb(color, argb);
    return color;
}

// One message box the renderer showed.
struct ShownBox {
    std::string text;
    std::string caption;
    uint32_t flags = 0;
};

// The texts of the built-in framework table, English.
inline ZQ::WString FrameworkString(const char16_t* id)
{
    static const ZQ::ConstRCPtr<ZQ::LStringTable> table = [] {
        ZQ::ConstRCPtr<ZQ::LStringTable> made;
        ZQ::LStringTable::CreateFrameworkStringTable(made);
        return made;
    }();
    ZQ::WString text;
    if (table)
        (void)table->GetString(id, text);
    return text;
}

// SDL loads the GL driver with the first GL window and unloads it with the last, and LeakSanitizer
// cannot name a library that is gone: one hidden GL window lives as long as the test process, so
// the driver's own allocations stay attributed to it (and suppressed by name).
inline void KeepGLDriverLoaded()
{
    [[maybe_unused]] static SDL_Window* const keeper = [] {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return static_cast<SDL_Window*>(nullptr);
        Platform::GlContext::SetWindowAttributes();
        return SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    }();
}

// Why GL cannot be used here, or empty when a context can be made.
inline std::string GLUnavailableReason()
{
    KeepGLDriverLoaded();
    std::string error;
    if (!Platform::GlContext::Create(Platform::WindowHandle::Null, error))
        return "no OpenGL context on this machine (SDL: " + error + ")";
    return {};
}

// Replaces one GL call slot while the object lives.
template <class Slot>
class ScopedGLSlot {
public:
    ScopedGLSlot(Slot& slot, Slot replacement) : mSlot(slot), mOld(slot) { mSlot = replacement; }
    ~ScopedGLSlot() { mSlot = mOld; }
    ScopedGLSlot(const ScopedGLSlot&) = delete;
    ScopedGLSlot& operator=(const ScopedGLSlot&) = delete;

private:
    Slot& mSlot;
    Slot mOld;
};

class GLRendererTestBase : public ::testing::Test {
protected:
    static constexpr uint32_t kPeriod = 300000;

    void SetUp() override
    {
        const std::string reason = GLUnavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        ZQ::RCPtr<ZQ::LGlyphProcessor> glyphs(new ZQ::LGLGlyphRenderer);
        mFonts = ZQ::RCPtr<ZQ::LFreetypeFontRenderer>(new ZQ::LFreetypeFontRenderer(glyphs, glyphs));
        mRenderer = ZQ::RCPtr<ZQ::LGLRenderer>(new ZQ::LGLRenderer(ZQ::RCPtr<ZQ::LFontRenderer>(mFonts),
                                                                   Platform::WindowHandle::Null, Services()));
    }

    void TearDown() override
    {
        // The renderer's reference to the fonts goes last, while its GL context still lives.
        mFonts = ZQ::RCPtr<ZQ::LFreetypeFontRenderer>();
        mRenderer = ZQ::RCPtr<ZQ::LGLRenderer>();
    }

    ZQ::GLRendererServices Services()
    {
        ZQ::GLRendererServices services;
        services.getAppString = [](const char16_t* id) { return FrameworkString(id); };
        services.showMessageBox = [this](const ZQ::WString& text, const ZQ::WString& caption,
                                         uint32_t flags) {
            mBoxes.push_back({text.ToUtf8().GetString(), caption.ToUtf8().GetString(), flags});
        };
        services.clock.now = [this] { return mNow; };
        return services;
    }

    ZQ::RCPtr<ZQ::LRenderContextInfo> Offscreen(int32_t width, int32_t height)
    {
        ZQ::RCPtr<ZQ::LRenderContextInfo> context;
        EXPECT_EQ(mRenderer->InitRenderContextInfo({0, 0, width, height}, Platform::WindowHandle::Null, true,
                                                   context),
                  S_OK);
        return context;
    }

    void Paint(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context, const std::function<void()>& draw)
    {
        mRenderer->RenderStart(context);
        draw();
        mRenderer->RenderFinish(context);
    }

    static PixelImage Read(const ZQ::RCPtr<ZQ::LRenderContextInfo>& context)
    {
        auto* gl = dynamic_cast<ZQ::LGLRenderContextInfo*>(context.Get());
        PixelImage image;
        if (!gl)
            return image;
        const std::vector<uint32_t> pixels = gl->ReadSurface();
        image.width = gl->GetSurfaceWidth();
        image.height = gl->GetSurfaceHeight();
        image.pixels = pixels;
        return image;
    }

    uint32_t mNow = 1000;
    std::vector<ShownBox> mBoxes;
    ZQ::RCPtr<ZQ::LFreetypeFontRenderer> mFonts;
    ZQ::RCPtr<ZQ::LGLRenderer> mRenderer;
};

}  // namespace ZQTest
