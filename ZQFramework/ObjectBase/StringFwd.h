// Forward declarations of the framework strings (UTF-16 wide, narrow bytes).
#pragma once

namespace ZQ {

template <class Char, class OtherChar>
class StringT;

using WString = StringT<char16_t, char>;
using NString = StringT<char, char16_t>;

}  // namespace ZQ
