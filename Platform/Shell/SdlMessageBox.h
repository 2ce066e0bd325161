// Platform::Shell::SdlMessageBox: the SDL message box as the video route of MessageBox.
#pragma once

#include <cstdint>
#include <optional>

#include "Platform/Shell/MessageBox.h"

namespace Platform::Shell {

class SdlMessageBox {
public:
    // Makes Show below MessageBox's video route.
    static void Install();

    // Shows the request as an SDL message box while SDL video runs and answers the chosen button
    // (closing the box answers Cancel when there is one, else the default). Nothing while video does
    // not run, or when SDL cannot show it (reported).
    static std::optional<int32_t> Show(const MessageBoxRequest& request);
};

}  // namespace Platform::Shell
