// ZQ::LRegistryKey: one registry key, named by root and path, whose values are read on demand.
#include "ZQFramework/System/RegistryKey.h"

#include <span>
#include <string>

#include "Platform/Bytes/ByteReader.h"
#include "Platform/Registry/Registry.h"
#include "ZQFramework/System/AutoLock.h"

namespace ZQ {

namespace {

using Platform::Registry::KeyHandle;
using Platform::Registry::Registry;

// The predefined key of a root code; other codes give a handle that never opens.
KeyHandle RootHandle(uint32_t root)
{
    switch (root) {
    case LRegistryKey::kClassesRoot:
        return KeyHandle::ClassesRoot;
    case LRegistryKey::kCurrentUser:
        return KeyHandle::CurrentUser;
    case LRegistryKey::kLocalMachine:
        return KeyHandle::LocalMachine;
    case LRegistryKey::kUsers:
        return KeyHandle::Users;
    default:
        return KeyHandle::Invalid;
    }
}

bool IsTextType(uint32_t type)
{
    return type == Platform::Registry::RegSz || type == Platform::Registry::RegExpandSz ||
           type == Platform::Registry::RegMultiSz;
}

// UTF-16LE text up to the first NUL or the end of the bytes; an odd last byte is no unit.
WString TextOf(const LIBuffer& bytes)
{
    std::u16string units;
    Platform::Bytes::ByteReader reader(
        std::span(static_cast<const uint8_t*>(bytes.GetData()), bytes.GetSize()));
    for (uint16_t unit = 0; reader.U16(unit) && unit != 0;)
        units.push_back(static_cast<char16_t>(unit));
    WString text;
    text.Assign(units.c_str(), static_cast<uint32_t>(units.size()));
    return text;
}

}  // namespace

// Holds the key's lock and keeps the key open for one query; a key that was open already (a query
// inside a query on the same thread) stays open for the outer one.
class LRegistryKey::OpenScope {
public:
    explicit OpenScope(const LRegistryKey& key) : mGuard(&key.mLock), mKey(key), mWasOpen(key.IsOpenLocked())
    {
        if (mWasOpen)
            return;
        KeyHandle opened = KeyHandle::Invalid;
        const int32_t result = Registry::OpenKey(RootHandle(key.mRoot), key.mPath.GetString(), 0,
                                                 key.GetAccessMask(), &opened);
        key.mHandle = result == Platform::Registry::RegistrySuccess ? opened : KeyHandle::Invalid;
    }

    ~OpenScope()
    {
        if (!mWasOpen && mKey.IsOpenLocked()) {
            Registry::CloseKey(mKey.mHandle);
            mKey.mHandle = KeyHandle::Invalid;
        }
    }

    OpenScope(const OpenScope&) = delete;
    OpenScope& operator=(const OpenScope&) = delete;

private:
    CAutoLock mGuard;
    const LRegistryKey& mKey;
    bool mWasOpen;
};

LRegistryKey::LRegistryKey(uint32_t root, const WString& path, bool view64)
    : mRoot(root), mPath(path), mView64(view64)
{
}

LRegistryKey::~LRegistryKey()
{
    if (IsOpenLocked())
        Registry::CloseKey(mHandle);
}

bool LRegistryKey::IsOpen() const
{
    CAutoLock lock(&mLock);
    return IsOpenLocked();
}

ZQRESULT LRegistryKey::QueryRawValue(const WString& name, uint32_t& type, ConstRCPtr<LIBuffer>& bytes) const
{
    OpenScope scope(*this);
    if (!IsOpenLocked())
        return E_FAIL;
    uint32_t foundType = 0;
    uint32_t size = 0;
    if (Registry::QueryValue(mHandle, name.GetString(), &foundType, nullptr, &size) !=
        Platform::Registry::RegistrySuccess)
        return E_FAIL;
    ConstRCPtr<LIBuffer> buffer = LExactBuffer::Create(size, 0, true);
    if (!buffer)
        ZQ_THROW_BAD_ALLOC();
    // A value that changed between the two reads is not what the first read described: refuse it
    // rather than hand out zeros.
    uint32_t got = size;
    if (Registry::QueryValue(mHandle, name.GetString(), nullptr, static_cast<uint8_t*>(buffer->GetData()),
                             &got) != Platform::Registry::RegistrySuccess ||
        got != size)
        return E_FAIL;
    type = foundType;
    bytes = buffer;
    return S_OK;
}

ZQRESULT LRegistryKey::QueryText(const WString& name, WString& text) const
{
    uint32_t type = 0;
    ConstRCPtr<LIBuffer> bytes;
    if (FAILED(QueryRawValue(name, type, bytes)) || !IsTextType(type))
        return E_FAIL;
    text = TextOf(*bytes);
    return S_OK;
}

ZQRESULT LRegistryKey::QueryValue(const WString& name, VariantEx& value) const
{
    uint32_t type = 0;
    ConstRCPtr<LIBuffer> bytes;
    if (FAILED(QueryRawValue(name, type, bytes)))
        return E_FAIL;
    // Read into a copy so that a refused value leaves the caller's untouched.
    VariantEx read;
    if (IsTextType(type)) {
        read.SetString(TextOf(*bytes).ToUtf8());
    } else if (FAILED(read.Deserialize(bytes->GetData(), bytes->GetSize()))) {
        return E_FAIL;
    }
    value = read;
    return S_OK;
}

ZQRESULT LRegistryKey::QueryValue(const WString& name, WString& text) const
{
    WString read;
    if (FAILED(QueryText(name, read)))
        return E_FAIL;
    text = read;
    return S_OK;
}

ZQRESULT LRegistryKey::QueryValue(const WString& name, NString& text) const
{
    WString read;
    if (FAILED(QueryText(name, read)))
        return E_FAIL;
    text = read.ToUtf8();
    return S_OK;
}

ZQRESULT LRegistryKey::QueryValue(const WString& name, uint32_t& value) const
{
    uint32_t type = 0;
    ConstRCPtr<LIBuffer> bytes;
    if (FAILED(QueryRawValue(name, type, bytes)) || type != Platform::Registry::RegDword ||
        bytes->GetSize() != 4)
        return E_FAIL;
    Platform::Bytes::ByteReader reader(
        std::span(static_cast<const uint8_t*>(bytes->GetData()), bytes->GetSize()));
    return reader.U32(value) ? S_OK : E_FAIL;
}

}  // namespace ZQ
