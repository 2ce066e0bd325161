// PNG decoding and encoding of straight-alpha 0xAARRGGBB pixels through libpng's simplified API.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace ZQ {

// The pixels of a whole PNG stream, straight (non-premultiplied) alpha, rows padded as
// LPixelBuffer pads them. Null for anything else: other formats, damaged or truncated streams,
// an empty image or one above kMaxImageSide on a side; problem (when given) then says why.
RCPtr<LPixelBuffer<uint32_t>> DecodePng(const void* data, size_t size, std::string* problem = nullptr);

// The pixels (straight alpha) as an 8-bit RGBA PNG stream, appended to nothing: bytes is replaced.
// False, with bytes emptied and problem (when given) set, for an empty or oversized image or a
// failed encoding.
bool EncodePng(const IPixelBuffer<uint32_t>& pixels, std::vector<uint8_t>& bytes,
               std::string* problem = nullptr);

}  // namespace ZQ
