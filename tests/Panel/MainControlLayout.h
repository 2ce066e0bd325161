// The updater's main control laid out from the program's embedded descriptor: where each named control lies.
#pragma once

#include <map>
#include <string>

#include "PixelAssertions.h"

namespace ZQTest {

// Every control below the main control, by name, at its position in the window's client area once laid
// out as the program lays it out (the test embeds the program's resources). Controls the descriptor
// hides are there too. Empty when the descriptor cannot be read.
std::map<std::string, PixelRect> LayOutMainControl();

}  // namespace ZQTest
