// The skin project's image and shared-component folders, and the files of single shared objects.
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"
#include "ZQFramework/Utilities/Storage/File.h"

namespace ZQ::SkinUtils {

namespace {

WString UnderRoot(const char16_t* relative)
{
    WString folder = GetSkinFolder();
    folder += WString(u"/");
    folder += WString(relative);
    return folder;
}

// An empty root would put the files at the root of the machine: there is no skin folder then.
WString ExistingFile(const WString& folder, const WString& name, const char16_t* extension)
{
    if (!HasSkinFolder() || !IsPlainFileName(name))
        return WString();
    WString path = folder + WString(u"/") + name + WString(extension);
    return File::Exists(path) ? path : WString();
}

}  // namespace

bool IsPlainFileName(const WString& name)
{
    if (name.IsEmpty() || name == u"." || name == u"..")
        return false;
    return name.FindOneOf(WString(u"/\\")) < 0;
}

WString GetImagesFolder()
{
    return UnderRoot(u"Images");
}

WString GetSharedImagesFolder()
{
    return UnderRoot(u"SharedComponents/Images");
}

WString GetSharedLooksFolder()
{
    return UnderRoot(u"SharedComponents/Looks");
}

WString GetSharedNonClientListsFolder()
{
    return UnderRoot(u"SharedComponents/NonClientLists");
}

WString GetSharedPartsFolder()
{
    return UnderRoot(u"SharedComponents/Parts");
}

WString GetLookFilePath(const WString& name)
{
    return ExistingFile(GetSharedLooksFolder(), name, u".lkd");
}

WString GetNonClientListFilePath(const WString& name)
{
    return ExistingFile(GetSharedNonClientListsFolder(), name, u".ncl");
}

WString GetPartFilePath(const WString& name)
{
    return ExistingFile(GetSharedPartsFolder(), name, u".vpt");
}

}  // namespace ZQ::SkinUtils
