// A Platform::Splash::SplashView for tests: records what the splash thread asks of its window.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Splash/SplashScreen.h"
#include "Platform/Splash/SplashView.h"

namespace ZQTest {

// What every view made for one splash records; shared with the test, which outlives the thread's view.
struct SplashViewLog {
    // Guards every field, since the views write from the splash thread while the test reads.
    std::mutex lock;
    bool failOpen = false;
    int opened = 0;
    int closed = 0;
    int32_t imageWidth = 0;
    std::vector<int32_t> bars;
    std::vector<uint32_t> colours;
    // Stays default-constructed until some view's Open runs, which tells the test whether any
    // window was attempted.
    std::thread::id thread;

    std::vector<int32_t> Bars()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bars;
    }
    size_t BarCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return bars.size();
    }
    int Closed()
    {
        std::lock_guard<std::mutex> guard(lock);
        return closed;
    }
};

// Every view made from one Options call writes into the same shared log; destroying a view counts
// as closing its window.
class RecordingSplashView : public Platform::Splash::SplashView {
public:
    explicit RecordingSplashView(std::shared_ptr<SplashViewLog> log) : mLog(std::move(log)) {}
    ~RecordingSplashView() override
    {
        std::lock_guard<std::mutex> guard(mLog->lock);
        ++mLog->closed;
    }

    // The thread is recorded before the failure check, so a failed open still shows where it ran;
    // opened counts only successes.
    bool Open(const Platform::Splash::SplashImage& image, std::string& problem) override
    {
        std::lock_guard<std::mutex> guard(mLog->lock);
        mLog->thread = std::this_thread::get_id();
        if (mLog->failOpen) {
            problem = "Unable to create SplashWnd";
            return false;
        }
        ++mLog->opened;
        mLog->imageWidth = image.width;
        return true;
    }
    // Positions and colours are appended in step, so the same index in both vectors belongs to one
    // drawing of the bar.
    void ShowBar(int32_t position, uint32_t colour) override
    {
        std::lock_guard<std::mutex> guard(mLog->lock);
        mLog->bars.push_back(position);
        mLog->colours.push_back(colour);
    }
    // The view offers no descriptor and no events, so nothing it does depends on event handling.
    int GetEventDescriptor() const override { return -1; }
    void HandleEvents() override {}

    // Options whose views record into log.
    static Platform::Splash::SplashOptions Options(const std::shared_ptr<SplashViewLog>& log)
    {
        Platform::Splash::SplashOptions options;
        // manualTicks is set, so the test's PostTick calls drive the advance.
        options.manualTicks = true;
        options.makeView = [log](const Platform::Splash::SplashOptions&) {
            return std::make_unique<RecordingSplashView>(log);
        };
        return options;
    }

private:
    std::shared_ptr<SplashViewLog> mLog;
};

// The size_t cast keeps width times height from being multiplied as int32_t; the default width of
// 40 is what the tests check in imageWidth.
inline Platform::Splash::SplashImage SmallSplashImage(int32_t width = 40, int32_t height = 30)
{
    Platform::Splash::SplashImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, 0xFF336699u);
    return image;
}

}  // namespace ZQTest
