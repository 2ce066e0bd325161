// ZQ::XNodeReader: reads a property-list document into XNode values with expat.
#pragma once

#include <expat.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ZQFramework/ControlBase/Storage/XNode.h"

namespace ZQ {

// One reader per document. Element and attribute names and the attribute values are matched without
// ASCII case. A value's text is handed to its node whole at the end of its element, so a value that
// expat delivers in pieces (around an entity or a line break) keeps every piece. A document nested
// deeper than XNode::kMaxLevels is a parse error.
class XNodeReader {
public:
    // fileName names the source in the error line (null: "XML Load Error"); errorNode, when given,
    // receives the error text.
    XNodeReader(const char* fileName, XNode* errorNode);
    XNodeReader(const XNodeReader&) = delete;
    XNodeReader& operator=(const XNodeReader&) = delete;
    ~XNodeReader();

    // The root of the document, or null on an error (reported as XNode::Load describes).
    XNode* Parse(std::string_view text);

private:
    struct Level {
        XNode* node = nullptr;
        bool acceptsText = false;
        std::string text;
    };

    static void XMLCALL OnStart(void* reader, const XML_Char* name, const XML_Char** attributes);
    static void XMLCALL OnEnd(void* reader, const XML_Char* name);
    static void XMLCALL OnText(void* reader, const XML_Char* text, int length);

    void Start(std::string_view name, const XML_Char** attributes);
    void End(std::string_view name);
    void Text(std::string_view text);
    void Stop(const char* reason);
    void Report(const std::string& reason, unsigned long line);
    void DropEverything();

    std::string mFileName;
    XNode* mErrorNode;
    XML_Parser mParser = nullptr;
    bool mError = false;
    std::string mStopReason;
    XNode* mRoot = nullptr;
    int32_t mDepth = 0;
    // One more level than nodes may occupy: a container on the last level opens an empty one.
    std::array<Level, XNode::kMaxLevels + 1> mLevels;
    // Nodes that found no container to hold them (possible only in malformed documents).
    std::vector<XNode*> mOrphans;
};

}  // namespace ZQ
