// ZQ::RegularFile: a whole-file reader that reads regular files only, never blocking on a FIFO or device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ZQ {

// Skin sources and settings files are read whole into memory; anything that is not a regular file
// (a folder, a FIFO, a device) or is larger than kMaxSize is refused before a byte is read.
class RegularFile {
public:
    static constexpr uint64_t kMaxSize = 64u * 1024u * 1024u;

    RegularFile() = default;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;
    ~RegularFile();

    // True when path (UTF-8) names a readable regular file of at most kMaxSize bytes.
    bool Open(const std::string& path);
    // The size found by Open.
    size_t GetSize() const { return mSize; }
    // Reads exactly GetSize() bytes into buffer (which has room for them); false when the file
    // cannot be read or ends early.
    bool ReadAll(void* buffer);
    // True when the file closed cleanly (also when it was not open).
    bool Close();

private:
    int mDescriptor = -1;
    size_t mSize = 0;
};

}  // namespace ZQ
