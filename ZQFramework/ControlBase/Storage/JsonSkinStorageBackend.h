// ZQ::JsonSkinStorageBackend: the JSON skin storage (for now only its whole-file reader).
#pragma once

#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

class JsonSkinStorageBackend {
public:
    // The bytes of the file at path (never a resource). Raises a runtime error "failed to read file"
    // when it cannot be opened or read, is not a regular file (a folder, FIFO or device, refused at
    // once), or is larger than 64 MiB.
    static std::vector<char> ReadFile(const WString& path);
};

}  // namespace ZQ
