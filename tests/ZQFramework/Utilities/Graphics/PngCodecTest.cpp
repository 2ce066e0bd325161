// The PNG codec: straight-alpha round trips, other PNG kinds, and refusal of everything that is not a whole PNG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PngBytes.h"
#include "ZQFramework/Utilities/Graphics/PngCodec.h"

namespace {

using ZQ::DecodePng;
using ZQ::EncodePng;
using ZQ::LPixelBuffer;
using ZQ::RCPtr;

// When a problem pointer is given, it receives the decoder's reason for a refusal.
RCPtr<LPixelBuffer<uint32_t>> Decode(const std::string& bytes, std::string* problem = nullptr)
{
    return DecodePng(bytes.data(), bytes.size(), problem);
}

std::string Encode(const ZQ::IPixelBuffer<uint32_t>& pixels)
{
    std::vector<uint8_t> bytes;
    // The expectation records a failure but does not stop the helper; the bytes are returned
    // either way.
    EXPECT_TRUE(EncodePng(pixels, bytes));
    return std::string(bytes.begin(), bytes.end());
}

TEST(PngCodecTest, EveryAlphaAndColourSurvivesARoundTripUnpremultiplied)
{
    // 256 x 4: every alpha value with colours that premultiplication would change or lose.
    LPixelBuffer<uint32_t> pixels(256, 4);
    // Packed ARGB: alpha x covers 0 to 255, red is 255 − x, green (x × 7 + y) & 0xFF, blue y × 60
    // + 3. Low alphas paired with full colours make any premultiplication show up.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 256; ++x)
            *pixels.GetWriteablePixel(x, y) = (uint32_t(x) << 24) | (uint32_t(255 - x) << 16) |
                                              (uint32_t(x * 7 + y) & 0xFF) << 8 | uint32_t(y * 60 + 3);
    const RCPtr<LPixelBuffer<uint32_t>> decoded = Decode(Encode(pixels));
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->GetWidth(), 256);
    ASSERT_EQ(decoded->GetHeight(), 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 256; ++x)
            ASSERT_EQ(*decoded->GetPixel(x, y), *pixels.GetPixel(x, y)) << x << ", " << y;
}

TEST(PngCodecTest, RgbaBytesBecomeArgbPixels)
{
    const RCPtr<LPixelBuffer<uint32_t>> decoded = Decode(
        ZQTest::MakeRgbaPng(2, 1, [](uint32_t x, uint32_t) { return x ? 0x0A141E01u : 0xFF000080u; }));
    ASSERT_TRUE(decoded);
    // RGBA bytes FF 00 00 80 become ARGB 0x80FF0000: the alpha moves to the top byte.
    EXPECT_EQ(*decoded->GetPixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(*decoded->GetPixel(1, 0), 0x010A141Eu);
    // 2 pixels × 4 = 8 bytes, padded to 16.
    EXPECT_EQ(decoded->GetStride(), 16);
}

TEST(PngCodecTest, AnythingButAWholePngIsRefusedWithAReason)
{
    const std::string good = ZQTest::MakeRgbaPng(4, 4,
                                                 [](uint32_t x, uint32_t y) { return x * 0x01020304u + y; });
    ASSERT_TRUE(Decode(good));
    std::string badCrc = good;
    // Byte 30 falls in IHDR's stored CRC: 8 signature, 4 length, 4 type and 13 data bytes come
    // before it, and the CRC spans bytes 29 to 32.
    badCrc[30] ^= 0x01;  // inside IHDR
    std::string badData = good;
    // The compressed bytes change, so they no longer match the CRC stored for their chunk.
    badData[good.size() - 20] ^= 0x55;  // inside the compressed rows
    // The cases are empty input, GIF and JPEG starts, a bare signature, a signature with only
    // IHDR, a stream missing its last 30 bytes, and the two corrupted copies.
    const std::string cases[] = {
        "",
        "GIF89a\x01\x00\x01\x00",
        std::string("\xFF\xD8\xFF\xE0", 4) + "JFIF",
        "\x89PNG\r\n\x1a\n",
        good.substr(0, 33),
        good.substr(0, good.size() - 30),
        badCrc,
        badData,
    };
    int index = 0;
    for (const std::string& bytes : cases) {
        std::string problem;
        EXPECT_FALSE(Decode(bytes, &problem)) << "case " << index;
        // Each refusal must come with a reason.
        EXPECT_FALSE(problem.empty()) << "case " << index;
        ++index;
    }
    // A null data pointer with a non-zero length is refused.
    EXPECT_FALSE(DecodePng(nullptr, 10));
}

TEST(PngCodecTest, SidesAboveTheLimitAreRefused)
{
    const auto grey = [](uint32_t, uint32_t) { return 0x808080FFu; };
    // A side exactly at kMaxImageSide is accepted.
    const RCPtr<LPixelBuffer<uint32_t>> widest = Decode(ZQTest::MakeRgbaPng(ZQ::kMaxImageSide, 1, grey));
    ASSERT_TRUE(widest);
    EXPECT_EQ(widest->GetWidth(), ZQ::kMaxImageSide);
    std::string problem;
    EXPECT_FALSE(Decode(ZQTest::MakeRgbaPng(ZQ::kMaxImageSide + 1, 1, grey), &problem));
    // The reason names the refused width and height.
    EXPECT_NE(problem.find("16385 x 1"), std::string::npos) << problem;
    EXPECT_FALSE(Decode(ZQTest::MakeRgbaPng(1, ZQ::kMaxImageSide + 1, grey)));
}

TEST(PngCodecTest, EncoderRefusesEmptyImagesAndLeavesNoBytes)
{
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string problem;
    // On refusal, the output that held 1, 2, 3 is emptied and a reason is set.
    EXPECT_FALSE(EncodePng(LPixelBuffer<uint32_t>(0, 5), bytes, &problem));
    EXPECT_TRUE(bytes.empty());
    EXPECT_FALSE(problem.empty());
    // A zero height is refused too, here without asking for a reason.
    EXPECT_FALSE(EncodePng(LPixelBuffer<uint32_t>(5, 0), bytes));
}

}  // namespace
