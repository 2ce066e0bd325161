// Platform::WindowPlacement: where a window was and how it was shown, as the 44-byte placement record.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Platform/Window/WindowTypes.h"

namespace Platform {

// The record the main window writes into the profile when it goes away and the shell reads back:
// length (44), flags, show command, minimised position, maximised position, and the restored
// rectangle as left, top, right, bottom; every field a little-endian 32-bit integer.
struct WindowPlacement {
    static constexpr size_t kSize = 44;
    // Show commands.
    static constexpr uint32_t kShowNormal = 1;
    static constexpr uint32_t kShowMinimized = 2;
    static constexpr uint32_t kShowMaximized = 3;
    static constexpr uint32_t kLastShowCommand = 11;

    uint32_t flags = 0;
    uint32_t showCommand = kShowNormal;
    WindowPoint minPosition{-1, -1};
    WindowPoint maxPosition{-1, -1};
    WindowRect normalRect;  // screen position and size of the window when restored

    bool operator==(const WindowPlacement&) const = default;

    std::array<uint8_t, kSize> ToBytes() const;
    // Nothing for bytes that are not such a record: another size or length field, an unknown show
    // command, or a restored rectangle that is inverted or beyond 32-bit sizes.
    static std::optional<WindowPlacement> FromBytes(std::span<const uint8_t> bytes);
};

}  // namespace Platform
