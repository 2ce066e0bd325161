// ZQ::XNodeWriter: writes a settings document as property-list XML into an XNode::Output.
#pragma once

#include <cstdint>
#include <string_view>

#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace ZQ {

// One tab per level, LF line ends, key names, strings and data escaped (any length: the text goes
// straight to the sink), integers as 32-bit decimals, reals as "%f" in the C locale.
class XNodeWriter {
public:
    XNodeWriter(XNode::Output& output, uint16_t options);
    // Writes the document from root; the sink's error (kErrorTooDeep for a tree deeper than
    // XNode::kMaxLevels).
    int32_t Write(const XNode& root);

    // The three header lines of a settings file and its closing line.
    static constexpr std::string_view kHeader =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    static constexpr std::string_view kFooter = "</plist>\n";

private:
    void WriteNode(const XNode& node, int32_t depth, bool inArray);
    void WriteContainer(const XNode& node, int32_t depth, std::string_view element,
                        std::string_view attributes);
    bool IsWritten(const XNode* node) const;
    void Put(std::string_view text);
    void PutEscaped(std::string_view text);
    void PutTabs(int32_t depth);

    XNode::Output& mOutput;
    uint16_t mOptions;
};

}  // namespace ZQ
