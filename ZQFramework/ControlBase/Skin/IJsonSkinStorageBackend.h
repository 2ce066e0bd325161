// ZQ::IJsonSkinStorageBackend: what the control factory asks of the JSON skin storage.
#pragma once

#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringArrayT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class LApplicationDescriptor;
class LLookDescriptorBase;
class LNonClientList;
class LVisualPartDescriptor;

// The factory owns one and reaches the JSON store only through it, so tests can hand it a fake.
class IJsonSkinStorageBackend {
public:
    virtual ~IJsonSkinStorageBackend() = default;

    // The base folder of every later load or listing; "::" stands for the program's resources.
    virtual void SetBasePath(const WString& path) = 0;
    // Reads the descriptor of that name ("Application.dsc") under the base folder and builds the
    // whole tree into out. Negative when the source cannot be read or parsed.
    virtual ZQRESULT LoadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out,
                                               const WString& name) = 0;

    // The named look, non-client list or visual part read from its file and built; null when absent.
    virtual void LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name) = 0;
    virtual void LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name) = 0;
    virtual void LoadPart(RCPtr<LVisualPartDescriptor>& out, const WString& name) = 0;

    // Names of the stored looks, non-client lists and parts, and the sorted ".png" names.
    virtual void GetLookNames(WStringArray& names) = 0;
    virtual void GetNonClientListNames(WStringArray& names) = 0;
    virtual void GetPartNames(WStringArray& names) = 0;
    virtual void GetImageFileNames(WStringArray& names) = 0;
    // The full path of an image file.
    virtual void ResolveImagePath(WString& path, const WString& imageName) = 0;
};

}  // namespace ZQ
