// ZQ::LIniFileManager: every operation handed unchanged to the proxy.
#include "ZQFramework/ControlBase/Storage/IniFileManager.h"

namespace ZQ {

// The proxy is made here and held only by this manager; every call below reaches the open files
// through it.
LIniFileManager::LIniFileManager() : mProxy(std::make_unique<CIniFileManagerProxy>())
{
}

// Destroying the proxy deletes each open file without writing it, so unsaved changes are lost
// unless CloseAllFiles or SaveFile ran first.
LIniFileManager::~LIniFileManager() = default;

RCPtr<LIniFileManager> LIniFileManager::Create()
{
    return RCPtr<LIniFileManager>(new LIniFileManager());
}

int32_t LIniFileManager::Initialize(int32_t unused)
{
    // The proxy ignores the argument and always returns 0.
    return mProxy->Initialize(unused);
}

int32_t LIniFileManager::CloseAllFiles()
{
    // Always 0 from the proxy, even when a dirty file failed to write; that failure is only
    // logged.
    return mProxy->CloseAllFiles();
}

int32_t LIniFileManager::OpenFile(const WString& path, const WString& sectionName,
                                  const WString& applicationName, IniFileHandle& handle)
{
    // Opening a path that is already open gives 1 and the existing handle; the path is compared as
    // exact UTF-8 bytes.
    return mProxy->OpenFile(path, sectionName, applicationName, handle);
}

int32_t LIniFileManager::SaveFile(IniFileHandle handle)
{
    // -3 for a handle not in the open list; -1 when the write fails, and the file then stays
    // dirty.
    return mProxy->SaveFile(handle);
}

bool LIniFileManager::HasKey(IniFileHandle handle, const WString& key)
{
    return mProxy->HasKey(handle, key);
}

int32_t LIniFileManager::CloseFile(IniFileHandle handle, bool save)
{
    // With save false, the changes are dropped and 0 is returned; with save true, a failed write
    // still closes the file and returns -1.
    return mProxy->CloseFile(handle, save);
}

int32_t LIniFileManager::GetInteger(IniFileHandle handle, const WString& key, int32_t defaultValue,
                                    int32_t& value)
{
    // A missing key keeps defaultValue and still returns 0; a key of an unhandled type gives 0.
    return mProxy->GetInteger(handle, key, defaultValue, value);
}

int32_t LIniFileManager::SetInteger(IniFileHandle handle, const WString& key, int32_t value)
{
    return mProxy->SetInteger(handle, key, value);
}

int32_t LIniFileManager::GetString(IniFileHandle handle, const WString& key, WString defaultValue,
                                   WString& value)
{
    return mProxy->GetString(handle, key, defaultValue, value);
}

int32_t LIniFileManager::SetString(IniFileHandle handle, const WString& key, WString value)
{
    return mProxy->SetString(handle, key, value);
}

int32_t LIniFileManager::GetChildCount(IniFileHandle handle, const WString& key, int32_t& count)
{
    return mProxy->GetChildCount(handle, key, count);
}

int32_t LIniFileManager::GetChildKey(IniFileHandle handle, const WString& key, int32_t index, WString& name)
{
    return mProxy->GetChildKey(handle, key, index, name);
}

int32_t LIniFileManager::GetArrayCount(IniFileHandle handle, const WString& key, int32_t& count)
{
    return mProxy->GetArrayCount(handle, key, count);
}

int32_t LIniFileManager::SetArrayCount(IniFileHandle handle, const WString& key, int32_t count)
{
    return mProxy->SetArrayCount(handle, key, count);
}

int32_t LIniFileManager::GetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                        WString& value)
{
    return mProxy->GetArrayString(handle, key, index, value);
}

int32_t LIniFileManager::SetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                        WString value)
{
    return mProxy->SetArrayString(handle, key, index, value);
}

int32_t LIniFileManager::RemoveArrayItem(IniFileHandle handle, const WString& key, int32_t index)
{
    return mProxy->RemoveArrayItem(handle, key, index);
}

}  // namespace ZQ
