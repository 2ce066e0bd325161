// ZQ::CIniFileManagerProxy: the settings-file manager's working half, one document per open file.
#pragma once

#include <memory>
#include <string>

#include "ZQFramework/ControlBase/Storage/IIniFileManager.h"
#include "ZQFramework/ControlBase/Storage/XNode.h"
#include "ZQFramework/Utilities/Storage/Array.h"

namespace ZQ {

class CIniFileManagerProxy : public IIniFileManager {
public:
    struct MemberData {
        // One open file; its address is the file's handle.
        struct IniFileInfo {
            std::string path;       // UTF-8, as given to OpenFile: identifies the file and is written to
            std::string keyPrefix;  // the section with "." turned into "_", then "."
            std::unique_ptr<XNode> document;
            bool isDirty = false;
        };

        CIniFileManagerProxy* proxy = nullptr;
        Array<IniFileInfo*> files;  // in opening order
    };

    CIniFileManagerProxy();
    CIniFileManagerProxy(const CIniFileManagerProxy&) = delete;
    CIniFileManagerProxy& operator=(const CIniFileManagerProxy&) = delete;
    // Frees the files still open without writing them.
    virtual ~CIniFileManagerProxy();

    int32_t Initialize(int32_t unused) override;
    int32_t CloseAllFiles() override;
    int32_t OpenFile(const WString& path, const WString& sectionName, const WString& applicationName,
                     IniFileHandle& handle) override;
    int32_t SaveFile(IniFileHandle handle) override;
    bool HasKey(IniFileHandle handle, const WString& key) override;
    int32_t CloseFile(IniFileHandle handle, bool save) override;
    int32_t GetInteger(IniFileHandle handle, const WString& key, int32_t defaultValue,
                       int32_t& value) override;
    int32_t SetInteger(IniFileHandle handle, const WString& key, int32_t value) override;
    int32_t GetString(IniFileHandle handle, const WString& key, WString defaultValue,
                      WString& value) override;
    int32_t SetString(IniFileHandle handle, const WString& key, WString value) override;
    int32_t GetChildCount(IniFileHandle handle, const WString& key, int32_t& count) override;
    int32_t GetChildKey(IniFileHandle handle, const WString& key, int32_t index, WString& name) override;
    int32_t GetArrayCount(IniFileHandle handle, const WString& key, int32_t& count) override;
    int32_t SetArrayCount(IniFileHandle handle, const WString& key, int32_t count) override;
    int32_t GetArrayString(IniFileHandle handle, const WString& key, int32_t index, WString& value) override;
    int32_t SetArrayString(IniFileHandle handle, const WString& key, int32_t index, WString value) override;
    int32_t RemoveArrayItem(IniFileHandle handle, const WString& key, int32_t index) override;

    // The document of a file made from the application's name alone: a dict holding the string
    // "Application". Built as nodes, so any name works.
    static std::unique_ptr<XNode> MakeDefaultDocument(const std::string& applicationName);

private:
    using IniFileInfo = MemberData::IniFileInfo;

    // The open file of a handle (searched from the last opened), or null.
    IniFileInfo* FindFile(IniFileHandle handle) const;
    // Index of the file in the list, or -1.
    int32_t IndexOf(const IniFileInfo* file) const;
    XNode* Lookup(IniFileInfo& file, const WString& key, bool create,
                  int32_t maxLevels = XNode::kMaxLevels) const;
    // Writes a dirty file; 0 or -1.
    static int32_t Save(IniFileInfo& file);

    std::unique_ptr<MemberData> mData;
};

}  // namespace ZQ
