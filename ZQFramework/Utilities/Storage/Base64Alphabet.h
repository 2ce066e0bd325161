// The standard Base64 alphabet (RFC 4648), shared by the binary-to-text encoders.
#pragma once

#include <string>

namespace ZQ {

// "A"-"Z", "a"-"z", "0"-"9", "+", "/": 64 characters in the standard order. Made on first use and
// never destroyed, so static initialisers of any file and code that runs late at exit can read it.
const std::string& Base64Alphabet();

// The start-up constant: a reference to the accessor's string, bound before any later global of a
// file that includes this header.
inline const std::string& gBase64Alphabet = Base64Alphabet();

}  // namespace ZQ
