// ZQ::File over POSIX descriptors, and the path operations (both '/' and '\' split paths).
#include "ZQFramework/Utilities/Storage/File.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "ZQFramework/ObjectBase/Exception.h"
#include "ZQFramework/Utilities/Storage/PathBytes.h"

namespace ZQ {

namespace {

// A path's bytes as they came in, lone surrogates from undecodable bytes included.
std::string Utf8(const WString& text)
{
    // Keeps lone surrogates from undecodable bytes, so a name read from disk maps back to the same
    // bytes when passed to the system calls below.
    return PathBytes::Encode(text);
}

bool IsSeparator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

// The index of the last '/' or '\', or -1.
int32_t LastSeparator(const WString& path)
{
    const char16_t* text = path.GetString();
    // Scans from the end; an empty path skips the loop and gives -1, which callers add 1 to for
    // the start of the name.
    for (int32_t i = static_cast<int32_t>(path.GetLength()) - 1; i >= 0; --i) {
        if (IsSeparator(text[i]))
            return i;
    }
    return -1;
}

bool StatPath(const std::string& path, struct stat& status)
{
    return ::stat(path.c_str(), &status) == 0;
}

}  // namespace

File::File(const WString& folder, const WString& name, uint32_t mode) : mMode(mode)
{
    (void)Open(folder, name, mode);
}

File::~File()
{
    (void)Close();
}

ZQRESULT File::Open(const WString& folder, const WString& name, uint32_t mode)
{
    // A second Open on an open file changes neither path, name nor mode.
    if (mDescriptor >= 0)
        return S_FALSE;
    if (!name.IsEmpty()) {
        mName = name;
        // EndsWithBackslash also accepts '/', so the root folder "/" with "x" gives "/x", not
        // "//x".
        if (folder.IsEmpty())
            mPath = name;
        else if (EndsWithBackslash(folder))
            mPath = folder + name;
        else
            mPath = folder + WString(u"/") + name;
    } else {
        if (folder.IsEmpty())
            ZQ_THROW_RUNTIME_ERROR("invalid pathname");
        mPath = folder;
    }
    // The mode is stored before the open can fail; Close only acts on it while a descriptor is
    // held.
    mMode = mode;

    // kModeRead sets no flag of its own: without kModeWrite the file is read-only, and
    // kModeExclusive counts only inside kModeCreate.
    int flags = O_CLOEXEC | ((mode & kModeWrite) ? O_RDWR : O_RDONLY);
    if (mode & kModeCreate) {
        flags |= O_CREAT;
        if (mode & kModeExclusive)
            flags |= O_EXCL;
    }
    // Only a regular file is a file of bytes: a FIFO or a device would block the open or the reads
    // for ever. The type is checked before the open, and again on what was opened, without blocking.
    const std::string narrow = Utf8(mPath);
    struct stat status {};
    // A failed stat, such as a missing file, falls through so that O_CREAT can still make it.
    if (StatPath(narrow, status) && !S_ISREG(status.st_mode))
        return E_FAIL;
    int descriptor = -1;
    do {
        // O_NONBLOCK keeps a FIFO that appeared after the stat from blocking the open; 0666 is
        // narrowed by the umask.
        descriptor = ::open(narrow.c_str(), flags | O_NONBLOCK | O_NOCTTY, 0666);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return E_FAIL;
    // The second check sees what was really opened, and clearing O_NONBLOCK makes later reads and
    // writes wait as usual.
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(descriptor);
        return E_FAIL;
    }
    mDescriptor = descriptor;
    return S_OK;
}

ZQRESULT File::Close()
{
    if (mDescriptor < 0)
        return S_OK;
    ::close(mDescriptor);
    mDescriptor = -1;
    // The descriptor is closed before the unlink, and mPath still names the file.
    if (mMode & kModeDeleteOnClose)
        ::unlink(Utf8(mPath).c_str());
    return S_OK;
}

int32_t File::Read(void* buffer, uint32_t count, int32_t position)
{
    // Any position other than -1 must land exactly; a negative one makes lseek fail and raises.
    if (position != -1 && ::lseek(mDescriptor, position, SEEK_SET) != position)
        ZQ_THROW_RUNTIME_ERROR("lseek");
    // Clamped so the byte count fits the int32_t result: a count of 0xFFFFFFFF asks for at most
    // 2147483647 bytes.
    const size_t wanted = count > INT32_MAX ? static_cast<size_t>(INT32_MAX) : count;
    ssize_t result = -1;
    do {
        result = ::read(mDescriptor, buffer, wanted);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        ZQ_THROW_RUNTIME_ERROR("read");
    return static_cast<int32_t>(result);
}

int32_t File::Write(const void* buffer, uint32_t count, int32_t position)
{
    // Checked before any seek, so a read-only file's position does not move.
    if (!(mMode & kModeWrite))
        ZQ_THROW_RUNTIME_ERROR("file is read only");
    if (position != -1 && ::lseek(mDescriptor, position, SEEK_SET) != position)
        ZQ_THROW_RUNTIME_ERROR("lseek");
    const size_t wanted = count > INT32_MAX ? static_cast<size_t>(INT32_MAX) : count;
    ssize_t result = -1;
    do {
        result = ::write(mDescriptor, buffer, wanted);
    } while (result < 0 && errno == EINTR);
    if (result < 0)
        ZQ_THROW_RUNTIME_ERROR("write");
    return static_cast<int32_t>(result);
}

int32_t File::Seek(int32_t offset, int32_t origin)
{
    int whence = SEEK_SET;
    if (origin == 1)
        whence = SEEK_CUR;
    else if (origin == 2)
        whence = SEEK_END;
    else if (origin != 0)
        return -1;
    const off_t result = ::lseek(mDescriptor, offset, whence);
    // An offset past INT32_MAX is reported as -1 even though lseek has already moved the
    // descriptor.
    return (result < 0 || result > INT32_MAX) ? -1 : static_cast<int32_t>(result);
}

int32_t File::GetLength() const
{
    if (mDescriptor < 0)
        return 0;
    struct stat status {};
    if (::fstat(mDescriptor, &status) != 0)
        ZQ_THROW_RUNTIME_ERROR("fstat");
    // Sizes past INT32_MAX are reported as INT32_MAX.
    return status.st_size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(status.st_size);
}

void File::Trunc(int32_t length)
{
    if (!(mMode & kModeWrite))
        ZQ_THROW_RUNTIME_ERROR("file is read only");
    if (::ftruncate(mDescriptor, length) != 0)
        ZQ_THROW_RUNTIME_ERROR("ftruncate");
}

bool File::Exists(const WString& path)
{
    struct stat status {};
    // Besides regular files, this also counts FIFOs, devices and other non-folders.
    return !path.IsEmpty() && StatPath(Utf8(path), status) && !S_ISDIR(status.st_mode);
}

bool File::DirectoryExists(const WString& path)
{
    std::string narrow = Utf8(path);
    // A trailing backslash is no part of a POSIX name; a trailing slash stat accepts.
    if (narrow.size() > 1 && narrow.back() == '\\')
        narrow.pop_back();
    struct stat status {};
    return !narrow.empty() && StatPath(narrow, status) && S_ISDIR(status.st_mode);
}

ZQRESULT File::CreateDirectoryPath(const WString& path)
{
    const std::string narrow = Utf8(path);
    if (narrow.empty())
        return E_FAIL;
    struct stat status {};
    if (StatPath(narrow, status))
        return S_ISDIR(status.st_mode) ? S_FALSE : E_FAIL;
    // Every folder on the way; most exist already, so failures here are expected.
    for (size_t i = 1; i < narrow.size(); ++i) {
        if (narrow[i] == '/')
            (void)::mkdir(narrow.substr(0, i).c_str(), 0777);
    }
    (void)::mkdir(narrow.c_str(), 0777);
    // Success rests on this final stat alone, whatever the mkdir calls returned.
    return (StatPath(narrow, status) && S_ISDIR(status.st_mode)) ? S_OK : E_FAIL;
}

WString File::GetLongPathName(const WString& path)
{
    return path;
}

ZQRESULT File::ListDirectory(const WString& folder, const WString& pattern, IArray<WString>& list)
{
    (void)list.Clear();
    if (!DirectoryExists(folder))
        return E_NOTIMPL;
    DIR* directory = ::opendir(Utf8(folder).c_str());
    // After the Clear this returns 0, the same as an empty folder.
    if (!directory)
        return static_cast<ZQRESULT>(list.GetCount());
    const std::string narrowFolder = Utf8(folder);
    const std::string narrowPattern = Utf8(pattern);
    ZQRESULT result = 0;
    for (;;) {
        // readdir returns null both at the end and on error; only errno tells them apart.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (!entry) {
            result = errno == 0 ? static_cast<ZQRESULT>(list.GetCount()) : E_FAIL;
            break;
        }
        // The pattern is matched against the bare entry name, not the full path.
        if (::fnmatch(narrowPattern.c_str(), entry->d_name, FNM_CASEFOLD) != 0)
            continue;
        const std::string path = narrowFolder + "/" + entry->d_name;
        struct stat status {};
        // stat follows links, so a link to a file is listed; "." and "..", folders, and entries
        // that vanish are skipped.
        if (!StatPath(path, status) || S_ISDIR(status.st_mode))
            continue;
        (void)list.AddItem(WString(path.c_str()));
    }
    ::closedir(directory);
    return result;
}

WString File::MakeValidFileName(const WString& text)
{
    WString copy = text;
    copy.ReplaceChars(u"\\/:*?\"<>|&;,^()", u'_');
    return copy;
}

WString File::RemoveExtension(const WString& path)
{
    const int32_t dot = path.ReverseFind(u'.');
    const int32_t nameStart = LastSeparator(path) + 1;
    // "x.tar.gz" gives "x.tar"; ".bashrc" (dot 0, name start 0) and "a.b/c" (dot before the name)
    // come back unchanged.
    if (dot <= nameStart)
        return path;
    return path.Mid(0, dot);
}

WString File::GetDirectory(const WString& path)
{
    const int32_t separator = LastSeparator(path);
    if (separator < 0)
        return WString();
    // The folder of a name in the root is the root itself, not "" (which names no folder).
    if (separator == 0)
        return WString(u"/");
    return path.Mid(0, separator);
}

bool File::EndsWithBackslash(const WString& path)
{
    const uint32_t length = path.GetLength();
    return length != 0 && IsSeparator(path.GetString()[length - 1]);
}

WString File::GetFileName(const WString& path)
{
    const int32_t separator = LastSeparator(path);
    // "a/" and "name" both come back whole; "dir\x" gives "x".
    if (separator < 0 || separator + 1 == static_cast<int32_t>(path.GetLength()))
        return path;
    return path.Mid(separator + 1);
}

}  // namespace ZQ
