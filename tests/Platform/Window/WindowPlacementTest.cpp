// The 44-byte placement record: its byte layout, round trips and records that are refused.
#include "Platform/Window/WindowPlacement.h"

#include <gtest/gtest.h>

#include <vector>

namespace Platform {
namespace {

// Both positions and normalRect are written as signed 32-bit little-endian values. normalRect is
// given as left, top, width and height but stored as its edges: right is 100 + 800 = 900 and
// bottom is 50 + 630 = 680.
TEST(WindowPlacementRecord, LayoutIsTheLittleEndianFieldsInOrder)
{
    WindowPlacement placement;
    placement.flags = 2;
    placement.showCommand = WindowPlacement::kShowMaximized;
    placement.minPosition = WindowPoint{-1, -1};
    placement.maxPosition = WindowPoint{-8, -8};
    placement.normalRect = WindowRect{100, 50, 800, 630};
    const auto bytes = placement.ToBytes();
    const std::vector<uint8_t> expected = {
        44,   0,    0,    0,    2,    0,    0,    0,    3,    0, 0, 0,  // length, flags, show command
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,                 // minimised position
        0xF8, 0xFF, 0xFF, 0xFF, 0xF8, 0xFF, 0xFF, 0xFF,                 // maximised position
        100,  0,    0,    0,    50,   0,    0,    0,    0x84, 3, 0, 0,
        0xA8, 2,    0,    0,  // left, top, right 900, bottom 680
    };
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), expected);
    // Reading the bytes back gives the same record, so FromBytes turns the edges back into a width
    // and height.
    EXPECT_EQ(WindowPlacement::FromBytes(bytes), placement);
}

// A window left of and above the primary monitor has negative coordinates, and they must survive
// the signed round trip.
TEST(WindowPlacementRecord, NegativePositionsOnASecondMonitorRoundTrip)
{
    WindowPlacement placement;
    placement.normalRect = WindowRect{-1700, -20, 640, 480};
    const auto bytes = placement.ToBytes();
    EXPECT_EQ(WindowPlacement::FromBytes(bytes), placement);
}

// One refused record: a byte of a valid record is overwritten at byteIndex with value, and name
// names the gtest case.
struct RefusedCase {
    const char* name;
    size_t byteIndex;
    uint8_t value;
};

class WindowPlacementRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(WindowPlacementRefused, IsNotRead)
{
    WindowPlacement placement;
    placement.normalRect = WindowRect{10, 10, 100, 100};
    auto bytes = placement.ToBytes();
    // A single byte is changed so that each case breaks exactly one rule, and every other field
    // stays valid.
    bytes[GetParam().byteIndex] = GetParam().value;
    EXPECT_FALSE(WindowPlacement::FromBytes(bytes).has_value());
}

// BottomAboveTop sets the most significant byte of the little-endian bottom field at 43, which
// makes bottom negative and so above top 10.
INSTANTIATE_TEST_SUITE_P(Cases, WindowPlacementRefused,
                         ::testing::Values(RefusedCase{"WrongLength", 0, 40},
                                           RefusedCase{"UnknownShowCommand", 8, 12},
                                           RefusedCase{"RightLeftOfLeft", 28, 0xF0},
                                           RefusedCase{"BottomAboveTop", 43, 0x80}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// Only exactly 44 bytes are read. One short, one long and empty input all give no value rather
// than a partly read record.
TEST(WindowPlacementRecord, OtherSizesAreRefused)
{
    const auto bytes = WindowPlacement().ToBytes();
    EXPECT_FALSE(WindowPlacement::FromBytes(std::span<const uint8_t>(bytes.data(), 43)).has_value());
    std::vector<uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0);
    EXPECT_FALSE(WindowPlacement::FromBytes(longer).has_value());
    EXPECT_FALSE(WindowPlacement::FromBytes({}).has_value());
}

}  // namespace
}  // namespace Platform
