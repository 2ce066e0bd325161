// ZQ::SkinCursorKey: the shared key texts of the skin cursors, one string object per key for the process.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

enum class SkinCursor : int32_t {
    AppStarting,
    Arrow,
    Cross,
    DropCopy,
    DropMove,
    Hand,
    Help,
    IBeam,
    Mag,
    MagMinus,
    MagPlus,
    NoDrop,
    Rotate,
    SizeAll,
    SizeNESW,
    SizeNS,
    SizeNWSE,
    SizeWE,
    SplitH,
    SplitV,
    UpArrow,
    Wait,
};

// The key constant ("UI_CURSOR_DROP_MOVE" ...): always the same string object, so an application may
// recognise a key by identity (its shared text) rather than by its characters. Made on first use and
// never destroyed.
const WString& SkinCursorKey(SkinCursor which);

}  // namespace ZQ
