// The ordering of pairs of strings: ordinal and case-sensitive, by first, then by second.
#pragma once

#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/WideChar.h"

namespace ZQ {

// Takes any pair type with string members first and second (ZQ::Pair of two strings).
struct StringPairLess {
    template <class PairType>
    bool operator()(const PairType& left, const PairType& right) const
    {
        // Strings holding one buffer are equal without reading their text.
        if (!left.first.SharesBufferWith(right.first)) {
            const int order = WcsCmp(left.first.GetString(), right.first.GetString());
            if (order != 0)
                return order < 0;
        }
        return left.second.Compare(right.second, true) < 0;
    }
};

}  // namespace ZQ
