// Result codes, value types, access flags and key handles of the registry layer.
#pragma once

#include <cstdint>

namespace Platform::Registry {

// Results with the numbers the framework compares against (0 is success).
enum RegistryResult : int32_t {
    RegistrySuccess = 0,
    RegistryFileNotFound = 2,   // no such key or value, or no hive file
    RegistryAccessDenied = 5,   // a write through a read handle, or the file system refused
    RegistryInvalidHandle = 6,  // a handle that was never opened, or is closed
    RegistryOutOfMemory = 14,
    RegistryInvalidParameter = 87,  // a null pointer where one is needed, a bad key path
    RegistryMoreData = 234,         // the caller's buffer is too small; the size says how much
    RegistryBadDatabase = 1009,     // the hive file is malformed and was refused as a whole
    RegistryCannotWrite = 1013,     // the hive file could not be written
};

// Value types with their numbers.
enum RegistryValueType : uint32_t {
    RegNone = 0,
    RegSz = 1,
    RegExpandSz = 2,
    RegBinary = 3,
    RegDword = 4,
    RegMultiSz = 7,
    RegQword = 11,
};

// Access mask bits. Only query and set are enforced; the view bits are accepted and change nothing,
// since there is one view of each hive here.
enum RegistryAccess : uint32_t {
    KeyQueryValue = 0x0001,
    KeySetValue = 0x0002,
    KeyCreateSubKey = 0x0004,
    KeyEnumerateSubKeys = 0x0008,
    KeyNotify = 0x0010,
    KeyWow64_64Key = 0x0100,
    KeyWow64_32Key = 0x0200,
    KeyRead = 0x20019,
    KeyWrite = 0x20006,
    KeyAllAccess = 0xF003F,
};

// Key handles are numbers; the predefined roots have their usual values. Opened handles are never
// reused within a process, so a closed handle is detected instead of reaching another key.
enum class KeyHandle : uintptr_t {
    Null = 0,
    ClassesRoot = 0x80000000u,
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
    Users = 0x80000003u,
    Invalid = 0xFFFFFFFFu,
};

// The two hives that have files: HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER.
enum class Hive { Machine, User };

}  // namespace Platform::Registry
