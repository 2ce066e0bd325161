// Fuzz target: arbitrary bytes read as a settings document; what is accepted must write and read back stably.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace {

class StringOutput : public XNode::Output {
public:
    void Write(const char* bytes, size_t length) override { text.append(bytes, length); }
    std::string text;
};

std::string WriteAll(const XNode& root)
{
    StringOutput output;
    if (root.Write(output, XNode::kWriteHeader | XNode::kWriteVolatile) != 0)
        std::abort();  // a document that was read is never too deep to write
    return output.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    XNode errorNode(nullptr, XNode::kString);
    std::unique_ptr<XNode> root(XNode::LoadText(text, "fuzz", &errorNode));
    if (!root) {
        if (errorNode.GetText().rfind("XML Load Error \"", 0) != 0)
            std::abort();  // a refused document always says why
        return 0;
    }
    // The first writing may drop what the format cannot hold (untyped entries, a key on an array
    // entry, a carriage return); from then on writing and reading change nothing.
    std::unique_ptr<XNode> once(XNode::LoadText(WriteAll(*root), "fuzz", nullptr));
    if (!once)
        std::abort();
    const std::string written = WriteAll(*once);
    std::unique_ptr<XNode> twice(XNode::LoadText(written, "fuzz", nullptr));
    if (!twice || WriteAll(*twice) != written)
        std::abort();
    // Key paths over what was read, made from the input's own bytes.
    const std::string path(text.substr(0, 64));
    (void)root->FindPath(path.c_str(), false);
    (void)root->FindPath(path.c_str(), true);
    return 0;
}
