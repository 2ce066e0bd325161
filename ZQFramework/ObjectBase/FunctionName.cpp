// Reduction of compiler signatures to qualified function names.
#include "ZQFramework/ObjectBase/FunctionName.h"

#include <cstring>

namespace ZQ {

std::string QualifiedFunctionName(const char* prettySignature)
{
    if (prettySignature == nullptr)
        return std::string();
    const std::string sig(prettySignature);

    // The parameter list opens at the first '(' outside template brackets;
    // the name starts after the last blank before it (the return type's end).
    int angle = 0;
    size_t open = std::string::npos;
    size_t nameStart = 0;
    for (size_t i = 0; i < sig.size(); ++i) {
        const char c = sig[i];
        if (c == '<')
            ++angle;
        else if (c == '>' && angle > 0)
            --angle;
        else if (angle == 0 && c == ' ')
            nameStart = i + 1;
        else if (angle == 0 && c == '(') {
            // "operator()" carries its own parentheses before the parameters.
            if (i >= 8 && sig.compare(i - 8, 8, "operator") == 0 && i + 1 < sig.size() && sig[i + 1] == ')') {
                ++i;
                continue;
            }
            open = i;
            break;
        }
    }
    if (open == std::string::npos)
        return sig;
    if (nameStart > open)
        nameStart = 0;
    std::string name = sig.substr(nameStart, open - nameStart);
    // Keep the template binding so the text names the instance.
    const size_t with = sig.find(" [with ", open);
    if (with != std::string::npos)
        name += sig.substr(with);
    return name;
}

}  // namespace ZQ
