// Loading skin sources from the embedded resource table or from regular files.
#include "ZQFramework/ControlBase/Storage/ResourceLoader.h"

#include <cstring>
#include <string>

#include "Platform/Resources/ResourceTable.h"
#include "ZQFramework/ControlBase/Storage/RegularFile.h"

namespace ZQ {

namespace {

std::string Utf8(const WString& text)
{
    return std::string(text.ToUtf8().GetString());
}

// A source whose size is known before its bytes are copied out: a resource or an opened file.
class Source {
public:
    // A "::" reference is looked up as a resource of the given type, and anything else is opened
    // as a file, where type plays no part. mResource stays null for files, and CopyInto uses that
    // to choose its path.
    ZQRESULT Open(const WString& path, const WString& type)
    {
        if (IsResourceReference(path)) {
            const void* data = nullptr;
            uint32_t size = 0;
            const ZQRESULT result = LoadResourceData(ResourceNameFromReference(path), type, data, size);
            if (FAILED(result))
                return result;
            mResource = data;
            mSize = size;
            return S_OK;
        }
        if (!mFile.Open(Utf8(path)))
            return E_FAIL;
        mSize = mFile.GetSize();
        return S_OK;
    }

    size_t GetSize() const { return mSize; }

    // The buffer must hold GetSize() bytes. For a file, a failed close after the read also counts
    // as failure.
    bool CopyInto(void* buffer)
    {
        if (mResource) {
            std::memcpy(buffer, mResource, mSize);
            return true;
        }
        return mFile.ReadAll(buffer) && mFile.Close();
    }

private:
    const void* mResource = nullptr;
    RegularFile mFile;
    size_t mSize = 0;
};

}  // namespace

bool IsResourceReference(const WString& path)
{
    return path.StartsWith(WString(u"::"));
}

WString ResourceNameFromReference(const WString& path)
{
    // Mid(2) drops the "::". For example, "::a.b c" becomes "A.B C" and then "A_B_C".
    WString name = path.Mid(2).ToUpper();
    name.ReplaceChars(u". ", u'_');
    return name;
}

ZQRESULT LoadResourceData(const WString& name, const WString& type, const void*& data, uint32_t& size)
{
    // The size is checked against UINT32_MAX because it is handed back as a uint32_t.
    const Platform::Resources::Resource* resource = Platform::Resources::ResourceTable::Find(Utf8(type),
                                                                                             Utf8(name));
    // A resource of size 0 counts as missing.
    if (!resource || resource->size == 0 || !resource->data || resource->size > UINT32_MAX)
        return E_FAIL;
    data = resource->data;
    size = static_cast<uint32_t>(resource->size);
    return S_OK;
}

ZQRESULT LoadFileOrResource(const WString& path, const WString& type, std::vector<char>& bytes)
{
    Source source;
    const ZQRESULT result = source.Open(path, type);
    if (FAILED(result))
        return result;
    // The bytes are read into a local vector and swapped in only on success, so the caller's
    // vector is untouched on any failure. An empty file gives size 0, and ReadAll's loop then
    // never touches the buffer.
    std::vector<char> read(source.GetSize());
    if (!source.CopyInto(read.data()))
        return E_FAIL;
    bytes.swap(read);
    return S_OK;
}

ZQRESULT LoadFileOrResourceToGlobal(const WString& path, const WString& type, GlobalBlock& block)
{
    namespace Res = Platform::Resources;
    Source source;
    const ZQRESULT result = source.Open(path, type);
    if (FAILED(result))
        return result;
    const size_t size = source.GetSize();
    const Res::MovableHandle handle = Res::AllocateMovable(size);
    if (!handle)
        return E_FAIL;
    void* bytes = Res::LockMovable(handle);
    if (!bytes) {
        (void)Res::FreeMovable(handle);
        return E_FAIL;
    }
    // The handle is unlocked before the result is checked, so it is unlocked on both the success
    // and the failure path.
    const bool copied = source.CopyInto(bytes);
    (void)Res::UnlockMovable(handle);
    if (!copied) {
        (void)Res::FreeMovable(handle);
        return E_FAIL;
    }
    // The old block is released only after the new one is complete, so a failure earlier leaves
    // the caller's pair intact.
    if (block.handle) {
        (void)Res::UnlockMovable(block.handle);
        (void)Res::FreeMovable(block.handle);
    }
    block.handle = handle;
    // The cast cannot truncate: files are at most 64 MiB and resources at most UINT32_MAX.
    block.size = static_cast<uint32_t>(size);
    return S_OK;
}

}  // namespace ZQ
