// ZQ::LSplashScreen: the image copied from the bitmap, the thread started once, the debug output texts.
#include "ZQFramework/Application/SplashScreen.h"

#include "ZQFramework/System/DebugOutputSink.h"
#include "ZQFramework/Utilities/Graphics/Bitmap.h"

namespace ZQ {

LSplashScreen::LSplashScreen() = default;

LSplashScreen::LSplashScreen(Platform::Splash::SplashOptions options) : mOptions(std::move(options))
{
}

LSplashScreen::~LSplashScreen() = default;

void LSplashScreen::SetImage(const RCPtr<LBitmap>& bitmap)
{
    // Only the first usable bitmap is kept; later calls, and null bitmaps, change nothing.
    if (mImage.IsValid() || !bitmap)
        return;
    const LPixelBuffer<uint32_t>* pixels = bitmap->GetHandle();
    const RectL& region = bitmap->GetRegion();
    // A bitmap without a pixel buffer or with an empty region leaves the splash without an image,
    // so Start then does nothing.
    if (!pixels || region.width <= 0 || region.height <= 0)
        return;
    // The thread gets a copy: the bitmap is the user-interface thread's, and may go before the thread.
    Platform::Splash::SplashImage image;
    image.width = region.width;
    image.height = region.height;
    // The product is taken in size_t; the copy is row-major from the region's origin, so a region
    // {10, 20, 4, 3} gives 12 pixels, from (10, 20) through (13, 22).
    image.pixels.reserve(static_cast<size_t>(region.width) * region.height);
    for (int32_t y = 0; y < region.height; ++y)
        for (int32_t x = 0; x < region.width; ++x)
            image.pixels.push_back(*pixels->GetPixel(region.x + x, region.y + y));
    mImage = std::move(image);
}

void LSplashScreen::Start()
{
    // A second Start, or one before an image is set, returns at once.
    if (mThread || !mImage.IsValid())
        return;
    mThread = std::make_unique<Platform::Splash::SplashScreen>(mImage, mOptions);
    switch (mThread->Start()) {
    case Platform::Splash::SplashStart::Shown:
        break;
    case Platform::Splash::SplashStart::Failed:
        OutputDebugText("Unable to create SplashWnd\n");
        break;
    case Platform::Splash::SplashStart::TimedOut:
        OutputDebugText("Error starting SplashThread\n");
        break;
    }
}

void LSplashScreen::StartProgress(uint16_t start, uint16_t end, int32_t seconds)
{
    // Before Start this is ignored.
    if (mThread)
        mThread->StartProgress(start, end, seconds);
}

bool LSplashScreen::SetProgress(int32_t position)
{
    // False before Start, or when the thread rejects the position.
    return mThread && mThread->SetProgress(position);
}

}  // namespace ZQ
