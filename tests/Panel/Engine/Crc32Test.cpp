// CRC-32: the check value, continuation, and agreement with zlib's crc32.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "Panel/Engine/Crc32.h"

TEST(Crc32, CheckValueOfDigitsIsCbf43926)
{
    // The array holds a terminating NUL; passing 9 leaves it out.
    const char digits[] = "123456789";
    EXPECT_EQ(Crc32(digits, 9), 0xCBF43926u);
}

TEST(Crc32, EmptyInputKeepsThePreviousValue)
{
    // A null pointer with length zero is allowed; the third argument is the value carried over
    // from earlier data.
    EXPECT_EQ(Crc32(nullptr, 0), 0u);
    EXPECT_EQ(Crc32(nullptr, 0, 0x1234u), 0x1234u);
}

TEST(Crc32, AgreesWithZlibOnRandomBuffersOfEveryAlignment)
{
    std::mt19937 random(20240611);
    // The lengths straddle 16, 32, 256 and larger sizes, including odd ones, so every tail length
    // is reached.
    const size_t lengths[] = {1,   2,   3,   7,   15,  16,  17,  31,   32,    33,
                              240, 255, 256, 257, 271, 319, 320, 4096, 65537, 1000003};
    for (const size_t length : lengths) {
        // Three spare bytes let every shift from 0 to 3 read a full length, so each start
        // alignment is covered.
        std::vector<unsigned char> buffer(length + 3);
        for (unsigned char& byte : buffer)
            byte = static_cast<unsigned char>(random());
        for (size_t shift = 0; shift < 4 && shift <= buffer.size() - length; ++shift) {
            const unsigned char* data = buffer.data() + shift;
            const auto expected = static_cast<uint32_t>(::crc32(0, data, static_cast<uInt>(length)));
            EXPECT_EQ(Crc32(data, length), expected) << "length " << length << " shift " << shift;
        }
    }
}

TEST(Crc32, ContinuingOverPiecesEqualsTheWholeAsZlibDoes)
{
    std::mt19937 random(7);
    std::vector<unsigned char> buffer(10000);
    for (unsigned char& byte : buffer)
        byte = static_cast<unsigned char>(random());
    const uint32_t whole = Crc32(buffer.data(), buffer.size());
    // The splits include zero and the full size, so an empty first piece and an empty second piece
    // are both checked.
    for (const size_t split : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{5003}, buffer.size()}) {
        const uint32_t first = Crc32(buffer.data(), split);
        EXPECT_EQ(Crc32(buffer.data() + split, buffer.size() - split, first), whole) << "split " << split;
        EXPECT_EQ(first, static_cast<uint32_t>(::crc32(0, buffer.data(), static_cast<uInt>(split))));
    }
}
