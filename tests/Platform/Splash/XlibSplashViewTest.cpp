// The splash window on a private Xvfb display: captured from the screen, centred, with its bar, and gone at the end.
#include <gtest/gtest.h>

#include <memory>

#include "PixelAssertions.h"
#include "Platform/Splash/SplashScreen.h"
#include "Platform/Splash/XlibSplashView.h"
#include "WaitUntil.h"
#include "XScreenCapture.h"
#include "XvfbServer.h"

// Cairo's Xlib backend keeps a small allocation of its own per process after its display is closed;
// not ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    // Each line of the string is one LeakSanitizer suppression; a leak: rule matches any leak
    // whose stack passes through the named library.
    return "leak:libcairo.so\n";
}

using Platform::Splash::SplashScreen;
using Platform::Splash::SplashStart;
using Platform::Splash::XlibSplashView;
using ZQTest::PixelRect;

namespace {

constexpr uint32_t kImageColour = 0x1E4A7A;
constexpr uint32_t kFrameColour = 0xF2C14E;
constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
// Taken from the view itself, so the checks follow whatever fill colour it draws; the track colour
// below is spelled out instead.
constexpr uint32_t kFillColour = XlibSplashView::kBarFillRgb;
constexpr uint32_t kTrackColour = 0xE8E8E8;

// A flat image with a 4-pixel frame, so its edges show in the capture.
Platform::Splash::SplashImage FramedImage()
{
    Platform::Splash::SplashImage image;
    image.width = kWidth;
    image.height = kHeight;
    // Row-major, one ARGB word per pixel; the size_t cast keeps the product out of int arithmetic.
    image.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            // The outer 4 pixels on every side are frame, so the frame colour's bounds are the
            // whole image and the inner colour's bounds are 8 pixels smaller in each dimension.
            const bool frame = x < 4 || y < 4 || x >= kWidth - 4 || y >= kHeight - 4;
            // The top byte makes every pixel fully opaque.
            image.pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u |
                                                                (frame ? kFrameColour : kImageColour);
        }
    return image;
}

class XlibSplashViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ZQTest::XvfbServer::Available())
            GTEST_SKIP() << "Xvfb or xdotool is not installed";
        mServer = std::make_unique<ZQTest::XvfbServer>();
        ASSERT_TRUE(mServer->Running()) << mServer->Problem();
    }

    // Waits until the capture shows colour within expected (exactly, but for the tolerance).
    ::testing::AssertionResult ScreenShows(uint32_t colour, const PixelRect& expected,
                                           const std::string& name)
    {
        PixelRect last;
        ZQTest::PixelImage image;
        // Polls fresh root-window captures until the colour's bounds match; a failed capture just
        // counts as not yet, and the last image and bounds are kept for the report.
        const bool seen = ZQTest::WaitUntil([&] {
            const auto capture = ZQTest::CaptureRootWindow(mServer->Display());
            if (!capture)
                return false;
            image = *capture;
            last = ZQTest::ColourBounds(image, colour);
            return last == expected;
        });
        // The last capture is saved whether or not the check passed, so a failure can be looked at
        // as a picture.
        if (!image.pixels.empty())
            ZQTest::WritePng(image, ZQTest::TestImagePath("XlibSplash_" + name + ".png"));
        if (seen)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << ": colour " << std::hex << colour << std::dec
                                             << " covers " << last << ", expected " << expected;
    }

    std::unique_ptr<ZQTest::XvfbServer> mServer;
};

}  // namespace

TEST_F(XlibSplashViewTest, ImageIsCentredAndTheBarFillsItsRectangleAtZeroHalfAndFull)
{
    Platform::Splash::SplashOptions options;
    options.display = mServer->Display();
    options.manualTicks = true;
    auto splash = std::make_unique<SplashScreen>(FramedImage(), options);
    ASSERT_EQ(splash->Start(), SplashStart::Shown);

    // 1280 x 1024 screen, no window manager: the whole screen is the work area.
    const int32_t left = (1280 - kWidth) / 2;
    // With the 320 x 180 image this puts its top-left corner at 480, 422.
    const int32_t top = (1024 - kHeight) / 2;
    EXPECT_TRUE(ScreenShows(kFrameColour, {left, top, kWidth, kHeight}, "shown"));
    // An empty expected rect is used for a colour that must be absent: no bar is drawn before
    // StartProgress.
    EXPECT_TRUE(ScreenShows(kFillColour, {}, "no_bar_yet"));

    const XlibSplashView::BarRect bar = XlibSplashView::BarRectFor(kWidth, kHeight);
    EXPECT_EQ(bar.x, 12);
    EXPECT_EQ(bar.y, kHeight - 20);
    // The bar rectangle shrunk by one pixel on each side and moved into screen coordinates by the
    // image's top-left corner.
    const PixelRect inside{left + bar.x + 1, top + bar.y + 1, bar.width - 2, bar.height - 2};
    splash->StartProgress(0, 100, 8);
    EXPECT_TRUE(ScreenShows(kTrackColour, inside, "bar_0"));
    EXPECT_TRUE(ScreenShows(kFillColour, {}, "bar_0_fill"));
    for (int tick = 0; tick < 16; ++tick)
        splash->PostTick();
    // 16 ticks after StartProgress(0, 100, 8) are expected to give 48%, with the width truncated
    // by integer division, so the view's own fill must round the same way for an exact match.
    EXPECT_TRUE(
        ScreenShows(kFillColour, {inside.x, inside.y, inside.width * 48 / 100, inside.height}, "bar_48"));
    splash->SetProgress(100);
    EXPECT_TRUE(ScreenShows(kFillColour, inside, "bar_100"));
    // Even with the full bar drawn inside it, the image colour still spans the whole area within
    // the frame.
    EXPECT_TRUE(ScreenShows(kImageColour, {left + 4, top + 4, kWidth - 8, kHeight - 8}, "image_around_bar"));

    // Destroying the splash must take the window off the screen; both its colours are then
    // expected to be absent.
    splash.reset();
    EXPECT_TRUE(ScreenShows(kFrameColour, {}, "closed"));
    EXPECT_TRUE(ScreenShows(kFillColour, {}, "closed_bar"));
}

TEST_F(XlibSplashViewTest, ADisplayThatCannotBeOpenedFailsTheStartAtOnce)
{
    Platform::Splash::SplashOptions options;
    options.display = ":65000";
    // A ten-minute wait would hang the test if Start waited it out, so the expected Failed shows
    // the open error ends the start straight away.
    options.startWait = std::chrono::minutes(10);
    SplashScreen splash(FramedImage(), options);
    EXPECT_EQ(splash.Start(), SplashStart::Failed);
}
