// Pixel, bounding-box and golden-image checks on test images.
#include "PixelAssertions.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace ZQTest {

namespace {

// Shift 24 selects alpha, 16 red, 8 green and 0 blue in a 0xAARRGGBB word.
int32_t Channel(uint32_t argb, int shift)
{
    return static_cast<int32_t>((argb >> shift) & 0xFFu);
}

// The largest difference over the four channels.
int32_t Distance(uint32_t a, uint32_t b)
{
    // The result is the largest absolute difference over the four channels. For example,
    // 0xFF102030 against 0xFF132232 differs by 0, 3, 2 and 2, so the distance is 3.
    int32_t largest = 0;
    for (int shift : {24, 16, 8, 0})
        largest = std::max(largest, std::abs(Channel(a, shift) - Channel(b, shift)));
    return largest;
}

std::string Hex(uint32_t argb)
{
    // Twelve bytes hold "0x", eight hex digits and the terminating NUL.
    char text[12];
    std::snprintf(text, sizeof text, "0x%08X", argb);
    return text;
}

// Every pixel is scanned in row-major order, and the predicate alone decides which pixels count as
// ink.
template <class IsInk>
PixelRect BoundsOf(const PixelImage& image, IsInk isInk)
{
    // The bounds start inverted so the first ink pixel sets all four edges. right stays -1 only
    // when no pixel counts.
    int32_t left = image.width, top = image.height, right = -1, bottom = -1;
    for (int32_t y = 0; y < image.height; ++y) {
        for (int32_t x = 0; x < image.width; ++x) {
            if (!isInk(image.At(x, y)))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // No ink gives the default {0, 0, 0, 0} rectangle, which IsEmpty reports as empty.
    if (right < 0)
        return PixelRect{};
    // The tracked edges are inclusive, so one is added to make the far edges exclusive. Ink in
    // columns 1 and 2 gives x 1 and width 2.
    return PixelRect{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const PixelRect& rect)
{
    return out << "(" << rect.x << ", " << rect.y << ", " << rect.width << " x " << rect.height << ")";
}

PixelRect InkBounds(const PixelImage& image, uint8_t alphaThreshold)
{
    // The comparison is strict, so the default threshold 0 counts any nonzero alpha. With
    // threshold 0x80, a pixel whose alpha is exactly 0x80 is not ink.
    return BoundsOf(image, [alphaThreshold](uint32_t p) { return (p >> 24) > alphaThreshold; });
}

PixelRect InkBoundsOver(const PixelImage& image, uint32_t background, int32_t tolerance)
{
    // Background and tolerance are captured by value for the scan.
    return BoundsOf(image, [=](uint32_t p) { return Distance(p, background) > tolerance; });
}

::testing::AssertionResult PixelNear(const PixelImage& image, int32_t x, int32_t y, uint32_t expected,
                                     int32_t tolerance)
{
    // The position is checked first because PixelImage::At indexes the vector without a bounds
    // check.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") lies outside the "
                                             << image.width << " x " << image.height << " image";
    const uint32_t actual = image.At(x, y);
    // The tolerance is inclusive: a channel difference equal to it still passes.
    if (Distance(actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << Hex(actual)
                                         << ", expected " << Hex(expected) << " within " << tolerance;
}

::testing::AssertionResult BoundsNear(const PixelRect& actual, const PixelRect& expected, int32_t tolerance)
{
    // The four edges are compared rather than the sizes. {1,1,4,4} against {0,2,5,3} differs by 1,
    // 1, 0 and 0 on x, y, Right and Bottom, so it passes with tolerance 1.
    const bool near = std::abs(actual.x - expected.x) <= tolerance &&
                      std::abs(actual.y - expected.y) <= tolerance &&
                      std::abs(actual.Right() - expected.Right()) <= tolerance &&
                      std::abs(actual.Bottom() - expected.Bottom()) <= tolerance;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "bounds " << actual << ", expected " << expected << " within " << tolerance;
}

::testing::AssertionResult MatchesGolden(const PixelImage& image, const std::string& goldenPath,
                                         int32_t tolerance, uint32_t maxDiffering)
{
    const char* update = std::getenv("ZQ_UPDATE_GOLDENS");
    // Only the exact value "1" switches to update mode. Any other value compares normally.
    if (update && std::string(update) == "1") {
        // Nothing is compared in update mode. An exception from WritePng is not caught here and
        // leaves the check.
        WritePng(image, goldenPath);
        return ::testing::AssertionFailure() << "golden written to " << goldenPath
                                             << "; look at it, then run again without ZQ_UPDATE_GOLDENS";
    }
    PixelImage golden;
    try {
        // A missing or undecodable golden becomes a failure carrying ReadPng's message, which
        // names the path.
        golden = ReadPng(goldenPath);
    } catch (const std::exception& error) {
        return ::testing::AssertionFailure() << error.what();
    }
    std::ostringstream problem;
    // A size mismatch skips the per-pixel comparison, since At would index past the smaller image.
    if (golden.width != image.width || golden.height != image.height) {
        problem << "size " << image.width << " x " << image.height << " differs from the golden's "
                << golden.width << " x " << golden.height;
    } else {
        uint32_t differing = 0;
        int32_t worst = 0;
        int32_t firstX = -1, firstY = -1;
        for (int32_t y = 0; y < image.height; ++y) {
            for (int32_t x = 0; x < image.width; ++x) {
                const int32_t distance = Distance(image.At(x, y), golden.At(x, y));
                worst = std::max(worst, distance);
                // The post-increment is zero only for the first pixel beyond the tolerance, so
                // firstX and firstY keep the earliest such pixel in row-major order. worst is
                // tracked over all pixels.
                if (distance > tolerance && differing++ == 0) {
                    firstX = x;
                    firstY = y;
                }
            }
        }
        // The limit is inclusive: maxDiffering 1 accepts exactly one differing pixel.
        if (differing <= maxDiffering)
            return ::testing::AssertionSuccess();
        problem << differing << " pixels differ by more than " << tolerance << " (at most " << maxDiffering
                << " may; the first at (" << firstX << ", " << firstY << "), the largest difference " << worst
                << ")";
    }
    // The dump is named from the golden's stem, so "golden.png" becomes "golden.actual.png".
    // Goldens with the same stem overwrite each other's dumps.
    const std::string actualPath = TestImagePath(std::filesystem::path(goldenPath).stem().string() +
                                                 ".actual.png");
    // A failed dump is reported in the message but never replaces the comparison problem as the
    // reason for failure.
    try {
        WritePng(image, actualPath);
        problem << "; the image is in " << actualPath;
    } catch (const std::exception& error) {
        problem << "; " << error.what();
    }
    return ::testing::AssertionFailure() << goldenPath << ": " << problem.str();
}

std::string TestImagePath(const std::string& fileName)
{
    const char* folder = std::getenv("ZQ_TEST_IMAGE_DIR");
    // An empty ZQ_TEST_IMAGE_DIR counts as unset.
    const std::filesystem::path base = folder && *folder ? std::filesystem::path(folder)
                                                         : std::filesystem::temp_directory_path();
    return (base / fileName).string();
}

}  // namespace ZQTest
