// ZQ::RegularFile over POSIX descriptors, opened without blocking and checked with fstat.
#include "ZQFramework/ControlBase/Storage/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ZQ {

RegularFile::~RegularFile()
{
    (void)Close();
}

bool RegularFile::Open(const std::string& path)
{
    if (mDescriptor >= 0 || path.empty())
        return false;
    // O_NONBLOCK: opening a FIFO without a writer would otherwise wait for one.
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<uint64_t>(status.st_size) > kMaxSize) {
        ::close(descriptor);
        return false;
    }
    mDescriptor = descriptor;
    mSize = static_cast<size_t>(status.st_size);
    return true;
}

bool RegularFile::ReadAll(void* buffer)
{
    if (mDescriptor < 0)
        return false;
    char* at = static_cast<char*>(buffer);
    size_t left = mSize;
    while (left > 0) {
        const ssize_t count = ::read(mDescriptor, at, left);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;  // an error, or the file ended early (it shrank since Open)
        at += count;
        left -= static_cast<size_t>(count);
    }
    return true;
}

bool RegularFile::Close()
{
    if (mDescriptor < 0)
        return true;
    const int result = ::close(mDescriptor);
    mDescriptor = -1;
    return result == 0;
}

}  // namespace ZQ
