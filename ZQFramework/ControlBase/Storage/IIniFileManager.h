// ZQ::IIniFileManager: typed access to the keys of the program's settings files.
#pragma once

#include <cstdint>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The handle of an open settings file; null is no file.
using IniFileHandle = void*;

// Keys are key paths below the file's section ("Window.Size", "Recent[2]"), names matched without
// ASCII case. Codes: 0 success; 1 from OpenFile for a file open already; -1 a missing key, a wrong
// type, a key that cannot be made, an index out of range or a file that cannot be written or made;
// -3 a handle that is not open. Out-parameters are set first (to the default, 0 or the empty string).
class IIniFileManager {
public:
    virtual int32_t Initialize(int32_t unused) = 0;
    // Writes every open dirty file (going on past a failed write, which is logged) and closes it.
    virtual int32_t CloseAllFiles() = 0;
    // Opens the settings file at path (from the file, or from a default document naming the
    // application when the file is missing or does not parse); 1 and the same handle when open.
    virtual int32_t OpenFile(const WString& path, const WString& sectionName, const WString& applicationName,
                             IniFileHandle& handle) = 0;
    // Writes the file when it is dirty (0 when not); -1 when writing fails, the file then stays dirty.
    virtual int32_t SaveFile(IniFileHandle handle) = 0;
    virtual bool HasKey(IniFileHandle handle, const WString& key) = 0;
    // Saves first with the flag (its result is returned), then closes whatever the save gave.
    virtual int32_t CloseFile(IniFileHandle handle, bool save) = 0;
    virtual int32_t GetInteger(IniFileHandle handle, const WString& key, int32_t defaultValue,
                               int32_t& value) = 0;
    virtual int32_t SetInteger(IniFileHandle handle, const WString& key, int32_t value) = 0;
    virtual int32_t GetString(IniFileHandle handle, const WString& key, WString defaultValue,
                              WString& value) = 0;
    virtual int32_t SetString(IniFileHandle handle, const WString& key, WString value) = 0;
    virtual int32_t GetChildCount(IniFileHandle handle, const WString& key, int32_t& count) = 0;
    virtual int32_t GetChildKey(IniFileHandle handle, const WString& key, int32_t index, WString& name) = 0;
    virtual int32_t GetArrayCount(IniFileHandle handle, const WString& key, int32_t& count) = 0;
    virtual int32_t SetArrayCount(IniFileHandle handle, const WString& key, int32_t count) = 0;
    virtual int32_t GetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                   WString& value) = 0;
    virtual int32_t SetArrayString(IniFileHandle handle, const WString& key, int32_t index,
                                   WString value) = 0;
    virtual int32_t RemoveArrayItem(IniFileHandle handle, const WString& key, int32_t index) = 0;

protected:
    // Never destroyed through the interface.
    ~IIniFileManager() = default;
};

}  // namespace ZQ
