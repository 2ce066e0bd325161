// The property-list writer: a depth-first walk that stops at the sink's first error.
#include "ZQFramework/ControlBase/Storage/XNodeWriter.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace ZQ {

XNodeWriter::XNodeWriter(XNode::Output& output, uint16_t options) : mOutput(output), mOptions(options)
{
    // Copies the options into the output as well, so the sink sees the same options.
    mOutput.options = options;
}

// Each Put does nothing once the sink reports an error, so the value returned is the first error
// (0 when everything was written).
int32_t XNodeWriter::Write(const XNode& root)
{
    mOutput.root = &root;
    if (mOptions & XNode::kWriteHeader)
        Put(kHeader);
    WriteNode(root, 0, false);
    if (mOptions & XNode::kWriteHeader)
        Put(kFooter);
    return mOutput.error;
}

bool XNodeWriter::IsWritten(const XNode* node) const
{
    // A null node is never written. A volatile node is written only with kWriteVolatile.
    return node && (!node->IsVolatile() || (mOptions & XNode::kWriteVolatile));
}

void XNodeWriter::WriteNode(const XNode& node, int32_t depth, bool inArray)
{
    // An unwritten node produces nothing, not even its indentation.
    if (mOutput.error != 0 || !IsWritten(&node))
        return;
    // The depth is checked before any output. Levels 0 to kMaxLevels - 1 are written; a deeper one
    // sets kErrorTooDeep, which stops the rest of the walk.
    if (depth >= XNode::kMaxLevels) {
        mOutput.error = XNode::kErrorTooDeep;
        return;
    }
    // Attributes go into the value's opening tag and only for set flags. For example, visible plus
    // locked gives  visible="true" locked="true".
    std::string attributes;
    const auto addAttribute = [&](uint32_t flag, const char* name) {
        if (node.GetFlags() & flag)
            attributes += std::string(" ") + name + "=\"true\"";
    };
    addAttribute(XNode::kVisible, "visible");
    addAttribute(XNode::kLocked, "locked");
    // The volatile and dirty attributes are written only on request. The reader in this document
    // recognizes only visible and locked.
    if (mOptions & XNode::kWriteStateAttributes) {
        addAttribute(XNode::kVolatile, "volatile");
        addAttribute(XNode::kDirty, "dirty");
    }

    // The key goes on the line of its value; the root's key only without the header, and an
    // array's entries have none.
    PutTabs(depth);
    // A node of type none writes no key even when it has a name.
    if (node.GetType() != XNode::kNone && node.HasName() &&
        (depth == 0 ? !(mOptions & XNode::kWriteHeader) : !inArray)) {
        Put("<key>");
        PutEscaped(node.GetName());
        Put("</key>");
    }

    switch (node.GetType()) {
    case XNode::kString:
    case XNode::kData: {
        const std::string_view element = node.GetType() == XNode::kString ? "string" : "data";
        Put("<");
        Put(element);
        Put(attributes);
        Put(">");
        PutEscaped(node.GetText());
        Put("</");
        Put(element);
        Put(">\n");
        break;
    }
    case XNode::kBoolean:
        // A boolean is an empty element, <true/> or <false/>, which is the form the reader turns
        // back into a boolean.
        Put(node.GetBoolean() ? "<true" : "<false");
        Put(attributes);
        Put("/>\n");
        break;
    case XNode::kInteger: {
        // A 32-bit value needs at most 11 characters ("-2147483648"), so the result fits in 16.
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, node.GetInteger());
        Put("<integer");
        Put(attributes);
        Put(">");
        Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
        Put("</integer>\n");
        break;
    }
    case XNode::kReal: {
        // "%f" of the value widened to double; to_chars prints the same digits in any locale.
        char digits[64];
        // Fixed notation with 6 decimals, so 1.5 becomes "1.500000". If to_chars reports an error,
        // the element is written with nothing between its tags.
        const auto result = std::to_chars(digits, digits + sizeof digits, static_cast<double>(node.GetReal()),
                                          std::chars_format::fixed, 6);
        Put("<real");
        Put(attributes);
        Put(">");
        if (result.ec == std::errc())
            Put(std::string_view(digits, static_cast<size_t>(result.ptr - digits)));
        Put("</real>\n");
        break;
    }
    case XNode::kDict:
        WriteContainer(node, depth, "dict", attributes);
        break;
    case XNode::kArray:
        WriteContainer(node, depth, "array", attributes);
        break;
    default:
        break;  // a node of type none writes only its indentation
    }
}

void XNodeWriter::WriteContainer(const XNode& node, int32_t depth, std::string_view element,
                                 std::string_view attributes)
{
    // A first pass looks for any child that would be written. A container with none, such as one
    // holding only volatile children, becomes a self-closing tag like <dict/>.
    const int32_t count = node.GetChildCount(true);
    bool hasEntries = false;
    for (int32_t i = 0; i < count && !hasEntries; ++i)
        hasEntries = IsWritten(node.GetChildAt(i));
    Put("<");
    Put(element);
    Put(attributes);
    if (!hasEntries) {
        Put("/>\n");
        return;
    }
    Put(">\n");
    // Children of an array are written with inArray set, so they carry no key.
    const bool isArray = node.GetType() == XNode::kArray;
    // The loop ends at the first sink error.
    for (int32_t i = 0; i < count && mOutput.error == 0; ++i) {
        if (const XNode* entry = node.GetChildAt(i))
            WriteNode(*entry, depth + 1, isArray);
    }
    // The closing tag gets the container's own indentation; the children were indented one level
    // deeper.
    PutTabs(depth);
    Put("</");
    Put(element);
    Put(">\n");
}

void XNodeWriter::Put(std::string_view text)
{
    // Empty texts are skipped, so the sink is never asked for a zero-length write.
    if (mOutput.error == 0 && !text.empty())
        mOutput.Write(text.data(), text.size());
}

// Unescaped runs go out in one Put between entities. For example, a<b is written as "a", "&lt;",
// "b".
void XNodeWriter::PutEscaped(std::string_view text)
{
    size_t runStart = 0;
    for (size_t i = 0; i < text.size() && mOutput.error == 0; ++i) {
        std::string_view entity;
        switch (text[i]) {
        case '"':
            entity = "&quot;";
            break;
        case '&':
            entity = "&amp;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        default:
            continue;
        }
        Put(text.substr(runStart, i - runStart));
        Put(entity);
        runStart = i + 1;
    }
    Put(text.substr(runStart));
}

void XNodeWriter::PutTabs(int32_t depth)
{
    // Indentation deeper than these 32 tabs is written in pieces. For example, depth 40 is written
    // as 32 tabs and then 8.
    static constexpr std::string_view kTabs =
        "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t";
    for (int32_t left = depth; left > 0 && mOutput.error == 0;) {
        const int32_t count = std::min<int32_t>(left, static_cast<int32_t>(kTabs.size()));
        Put(kTabs.substr(0, static_cast<size_t>(count)));
        left -= count;
    }
}

}  // namespace ZQ
