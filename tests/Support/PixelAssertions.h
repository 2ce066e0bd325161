// Pixel assertions for drawing tests: a pixel's colour, the bounding box of ink, golden images, each
// with a tolerance, and where test images are dumped.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

#include "PngWriter.h"

namespace ZQTest {

// A pixel rectangle, right and bottom edges exclusive.
struct PixelRect {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    int32_t Right() const { return x + width; }
    int32_t Bottom() const { return y + height; }
    bool operator==(const PixelRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PixelRect& rect);

// The smallest rectangle holding every pixel whose alpha is above the threshold (ink drawn on a
// transparent image); empty when there is none.
PixelRect InkBounds(const PixelImage& image, uint8_t alphaThreshold = 0);
// The same for pixels that differ from the background colour by more than the tolerance in a channel.
PixelRect InkBoundsOver(const PixelImage& image, uint32_t background, int32_t tolerance = 0);

// The pixel at (x, y) is the straight ARGB colour, each channel within the tolerance.
::testing::AssertionResult PixelNear(const PixelImage& image, int32_t x, int32_t y, uint32_t expected,
                                     int32_t tolerance);
// Every edge within the tolerance of the expected one.
::testing::AssertionResult BoundsNear(const PixelRect& actual, const PixelRect& expected, int32_t tolerance);
// The image equals the golden PNG in size and, but for at most maxDiffering pixels, every channel within
// the tolerance. On failure the image is written beside the other test images and named in the message.
// With ZQ_UPDATE_GOLDENS=1 in the environment the golden is (re)written instead and the check fails, so
// a new golden is always looked at before it counts.
::testing::AssertionResult MatchesGolden(const PixelImage& image, const std::string& goldenPath,
                                         int32_t tolerance, uint32_t maxDiffering = 0);

// A path for a test image: in $ZQ_TEST_IMAGE_DIR when set, else in the system's temporary folder.
std::string TestImagePath(const std::string& fileName);

}  // namespace ZQTest
