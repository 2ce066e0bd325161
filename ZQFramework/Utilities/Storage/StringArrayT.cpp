// The string array's search, append and copy.
#include "ZQFramework/Utilities/Storage/StringArrayT.h"

#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

// Elements go through Add one at a time, starting from a default-built Array base, so each one is
// inserted exactly as Add would insert it.
template <class Char, class OtherChar>
StringArrayT<Char, OtherChar>::StringArrayT(const StringArrayT& other) : Array<String>()
{
    const uint32_t count = other.GetCount();
    for (uint32_t i = 0; i < count; ++i)
        (void)Add(other.GetAt(i));
}

template <class Char, class OtherChar>
int32_t StringArrayT<Char, OtherChar>::Find(const String& text, bool caseSensitive, uint32_t start) const
{
    const uint32_t count = this->GetCount();
    // An empty array, or a start at or past the end, returns -1 without comparing anything.
    if (count < 1 || start >= count)
        return -1;
    for (uint32_t i = start; i < count; ++i) {
        const String& element = this->GetAt(i);
        // When both strings hand out the same character pointer they match at once, so the
        // case-folding comparison runs only on distinct texts.
        const bool match = caseSensitive ? element == text
                                         : (element.GetString() == text.GetString() ||
                                            WcsICmp(element.GetString(), text.GetString()) == 0);
        if (match)
            return static_cast<int32_t>(i);
    }
    return -1;
}

template <class Char, class OtherChar>
int32_t StringArrayT<Char, OtherChar>::Add(const String& text)
{
    (void)this->InsertItem(this->GetCount(), text);
    // Returns the count after the insert, not the new element's index: adding to an empty array
    // returns 1.
    return static_cast<int32_t>(this->GetCount());
}

// Both widths are built here, though the header makes only the wide one extern.
template class StringArrayT<char16_t, char>;
template class StringArrayT<char, char16_t>;

}  // namespace ZQ
