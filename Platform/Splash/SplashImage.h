// Platform::Splash::SplashImage: the pixels a splash window shows.
#pragma once

#include <cstdint>
#include <vector>

namespace Platform::Splash {

// Straight (not premultiplied) 0xAARRGGBB pixels, rows of width pixels, top row first.
struct SplashImage {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> pixels;

    bool IsValid() const
    {
        return width > 0 && height > 0 &&
               pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height);
    }
};

}  // namespace Platform::Splash
