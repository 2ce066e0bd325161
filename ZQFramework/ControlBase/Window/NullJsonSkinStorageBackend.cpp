// ZQ::NullJsonSkinStorageBackend: fails every load, offers no names.
#include "ZQFramework/ControlBase/Window/NullJsonSkinStorageBackend.h"

#include "ZQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "ZQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "ZQFramework/ControlBase/Skin/NonClientList.h"
#include "ZQFramework/ControlBase/Skin/VisualPartDescriptor.h"

namespace ZQ {

// Only stores the path.
void NullJsonSkinStorageBackend::SetBasePath(const WString& path)
{
    mBasePath = path;
}

// Fails without touching out, so a caller that checks the result keeps whatever descriptor it held
// before.
ZQRESULT NullJsonSkinStorageBackend::LoadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>&,
                                                               const WString&)
{
    return E_FAIL;
}

// Unlike the application descriptor, the out pointer is reset to null, so a caller sees no look
// whatever it passed in.
void NullJsonSkinStorageBackend::LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString&)
{
    out = ConstRCPtr<LLookDescriptorBase>();
}

// Reset to null in the same way as the look.
void NullJsonSkinStorageBackend::LoadNonClientList(RCPtr<LNonClientList>& out, const WString&)
{
    out = RCPtr<LNonClientList>();
}

// Reset to null in the same way as the look.
void NullJsonSkinStorageBackend::LoadPart(RCPtr<LVisualPartDescriptor>& out, const WString&)
{
    out = RCPtr<LVisualPartDescriptor>();
}

// Clears the caller's array rather than leaving it alone, so names already in it are dropped.
void NullJsonSkinStorageBackend::GetLookNames(WStringArray& names)
{
    (void)names.Clear();
}

void NullJsonSkinStorageBackend::GetNonClientListNames(WStringArray& names)
{
    (void)names.Clear();
}

void NullJsonSkinStorageBackend::GetPartNames(WStringArray& names)
{
    (void)names.Clear();
}

void NullJsonSkinStorageBackend::GetImageFileNames(WStringArray& names)
{
    (void)names.Clear();
}

// Every image name resolves to the empty path.
void NullJsonSkinStorageBackend::ResolveImagePath(WString& path, const WString&)
{
    path = WString();
}

}  // namespace ZQ
