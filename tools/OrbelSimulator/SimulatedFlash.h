// The simulated device's flash: written bytes kept in pages, unwritten ones reading as 0xFF.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

// One map node per 4 KiB page rather than per byte: a 1 MiB image is 256 nodes, not a million.
class SimulatedFlash {
public:
    static constexpr uint32_t kPageBytes = 4096;

    // Addresses wrap at 2^32 like the device's 32-bit ones.
    void Write(uint32_t address, std::span<const unsigned char> data);
    std::vector<uint8_t> Read(uint32_t address, uint32_t length) const;
    // Every written byte by its address.
    std::map<uint32_t, uint8_t> WrittenBytes() const;

private:
    struct Page {
        std::array<uint8_t, kPageBytes> bytes{};
        std::bitset<kPageBytes> written;
    };
    std::map<uint32_t, Page> mPages;  // by page number
};
