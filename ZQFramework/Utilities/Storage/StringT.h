// PLACEHOLDER until the full string lands: just enough for the object base.
#pragma once

#include <string>

#include "ZQFramework/ObjectBase/StringFwd.h"

namespace ZQ {

template <class Char, class OtherChar>
class StringT {
public:
    StringT() = default;
    StringT(const Char* text) : mText(text ? text : std::basic_string<Char>()) {}
    StringT(const OtherChar* text)
    {
        for (; text && *text; ++text)
            mText.push_back(static_cast<Char>(static_cast<unsigned char>(*text)));
    }
    virtual ~StringT() = default;
    uint32_t GetLength() const { return static_cast<uint32_t>(mText.size()); }
    const Char* GetString() const { return mText.c_str(); }
    bool operator==(const StringT& o) const { return mText == o.mText; }

private:
    std::basic_string<Char> mText;
};

}  // namespace ZQ
