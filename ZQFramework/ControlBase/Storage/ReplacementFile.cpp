// ZQ::ReplacementFile over POSIX: an exclusive temporary name beside the target, then rename.
#include "ZQFramework/ControlBase/Storage/ReplacementFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace ZQ {

namespace {

// Gives callers a nonzero code even when a failing call left errno at 0, using the fallback 5.
// This is why the callers reset errno to 0 before each step: a stale value from an earlier call is
// never reported.
int32_t LastError()
{
    return errno != 0 ? errno : 5;
}

}  // namespace

ReplacementFile::~ReplacementFile()
{
    Discard();
}

int32_t ReplacementFile::Create(const std::string& path)
{
    // The counter is shared by every ReplacementFile in the process and is atomic. Together with
    // the pid, two Creates never try the same name. For example, the first name tried for "a.json"
    // is "a.json.tmp-<pid>-0".
    static std::atomic<uint32_t> counter{0};
    // A second Create on the same object first closes and unlinks the temporary file left from the
    // previous one.
    Discard();
    if (path.empty())
        return 2;  // ENOENT
    mPath = path;
    int descriptor = -1;
    errno = 0;
    for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
        mTemporaryPath = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // 0666 less the umask: the permissions a newly written file would get.
        descriptor = ::open(mTemporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // A taken name (EEXIST) or an interrupted open (EINTR) moves on to a fresh name, for at
        // most 100 tries. Any other error stops the loop at once.
        if (descriptor < 0 && errno != EEXIST && errno != EINTR)
            break;
    }
    if (descriptor < 0) {
        const int32_t error = LastError();
        mTemporaryPath.clear();
        return error;
    }
    // When the target is an existing regular file, its mode bits (07777) are copied, so the rename
    // keeps them. When there is no target, stat fails and the umask-based mode stays.
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(descriptor, old.st_mode & 07777) != 0) {
        const int32_t error = LastError();
        ::close(descriptor);
        Discard();
        return error;
    }
    // On success the stream owns the descriptor. On failure the descriptor is still ours, so it is
    // closed here; Discard then only unlinks the temporary file.
    mStream = ::fdopen(descriptor, "w");
    if (!mStream) {
        const int32_t error = LastError();
        ::close(descriptor);
        Discard();
        return error;
    }
    return 0;
}

int32_t ReplacementFile::Commit()
{
    if (!mStream)
        return 9;  // EBADF
    errno = 0;
    int32_t error = 0;
    // The data reaches storage before the rename can switch the name over to it.
    if (std::fflush(mStream) != 0 || ::fsync(::fileno(mStream)) != 0)
        error = LastError();
    errno = 0;
    // fclose always runs, even after a failed flush, because the stream must be released. Its
    // error is reported only when no earlier step failed.
    if (std::fclose(mStream) != 0 && error == 0)
        error = LastError();
    mStream = nullptr;
    errno = 0;
    // The rename happens only when every earlier step succeeded. Because the temporary file sits
    // in the target's folder, the rename replaces the target in one step.
    if (error == 0 && ::rename(mTemporaryPath.c_str(), mPath.c_str()) != 0)
        error = LastError();
    if (error != 0) {
        Discard();
        return error;
    }
    // Clearing the name keeps the destructor's Discard from unlinking a path that the rename has
    // already moved.
    mTemporaryPath.clear();
    return 0;
}

void ReplacementFile::Discard()
{
    if (mStream) {
        (void)std::fclose(mStream);  // the file is removed below; what it held does not matter
        mStream = nullptr;
    }
    if (!mTemporaryPath.empty()) {
        (void)::unlink(mTemporaryPath.c_str());
        mTemporaryPath.clear();
    }
}

}  // namespace ZQ
