// The registry layer: keys opened by handle, typed values queried and set, in the Win32 manner.
#include "Platform/Registry/Registry.h"

#include "Platform/Diagnostics/Diagnostics.h"
#include "Platform/Registry/HiveLocation.h"
#include "Platform/Registry/TextCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace Platform::Registry {

namespace {

// A handle's snapshot of its key. QueryValue answers from these values, so changes made to the
// file after the open are seen only after this handle changes a value.
struct OpenedKey {
    Hive hive = Hive::Machine;
    std::string path;
    // Checked for KeySetValue before any change through this handle.
    uint32_t access = 0;
    std::vector<RegistryValue> values;  // as the hive held them at the open or the last change
};

// The table of opened keys. Immortal, so that a close late at exit stays safe.
struct KeyTable {
    std::mutex lock;
    // Keys by handle value; handles are handed out by counting up from next and are never reused.
    std::map<uintptr_t, OpenedKey> keys;
    uintptr_t next = 1;
    // Numbers the temporary files of StoreHive, so that repeated stores in one process never
    // choose the same name.
    uint64_t tempCounter = 0;
};

KeyTable& Table()
{
    // A function-local static is set up once, even with several threads; the table is never
    // deleted, so no destructor runs at exit.
    static KeyTable* table = new KeyTable;
    return *table;
}

// The first handle value that is no longer free for opened keys (the roots start here).
constexpr uintptr_t kFirstRootHandle = 0x80000000u;

std::optional<std::string> NameFromUtf16(const char16_t* text)
{
    // A null name stands for the empty name: the default value, or the parent key itself. The
    // result is nullopt when the conversion fails.
    if (!text)
        return std::string();
    std::u16string_view units(text);
    return TextCodec::Utf16ToUtf8(units);
}

int32_t ErrnoResult(int error)
{
    // Permission and read-only file system errors become access denied; every other errno is
    // reported as a failed write.
    return error == EACCES || error == EPERM || error == EROFS ? RegistryAccessDenied : RegistryCannotWrite;
}

// Reads hive's file into out. A missing file is an empty hive when missingIsEmpty, else
// RegistryFileNotFound; readError keeps the errno of an unreadable file.
int32_t ReadHive(Hive hive, HiveFile& out, bool missingIsEmpty, HiveStatus& st, int& readError)
{
    st.path = HiveLocation::PathOf(hive);
    st.state = HiveStatus::Missing;
    // No path means the user hive has no home; this is not found even when a missing file counts
    // as empty.
    if (st.path.empty())
        return RegistryFileNotFound;
    const int fd = ::open(st.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR, where part of the path is a file, is treated the same as a missing file.
        if (errno == ENOENT || errno == ENOTDIR)
            return missingIsEmpty ? RegistrySuccess : RegistryFileNotFound;
        readError = errno;
        st.state = HiveStatus::Unreadable;
        return RegistryAccessDenied;
    }
    std::string text;
    char chunk[65536];
    bool failed = false;
    // Reading stops once the text exceeds the size limit, so an oversized file is never read in
    // full; Parse then refuses it for its size.
    while (text.size() <= HiveFile::kMaxFileBytes) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        // A read interrupted by a signal is retried rather than treated as a failure.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            readError = errno;
            failed = true;
            break;
        }
        if (got == 0)
            break;
        text.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    if (failed) {
        st.state = HiveStatus::Unreadable;
        return RegistryAccessDenied;
    }
    st.report = out.Parse(text);
    st.state = st.report.accepted ? HiveStatus::Accepted : HiveStatus::Refused;
    return st.report.accepted ? RegistrySuccess : RegistryBadDatabase;
}

// ReadHive for the operations. A caller that asks for the status gets the reason of a refusal
// there; for the others an unreadable or refused file is reported as a platform problem, since
// their result code alone does not say which file failed or why.
int32_t LoadHive(Hive hive, HiveFile& out, bool missingIsEmpty, HiveStatus* status = nullptr)
{
    HiveStatus local;
    HiveStatus& st = status ? *status : local;
    int readError = 0;
    const int32_t result = ReadHive(hive, out, missingIsEmpty, st, readError);
    // A caller that asked for the status is told nothing more; only the other callers get the
    // diagnostic report.
    if (status)
        return result;
    if (st.state == HiveStatus::Unreadable)
        Diagnostics::ReportProblemFormatted("registry: the hive file \"%s\" cannot be read: %s",
                                            st.path.c_str(), std::strerror(readError));
    else if (st.state == HiveStatus::Refused)
        Diagnostics::ReportProblemFormatted("registry: the hive file \"%s\" is refused at line %zu: %s",
                                            st.path.c_str(), st.report.line, st.report.reason.c_str());
    return result;
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        // A write interrupted by a signal is retried, and a short write continues from where it
        // stopped.
        if (wrote < 0 && errno == EINTR)
            continue;
        // A write that returns 0 counts as a failure, so the loop cannot spin without making
        // progress.
        if (wrote <= 0)
            return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// Writes the hive to a temporary file beside its file and renames it over the file.
int32_t StoreHive(Hive hive, const HiveFile& contents, uint64_t& tempCounter)
{
    const std::filesystem::path path = HiveLocation::PathOf(hive);
    if (path.empty())
        return RegistryFileNotFound;
    std::error_code error;
    // Missing folders, such as the per-user config folder, are created first.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error)
        return ErrnoResult(error.value());
    mode_t mode = 0644;
    struct stat old {};
    // An existing file's permission bits are carried over to the new file; a new file gets 0644.
    if (::stat(path.c_str(), &old) == 0)
        mode = old.st_mode & 07777;
    // The name includes the process id and the counter, so stores from different processes in the
    // same folder use distinct names, and O_EXCL refuses a leftover file of the same name.
    const std::filesystem::path temp = path.parent_path() /
                                       (path.filename().string() + ".tmp." + std::to_string(::getpid()) +
                                        "." + std::to_string(++tempCounter));
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return ErrnoResult(errno);
    // fchmod sets the exact mode, since the mode given to open is reduced by the umask; fsync puts
    // the data on disk before the rename makes it visible.
    const bool written = WriteAll(fd, contents.Serialize()) && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it.
    const int writeError = errno;
    if (::close(fd) != 0 || !written) {
        ::unlink(temp.c_str());
        // When the writing succeeded, the error reported is close's own errno.
        return ErrnoResult(written ? errno : writeError);
    }
    // Because the rename is from the same folder, it replaces the file in one step, so readers see
    // either the old hive or the new one.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        return ErrnoResult(renameError);
    }
    return RegistrySuccess;
}

HiveFile EmptyHive(Hive hive)
{
    // The root name is what Parse matches section heads against and what Serialize writes.
    return HiveFile(std::string(HiveLocation::RootNameOf(hive)));
}

// The hive and path of parent\subKey. Caller holds the table lock.
int32_t Resolve(KeyTable& table, KeyHandle parent, const char16_t* subKey, Hive& hive, std::string& path)
{
    std::string base;
    // Root handles choose a hive with an empty base path; ClassesRoot and Users are not served;
    // any other value must be a handle in the table.
    switch (parent) {
    case KeyHandle::LocalMachine:
        hive = Hive::Machine;
        break;
    case KeyHandle::CurrentUser:
        hive = Hive::User;
        break;
    case KeyHandle::ClassesRoot:
    case KeyHandle::Users:
        return RegistryFileNotFound;
    default: {
        const auto found = table.keys.find(static_cast<uintptr_t>(parent));
        if (found == table.keys.end())
            return RegistryInvalidHandle;
        hive = found->second.hive;
        base = found->second.path;
    }
    }
    const auto sub = NameFromUtf16(subKey);
    std::string normalized;
    if (!sub || !HiveFile::NormalizePath(*sub, normalized))
        return RegistryFileNotFound;
    // For example, base "Software" with subKey "\Vendor\" gives "Software\Vendor"; an empty or
    // null subKey names the parent key itself.
    path = base.empty() ? normalized : normalized.empty() ? base : base + "\\" + normalized;
    return RegistrySuccess;
}

int32_t AddHandle(KeyTable& table, OpenedKey key, KeyHandle* result)
{
    // Handles stay below the values of the root handles, so an opened key can never be mistaken
    // for a root; once the counter runs out, every open fails.
    if (table.next >= kFirstRootHandle)
        return RegistryOutOfMemory;
    const uintptr_t handle = table.next++;
    table.keys.emplace(handle, std::move(key));
    *result = static_cast<KeyHandle>(handle);
    return RegistrySuccess;
}

std::vector<RegistryValue> ValuesOf(const HiveFile& file, const std::string& path)
{
    // The values are copied into the snapshot. A key that is only implied by a deeper section has
    // no values.
    const RegistryKeyEntry* entry = file.FindKey(path);
    return entry ? entry->values : std::vector<RegistryValue>{};
}

// The opened key behind a handle; a root handle gives its root key read afresh.
int32_t Lookup(KeyTable& table, KeyHandle key, OpenedKey& rootKey, OpenedKey*& opened)
{
    // Root handles have no entry in the table; their key is read afresh into the caller's rootKey
    // on each call, with full access and the empty path.
    if (key == KeyHandle::LocalMachine || key == KeyHandle::CurrentUser) {
        rootKey.hive = key == KeyHandle::LocalMachine ? Hive::Machine : Hive::User;
        rootKey.access = KeyAllAccess;
        HiveFile file = EmptyHive(rootKey.hive);
        // A missing hive file is not treated as empty here, so a root handle over a missing file
        // gives not found.
        if (const int32_t result = LoadHive(rootKey.hive, file, false); result != RegistrySuccess)
            return result;
        rootKey.values = ValuesOf(file, "");
        opened = &rootKey;
        return RegistrySuccess;
    }
    if (key == KeyHandle::ClassesRoot || key == KeyHandle::Users)
        return RegistryFileNotFound;
    const auto found = table.keys.find(static_cast<uintptr_t>(key));
    if (found == table.keys.end())
        return RegistryInvalidHandle;
    opened = &found->second;
    return RegistrySuccess;
}

// Loads the hive of key, lets change edit it, writes it back and refreshes the key's values.
template <class Change>
int32_t ChangeHive(KeyTable& table, OpenedKey& key, Change change)
{
    HiveFile file = EmptyHive(key.hive);
    // The hive is reloaded from its file rather than rebuilt from the snapshot, so changes written
    // by others since the open are kept.
    if (const int32_t result = LoadHive(key.hive, file, true); result != RegistrySuccess)
        return result;
    // A change that fails leaves the file unwritten.
    if (const int32_t result = change(file); result != RegistrySuccess)
        return result;
    if (const int32_t result = StoreHive(key.hive, file, table.tempCounter); result != RegistrySuccess)
        return result;
    // Only the handle making the change has its snapshot refreshed; other handles on the same key
    // keep their old values.
    key.values = ValuesOf(file, key.path);
    return RegistrySuccess;
}

}  // namespace

namespace {

// Opens (and with create, makes) the key named by parent and subKey, under the table's lock.
int32_t OpenOrCreate(KeyHandle parent, const char16_t* subKey, uint32_t access, bool create,
                     KeyHandle* result)
{
    // Checked before taking the lock, so no work is done for a call that could not return its
    // handle.
    if (!result)
        return RegistryInvalidParameter;
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    OpenedKey key;
    key.access = access;
    if (const int32_t r = Resolve(table, parent, subKey, key.hive, key.path); r != RegistrySuccess)
        return r;
    HiveFile file = EmptyHive(key.hive);
    // When opening without create, a missing hive file is not found; when creating, it starts as
    // an empty hive.
    if (const int32_t r = LoadHive(key.hive, file, create); r != RegistrySuccess)
        return r;
    // Keys that are only implied by a deeper section already exist, so opening them writes
    // nothing.
    if (!file.HasKey(key.path)) {
        if (!create)
            return RegistryFileNotFound;
        // Only the requested key gets a section of its own; its parents stay implied.
        file.EnsureKey(key.path);
        if (const int32_t r = StoreHive(key.hive, file, table.tempCounter); r != RegistrySuccess)
            return r;
    }
    key.values = ValuesOf(file, key.path);
    return AddHandle(table, std::move(key), result);
}

}  // namespace

int32_t Registry::OpenKey(KeyHandle parent, const char16_t* subKey, uint32_t /*options*/, uint32_t access,
                          KeyHandle* result)
{
    // The options are ignored.
    return OpenOrCreate(parent, subKey, access, false, result);
}

int32_t Registry::CreateKey(KeyHandle parent, const char16_t* subKey, uint32_t access, KeyHandle* result)
{
    return OpenOrCreate(parent, subKey, access, true, result);
}

int32_t Registry::QueryValue(KeyHandle key, const char16_t* name, uint32_t* type, uint8_t* data,
                             uint32_t* size)
{
    // A data buffer without a size is refused. Passing a size with no buffer asks only for the
    // length and type.
    if (data && !size)
        return RegistryInvalidParameter;
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    OpenedKey rootKey;
    OpenedKey* opened = nullptr;
    if (const int32_t r = Lookup(table, key, rootKey, opened); r != RegistrySuccess)
        return r;
    const auto wanted = NameFromUtf16(name);
    if (!wanted)
        return RegistryFileNotFound;
    // This is a linear scan of the handle's snapshot, ignoring case, not of the file.
    for (const RegistryValue& value : opened->values) {
        if (!TextCodec::EqualFolded(value.name, *wanted))
            continue;
        const auto count = static_cast<uint32_t>(value.data.size());
        // Example: a 6-byte value with *size 4 sets *size to 6, returns RegistryMoreData, and
        // leaves type and data untouched.
        if (data && *size < count) {
            *size = count;
            return RegistryMoreData;
        }
        if (type)
            *type = value.type;
        if (data && count != 0)
            std::memcpy(data, value.data.data(), count);
        if (size)
            *size = count;
        return RegistrySuccess;
    }
    return RegistryFileNotFound;
}

int32_t Registry::SetValue(KeyHandle key, const char16_t* name, uint32_t type, const uint8_t* data,
                           uint32_t size)
{
    // A size of zero with null data sets an empty value.
    if (size != 0 && !data)
        return RegistryInvalidParameter;
    const auto valueName = NameFromUtf16(name);
    // A line break in a name would split its line in the hive file, so such names are refused.
    if (!valueName || valueName->find_first_of("\r\n") != std::string::npos)
        return RegistryInvalidParameter;
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    OpenedKey rootKey;
    OpenedKey* opened = nullptr;
    if (const int32_t r = Lookup(table, key, rootKey, opened); r != RegistrySuccess)
        return r;
    // Root handles pass this check because Lookup gives them KeyAllAccess.
    if ((opened->access & KeySetValue) == 0)
        return RegistryAccessDenied;
    // The bytes are copied before the hive is loaded, and the lambda below uses this copy by
    // reference.
    RegistryValue value{*valueName, type, std::vector<uint8_t>(data, data + size)};
    return ChangeHive(table, *opened, [&](HiveFile& file) {
        file.SetValue(opened->path, value);
        return static_cast<int32_t>(RegistrySuccess);
    });
}

int32_t Registry::DeleteValue(KeyHandle key, const char16_t* name)
{
    const auto valueName = NameFromUtf16(name);
    if (!valueName)
        return RegistryFileNotFound;
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    OpenedKey rootKey;
    OpenedKey* opened = nullptr;
    if (const int32_t r = Lookup(table, key, rootKey, opened); r != RegistrySuccess)
        return r;
    if ((opened->access & KeySetValue) == 0)
        return RegistryAccessDenied;
    return ChangeHive(table, *opened, [&](HiveFile& file) {
        // When the value is missing, ChangeHive stops before writing, so the file is left as it
        // was.
        return static_cast<int32_t>(file.DeleteValue(opened->path, *valueName) ? RegistrySuccess
                                                                               : RegistryFileNotFound);
    });
}

int32_t Registry::CloseKey(KeyHandle key)
{
    // Root handles, from kFirstRootHandle through Users, are never in the table; closing one
    // always succeeds.
    if (static_cast<uintptr_t>(key) >= kFirstRootHandle &&
        static_cast<uintptr_t>(key) <= static_cast<uintptr_t>(KeyHandle::Users))
        return RegistrySuccess;
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    // A second close of the same handle finds nothing and reports an invalid handle.
    return table.keys.erase(static_cast<uintptr_t>(key)) == 1 ? RegistrySuccess : RegistryInvalidHandle;
}

HiveStatus Registry::ReadStatus(Hive hive)
{
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    HiveStatus status;
    HiveFile file = EmptyHive(hive);
    // The result code is dropped; a missing file shows up as the status's initial Missing state,
    // and a refusal shows up with its line and reason.
    LoadHive(hive, file, false, &status);
    return status;
}

size_t Registry::OpenKeyCount()
{
    KeyTable& table = Table();
    std::lock_guard guard(table.lock);
    // Root handles never enter the table, so only keys opened or created through OpenKey or
    // CreateKey are counted.
    return table.keys.size();
}

}  // namespace Platform::Registry
