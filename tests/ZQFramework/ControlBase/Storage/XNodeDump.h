// A one-line text form of a settings document, for short assertions on whole trees.
#pragma once

#include <charconv>
#include <string>

#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace ZQTest {

// name=value, entries of dicts in {} and of arrays in [], separated by ","; strings s'..', data d'..',
// reals r<shortest>, type none "~", empty slots "null"; flags after the value: +v visible, +l locked,
// +x volatile. With skipVolatile, volatile nodes are left out as the writer leaves them out.
inline std::string DumpNode(const XNode* node, bool skipVolatile = false)
{
    if (!node)
        return "null";
    std::string out;
    if (node->HasName())
        out += node->GetName() + "=";
    switch (node->GetType()) {
    case XNode::kNone:
        out += "~";
        break;
    case XNode::kString:
        out += "s'" + std::string(node->GetText()) + "'";
        break;
    case XNode::kData:
        out += "d'" + std::string(node->GetText()) + "'";
        break;
    case XNode::kBoolean:
        out += node->GetBoolean() ? "true" : "false";
        break;
    case XNode::kInteger:
        out += std::to_string(node->GetInteger());
        break;
    case XNode::kReal: {
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof digits, node->GetReal());
        out += "r" + std::string(digits, result.ptr);
        break;
    }
    case XNode::kDict:
    case XNode::kArray: {
        const bool isDict = node->GetType() == XNode::kDict;
        out += isDict ? "{" : "[";
        bool first = true;
        for (int32_t i = 0; i < node->GetChildCount(true); ++i) {
            const XNode* entry = node->GetChildAt(i);
            if (skipVolatile && entry && entry->IsVolatile())
                continue;
            if (!first)
                out += ",";
            first = false;
            out += DumpNode(entry, skipVolatile);
        }
        out += isDict ? "}" : "]";
        break;
    }
    }
    if (node->GetFlags() & XNode::kVisible)
        out += "+v";
    if (node->GetFlags() & XNode::kLocked)
        out += "+l";
    if (node->GetFlags() & XNode::kVolatile)
        out += "+x";
    return out;
}

// Parses text (which must parse) and dumps it; "null" when it does not.
inline std::string ReadAndDump(const std::string& text)
{
    XNode* root = XNode::LoadText(text, "test", nullptr);
    const std::string dump = DumpNode(root);
    delete root;
    return dump;
}

}  // namespace ZQTest
