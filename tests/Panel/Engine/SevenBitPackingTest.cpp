// 7-bit packing and unpacking of bootloader message bodies.
#include <gtest/gtest.h>

#include <algorithm>

#include <vector>

#include "Panel/Engine/BootloaderMessages.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A whole 's' message around packed bytes.
Bytes Frame(const Bytes& packed)
{
    // Header bytes the unpacker skips; Frame places the packed bytes after them and ends the
    // message with 0xF7.
    const Bytes head = {0xF0, 0x00, 0x00, 0x17, 0x73};
    // One extra slot holds the closing 0xF7, so an empty packed body still gives a six-byte
    // message.
    Bytes message(head.size() + packed.size() + 1);
    std::copy(head.begin(), head.end(), message.begin());
    std::copy(packed.begin(), packed.end(), message.begin() + static_cast<std::ptrdiff_t>(head.size()));
    message.back() = 0xF7;
    return message;
}

}  // namespace

// The destination starts with five stale bytes, so the test shows that PackSevenBit resizes it
// rather than appending.
TEST(SevenBitPacking, PackingNothingGivesZeroAndAnEmptyDestination)
{
    Bytes destination;
    destination.resize(5);
    EXPECT_EQ(PackSevenBit({}, destination), 0u);
    EXPECT_EQ(destination.size(), 0u);
}

TEST(SevenBitPacking, PacksTheDocumentedExamples)
{
    struct Case {
        Bytes body;
        Bytes packed;
    };
    // Each group of up to seven body bytes becomes a bit byte with bit i set when byte i has its
    // high bit, then the seven low-bit bytes. In the third case bytes 0 and 3 are high, giving
    // 0x09, and the lone 0xFE becomes 0x01, 0x7E: ten bytes.
    const Case cases[] = {
        {{0x80}, {0x01, 0x00}},
        {{0x80, 0x01, 0x02, 0x03, 0x04, 0x05, 0x86}, {0x41, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06}},
        {{0xFF, 0x00, 0x7F, 0x80, 0x01, 0x02, 0x03, 0xFE},
         {0x09, 0x7F, 0x00, 0x7F, 0x00, 0x01, 0x02, 0x03, 0x01, 0x7E}},
    };
    for (const Case& c : cases) {
        Bytes packed;
        EXPECT_EQ(PackSevenBit(c.body, packed), c.packed.size());
        EXPECT_EQ(packed, c.packed);
    }
}

TEST(SevenBitPacking, RoundTripsBodiesWithHighBitsAtEveryDocumentedLength)
{
    for (const size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{68}, size_t{254}}) {
        Bytes body(n);
        for (size_t i = 0; i < n; ++i)
            body[i] = static_cast<unsigned char>(0x80 | (i * 37 + 11));
        Bytes packed;
        const uint32_t packedLength = PackSevenBit(body, packed);
        // One bit byte per started group of seven: n = 8 gives 8 + 2 = 10, n = 254 gives 254 + 37
        // = 291.
        const size_t expectedLength = n == 0 ? 0 : n + (n + 6) / 7;
        EXPECT_EQ(packedLength, expectedLength) << "n " << n;
        EXPECT_EQ(packed.size(), expectedLength) << "n " << n;
        EXPECT_EQ(PackedLength(n), expectedLength) << "n " << n;
        for (const unsigned char byte : packed)
            EXPECT_LT(byte, 0x80) << "n " << n;

        Bytes unpacked;
        UnpackSevenBit(Frame(packed), unpacked);
        EXPECT_EQ(unpacked, body) << "n " << n;
    }
}

TEST(SevenBitPacking, DocumentedPackedLengths)
{
    const std::pair<uint64_t, uint64_t> lengths[] = {{1, 2}, {7, 8}, {8, 10}, {9, 11}, {68, 78}, {254, 291}};
    for (const auto& [body, packed] : lengths)
        EXPECT_EQ(PackedLength(body), packed) << body;
}

TEST(SevenBitUnpacking, DecodesTheDocumentedExamples)
{
    Bytes body;
    UnpackSevenBit(Bytes{0xF0, 0x00, 0x00, 0x17, 0x73, 0x01, 0x00, 0xF7}, body);
    EXPECT_EQ(body, Bytes{0x80});

    UnpackSevenBit(Bytes{0xF0, 0x00, 0x00, 0x17, 0x73, 0xF7}, body);
    EXPECT_EQ(body.size(), 0u);
}

TEST(SevenBitUnpacking, IgnoresTheLastByteWhateverItHolds)
{
    Bytes body;
    // The last byte is 0x42 rather than 0xF7, yet the body still decodes.
    UnpackSevenBit(Bytes{0xF0, 0x00, 0x00, 0x17, 0x73, 0x01, 0x00, 0x42}, body);
    EXPECT_EQ(body, Bytes{0x80});
}

TEST(SevenBitUnpacking, MessageOfFiveBytesOrFewerClearsAStaleBody)
{
    const Bytes head = {0xF0, 0x00, 0x00, 0x17, 0x73};
    // Lengths 0 through 5 cover every message holding no more than the header, and each must empty
    // a body that was already filled.
    for (size_t length = 0; length <= head.size(); ++length) {
        Bytes body;
        body.resize(9);
        UnpackSevenBit(std::span<const unsigned char>(head.data(), length), body);
        EXPECT_EQ(body.size(), 0u) << "length " << length;
    }
}

TEST(SevenBitUnpacking, ALoneBitByteAtTheEndGivesNoByte)
{
    // 9 packed bytes: one full group and the bit byte of a group that never came.
    Bytes body;
    // The bit byte 0x7F marks all seven following bytes, so 1..7 become 0x81..0x87.
    UnpackSevenBit(Frame({0x7F, 1, 2, 3, 4, 5, 6, 7, 0x7F}), body);
    EXPECT_EQ(body, (Bytes{0x81, 0x82, 0x83, 0x84, 0x85, 0x86, 0x87}));
}
