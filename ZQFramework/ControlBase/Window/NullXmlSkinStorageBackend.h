// ZQ::NullXmlSkinStorageBackend: the XML skin storage stand-in whose every load fails.
#pragma once

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "ZQFramework/ControlBase/Skin/IXmlSkinStorageBackend.h"
#include "ZQFramework/Utilities/Storage/RCPtrArray.h"

namespace ZQ {

// What a factory gets until the XML skin storage is built: loads fail, collections are empty.
class NullXmlSkinStorageBackend : public IXmlSkinStorageBackend {
public:
    void SetBasePath(const WString& path) override;
    ZQRESULT LoadStringTables(const WString& applicationStrings, const WString& frameworkStrings) override;
    ZQRESULT Load(const WString& skinsSource) override;
    const StringTableMap& GetStringTables() const override { return mStringTables; }
    const IArray<RCPtr<LControlDescriptor>>& GetSkins() const override { return mSkins; }
    const WString& GetApplicationName() const override { return mApplicationName; }
    void GetImageFileNames(WStringArray& names) override;
    void ResolveImagePath(WString& path, const WString& imageName) override;

private:
    WString mBasePath;
    StringTableMap mStringTables;
    RCPtrArray<LControlDescriptor, 1, 0> mSkins;
    WString mApplicationName;
};

}  // namespace ZQ
