// ZQ::File: a file of bytes over POSIX descriptors, and the static path operations.
#pragma once

#include <cstdint>

#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/Iterable.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class File {
public:
    // Mode bits of Open.
    static constexpr uint32_t kModeRead = 0x10000;
    static constexpr uint32_t kModeWrite = 0x20000;
    static constexpr uint32_t kModeExclusive = 0x40000;  // only with kModeCreate
    static constexpr uint32_t kModeCreate = 0x80000;
    static constexpr uint32_t kModeDeleteOnClose = 0x100000;
    // The two modes the callers use: reading, and writing a file made when missing.
    static constexpr uint32_t kModeReadWriteCreate = kModeRead | kModeWrite | kModeCreate;

    File() = default;
    // Opens at once; the result is not kept, a runtime error passes through.
    File(const WString& folder, const WString& name, uint32_t mode);
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File();

    // S_OK when opened, S_FALSE when open already, E_FAIL when the file cannot be opened.
    // The path is folder/name (no second separator after a folder that ends with one, such as
    // the root "/"), or the folder alone when the name is empty, or the name alone when the folder
    // is empty. Both empty raises "invalid pathname".
    virtual ZQRESULT Open(const WString& folder, const WString& name, uint32_t mode);
    // Always S_OK; deletes the file when opened with kModeDeleteOnClose.
    virtual ZQRESULT Close();
    // Bytes read (0 at the end); position -1 reads at the current position,
    // any other is sought from the start first. Failures raise runtime errors.
    virtual int32_t Read(void* buffer, uint32_t count, int32_t position);
    virtual int32_t Write(const void* buffer, uint32_t count, int32_t position);
    // The new position, or -1 on failure (origin 0 start, 1 current, 2 end).
    virtual int32_t Seek(int32_t offset, int32_t origin);

    // 0 while closed.
    int32_t GetLength() const;
    // Cuts or extends the file to length bytes.
    void Trunc(int32_t length);

    bool IsOpen() const { return mDescriptor >= 0; }
    const WString& GetName() const { return mName; }
    const WString& GetPath() const { return mPath; }
    uint32_t GetMode() const { return mMode; }

    // Something that exists and is not a folder.
    static bool Exists(const WString& path);
    static bool DirectoryExists(const WString& path);
    // S_OK when made, S_FALSE when the folder exists, E_FAIL otherwise.
    static ZQRESULT CreateDirectoryPath(const WString& path);
    // Linux keeps no short aliases of names, so the long form is the path itself.
    static WString GetLongPathName(const WString& path);
    // Appends folder/name for every file (not folder) matching the wildcard pattern ('*', '?',
    // ASCII letters in either case). The count found, E_NOTIMPL when the folder does not
    // exist, E_FAIL when the listing breaks off (what was found stays in the list).
    static ZQRESULT ListDirectory(const WString& folder, const WString& pattern, IArray<WString>& list);
    // The 15 characters \ / : * ? " < > | & ; , ^ ( ) become '_'.
    static WString MakeValidFileName(const WString& text);
    // Without the file name's extension: the text before the name's last dot, unless the
    // name has none or starts with it.
    static WString RemoveExtension(const WString& path);
    // The text before the last '/' or '\'; empty for a bare name. A name in the root folder
    // ("/x.vbin", "\x.vbin") gives the root folder "/".
    static WString GetDirectory(const WString& path);
    // The text after the last '/' or '\'; the whole text when there is none or it ends the text.
    static WString GetFileName(const WString& path);
    // True when the path ends with a separator, '\' or '/'.
    static bool EndsWithBackslash(const WString& path);

private:
    int mDescriptor = -1;
    WString mName;
    WString mPath;
    uint32_t mMode = kModeRead;
};

}  // namespace ZQ
