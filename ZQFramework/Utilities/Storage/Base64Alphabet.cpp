// The standard Base64 alphabet (RFC 4648), made during start-up.
#include "ZQFramework/Utilities/Storage/Base64Alphabet.h"

namespace ZQ {

const std::string gBase64Alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");

}  // namespace ZQ
