// The property-list reader: expat handlers that build XNode values level by level.
#include "ZQFramework/ControlBase/Storage/XNodeReader.h"

#include <climits>
#include <utility>

#include "ZQFramework/ControlBase/Storage/SettingsErrorLine.h"

namespace ZQ {

namespace {

// Folds only the bytes 'A' to 'Z' to lower case before comparing, so any other byte, including
// each byte of a UTF-8 sequence, must match exactly. Texts of different lengths fail before any
// byte is read.
bool EqualsIgnoringAsciiCase(std::string_view left, std::string_view right)
{
    if (left.size() != right.size())
        return false;
    for (size_t i = 0; i < left.size(); ++i) {
        char a = left[i];
        char b = right[i];
        a = (a >= 'A' && a <= 'Z') ? static_cast<char>(a - 'A' + 'a') : a;
        b = (b >= 'A' && b <= 'Z') ? static_cast<char>(b - 'A' + 'a') : b;
        if (a != b)
            return false;
    }
    return true;
}

}  // namespace

// A null file name takes the fixed label that Report puts at the start of the error line.
// errorNode is kept as given and may be null.
XNodeReader::XNodeReader(const char* fileName, XNode* errorNode)
    : mFileName(fileName ? fileName : "XML Load Error"), mErrorNode(errorNode)
{
}

XNodeReader::~XNodeReader()
{
    // Deletes what the reader still holds before freeing the parser. After a successful Parse,
    // mRoot is already null, so the returned tree stays with the caller.
    DropEverything();
    if (mParser)
        XML_ParserFree(mParser);
}

// Deletes the orphans and the root if Parse has not handed it out. Both pointers are reset so a
// second call deletes nothing twice.
void XNodeReader::DropEverything()
{
    for (XNode* orphan : mOrphans)
        delete orphan;
    mOrphans.clear();
    delete mRoot;
    mRoot = nullptr;
}

XNode* XNodeReader::Parse(std::string_view text)
{
    // The parser stays in mParser until destruction so that Stop, called from inside the handlers,
    // can reach it.
    mParser = XML_ParserCreate(nullptr);
    if (!mParser) {
        Report("out of memory", 0);
        return nullptr;
    }
    // expat calls OnStart, OnText and OnEnd synchronously from inside XML_Parse, each with this
    // reader as user data.
    XML_SetUserData(mParser, this);
    XML_SetElementHandler(mParser, &XNodeReader::OnStart, &XNodeReader::OnEnd);
    XML_SetCharacterDataHandler(mParser, &XNodeReader::OnText);
    if (text.size() > static_cast<size_t>(INT_MAX)) {
        Report("document too large", 0);
        return nullptr;
    }
    // The whole text is passed as the one and final chunk.
    const XML_Status status = XML_Parse(mParser, text.data(), static_cast<int>(text.size()), XML_TRUE);
    // There are three ways to fail: an expat error, a Stop from a handler (which also makes
    // XML_Parse fail), or a document with no element to become the root. A recorded stop reason is
    // preferred over expat's message, which for a stopped parser would only name the abort.
    if (status != XML_STATUS_OK || mError || !mRoot) {
        const std::string reason = !mStopReason.empty() ? mStopReason
                                                        : XML_ErrorString(XML_GetErrorCode(mParser));
        Report(reason, XML_GetCurrentLineNumber(mParser));
        DropEverything();
        return nullptr;
    }
    // Orphans were never attached to the tree, so they are deleted here on success too.
    for (XNode* orphan : mOrphans)
        delete orphan;
    mOrphans.clear();
    // Clears the root's dirty flag so that a freshly loaded tree starts out unchanged.
    mRoot->SetDirty(false);
    // Hands the root to the caller and nulls mRoot so the destructor leaves it alone.
    return std::exchange(mRoot, nullptr);
}

void XNodeReader::Report(const std::string& reason, unsigned long line)
{
    if (mErrorNode) {
        if (mErrorNode->GetType() != XNode::kString)
            (void)mErrorNode->SetType(XNode::kString);
        const std::string text = "XML Load Error \"" + reason + "\" line " + std::to_string(line);
        mErrorNode->SetValueFromText(text.data(), text.size());
    }
    WriteSettingsErrorLine(mFileName + ":" + std::to_string(line) + ": " + reason + "\n");
}

void XNodeReader::Stop(const char* reason)
{
    // Only the first reason is kept; later calls change nothing. XML_FALSE asks for a stop that
    // cannot be resumed.
    if (mError)
        return;
    mError = true;
    mStopReason = reason;
    (void)XML_StopParser(mParser, XML_FALSE);
}

// These static trampolines recover the reader from expat's user-data pointer.
void XMLCALL XNodeReader::OnStart(void* reader, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<XNodeReader*>(reader)->Start(name, attributes);
}

void XMLCALL XNodeReader::OnEnd(void* reader, const XML_Char* name)
{
    static_cast<XNodeReader*>(reader)->End(name);
}

void XMLCALL XNodeReader::OnText(void* reader, const XML_Char* text, int length)
{
    static_cast<XNodeReader*>(reader)->Text(std::string_view(text, static_cast<size_t>(length)));
}

void XNodeReader::Start(std::string_view name, const XML_Char** attributes)
{
    if (mError)
        return;
    // mLevels[mDepth] holds the node being built at the current nesting. It is already set when a
    // key has opened it and now its value element arrives.
    Level& level = mLevels[static_cast<size_t>(mDepth)];
    if (!level.node) {
        // mLevels has kMaxLevels + 1 slots, so this index is valid at mDepth == kMaxLevels, but no
        // node may be created there.
        if (mDepth >= XNode::kMaxLevels) {
            Stop("document nested deeper than 64 levels");
            return;
        }
        // The new node's parent is the container that owns the level above. At depth 0 there is
        // none.
        XNode* parent = mDepth > 0 ? mLevels[static_cast<size_t>(mDepth - 1)].node : nullptr;
        level.node = new XNode(parent, XNode::kNone);
        // The first node made becomes the root. A later node that no container took (holder count
        // 0), such as a second top-level element, goes to mOrphans so it is still deleted.
        if (!mRoot)
            mRoot = level.node;
        else if (level.node->GetHolderCount() == 0)
            mOrphans.push_back(level.node);
        level.acceptsText = false;
        level.text.clear();
    }
    XNode* node = level.node;
    // Attributes come as name/value pairs ending in a null name. Only visible and locked are read,
    // and a value other than "true" in any case clears the flag.
    for (const XML_Char** attribute = attributes; attribute[0] && attribute[1]; attribute += 2) {
        const bool on = EqualsIgnoringAsciiCase(attribute[1], "true");
        if (EqualsIgnoringAsciiCase(attribute[0], "visible"))
            node->SetFlag(XNode::kVisible, on);
        else if (EqualsIgnoringAsciiCase(attribute[0], "locked"))
            node->SetFlag(XNode::kLocked, on);
    }

    // Sets the value type and starts collecting the element's text, which End turns into the
    // value.
    const auto typed = [&](XNode::Type type) {
        (void)node->SetType(type);
        level.acceptsText = true;
        level.text.clear();
    };
    if (EqualsIgnoringAsciiCase(name, "key")) {
        // A key leaves the node at type none. The text collected here becomes its name in End.
        level.acceptsText = true;
        level.text.clear();
    } else if (EqualsIgnoringAsciiCase(name, "dict") || EqualsIgnoringAsciiCase(name, "array")) {
        (void)node->SetType(EqualsIgnoringAsciiCase(name, "dict") ? XNode::kDict : XNode::kArray);
        // The container stays on the level below. The new level starts empty, so the container's
        // first child creates a new node with the container as parent.
        ++mDepth;
        mLevels[static_cast<size_t>(mDepth)] = Level();
    } else if (EqualsIgnoringAsciiCase(name, "integer")) {
        typed(XNode::kInteger);
    } else if (EqualsIgnoringAsciiCase(name, "real")) {
        typed(XNode::kReal);
    } else if (EqualsIgnoringAsciiCase(name, "string")) {
        typed(XNode::kString);
    } else if (EqualsIgnoringAsciiCase(name, "data")) {
        typed(XNode::kData);
    } else if (EqualsIgnoringAsciiCase(name, "true") || EqualsIgnoringAsciiCase(name, "false")) {
        (void)node->SetType(XNode::kBoolean);
        // The value is set at once for <true/> and <false/>, and the level does not collect text.
        node->SetValueFromText(EqualsIgnoringAsciiCase(name, "true") ? "true" : "false");
    }
    // "plist" and any other element change nothing further.
}

void XNodeReader::Text(std::string_view text)
{
    if (mError)
        return;
    Level& level = mLevels[static_cast<size_t>(mDepth)];
    // Text is kept only while the current element accepts it, so white space between elements is
    // dropped. For example, "a&amp;b" may arrive as "a", "&" and "b" and is stored as "a&b".
    if (level.node && level.acceptsText)
        level.text.append(text);
}

void XNodeReader::End(std::string_view name)
{
    if (mError)
        return;
    // The text of the element that ends: a key's whole name, or a value's whole text.
    {
        Level& level = mLevels[static_cast<size_t>(mDepth)];
        // A node still of type none takes the text as its name. A typed node gets a value only
        // from non-empty text, so <string></string> keeps whatever SetType left.
        if (level.node && level.acceptsText) {
            if (level.node->GetType() == XNode::kNone)
                level.node->SetName(level.text.data(), level.text.size());
            else if (!level.text.empty())
                level.node->SetValueFromText(level.text.data(), level.text.size());
            level.text.clear();
        }
    }
    // Closing a container returns to its parent's level. plist never raised the depth, and the
    // guard keeps the depth from going below 0.
    if ((EqualsIgnoringAsciiCase(name, "plist") || EqualsIgnoringAsciiCase(name, "dict") ||
         EqualsIgnoringAsciiCase(name, "array")) &&
        mDepth > 0)
        --mDepth;
    // The level after any decrement is the one holding the container or value that just ended, and
    // it stops collecting text.
    Level& level = mLevels[static_cast<size_t>(mDepth)];
    level.acceptsText = false;
    level.text.clear();
    // A typed node is complete; a key still waiting for its value stays for the next element.
    if (level.node && level.node->GetType() != XNode::kNone)
        level.node = nullptr;
}

}  // namespace ZQ
