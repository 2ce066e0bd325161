// The registry layer: keys opened by handle, typed values queried and set, in the Win32 manner.
#pragma once

#include "Platform/Registry/HiveFile.h"
#include "Platform/Registry/RegistryTypes.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace Platform::Registry {

// What reading a hive file found.
struct HiveStatus {
    enum State { Missing, Unreadable, Refused, Accepted };
    State state = Missing;
    std::filesystem::path path;
    ParseReport report;  // the line and reason when Refused
};

// Every call reads the hive file afresh when it opens or changes a key (an opened key keeps the
// values it found at its open), so edits by another process are seen at the next open. Writes go to
// a temporary file in the hive's folder that is then renamed over the old file, so a reader sees
// either the old or the new file, never a part. A missing file is a hive without keys; a malformed
// one is refused as a whole (RegistryBadDatabase) and never overwritten. Nothing here throws
// (besides running out of memory). All calls are safe from any thread.
//
// Key paths and value names are UTF-16, NUL-terminated, matched without ASCII case; a null value
// name is the default value. HKEY_CLASSES_ROOT and HKEY_USERS have no files: their keys are absent.
class Registry {
public:
    // Opens parent\subKey (parent a root or an open key). options are ignored; access decides
    // whether values may be set through the handle (KeySetValue); the view bits change nothing.
    // RegistryFileNotFound when the key or the hive file is missing.
    static int32_t OpenKey(KeyHandle parent, const char16_t* subKey, uint32_t options, uint32_t access,
                           KeyHandle* result);

    // Opens parent\subKey, adding it (and writing the file) when missing.
    static int32_t CreateKey(KeyHandle parent, const char16_t* subKey, uint32_t access, KeyHandle* result);

    // The value's type and bytes (text types as UTF-16LE, with the NUL the value was stored with).
    // type, data and size may each be null, but data needs size. With data null the size is set to
    // the byte count. A size smaller than the count gives RegistryMoreData with the count in size
    // and nothing copied; otherwise the bytes are copied and size set to the count.
    static int32_t QueryValue(KeyHandle key, const char16_t* name, uint32_t* type, uint8_t* data,
                              uint32_t* size);

    // Stores size bytes of data as the value, keeping every other key and value of the hive.
    static int32_t SetValue(KeyHandle key, const char16_t* name, uint32_t type, const uint8_t* data,
                            uint32_t size);

    // Removes the value; RegistryFileNotFound when there was none.
    static int32_t DeleteValue(KeyHandle key, const char16_t* name);

    // Closes an opened key; closing a root is allowed and does nothing.
    static int32_t CloseKey(KeyHandle key);

    // Reads the hive file and says whether it is there and accepted, or why it was refused.
    static HiveStatus ReadStatus(Hive hive);

    // The number of opened keys not yet closed (for leak checks).
    static size_t OpenKeyCount();
};

}  // namespace Platform::Registry
