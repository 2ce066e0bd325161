// The lists' sort entries: an index and its text, ordered case-insensitively by the C runtime's sort.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

struct TextSortEntry {
    uint32_t index;
    WString text;
};

// Entries are sorted through pointers: the C runtime's sort moves plain bytes only.
inline int CompareTextSortEntries(const void* a, const void* b)
{
    const TextSortEntry& first = **static_cast<const TextSortEntry* const*>(a);
    const TextSortEntry& second = **static_cast<const TextSortEntry* const*>(b);
    if (first.text.SharesBufferWith(second.text))
        return 0;
    return WcsICmp(first.text.GetString(), second.text.GetString());
}

inline int CompareTextSortEntriesDescending(const void* a, const void* b)
{
    return CompareTextSortEntries(b, a);
}

}  // namespace ZQ
