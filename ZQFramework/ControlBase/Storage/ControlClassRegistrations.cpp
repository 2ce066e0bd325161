// "ControlClassRegistrations.h": the generated RegisterControlClasses function, rewritten only when it changes.
#include "ZQFramework/ControlBase/Storage/ControlClassRegistrations.h"

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

const WString& GetControlClassRegistrationsName()
{
    // Allocated once and never freed, so the returned reference stays valid even while other
    // statics are being destroyed.
    static const WString* name = new WString(u"ControlClassRegistrations.h");
    return *name;
}

std::string FormatControlClassRegistrations(const ControlClassInfoArray& classes)
{
    std::string text =
        "static void RegisterControlClasses(const ControlFactoryRCPtr & controlFactoryRCPtr)\n{\n";
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        const ControlClassInfo& record = classes.GetAt(i);
        // Built from pointer and length, so every byte of the UTF-8 value reaches the escaping.
        const std::string name(record.name.GetString(), record.name.GetLength());
        const std::string className(record.className.GetString(), record.className.GetLength());
        // The class is a template argument in code: a hand-edited value must not add code of its own.
        if (!IsTypeName(className)) {
            LogCodeGeneration("ControlClassRegistrations.h leaves out \"" + EscapeCString(name) +
                              "\": its C++ class \"" + EscapeCString(className) + "\" is no type name");
            continue;
        }
        // The name is escaped inside the _T literal, but the class goes in unescaped, which only
        // the IsTypeName check above makes acceptable; for example, name Button with class
        // LMyButton registers LControl::Create<LMyButton>.
        text += "\tcontrolFactoryRCPtr->RegisterControlClass(_T(\"" + EscapeCString(name) +
                "\"), LControl::Create<" + className + ">);\n";
    }
    text += "}\n";
    return text;
}

ZQRESULT WriteControlClassRegistrations()
{
    if (!HasSkinFolder())
        return E_FAIL;
    ControlClassInfoArray classes;
    // A missing classes file gives E_FAIL here, before any folder is made; JSON errors thrown by
    // the reader are not caught.
    const ZQRESULT read = ReadControlClassesJson(classes);
    if (FAILED(read))
        return read;
    const std::string text = FormatControlClassRegistrations(classes);
    const WString folder = GetGeneratedCodeFolder();
    (void)File::CreateDirectoryPath(folder);
    // The folder result above is ignored, so a folder that could not be made shows up as E_FAIL
    // from the write. A header already holding the text is left untouched, and S_FALSE is
    // returned.
    return WriteCodeFileIfChanged(CodeFilePath(folder, GetControlClassRegistrationsName()), text);
}

}  // namespace ZQ::SkinUtils
