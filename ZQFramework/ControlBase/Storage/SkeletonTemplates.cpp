// The skin project's skeleton templates, read whole on every use, and the placeholder substitution.
#include "ZQFramework/ControlBase/Storage/SkeletonTemplates.h"

#include <cstring>

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/SkinProjectNames.h"

namespace ZQ::SkinUtils {

namespace {

NString LoadTemplate(const char16_t* fileName)
{
    // Reads the named file from the templates folder into an NString. It gives an empty NString
    // when there is no skin root or when ReadCodeInput reports anything but kRead; the size limit
    // is kMaxCodeInputSize.
    if (!HasSkinFolder())
        return NString();
    std::string bytes;
    if (ReadCodeInput(CodeFilePath(GetSkeletonTemplatesFolder(), WString(fileName)), kMaxCodeInputSize,
                      bytes) != CodeInput::kRead)
        return NString();
    NString text;
    // The text ends at the first NUL byte, as any C text would.
    text.Assign(bytes.c_str(), static_cast<uint32_t>(std::strlen(bytes.c_str())));
    return text;
}

}  // namespace

WString GetSkeletonTemplatesFolder()
{
    if (!HasSkinFolder())
        return WString();
    // With root R this is R + "/" + gSharedComponentsFolder + "/SkeletonTemplates". The
    // HasSkinFolder check stops an empty root from producing a path that starts at "/".
    return GetSkinFolder() + WString(u"/") + gSharedComponentsFolder + WString(u"/SkeletonTemplates");
}

NString LoadHeaderTemplate()
{
    return LoadTemplate(u"HeaderTemplate.h");
}

NString LoadSourceTemplate()
{
    return LoadTemplate(u"SourceTemplate.cpp");
}

void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& replacement)
{
    // An empty placeholder would match at every position and never advance with an empty
    // replacement, so it is refused.
    if (placeholder.empty())
        return;
    size_t position = text.find(placeholder);
    while (position != std::string::npos) {
        text.replace(position, placeholder.size(), replacement);
        // Searching resumes after the inserted text, so a replacement that contains the
        // placeholder cannot loop. For example, "x%N" with "%N" replaced by "%N%N" becomes
        // "x%N%N", the next search starts at 1+4=5 and stops.
        position = text.find(placeholder, position + replacement.size());
    }
}

void ReplaceAll(NString& text, const NString& placeholder, const NString& replacement)
{
    // The copy is taken with the explicit length and written back with bytes.size(), so embedded
    // NUL bytes survive the substitution.
    std::string bytes(text.GetString(), text.GetLength());
    ReplaceAll(bytes, std::string(placeholder.GetString(), placeholder.GetLength()),
               std::string(replacement.GetString(), replacement.GetLength()));
    text.Assign(bytes.c_str(), static_cast<uint32_t>(bytes.size()));
}

}  // namespace ZQ::SkinUtils
