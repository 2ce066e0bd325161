// ZQ::LIniFileManager: the application's settings-file manager, forwarding every operation to its proxy.
#pragma once

#include <memory>

#include "ZQFramework/ControlBase/Storage/IIniFileManager.h"
#include "ZQFramework/ControlBase/Storage/IniFileManagerProxy.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"

namespace ZQ {

// Destroying the manager frees the files still open without writing them; CloseAllFiles writes them.
class LIniFileManager : public IIniFileManager, public virtual LRefCountedObject {
public:
    // Makes the proxy that does all the work; the manager keeps no file state of its own.
    LIniFileManager();
    ~LIniFileManager() override;

    // Returns the new manager already held by an RCPtr.
    static RCPtr<LIniFileManager> Create();

    // Every override forwards its arguments unchanged to mProxy and returns its result, so the
    // return codes and out-parameter rules are the proxy's.
    int32_t Initialize(int32_t unused) override;
    int32_t CloseAllFiles() override;
    int32_t OpenFile(const WString& path, const WString& sectionName, const WString& applicationName,
                     IniFileHandle& handle) override;
    // Writes only a dirty file; a clean one gives 0 without touching the disk.
    int32_t SaveFile(IniFileHandle handle) override;
    bool HasKey(IniFileHandle handle, const WString& key) override;
    // Closing removes the handle from the proxy's list, so any later call with it gives -3.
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

private:
    // The only owner of the proxy; it is set in the constructor and destroyed with the manager,
    // which frees the open files unwritten.
    std::unique_ptr<CIniFileManagerProxy> mProxy;
};

}  // namespace ZQ
