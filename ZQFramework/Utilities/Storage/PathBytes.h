// Lossless conversion between a file path's bytes and wide text, undecodable bytes kept as lone surrogates.
#pragma once

#include <string>
#include <string_view>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// A POSIX path is bytes, not necessarily UTF-8. Decoding turns well-formed UTF-8 into its characters
// and every other byte B into the lone surrogate U+DC00+B (U+DC80 to U+DCFF); encoding turns such a
// lone surrogate back into its byte, so a path survives the trip through wide text unchanged. Used
// only where text comes from or becomes a file path.
class PathBytes {
public:
    static WString Decode(std::string_view bytes);
    static std::string Encode(const WString& path);
};

}  // namespace ZQ
