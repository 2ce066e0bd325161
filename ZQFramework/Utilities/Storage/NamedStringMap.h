// One string-table entry: its help text and its texts by language.
#pragma once

#include <cstdint>
#include <map>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A plain value: copies share the help text's characters the string way and
// never share the map. Keys are Windows language identifiers, a full LCID
// (0x7C04) or a primary language id (9), ascending.
struct NamedStringMap {
    WString helpText;
    std::map<uint32_t, WString> texts;
};

}  // namespace ZQ
