// The standard Base64 alphabet (RFC 4648), shared by the binary-to-text encoders.
#pragma once

#include <string>

namespace ZQ {

// "A"-"Z", "a"-"z", "0"-"9", "+", "/": 64 characters in the standard order.
extern const std::string gBase64Alphabet;

}  // namespace ZQ
