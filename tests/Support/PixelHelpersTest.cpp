// The test-image helpers themselves: PNG round trips, Cairo copies, and the assertions failing when
// they should.
#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <string>

#include "PixelAssertions.h"
#include "PngWriter.h"

using namespace ZQTest;

namespace {

// The 3 x 2 sample covers alphas 0x00, 0x01, 0x7F, 0x80 and 0xFF, which the threshold and
// round-trip tests rely on.
PixelImage Sample()
{
    PixelImage image;
    image.width = 3;
    image.height = 2;
    image.pixels = {0xFF102030u, 0x80FF0000u, 0x00000000u, 0x01FFFFFFu, 0xFF00FF00u, 0x7F123456u};
    return image;
}

std::string ScratchPath(const std::string& name)
{
    // The current test's name goes into the file name, so tests sharing the temporary folder use
    // distinct files.
    return (std::filesystem::temp_directory_path() /
            (std::string("zq-pixel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
             "-" + name))
        .string();
}

}  // namespace

TEST(PngWriter, StraightPixelsSurviveAWriteAndARead)
{
    const PixelImage image = Sample();
    const std::string path = ScratchPath("round.png");
    WritePng(image, path);
    const PixelImage back = ReadPng(path);
    EXPECT_EQ(back.width, 3);
    EXPECT_EQ(back.height, 2);
    // Exact equality, including 0x01FFFFFF and 0x7F123456, shows the PNG path keeps straight alpha
    // without premultiplying.
    EXPECT_EQ(back.pixels, image.pixels);
    std::filesystem::remove(path);
}

TEST(PngWriter, APixelBufferWithAStrideIsCopiedRowByRow)
{
    // Each row has stride 3 with a padding word 99 that must be skipped. Width 4 exceeds stride 3
    // and must raise.
    const uint32_t buffer[] = {1, 2, 99, 3, 4, 99};
    const PixelImage image = ImageFromPixels(buffer, 2, 2, 3);
    EXPECT_EQ(image.pixels, (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_THROW(ImageFromPixels(buffer, 4, 1, 3), std::runtime_error);
}

TEST(PngWriter, ASurfaceIsCopiedWithStraightAlpha)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    cairo_t* cairo = cairo_create(surface);
    // Cairo stores this half-alpha orange premultiplied. The copy must straighten it to about
    // 0x80FF8000, and tolerance 1 absorbs rounding.
    cairo_set_source_rgba(cairo, 1.0, 0.5, 0.0, 0.5);
    cairo_rectangle(cairo, 1, 1, 2, 2);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    const PixelImage image = ImageFromSurface(surface);
    EXPECT_TRUE(PixelNear(image, 1, 1, 0x80FF8000u, 1));
    EXPECT_TRUE(PixelNear(image, 0, 0, 0x00000000u, 0));
    // The filled rectangle covers pixels 1 and 2 on each axis, so its ink bounds are {1, 1, 2, 2}.
    EXPECT_EQ(InkBounds(image), (PixelRect{1, 1, 2, 2}));

    const std::string path = ScratchPath("surface.png");
    // The surface overload of WritePng goes through ImageFromSurface, so the file holds straight
    // pixels as well.
    WritePng(surface, path);
    EXPECT_TRUE(PixelNear(ReadPng(path), 2, 2, 0x80FF8000u, 1));
    std::filesystem::remove(path);
    cairo_surface_destroy(surface);
}

TEST(PngWriter, UnreadableAndUnwritablePathsRaiseNamingThePath)
{
    try {
        (void)ReadPng("/nonexistent/zq.png");
        FAIL() << "nothing raised";
    } catch (const std::runtime_error& error) {
        // The message must contain the path that failed.
        EXPECT_NE(std::string(error.what()).find("/nonexistent/zq.png"), std::string::npos);
    }
    EXPECT_THROW(WritePng(Sample(), "/nonexistent/zq.png"), std::runtime_error);
}

TEST(PixelAssertions, PixelNearFailsOutsideTheToleranceAndTheImage)
{
    const PixelImage image = Sample();
    // Each colour channel differs by exactly 2, which is within tolerance 2. In the next line red
    // differs by 3 and fails.
    EXPECT_TRUE(PixelNear(image, 0, 0, 0xFF122232u, 2));
    EXPECT_FALSE(PixelNear(image, 0, 0, 0xFF132232u, 2));
    // Positions outside the image fail even with tolerance 255.
    EXPECT_FALSE(PixelNear(image, 3, 0, 0xFF102030u, 255));
    EXPECT_FALSE(PixelNear(image, 0, -1, 0xFF102030u, 255));
}

TEST(PixelAssertions, InkBoundsAndBoundsNear)
{
    const PixelImage image = Sample();
    EXPECT_EQ(InkBounds(image), (PixelRect{0, 0, 3, 2}));
    EXPECT_EQ(InkBounds(image, 0x80), (PixelRect{0, 0, 2, 2}));
    EXPECT_TRUE(InkBounds(image, 0xFF).IsEmpty());
    // The reference colour is pixel (0, 0) itself; every other pixel differs, so the bounds still
    // span 3 x 2.
    EXPECT_EQ(InkBoundsOver(image, 0xFF102030u, 0), (PixelRect{0, 0, 3, 2}));
    EXPECT_TRUE(BoundsNear(PixelRect{1, 1, 4, 4}, PixelRect{0, 2, 5, 3}, 1));
    // Right edges 5 and 7 differ by 2, beyond tolerance 1.
    EXPECT_FALSE(BoundsNear(PixelRect{1, 1, 4, 4}, PixelRect{1, 1, 6, 4}, 1));
}

TEST(PixelAssertions, GoldenComparisonWithToleranceAndADumpOfTheFailingImage)
{
    const std::string golden = ScratchPath("golden.png");
    WritePng(Sample(), golden);

    PixelImage close = Sample();
    // Red, green and blue each differ by 1. Tolerance 1 passes, tolerance 0 fails, and allowing
    // one differing pixel passes again.
    close.pixels[0] = 0xFF112131u;
    EXPECT_TRUE(MatchesGolden(close, golden, 1));
    EXPECT_FALSE(MatchesGolden(close, golden, 0));
    EXPECT_TRUE(MatchesGolden(close, golden, 0, 1));

    PixelImage other = Sample();
    // Green and blue each change by 255, far beyond 8. The failure must name the dump, and the
    // dump must read back as the failing image.
    other.pixels[4] = 0xFF0000FFu;
    const ::testing::AssertionResult result = MatchesGolden(other, golden, 8);
    EXPECT_FALSE(result);
    const std::string dumped = TestImagePath(std::filesystem::path(golden).stem().string() + ".actual.png");
    EXPECT_NE(std::string(result.message()).find(dumped), std::string::npos) << result.message();
    EXPECT_EQ(ReadPng(dumped).pixels, other.pixels);

    PixelImage smaller = Sample();
    smaller.width = 2;
    smaller.height = 1;
    smaller.pixels.resize(2);
    // A size mismatch fails even at tolerance 255, and so does a golden that does not exist.
    EXPECT_FALSE(MatchesGolden(smaller, golden, 255));
    EXPECT_FALSE(MatchesGolden(Sample(), ScratchPath("missing.png"), 255));

    // Both the golden and the dump are removed, so later runs start clean.
    std::filesystem::remove(golden);
    std::filesystem::remove(dumped);
}
