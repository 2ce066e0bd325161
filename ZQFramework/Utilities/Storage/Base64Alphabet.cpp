// The standard Base64 alphabet (RFC 4648), made on first use.
#include "ZQFramework/Utilities/Storage/Base64Alphabet.h"

namespace ZQ {

const std::string& Base64Alphabet()
{
    static const std::string* const alphabet = new std::string(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    return *alphabet;
}

}  // namespace ZQ
