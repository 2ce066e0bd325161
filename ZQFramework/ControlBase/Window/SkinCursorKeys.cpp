// ZQ::SkinCursorKey: the table of shared skin cursor key texts.
#include "ZQFramework/ControlBase/Window/SkinCursorKeys.h"

#include <array>

namespace ZQ {

// The array is indexed by the enumerator's value, so the texts must stay in the same order as
// SkinCursor; Wait is index 21, the last of the 22 entries.
const WString& SkinCursorKey(SkinCursor which)
{
    // Allocated on the first call and never deleted, so the returned references stay valid even
    // during static destruction; a function-local static is initialised only once, even when first
    // calls run concurrently.
    static const auto* keys = new std::array<WString, 22>{
        WString(u"UI_CURSOR_APP_STARTING"), WString(u"UI_CURSOR_ARROW"),     WString(u"UI_CURSOR_CROSS"),
        WString(u"UI_CURSOR_DROP_COPY"),    WString(u"UI_CURSOR_DROP_MOVE"), WString(u"UI_CURSOR_HAND"),
        WString(u"UI_CURSOR_HELP"),         WString(u"UI_CURSOR_IBEAM"),     WString(u"UI_CURSOR_MAG"),
        WString(u"UI_CURSOR_MAG_MINUS"),    WString(u"UI_CURSOR_MAG_PLUS"),  WString(u"UI_CURSOR_NO_DROP"),
        WString(u"UI_CURSOR_ROTATE"),       WString(u"UI_CURSOR_SIZE_ALL"),  WString(u"UI_CURSOR_SIZE_NESW"),
        WString(u"UI_CURSOR_SIZE_NS"),      WString(u"UI_CURSOR_SIZE_NWSE"), WString(u"UI_CURSOR_SIZE_WE"),
        WString(u"UI_CURSOR_SPLIT_H"),      WString(u"UI_CURSOR_SPLIT_V"),   WString(u"UI_CURSOR_UP_ARROW"),
        WString(u"UI_CURSOR_WAIT"),
    };
    return (*keys)[static_cast<size_t>(which)];
}

}  // namespace ZQ
