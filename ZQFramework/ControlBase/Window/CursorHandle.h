// ZQ::CursorHandle: a platform cursor as the window services and controls pass it on; 0 means none.
#pragma once

#include <cstdint>

namespace ZQ {

using CursorHandle = uintptr_t;

}  // namespace ZQ
