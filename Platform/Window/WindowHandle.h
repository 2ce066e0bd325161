// Platform::WindowHandle: the opaque name of a native window, null when there is none.
#pragma once

#include <cstdint>

namespace Platform {

// Only the window service gives these out and reads them; everyone else passes them on.
enum class WindowHandle : uintptr_t { Null = 0 };

}  // namespace Platform
