// The root window's dirty region under its lock: threads adding rectangles while the paint side takes them.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "ZQFramework/ControlBase/Window/RootWindow.h"

using namespace ZQ;

TEST(RootWindowThreads, EveryRectangleAddedFromOtherThreadsIsTakenExactlyOnce)
{
    // Without window services the client area is the default 1024 x 768 and nothing else is touched.
    const RCPtr<LRootWindow> rootWindow = LRootWindow::Create(nullptr, nullptr);
    constexpr int kThreads = 4;
    constexpr int kTile = 10;
    constexpr int kColumns = 100;
    constexpr int kRows = 10;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int row = 0; row < kRows; ++row) {
                for (int column = 0; column < kColumns; ++column)
                    (void)rootWindow->AddDirtyRect({column * kTile, (t * kRows + row) * kTile, kTile, kTile});
            }
            --running;
        });
    }
    int64_t area = 0;
    auto take = [&] {
        RectList region;
        rootWindow->TakeDirtyRegion(region);
        for (const RectEdges& r : region)
            area += int64_t{r.right - r.left} * (r.bottom - r.top);
    };
    while (running.load() > 0)
        take();
    for (std::thread& thread : threads)
        thread.join();
    take();
    EXPECT_EQ(int64_t{kThreads} * kRows * kColumns * kTile * kTile, area);
    (void)rootWindow->ReleaseInternalReferences();
}
