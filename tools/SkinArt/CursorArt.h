// The drop cursors (32 x 32, hot spot (16, 8)) and the window icon.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace SkinArt {

// The arrow with a document box; with the copy mark a plus sign beside it.
ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintDropCursor(bool copy);
ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintWindowIcon();

}  // namespace SkinArt
