// The in-memory window surface: plain pixels and a log of updates.
#include "Platform/Window/MemoryWindowSurface.h"

#include <algorithm>

namespace Platform {

MemoryWindowSurface::MemoryWindowSurface(int32_t width, int32_t height, uint32_t fill)
    : mWidth(std::max(width, 0)),
      mHeight(std::max(height, 0)),
      mPixels(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), fill)
{
}

bool MemoryWindowSurface::Update(const std::vector<SurfaceRect>& rects)
{
    mUpdates.push_back(rects);
    return true;
}

}  // namespace Platform
