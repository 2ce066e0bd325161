// The splash of the program's application object on a private Xvfb display, captured from the screen.
#include <gtest/gtest.h>

#include "PixelAssertions.h"
#include "Platform/Splash/XlibSplashView.h"
#include "ShellProbeApp.h"
#include "WaitUntil.h"
#include "XScreenCapture.h"
#include "XvfbServer.h"
#include "ZQFramework/Application/MFCFrameworkApp.h"
#include "ZQFramework/Application/SplashScreen.h"

// Cairo's Xlib backend keeps a small allocation of its own per process after its display is closed;
// not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libcairo.so\n";
}

using ZQ::MFCFrameworkApp;

TEST(FrameworkAppSplashScreenTest, SplashWindowIsCentredOnTheScreenWithItsBarAndGoneAfterClosing)
{
    if (!ZQTest::XvfbServer::Available())
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    ZQTest::XvfbServer server;
    ASSERT_TRUE(server.Running()) << server.Problem();
    MFCFrameworkApp<ShellProbeApp> app;
    app.Options().splash.display = server.Display();
    app.Options().splash.manualTicks = true;
    app.ShowSplash();
    ASSERT_NE(app.GetSplash(), nullptr);
    // The image's accent stripe at (32, 56), 6 x 72, on a 400 x 240 image centred on 1280 x 1024.
    const int32_t left = (1280 - 400) / 2;
    const int32_t top = (1024 - 240) / 2;
    // The bounds of a colour in the band of rows [from, to) of the screen (the text above the bar has
    // anti-aliased greys too).
    const auto shows = [&](uint32_t colour, const ZQTest::PixelRect& expected, const std::string& name,
                           int32_t from = 0, int32_t to = 1024) {
        ZQTest::PixelImage image;
        ZQTest::PixelRect last;
        const bool seen = ZQTest::WaitUntil([&] {
            const auto capture = ZQTest::CaptureRootWindow(server.Display());
            if (!capture)
                return false;
            image = *capture;
            ZQTest::PixelImage band = image;
            for (int32_t y = 0; y < band.height; ++y)
                for (int32_t x = 0; x < band.width; ++x)
                    if (y < from || y >= to)
                        band.pixels[static_cast<size_t>(y) * band.width + x] = 0xFF000000u;
            last = ZQTest::ColourBounds(band, colour, 6);
            return last == expected;
        });
        ZQTest::WritePng(image, ZQTest::TestImagePath("ProbeSplash_" + name + ".png"));
        return seen ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << name << ": " << last;
    };
    EXPECT_TRUE(shows(0x2563EB, {left + 32, top + 56, 6, 72}, "shown"));
    const int32_t margin = 400 / 25;
    const ZQTest::PixelRect inside{left + margin + 1, top + 240 - 20 + 1, 400 - 2 * margin - 2, 14};
    EXPECT_TRUE(shows(0xE8E8E8, inside, "bar_0", inside.y - 2, inside.Bottom() + 2));
    for (int tick = 0; tick < 16; ++tick)
        app.GetSplash()->GetThread()->PostTick();
    EXPECT_TRUE(shows(Platform::Splash::XlibSplashView::kBarFillRgb,
                      {inside.x, inside.y, inside.width * 48 / 100, inside.height}, "bar_48", inside.y - 2,
                      inside.Bottom() + 2));
    app.CloseSplash();
    EXPECT_TRUE(shows(0x2563EB, {}, "closed"));
}
