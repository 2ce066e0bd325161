// ZQ::LSplashScreen: the start-up splash: an image with a progress bar, shown by a thread of its own.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/Splash/SplashScreen.h"
#include "ZQFramework/ObjectBase/RCPtr.h"

namespace ZQ {

class LBitmap;

// Owned by the application object through a plain pointer. Its thread shares its state, so when the
// thread does not end within the destructor's wait the object still goes, and the thread frees its
// window and its copy of the image itself. User-interface thread only.
class LSplashScreen {
public:
    LSplashScreen();
    // Tests: another display, ticks driven by hand, a recording window.
    explicit LSplashScreen(Platform::Splash::SplashOptions options);
    ~LSplashScreen();
    LSplashScreen(const LSplashScreen&) = delete;
    LSplashScreen& operator=(const LSplashScreen&) = delete;

    // Keeps a copy of the bitmap's pixels when no image is set yet and the bitmap is not null.
    void SetImage(const RCPtr<LBitmap>& bitmap);
    // Starts the thread once and waits for its window (up to 5000 ms; on a time-out
    // "Error starting SplashThread\n" goes to the debug output). Without an image nothing starts.
    void Start();
    // Shows the bar at start and advances it to end over seconds (at least 1).
    void StartProgress(uint16_t start, uint16_t end, int32_t seconds);
    // Stops the advance and shows the bar at position; false when the thread does not run.
    bool SetProgress(int32_t position);

    bool HasImage() const { return mImage.IsValid(); }
    // The thread, once started (tests post ticks through it); null before.
    Platform::Splash::SplashScreen* GetThread() { return mThread.get(); }

private:
    Platform::Splash::SplashOptions mOptions;
    Platform::Splash::SplashImage mImage;
    std::unique_ptr<Platform::Splash::SplashScreen> mThread;
};

}  // namespace ZQ
