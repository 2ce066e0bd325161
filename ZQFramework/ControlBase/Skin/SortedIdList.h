// ZQ::InsertSortedUnique: adds an id to a list kept sorted by code units without duplicates.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// Inserts after every id that sorts before or equal to it (the upper bound, by bisection),
// unless the id just before that place equals it.
inline void InsertSortedUnique(WStringArray& ids, const WString& id)
{
    uint32_t low = 0;
    uint32_t high = ids.GetCount();
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (ids.GetAt(middle) <= id)
            low = middle + 1;
        else
            high = middle;
    }
    if (low > 0 && ids.GetAt(low - 1) == id)
        return;
    (void)ids.InsertItem(low, id);
}

}  // namespace ZQ
