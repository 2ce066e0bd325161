// ZQ::NullJsonSkinStorageBackend: the JSON skin storage stand-in whose every load fails.
#pragma once

#include "ZQFramework/ControlBase/Skin/IJsonSkinStorageBackend.h"

namespace ZQ {

// What a factory gets until the JSON skin storage is built: loads fail, lists are empty.
class NullJsonSkinStorageBackend : public IJsonSkinStorageBackend {
public:
    void SetBasePath(const WString& path) override;
    // E_FAIL, leaving out as it was.
    ZQRESULT LoadApplicationDescriptor(ConstRCPtr<LApplicationDescriptor>& out, const WString& name) override;
    void LoadLook(ConstRCPtr<LLookDescriptorBase>& out, const WString& name) override;
    void LoadNonClientList(RCPtr<LNonClientList>& out, const WString& name) override;
    void LoadPart(RCPtr<LVisualPartDescriptor>& out, const WString& name) override;
    void GetLookNames(WStringArray& names) override;
    void GetNonClientListNames(WStringArray& names) override;
    void GetPartNames(WStringArray& names) override;
    void GetImageFileNames(WStringArray& names) override;
    void ResolveImagePath(WString& path, const WString& imageName) override;

private:
    WString mBasePath;
};

}  // namespace ZQ
