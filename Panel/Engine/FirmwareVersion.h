// A firmware version: four numbers, most significant first, and the text shown for it.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

struct FirmwareVersion {
    std::array<uint32_t, 4> numbers{};
    ZQ::WString text;

    // Ordered by the numbers alone; the text takes no part.
    friend std::strong_ordering operator<=>(const FirmwareVersion& a, const FirmwareVersion& b)
    {
        return a.numbers <=> b.numbers;
    }
    friend bool operator==(const FirmwareVersion& a, const FirmwareVersion& b)
    {
        return a.numbers == b.numbers;
    }
};
