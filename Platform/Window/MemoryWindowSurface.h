// Platform::MemoryWindowSurface: a window surface held in memory, for window-less runs and tests.
#pragma once

#include <cstddef>
#include <vector>

#include "Platform/Window/WindowSurface.h"

namespace Platform {

// Records every update so a caller can see what was presented.
class MemoryWindowSurface : public WindowSurface {
public:
    // Every pixel starts as the fill; a negative size counts as 0.
    MemoryWindowSurface(int32_t width, int32_t height, uint32_t fill = 0);

    int32_t GetWidth() const override { return mWidth; }
    int32_t GetHeight() const override { return mHeight; }
    int32_t GetPitch() const override { return mWidth * 4; }
    uint32_t* GetPixels() override { return mPixels.empty() ? nullptr : mPixels.data(); }
    bool Update(const std::vector<SurfaceRect>& rects) override;

    uint32_t At(int32_t x, int32_t y) const { return mPixels[static_cast<size_t>(y) * mWidth + x]; }
    // The rectangles of each update, in order.
    const std::vector<std::vector<SurfaceRect>>& GetUpdates() const { return mUpdates; }

private:
    int32_t mWidth;
    int32_t mHeight;
    std::vector<uint32_t> mPixels;
    std::vector<std::vector<SurfaceRect>> mUpdates;
};

}  // namespace Platform
