// The skeleton generation over the application's control trees, and the header that includes every skeleton.
#include "ZQFramework/ControlBase/Storage/SkeletonSources.h"

#include <set>

#include "ZQFramework/ControlBase/Storage/CodeFile.h"
#include "ZQFramework/ControlBase/Storage/ControlClasses.h"
#include "ZQFramework/ControlBase/Storage/SkeletonExpansion.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

namespace {

std::string ToBytes(const NString& text)
{
    return std::string(text.GetString(), text.GetLength());
}

// A record whose names may become files, includes and code; the others are logged once per use.
bool IsPlainRecord(const ControlClassInfo& record, const char* use)
{
    // The check is the same one CheckNames makes. It logs on every failing call, naming the
    // caller's use, so one bad record is logged once for the skeletons and once for the header.
    const std::string className = ToBytes(record.className);
    const std::string baseClassName = ToBytes(record.baseClassName);
    if (IsSkeletonClassName(className) && IsSkeletonClassName(baseClassName))
        return true;
    LogCodeGeneration(std::string(use) + " leaves out \"" + EscapeCString(ToBytes(record.name)) +
                      "\": its class \"" + EscapeCString(className) + "\" and base class \"" +
                      EscapeCString(baseClassName) + "\" must be L followed by letters, digits or _");
    return false;
}

const char kAppControlsRule[] =
    "// =============================================================================\n";

}  // namespace

const WString& GetAppControlsHeaderName()
{
    // The name is created once and never deleted, so the reference stays valid even during static
    // destruction.
    static const WString* name = new WString(u"AppControls_pch.h");
    return *name;
}

WString GetSkeletonSourcesFolder()
{
    return GetAppSkinsFolder() + WString(u"/SkeletonSources");
}

// A depth-first walk. A matching descriptor is added and its own sub-controls are not searched, so
// instances nested inside a match are never collected.
void CollectControlsOfClass(const ConstRCPtr<LControlDescriptor>& descriptor, const WString& registeredName,
                            IArray<ConstRCPtr<LControlDescriptor>>& instances)
{
    if (!descriptor)
        return;
    if (descriptor->GetClassName() == registeredName) {
        (void)instances.AddItem(descriptor);
        return;
    }
    // A descriptor without a skin has no sub-controls to walk.
    const RCPtr<LSkinDescriptor>& skin = descriptor->GetSkinDescriptor();
    if (!skin || !skin->GetSubControlList())
        return;
    const auto& list = skin->GetSubControlList();
    for (uint32_t i = 0; i < list->GetCount(); ++i)
        CollectControlsOfClass(list->GetAt(i), registeredName, instances);
}

ZQRESULT GenerateSkeletonSources(const ConstRCPtr<LApplicationDescriptor>& application,
                                 const FrameworkControlClasses& framework)
{
    if (!HasSkinFolder() || !application)
        return E_FAIL;
    ControlClassInfoArray classes;
    (void)ReadControlClassesJson(classes);  // without a file there is nothing to generate

    const WString skeletonFolder = GetSkeletonSourcesFolder();
    // A missing folder is created with its whole path. Failing that, nothing is written and the
    // error is returned.
    if (!File::DirectoryExists(skeletonFolder)) {
        const ZQRESULT made = File::CreateDirectoryPath(skeletonFolder);
        if (FAILED(made))
            return made;
    }
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        const ControlClassInfo& record = classes.GetAt(i);
        if (!IsPlainRecord(record, "the skeletons"))
            continue;
        const WString registeredName(record.name.GetString());
        Array<ConstRCPtr<LControlDescriptor>> instances;
        // Instances are gathered across every app skin, but only the first one found shapes the
        // skeleton's children.
        for (const RCPtr<LAppSkin>& appSkin : application->GetAppSkins()) {
            if (!appSkin)
                continue;
            for (const RCPtr<LControlDescriptor>& control : appSkin->GetControls())
                CollectControlsOfClass(control, registeredName, instances);
        }
        // A class with no instance in any skin, or whose C++ class belongs to the framework, gets
        // no skeleton files.
        if (instances.GetCount() == 0)
            continue;
        if (framework.IsFrameworkClass(WString(record.className.GetString())))
            continue;
        const ConstRCPtr<LControlDescriptor>& first = instances.GetAt(0);
        // The source is written first. The header is attempted only when the source succeeded, and
        // the header's own result is ignored.
        if (ExpandSourceTemplate(skeletonFolder, record, first, classes, framework) >= 0)
            (void)ExpandHeaderTemplate(skeletonFolder, record, first, classes, framework);
    }
    // Even after skeletons were written, a missing generated-code folder makes the whole call fail
    // without writing the header.
    if (!File::DirectoryExists(GetGeneratedCodeFolder()))
        return E_FAIL;
    const int32_t written = WriteAppControlsHeader(classes, framework);
    return written < 0 ? E_FAIL : S_OK;
}

std::string FormatAppControlsHeader(const ControlClassInfoArray& classes,
                                    const FrameworkControlClasses& framework)
{
    // The "$...$" keyword markers are written literally, and an include guard wraps the include
    // list.
    std::string text = kAppControlsRule;
    text += "// $HeadURL:  $\n// \n";
    text += "// Last Check-in: $LastChangedDate:  $  $LastChangedBy:  $  $Change:  $\n";
    text += "//\n// DESCRIPTION:\n// \n// ---\n// See source control log for revision comments.\n// \n";
    text += kAppControlsRule;
    text +=
        "\n#if _MSC_VER\n#pragma once\n#endif\n\n#ifndef __APPCONTROLS_H__\n#define __APPCONTROLS_H__\n\n";
    std::set<std::string> included;
    // Each distinct plain, non-framework class is included once, in file order. For example,
    // "LOkDialog" gives #include "OkDialog.h", and a second record with that class is skipped.
    for (uint32_t i = 0; i < classes.GetCount(); ++i) {
        const ControlClassInfo& record = classes.GetAt(i);
        if (!IsPlainRecord(record, "AppControls_pch.h"))
            continue;
        const std::string className = ToBytes(record.className);
        if (included.count(className) != 0 || framework.IsFrameworkClass(WString(className.c_str())))
            continue;
        included.insert(className);
        text += "#include \"" + className.substr(1) + ".h\"\n";
    }
    text += "\n#endif // __APPCONTROLS_H__\n";
    return text;
}

int32_t WriteAppControlsHeader(const ControlClassInfoArray& classes, const FrameworkControlClasses& framework)
{
    if (!HasSkinFolder())
        return E_FAIL;
    const std::string text = FormatAppControlsHeader(classes, framework);
    // Only S_OK turns into the byte count. Any other result is passed back unchanged, and
    // GenerateSkeletonSources treats only negative values as failure.
    const ZQRESULT written = WriteCodeFileIfChanged(
        CodeFilePath(GetGeneratedCodeFolder(), GetAppControlsHeaderName()), text);
    if (written == S_OK)
        return static_cast<int32_t>(text.size());
    return written;
}

}  // namespace ZQ::SkinUtils
