// "StringTables.h": the string ids of the application as C++ constants, rewritten only when its text changes.
#include "ZQFramework/ControlBase/Storage/StringTablesHeader.h"

#include <map>
#include <string>

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

namespace {

// The rule line printed above and below the banner comment at the top of the generated header.
const char kRule[] =
    "//////////////////////////////////////////////////////////////////////////////////////////\n";

// Copies exactly GetLength() bytes from GetString(), so a zero byte inside the text is kept
// instead of ending the copy.
std::string ToBytes(const NString& text)
{
    return std::string(text.GetString(), text.GetLength());
}

}  // namespace

const WString& GetStringTablesHeaderName()
{
    // Allocated once and never freed, so the returned reference stays valid even during static
    // destruction.
    static const WString* name = new WString(u"StringTables.h");
    return *name;
}

void ToStringIdIdentifier(NString& out, const NString& id)
{
    std::string identifier = ToBytes(id);
    // Each byte is tested on its own, so "menu.open-file" becomes "menu_open_file". Different ids
    // can give one identifier this way: "a.b" and "a-b" both give "a_b", which
    // WriteStringTablesHeader detects.
    for (char& c : identifier) {
        if (!IsIdentifierByte(c))
            c = '_';
    }
    out.Assign(identifier.c_str(), static_cast<uint32_t>(identifier.size()));
}

ZQRESULT WriteStringTablesHeader(const ConstRCPtr<LApplicationDescriptor>& descriptor)
{
    // The root is tested before the descriptor, so with no root even a null descriptor gives
    // E_FAIL.
    if (!HasSkinFolder())
        return E_FAIL;
    if (!descriptor)
        return E_INVALIDARG;
    LApplicationDescriptor::StringIdSet ids;
    descriptor->GetAllStringIDs(ids);

    // The padding width counts UTF-16 code units, as the ids are measured in the skin model.
    uint32_t width = 0;
    std::map<std::string, std::string> firstIdOfIdentifier;
    std::string lines;
    bool clash = false;
    // The width comes from every id, including ones that later clash. With the ids "ok" and
    // "cancel", the width is 6 and "ok" is padded to "ok    ", so the "= _T(" parts line up.
    for (const WString& id : ids)
        width = std::max(width, id.GetLength());
    for (const WString& id : ids) {
        const NString value = id.ToUtf8();
        NString narrowIdentifier;
        ToStringIdIdentifier(narrowIdentifier, value);
        const std::string identifier = ToBytes(narrowIdentifier);
        // The map keeps the first id's own text for each identifier, so the message can name both
        // ids of a clash.
        const auto [first, inserted] = firstIdOfIdentifier.emplace(identifier, ToBytes(value));
        if (!inserted) {
            LogCodeGeneration("the string ids \"" + EscapeCString(first->second) + "\" and \"" +
                              EscapeCString(ToBytes(value)) + "\" both give SID_" + identifier +
                              "; StringTables.h is not written");
            clash = true;
            // The loop goes on after a clash so that every clashing pair is logged, not only the
            // first.
            continue;
        }
        std::string padded = identifier;
        if (padded.size() < width)
            padded.append(width - padded.size(), ' ');
        lines += "StringID SID_" + padded + " = _T(\"" + EscapeCString(ToBytes(value)) + "\");\n";
    }
    if (clash)
        return E_FAIL;

    const WString folder = GetGeneratedCodeFolder();
    // The folder is made only when it is missing; a failure to make it throws instead of returning
    // an error code.
    if (!File::DirectoryExists(folder) && FAILED(File::CreateDirectoryPath(folder)))
        ZQ_THROW_RUNTIME_ERROR("create_directories", folder.ToUtf8().GetString());

    std::string text = kRule;
    text += "// This file is created by Morvik as part of the build of an ZQFramework Application.\n";
    text += "// Don't modify this file. All modifications will be lost during the build process.\n";
    text += kRule;
    text += "\n#ifndef APPLICATION_STRINGTABLES_H\n#define APPLICATION_STRINGTABLES_H\n\n";
    text += "using StringID = const _TCHAR * const;\n\n";
    text += lines;
    text += "\n#endif //!APPLICATION_STRINGTABLES_H\n";
    return WriteCodeFileIfChanged(CodeFilePath(folder, GetStringTablesHeaderName()), text);
}

}  // namespace ZQ::SkinUtils
