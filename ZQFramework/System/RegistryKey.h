// ZQ::LRegistryKey: one registry key, named by root and path, whose values are read on demand.
#pragma once

#include <cstdint>

#include "Platform/Registry/RegistryTypes.h"
#include "ZQFramework/ObjectBase/RefCountedObject.h"
#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/System/Mutex.h"
#include "ZQFramework/Utilities/Storage/BufferT.h"
#include "ZQFramework/Utilities/Storage/StringT.h"
#include "ZQFramework/Utilities/Storage/VariantEx.h"

namespace ZQ {

// The key is not held open: each query opens it, reads, and closes it again, all under the key's
// own lock, so queries on one key from several threads run one after another. Reads never change
// the registry.
class LRegistryKey : public virtual LRefCountedObject {
public:
    // Root codes: 0 HKEY_CLASSES_ROOT, 1 HKEY_CURRENT_USER, 2 HKEY_LOCAL_MACHINE, 3 HKEY_USERS; any
    // other code names no root, and every query of such a key fails.
    enum RootCode : uint32_t { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2, kUsers = 3 };

    static constexpr uint32_t kReadAccess = 0x20019;       // KEY_READ
    static constexpr uint32_t kWow64_64KeyAccess = 0x100;  // KEY_WOW64_64KEY

    // Stores the three values; does not touch the registry. path has backslashes between its key
    // names; view64 asks for the 64-bit registry view.
    LRegistryKey(uint32_t root, const WString& path, bool view64);
    LRegistryKey(const LRegistryKey&) = delete;
    LRegistryKey& operator=(const LRegistryKey&) = delete;

    // The value's registry type and its bytes in a zero-filled exact-fit buffer, read with the
    // size-then-bytes pattern. E_FAIL, touching neither argument, when the key cannot be opened,
    // the value is not there or the second read fails.
    ZQRESULT QueryRawValue(const WString& name, uint32_t& type, ConstRCPtr<LIBuffer>& bytes) const;

    // A text value (REG_SZ, REG_EXPAND_SZ unexpanded, the first string of a REG_MULTI_SZ) as a UTF-8
    // string (type code 15); a value of any other type read as a variant in its byte form. E_FAIL,
    // value unchanged, when the key cannot be opened, the value is missing, the second read fails
    // or the bytes are no valid byte form (so a REG_DWORD, too short for one, fails).
    ZQRESULT QueryValue(const WString& name, VariantEx& value) const;

    // A text value (REG_SZ, and REG_EXPAND_SZ unexpanded, REG_MULTI_SZ its first string) up to its
    // first NUL or the end of its bytes. E_FAIL, text unchanged, when the value is missing or of
    // another type.
    ZQRESULT QueryValue(const WString& name, WString& text) const;
    // The same text as UTF-8.
    ZQRESULT QueryValue(const WString& name, NString& text) const;
    // A REG_DWORD value. E_FAIL, value unchanged, when it is missing, of another type or not four
    // bytes long.
    ZQRESULT QueryValue(const WString& name, uint32_t& value) const;

    uint32_t GetRoot() const { return mRoot; }
    const WString& GetPath() const { return mPath; }
    bool IsView64() const { return mView64; }
    // The access mask each query opens the key with: KEY_READ, with KEY_WOW64_64KEY for the 64-bit
    // view.
    uint32_t GetAccessMask() const { return mView64 ? (kReadAccess | kWow64_64KeyAccess) : kReadAccess; }
    // True only while a query runs. Takes the key's lock, as the queries do: another thread may be
    // opening or closing the key.
    bool IsOpen() const;

protected:
    // Closes a handle that is still open.
    ~LRegistryKey() override;

private:
    class OpenScope;

    // IsOpen for a caller that holds the lock.
    bool IsOpenLocked() const { return mHandle != Platform::Registry::KeyHandle::Invalid; }
    // The text of a text-typed value as UTF-16, or E_FAIL.
    ZQRESULT QueryText(const WString& name, WString& text) const;

    // Queries are const (keys are held through const pointers); the open handle and the lock are
    // the query's working state.
    mutable Platform::Registry::KeyHandle mHandle = Platform::Registry::KeyHandle::Invalid;
    uint32_t mRoot;
    WString mPath;
    bool mView64;
    mutable Mutex mLock;
};

}  // namespace ZQ
