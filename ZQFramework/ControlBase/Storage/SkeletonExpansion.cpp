// The header and source skeletons of a custom control class: names, child members, lookups and handlers.
#include "ZQFramework/ControlBase/Storage/SkeletonExpansion.h"

#include <set>

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonTemplates.h"

namespace ZQ::SkinUtils {

namespace {

std::string ToBytes(const NString& text)
{
    return std::string(text.GetString(), text.GetLength());
}

// A linear search for an exact match on the registered name, not on the C++ class name.
bool HasRecord(const ControlClassInfoArray& knownClasses, const NString& name)
{
    for (uint32_t i = 0; i < knownClasses.GetCount(); ++i) {
        if (knownClasses.GetAt(i).name == name)
            return true;
    }
    return false;
}

// The class recorded by the framework is used only when the classes file has no record of that
// registered name. Otherwise the file's record, found through FindControlBaseClasses, decides.
// Either result is then checked and may fall back to LControl.
std::string ChildClass(const WString& registeredName, const ControlClassInfoArray& knownClasses,
                       const FrameworkControlClasses& framework)
{
    std::string className;
    const WString recorded = framework.FindRegisteredClass(registeredName);
    if (!recorded.IsEmpty() && !HasRecord(knownClasses, registeredName.ToUtf8())) {
        className = ToBytes(recorded.ToUtf8());
    } else {
        ControlClassInfo record;
        FindControlBaseClasses(registeredName, knownClasses, record);
        className = ToBytes(record.className);
    }
    if (!IsSkeletonClassName(className)) {
        LogCodeGeneration("the child class \"" + EscapeCString(className) + "\" of \"" +
                          EscapeCString(ToBytes(registeredName.ToUtf8())) +
                          "\" is no plain class name; the skeletons use LControl");
        className = "LControl";
    }
    return className;
}

// Both names must be plain: they become file names, include lines and code.
bool CheckNames(const ControlClassInfo& record, const char* skeleton)
{
    // Both names are checked because each one becomes a file name, an include line or code.
    const std::string className = ToBytes(record.className);
    const std::string baseClassName = ToBytes(record.baseClassName);
    if (IsSkeletonClassName(className) && IsSkeletonClassName(baseClassName))
        return true;
    LogCodeGeneration(std::string("no ") + skeleton + " skeleton for \"" + EscapeCString(className) +
                      "\" based on \"" + EscapeCString(baseClassName) +
                      "\": both must be L followed by letters, digits or _");
    return false;
}

int32_t WriteSkeleton(const WString& folder, const ControlClassInfo& record, const char16_t* extension,
                      const std::string& text)
{
    // The leading "L" is dropped, which CheckNames guarantees is there. For example, "LOkDialog"
    // is written as "OkDialog.h" or "OkDialog.cpp". The result is the byte count on success, or
    // ReplaceCodeFile's failure code; callers treat a negative value as failure.
    const WString stem(ToBytes(record.className).substr(1).c_str());
    const ZQRESULT written = ReplaceCodeFile(CodeFilePath(folder, stem + WString(extension)), text);
    return FAILED(written) ? written : static_cast<int32_t>(text.size());
}

}  // namespace

std::vector<SkeletonChild> CollectSkeletonChildren(const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                                                   const ControlClassInfoArray& knownClasses,
                                                   const FrameworkControlClasses& framework)
{
    std::vector<SkeletonChild> children;
    // A missing descriptor, or a descriptor without a skin, yields no children. The `list &&`
    // below also covers a skin without a sub-control list.
    if (!firstDescriptor || !firstDescriptor->GetSkinDescriptor())
        return children;
    const auto& list = firstDescriptor->GetSkinDescriptor()->GetSubControlList();
    std::set<std::string> used;
    for (uint32_t i = 0; list && i < list->GetCount(); ++i) {
        const RCPtr<LControlDescriptor>& child = list->GetAt(i);
        if (!child)
            continue;
        SkeletonChild entry;
        entry.className = ChildClass(child->GetClassName(), knownClasses, framework);
        entry.controlName = ToBytes(child->GetControlName().ToUtf8());
        std::string identifier = ToBytes(MakeValidCppIdentifier(NString(entry.controlName.c_str())));
        // Only an ASCII lower-case first letter is raised. For example, "okButton" gives
        // "OkButton", which becomes the member mOkButtonRCPtr and the handler
        // OnOkButtonNotification.
        if (identifier[0] >= 'a' && identifier[0] <= 'z')
            identifier[0] = static_cast<char>(identifier[0] - 'a' + 'A');
        // Two children must not declare one member twice (okButton and OkButton).
        std::string unique = identifier;
        // Suffixes start at 2. For example, children named "okButton", "OkButton" and "okButton"
        // get OkButton, OkButton2 and OkButton3. A later child whose own identifier is "OkButton2"
        // then gets OkButton22.
        for (int n = 2; used.count(unique) != 0; ++n)
            unique = identifier + std::to_string(n);
        used.insert(unique);
        entry.capitalisedIdentifier = unique;
        children.push_back(entry);
    }
    return children;
}

int32_t ExpandHeaderTemplate(const WString& folder, const ControlClassInfo& record,
                             const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                             const ControlClassInfoArray& knownClasses,
                             const FrameworkControlClasses& framework)
{
    const NString loaded = LoadHeaderTemplate();
    // The template is checked before the names, so a missing template fails without logging.
    if (loaded.IsEmpty())
        return E_FAIL;
    if (!CheckNames(record, "header"))
        return E_FAIL;
    std::string text = ToBytes(loaded);
    const std::string className = ToBytes(record.className);
    const std::string baseClassName = ToBytes(record.baseClassName);
    const std::string classNoL = className.substr(1);
    const std::string baseNoL = baseClassName.substr(1);
    // With a framework base class, the template's include of the base's header is removed. The
    // literal must match the template exactly, including its newline.
    if (framework.IsFrameworkClass(WString(baseClassName.c_str())))
        ReplaceAll(text, "#include \"$BaseNameNoL$.h\"\n", "");
    // For example, class "LOkDialog" with base "LControl" gives "OKDIALOG", "OkDialog",
    // "LOkDialog", "Control" and "LControl" for the five placeholders.
    ReplaceAll(text, "$CLASSNAMENOLTOUPPER$", ToBytes(NString(classNoL.c_str()).ToUpper()));
    ReplaceAll(text, "$ClassNameNoL$", classNoL);
    ReplaceAll(text, "$ClassName$", className);
    ReplaceAll(text, "$BaseNameNoL$", baseNoL);
    ReplaceAll(text, "$BaseName$", baseClassName);

    std::string members;
    std::string handlers;
    // Both expansions call CollectSkeletonChildren with the same inputs. The members and handlers
    // declared here therefore match, in names and order, what ExpandSourceTemplate defines.
    for (const SkeletonChild& child : CollectSkeletonChildren(firstDescriptor, knownClasses, framework)) {
        // One line per child. For example, class "LButton" named "okButton" gives "RCPtr<class
        // LButton> mOkButtonRCPtr;".
        members += "\tRCPtr<class " + child.className + ">\t\t\t\tm" + child.capitalisedIdentifier +
                   "RCPtr;\n";
        handlers += "\tNHRESULT On" + child.capitalisedIdentifier +
                    "Notification(const NotificationDistributorRCPtr & distributorRCPtr, const "
                    "ConstNotificationRCPtr & notificationRCPtr);\n";
    }
    ReplaceAll(text, "$ChildrenDeclarations$", members);
    ReplaceAll(text, "$ChildrenNotificationDeclarations$", handlers);
    return WriteSkeleton(folder, record, u".h", text);
}

int32_t ExpandSourceTemplate(const WString& folder, const ControlClassInfo& record,
                             const ConstRCPtr<LControlDescriptor>& firstDescriptor,
                             const ControlClassInfoArray& knownClasses,
                             const FrameworkControlClasses& framework)
{
    const NString loaded = LoadSourceTemplate();
    if (loaded.IsEmpty())
        return E_FAIL;
    if (!CheckNames(record, "source"))
        return E_FAIL;
    std::string text = ToBytes(loaded);
    const std::string className = ToBytes(record.className);
    ReplaceAll(text, "$ClassNameNoL$", className.substr(1));
    ReplaceAll(text, "$ClassName$", className);

    std::string definitions;
    std::string registrations;
    std::string methods;
    for (const SkeletonChild& child : CollectSkeletonChildren(firstDescriptor, knownClasses, framework)) {
        const std::string member = "m" + child.capitalisedIdentifier + "RCPtr";
        const std::string handler = "On" + child.capitalisedIdentifier + "Notification";
        // The child's class without its "L" names the pointer type, so "LButton" gives
        // ButtonRCPtr::Downcast. The control name is escaped because it lands inside a C string
        // literal.
        definitions += "\t\tTHROW_IF_NULL(" + member + " = " + child.className.substr(1) +
                       "RCPtr::Downcast(GetChild(_T(\"" + EscapeCString(child.controlName) +
                       "\"))), \"Child Control Not Found\");\n";
        // Each child's handler is registered for NID_VALUE_CHANGE on that child's member, which
        // the definitions above assign first.
        registrations += "\t\tVERIFY_SUCCEEDED(mNotificationHandlerRCPtr->RegisterForNotification(&" +
                         className + "::" + handler + ", " + member + ", NID_VALUE_CHANGE)); \n";
        // Each generated handler body only forwards to the base class.
        methods += "NHRESULT " + className + "::" + handler +
                   "(const NotificationDistributorRCPtr & distributorRCPtr, const ConstNotificationRCPtr & "
                   "notificationRCPtr)\n{\n\treturn NH_FORWARD_TO_BASE;\n}\n\n\n";
    }
    ReplaceAll(text, "$ChildrenDefinitions$", definitions);
    ReplaceAll(text, "$ChildrenNotifiations$", registrations);
    ReplaceAll(text, "$ChildrenNotificationMethods$", methods);
    return WriteSkeleton(folder, record, u".cpp", text);
}

}  // namespace ZQ::SkinUtils
