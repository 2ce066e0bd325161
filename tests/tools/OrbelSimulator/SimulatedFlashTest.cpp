// The simulator's paged flash: writes across pages and past 2^32, unwritten bytes reading as 0xFF.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "tools/OrbelSimulator/SimulatedFlash.h"

namespace {

TEST(SimulatedFlash, KeepsWrittenBytesAcrossPagesAndReadsTheRestAsErased)
{
    SimulatedFlash flash;
    const std::vector<unsigned char> data = {1, 2, 3, 4, 5, 6};
    flash.Write(SimulatedFlash::kPageBytes - 3, data);                              // straddles a page edge
    flash.Write(0xFFFFFFFEu, std::vector<unsigned char>{0xA0, 0xA1, 0xA2});         // wraps to 0
    flash.Write(SimulatedFlash::kPageBytes - 2, std::vector<unsigned char>{0x22});  // overwrites one

    EXPECT_EQ(flash.Read(SimulatedFlash::kPageBytes - 4, 8),
              (std::vector<uint8_t>{0xFF, 1, 0x22, 3, 4, 5, 6, 0xFF}));
    EXPECT_EQ(flash.Read(0xFFFFFFFDu, 5), (std::vector<uint8_t>{0xFF, 0xA0, 0xA1, 0xA2, 0xFF}));
    const std::map<uint32_t, uint8_t> written = flash.WrittenBytes();
    EXPECT_EQ(written.size(), 9u);
    EXPECT_EQ(written.at(0), 0xA2);
    EXPECT_EQ(written.at(SimulatedFlash::kPageBytes + 2), 6);
    EXPECT_EQ(written.count(SimulatedFlash::kPageBytes + 3), 0u);
}

}  // namespace
