// Owned pixel buffers: row padding, copies of source bytes, bounds-checked addresses, checked sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <stdexcept>
#include <vector>

#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace {

using ZQ::LPixelBuffer;

TEST(PixelBufferTest, RowsArePaddedToSixteenBytes)
{
    struct Case {
        int32_t width;
        int32_t stride32;
        int32_t stride8;
    };
    // A uint32_t row is width × 4 bytes rounded up to 16; for example width 5 gives 20 → 32 and
    // width 17 gives 68 → 80. A uint8_t row is the width rounded up to 16, so width 17 gives 32.
    // Width 0 stays 0.
    for (const Case& c : {Case{0, 0, 0}, Case{1, 16, 16}, Case{3, 16, 16}, Case{4, 16, 16}, Case{5, 32, 16},
                          Case{16, 64, 16}, Case{17, 80, 32}, Case{512, 2048, 512}}) {
        const LPixelBuffer<uint32_t> wide(c.width, 2);
        const LPixelBuffer<uint8_t> narrow(c.width, 2);
        EXPECT_EQ(wide.GetStride(), c.stride32) << c.width;
        EXPECT_EQ(narrow.GetStride(), c.stride8) << c.width;
        // The byte size is stride × height.
        EXPECT_EQ(wide.GetSize(), static_cast<uint32_t>(c.stride32) * 2) << c.width;
    }
    EXPECT_EQ(LPixelBuffer<uint8_t>(3, 1, 7).GetStride(), 7);  // a given stride is kept
}

TEST(PixelBufferTest, WithoutSourceTheBytesAreZeroWithSourceACopy)
{
    const LPixelBuffer<uint32_t> empty(3, 2);
    // Without source bytes, the whole buffer, padding included, is zero.
    for (uint32_t i = 0; i < empty.GetSize(); ++i)
        ASSERT_EQ(empty.GetBytes()[i], 0) << i;

    std::vector<uint8_t> source(20 * 3);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i * 7);
    // 5 pixels in rows of 20 bytes, 3 rows: the 60 source bytes are copied as they are.
    LPixelBuffer<uint8_t> copy(5, 3, 20, source.data());
    ASSERT_EQ(copy.GetSize(), source.size());
    EXPECT_EQ(std::memcmp(copy.GetBytes(), source.data(), source.size()), 0);
    // Pixel (4, 2) is byte 2 × 20 + 4 = 44.
    EXPECT_EQ(*copy.GetPixel(4, 2), source[2 * 20 + 4]);
    source[0] = 99;  // a copy, not a view
    EXPECT_EQ(*copy.GetPixel(0, 0), 0);
}

TEST(PixelBufferTest, PixelAddressesAreNullOutsideTheBuffer)
{
    LPixelBuffer<uint32_t> pixels(3, 2);  // stride 16, 32 bytes
    uint32_t* first = pixels.GetWriteablePixel(0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(pixels.GetWriteablePixel(2, 1)),
              reinterpret_cast<uint8_t*>(first) + 16 + 8);
    EXPECT_NE(pixels.GetWriteablePixel(3, 1), nullptr);  // the row's padding is inside the buffer
    EXPECT_EQ(pixels.GetWriteablePixel(0, 2), nullptr);  // past the end
    // x = 4 in row 1 would be byte 16 + 16 = 32, which is the end of the buffer. The bound is the
    // byte range, not the width.
    EXPECT_EQ(pixels.GetWriteablePixel(4, 1), nullptr);
    EXPECT_EQ(pixels.GetWriteablePixel(-1, 0), nullptr);
    EXPECT_EQ(pixels.GetWriteablePixel(0, -1), nullptr);
    // Offsets this large must not wrap round to a valid address.
    EXPECT_EQ(pixels.GetPixel(INT32_MAX, INT32_MAX), nullptr);
    const LPixelBuffer<uint32_t> none(0, 0);
    // A 0 x 0 buffer has no pixel addresses.
    EXPECT_EQ(none.GetPixel(0, 0), nullptr);
}

TEST(PixelBufferTest, SizesAreCheckedBeforeAllocating)
{
    // Each of these overflows 32 bits somewhere; none may wrap into a small buffer.
    EXPECT_THROW(LPixelBuffer<uint32_t>(INT32_MAX, 1), std::bad_alloc);
    // 2^28 pixels × 4 bytes is 2^30 per row; 16 rows need 2^34 bytes.
    EXPECT_THROW(LPixelBuffer<uint32_t>(1 << 28, 16), std::bad_alloc);
    // 2^30 rows of the 16-byte stride also need 2^34 bytes.
    EXPECT_THROW(LPixelBuffer<uint8_t>(1, 1 << 30, 16), std::bad_alloc);
    EXPECT_THROW(LPixelBuffer<uint32_t>(-1, 1), std::invalid_argument);
    EXPECT_THROW(LPixelBuffer<uint32_t>(1, -1), std::invalid_argument);
    // An explicit negative stride is refused.
    EXPECT_THROW(LPixelBuffer<uint32_t>(1, 1, -16), std::invalid_argument);
    // -1 marks a width with no valid stride, both for a negative width and when width × 4
    // overflows.
    EXPECT_EQ(LPixelBuffer<uint32_t>::AlignedStride(-1), -1);
    EXPECT_EQ(LPixelBuffer<uint32_t>::AlignedStride(INT32_MAX), -1);
    // 16384 × 4 = 65536 is already a multiple of 16.
    EXPECT_EQ(LPixelBuffer<uint32_t>::AlignedStride(16384), 65536);
}

}  // namespace
