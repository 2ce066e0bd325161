// The 800 x 630 background of the main screen: header with the product title, the content card.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/Utilities/Graphics/PixelBuffer.h"

namespace SkinArt {

class ArtCanvas;

// The controller's jog wheel centred at the point: platter, rim, ticks, hub and position marker.
void PaintJogWheel(ArtCanvas& canvas, double centreX, double centreY, double radius);

ZQ::RCPtr<ZQ::LPixelBuffer<uint32_t>> PaintBackground();

}  // namespace SkinArt
