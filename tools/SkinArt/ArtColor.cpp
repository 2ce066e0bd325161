// The descriptor's text form of an art colour.
#include "ArtColor.h"

#include <array>

namespace SkinArt {

std::string ArtColor::ToHex() const
{
    static constexpr std::array<char, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                     '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    std::string text = "#";
    for (uint8_t channel : {red, green, blue, alpha}) {
        text += kDigits[channel >> 4];
        text += kDigits[channel & 0xF];
    }
    return text;
}

}  // namespace SkinArt
