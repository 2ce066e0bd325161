// ZQ::ReplacementFile: a file written beside its target and renamed over it only when all went well.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace ZQ {

// A reader of the target sees the old file or the new one, never a part; a failed write leaves the
// old file untouched and removes the temporary one. Results are the C library's errno, 5 when it is 0.
class ReplacementFile {
public:
    ReplacementFile() = default;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    // Removes the temporary file unless Commit succeeded.
    ~ReplacementFile();

    // Makes the temporary file in the target's folder (with the target's permissions when it exists).
    int32_t Create(const std::string& path);
    // The stream to write to, while created and not yet committed.
    FILE* GetStream() const { return mStream; }
    // Flushes, syncs and closes the temporary file, every step checked, then renames it over the target.
    int32_t Commit();

private:
    void Discard();

    std::string mPath;
    std::string mTemporaryPath;
    FILE* mStream = nullptr;
};

}  // namespace ZQ
