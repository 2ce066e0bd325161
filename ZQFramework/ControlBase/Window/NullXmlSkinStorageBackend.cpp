// ZQ::NullXmlSkinStorageBackend: fails every load, holds nothing.
#include "ZQFramework/ControlBase/Window/NullXmlSkinStorageBackend.h"

namespace ZQ {

void NullXmlSkinStorageBackend::SetBasePath(const WString& path)
{
    mBasePath = path;
}

// Fails for any names; the string tables stay empty.
ZQRESULT NullXmlSkinStorageBackend::LoadStringTables(const WString&, const WString&)
{
    return E_FAIL;
}

// Fails for any source; the skin list and application name stay empty.
ZQRESULT NullXmlSkinStorageBackend::Load(const WString&)
{
    return E_FAIL;
}

// Clears the caller's array, dropping any names already in it.
void NullXmlSkinStorageBackend::GetImageFileNames(WStringArray& names)
{
    (void)names.Clear();
}

// Every image name resolves to the empty path.
void NullXmlSkinStorageBackend::ResolveImagePath(WString& path, const WString&)
{
    path = WString();
}

}  // namespace ZQ
