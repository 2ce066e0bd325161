// An array of framework strings with a search by text.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/Array.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The value array of strings; elements share their character buffers the
// copy-on-write way of the strings themselves. Only the wide form is used.
template <class Char, class OtherChar>
class StringArrayT : public Array<StringT<Char, OtherChar>> {
public:
    using String = StringT<Char, OtherChar>;

    StringArrayT() = default;
    StringArrayT(const StringArrayT& other);
    StringArrayT& operator=(const StringArrayT& other) = default;
    ~StringArrayT() override = default;

    // The index of the first element at or after start equal to text, or -1.
    // Case-insensitive matching folds the ASCII letters only; an element
    // holding the text's own buffer always matches.
    int32_t Find(const String& text, bool caseSensitive = true, uint32_t start = 0) const;
    // Appends a copy of text; returns the new count.
    int32_t Add(const String& text);
};

extern template class StringArrayT<char16_t, char>;

using WStringArray = StringArrayT<char16_t, char>;

}  // namespace ZQ
