// The bounded byte reader: short inputs refused at every width, exact little-endian values, positions.
#include "Platform/Bytes/ByteReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Platform::Bytes::ByteReader;
using Bytes = std::vector<uint8_t>;

// One read of a given width. The value goes in narrowed to the width and comes out widened, so a
// refused read that leaves its output alone gives back the narrowed value.
struct Width {
    // Only printed in failure messages, so a failing case names the width it belongs to.
    const char* name;
    size_t bytes;
    std::function<bool(ByteReader&, uint64_t&)> read;

    // Keeps the low 8 * bytes bits: for U16 the mask is (1 << 16) - 1 = 0xFFFF, so kSentinel comes
    // back as 0xA5A5. Width 8 is returned whole because shifting 1ull by 64 is undefined.
    uint64_t Narrowed(uint64_t value) const
    {
        return bytes == 8 ? value : value & ((1ull << (8 * bytes)) - 1);
    }
};

// Every byte is the same, so at any width the narrowed sentinel is a run of that byte and is easy
// to tell from any value the source bytes could produce.
constexpr uint64_t kSentinel = 0xA5A5A5A5A5A5A5A5u;

// Adapts a member read of type T to the one uint64_t signature that kWidths stores, so a single
// loop can drive all four widths.
template <typename T, bool (ByteReader::*Read)(T&)>
bool ReadWidened(ByteReader& reader, uint64_t& value)
{
    // Seeded from the incoming value so that a read that does not write its output leaves the
    // narrowed input in place.
    T narrow = static_cast<T>(value);
    const bool read = (reader.*Read)(narrow);
    // Written back whether or not the read succeeded, zero-extended from T.
    value = narrow;
    return read;
}

// The order matters: the little-endian test uses the index into this table as its width, so 0 is
// U8 and 3 is U64.
const Width kWidths[] = {
    {"U8", 1, ReadWidened<uint8_t, &ByteReader::U8>},
    {"U16", 2, ReadWidened<uint16_t, &ByteReader::U16>},
    {"U32", 4, ReadWidened<uint32_t, &ByteReader::U32>},
    {"U64", 8, ReadWidened<uint64_t, &ByteReader::U64>},
};

TEST(ByteReader, EveryWidthRefusesEveryShortInputAndKeepsItsPosition)
{
    const Bytes source = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99};
    for (const Width& width : kWidths) {
        // Every length from empty up to one byte short of the width. The source has 9 bytes, so
        // the slice of available + 1 bytes always fits, even for U64 with 7 available.
        for (size_t available = 0; available < width.bytes; ++available) {
            // One byte already read, so the refusal is measured from a position inside the input.
            const Bytes bytes(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(available + 1));
            ByteReader reader(bytes);
            uint8_t first = 0;
            // This leaves position 1, and available bytes are left after it.
            ASSERT_TRUE(reader.U8(first));
            uint64_t value = kSentinel;
            EXPECT_FALSE(width.read(reader, value)) << width.name << " with " << available << " bytes";
            // A refused read must leave its output untouched.
            EXPECT_EQ(value, width.Narrowed(kSentinel)) << width.name << " with " << available << " bytes";
            EXPECT_EQ(reader.Position(), 1u) << width.name << " with " << available << " bytes";
            EXPECT_EQ(reader.Remaining(), available) << width.name;
            EXPECT_TRUE(reader.Failed()) << width.name;
        }
        // Exactly enough bytes is no refusal.
        const Bytes exact(width.bytes, 0xFF);
        // The 0xFF bytes fill every bit, so a read that stopped short would still be caught
        // through AtEnd.
        ByteReader reader(exact);
        uint64_t value = 0;
        EXPECT_TRUE(width.read(reader, value)) << width.name;
        EXPECT_TRUE(reader.AtEnd()) << width.name;
        EXPECT_FALSE(reader.Failed()) << width.name;
    }
}

TEST(ByteReader, ReadsExactLittleEndianValuesWithoutSignExtension)
{
    // Here width is an index into kWidths, not a byte count. For example, 2 selects U32.
    const struct Case {
        Bytes bytes;
        size_t width;
        uint64_t expected;
    } cases[] = {
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 0, 0x01},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 1, 0x0201},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 2, 0x04030201},
        {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, 3, 0x0807060504030201u},
        {{0x80}, 0, 0x80},
        {{0x00, 0x80}, 1, 0x8000},
        {{0xFE, 0xFF, 0xFF, 0xFF}, 2, 0xFFFFFFFEu},
        {{0x26, 0x39, 0xF4, 0xCB}, 2, 0xCBF43926u},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 3, 0xFFFFFFFFFFFFFFFFu},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}, 3, 0x8000000000000000u},
    };
    // Each case checks that the lowest address goes into the lowest bits. A high bit in the top
    // byte, as in {0x80} or {0x00, 0x80}, must stay unsigned.
    for (const Case& c : cases) {
        const Width& width = kWidths[c.width];
        ByteReader reader(c.bytes);
        uint64_t value = 0;
        ASSERT_TRUE(width.read(reader, value)) << width.name;
        EXPECT_EQ(value, c.expected) << width.name << " of " << c.bytes.size() << " bytes";
        // A read consumes only its own width, even from a longer input. U16 over the 8-byte case
        // leaves the position at 2.
        EXPECT_EQ(reader.Position(), width.bytes) << width.name;
    }
}

TEST(ByteReader, PositionAdvancesByEachReadAndSeekAddressesFields)
{
    // The layout is a U8 at 0, a U16 at 1–2, a U32 at 3–6, four text bytes at 7–10 and one spare
    // byte at 11.
    const Bytes bytes = {0xAA, 0x01, 0x02, 0x10, 0x20, 0x30, 0x40, 'n', 'a', 'm', 'e', 0xEE};
    ByteReader reader(bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    std::array<uint8_t, 4> field{};
    ASSERT_TRUE(reader.U8(u8));
    EXPECT_EQ(reader.Position(), 1u);
    ASSERT_TRUE(reader.U16(u16));
    EXPECT_EQ(reader.Position(), 3u);
    ASSERT_TRUE(reader.U32(u32));
    EXPECT_EQ(reader.Position(), 7u);
    // Copy fills the whole array, so it advances by the array's size, 4.
    ASSERT_TRUE(reader.Copy(field));
    EXPECT_EQ(reader.Position(), 11u);
    EXPECT_EQ(reader.Remaining(), 1u);
    EXPECT_EQ(u8, 0xAA);
    EXPECT_EQ(u16, 0x0201);
    EXPECT_EQ(u32, 0x40302010u);
    EXPECT_EQ(std::string(field.begin(), field.end()), "name");

    // A field read by its offset; the end itself is a position, one past it is not.
    ASSERT_TRUE(reader.Seek(3));
    ASSERT_TRUE(reader.U32(u32));
    EXPECT_EQ(u32, 0x40302010u);
    // Seeking to the size itself is allowed and leaves the reader at its end without failing.
    EXPECT_TRUE(reader.Seek(bytes.size()));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_FALSE(reader.Failed());
    // A seek past the end is refused without moving, here staying at 12, and sets the failure
    // flag.
    EXPECT_FALSE(reader.Seek(bytes.size() + 1));
    EXPECT_EQ(reader.Position(), bytes.size());
    EXPECT_TRUE(reader.Failed());
}

TEST(ByteReader, RunsAndSkipsAreRefusedWhenLongerThanWhatRemains)
{
    // After Skip(1) four bytes remain, so each request of 5 below is refused and the position
    // stays at 1.
    const Bytes bytes = {1, 2, 3, 4, 5};
    ByteReader reader(bytes);
    ASSERT_TRUE(reader.Skip(1));
    std::span<const uint8_t> run;
    EXPECT_FALSE(reader.Take(5, run));
    // On refusal the span is left empty rather than pointing into the input.
    EXPECT_TRUE(run.empty());
    std::array<uint8_t, 5> field{9, 9, 9, 9, 9};
    EXPECT_FALSE(reader.Copy(field));
    // A refused Copy writes none of the destination.
    EXPECT_EQ(field, (std::array<uint8_t, 5>{9, 9, 9, 9, 9}));
    EXPECT_FALSE(reader.Skip(5));
    EXPECT_EQ(reader.Position(), 1u);

    ASSERT_TRUE(reader.Take(3, run));
    EXPECT_EQ(Bytes(run.begin(), run.end()), (Bytes{2, 3, 4}));
    EXPECT_EQ(reader.Position(), 4u);
    // Rest hands back every remaining byte and moves the position to the end, as the two checks
    // after it show.
    const std::span<const uint8_t> rest = reader.Rest();
    EXPECT_EQ(Bytes(rest.begin(), rest.end()), (Bytes{5}));
    EXPECT_TRUE(reader.AtEnd());
    EXPECT_TRUE(reader.Rest().empty());
}

TEST(ByteReader, FromGivesAReaderAtAnOffsetAndAnEmptyFailedOnePastTheEnd)
{
    const Bytes bytes = {0, 0, 0x78, 0x56, 0x34, 0x12};
    const ByteReader whole(bytes);
    // From works on a const reader and returns a new one starting at that offset. The source's own
    // position stays at 0.
    ByteReader field = whole.From(2);
    uint32_t value = 0;
    ASSERT_TRUE(field.U32(value));
    EXPECT_EQ(value, 0x12345678u);
    EXPECT_EQ(whole.Position(), 0u);

    // Only 3 bytes follow offset 3, so U32 is refused and value keeps 0x12345678, as checked at
    // the end.
    EXPECT_FALSE(whole.From(3).U32(value));
    EXPECT_TRUE(whole.From(6).AtEnd());
    EXPECT_FALSE(whole.From(6).Failed());
    // An offset past the size gives an empty reader that is already failed; an offset equal to the
    // size gives an empty reader that is not.
    const ByteReader past = whole.From(7);
    EXPECT_EQ(past.Size(), 0u);
    EXPECT_TRUE(past.Failed());
    EXPECT_EQ(value, 0x12345678u);
}

TEST(ByteReader, UpToReadsTheBytesPresentZeroExtended)
{
    // Here width is a byte count. The expected position shows how many bytes were consumed.
    const struct Case {
        Bytes bytes;
        size_t width;
        uint64_t expected;
        size_t position;
    } cases[] = {
        {{0x26, 0x39, 0xF4, 0xCB}, 4, 0xCBF43926u, 4},
        {{0x26, 0x39}, 4, 0x3926, 2},
        {{}, 4, 0, 0},
        {{0x05, 0x06}, 1, 0x05, 1},
        {{1, 2, 3, 4, 5, 6, 7, 8, 9}, 12, 0x0807060504030201u, 8},
    };
    // UIntUpTo reads min(width, remaining) bytes, capped at 8, and never sets the failure flag.
    // Width 12 over 9 bytes reads 8 and stops at position 8. An empty input gives 0.
    for (const Case& c : cases) {
        ByteReader reader(c.bytes);
        EXPECT_EQ(reader.UIntUpTo(c.width), c.expected) << c.bytes.size() << " bytes, width " << c.width;
        EXPECT_EQ(reader.Position(), c.position) << c.bytes.size() << " bytes, width " << c.width;
        EXPECT_FALSE(reader.Failed());
    }
}

TEST(ByteReader, ADefaultReaderHasNothingToRead)
{
    // A default-built reader has no bytes, so every read is refused or yields zero.
    ByteReader reader;
    uint8_t value = 7;
    EXPECT_FALSE(reader.U8(value));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(reader.Size(), 0u);
    EXPECT_EQ(reader.UIntUpTo(8), 0u);
}

}  // namespace
