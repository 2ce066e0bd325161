// SimulatedFlash: paged storage of the bytes the transfer wrote.
#include "tools/OrbelSimulator/SimulatedFlash.h"

// Each byte is stored one at a time, and the map is searched only when the address enters a new
// page. For example, 4 bytes at 4094 fill offsets 4094 and 4095 of page 0, then offsets 0 and 1 of
// page 1. The page operator[] makes a page with zeroed bytes and no written bits.
void SimulatedFlash::Write(uint32_t address, std::span<const unsigned char> data)
{
    Page* page = nullptr;
    uint32_t pageNumber = 0;
    for (size_t k = 0; k < data.size(); ++k) {
        const uint32_t at = address + static_cast<uint32_t>(k);
        if (page == nullptr || at / kPageBytes != pageNumber) {
            pageNumber = at / kPageBytes;
            page = &mPages[pageNumber];
        }
        page->bytes[at % kPageBytes] = data[k];
        page->written.set(at % kPageBytes);
    }
}

std::vector<uint8_t> SimulatedFlash::Read(uint32_t address, uint32_t length) const
{
    // Every byte starts as 0xFF, so missing pages and unwritten offsets read as erased flash.
    std::vector<uint8_t> bytes(length, 0xFF);
    for (uint32_t k = 0; k < length; ++k) {
        const uint32_t at = address + k;
        const auto it = mPages.find(at / kPageBytes);
        if (it != mPages.end() && it->second.written.test(at % kPageBytes))
            bytes[k] = it->second.bytes[at % kPageBytes];
    }
    return bytes;
}

std::map<uint32_t, uint8_t> SimulatedFlash::WrittenBytes() const
{
    std::map<uint32_t, uint8_t> bytes;
    // Only offsets whose written bit is set are reported, so zero bytes in a page never appear
    // unless they were written.
    for (const auto& [number, page] : mPages)
        for (uint32_t offset = 0; offset < kPageBytes; ++offset)
            if (page.written.test(offset))
                bytes.emplace(number * kPageBytes + offset, page.bytes[offset]);
    return bytes;
}
