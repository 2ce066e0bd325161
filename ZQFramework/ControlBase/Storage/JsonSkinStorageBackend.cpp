// The JSON skin storage's whole-file reader.
#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"

#include <stdexcept>
#include <string>

#include "ZQFramework/ControlBase/Storage/RegularFile.h"
#include "ZQFramework/ObjectBase/Exception.h"

namespace ZQ {

std::vector<char> JsonSkinStorageBackend::ReadFile(const WString& path)
{
    RegularFile file;
    if (!file.Open(std::string(path.ToUtf8().GetString())))
        throw Exception<std::runtime_error>("failed to read file");
    std::vector<char> bytes(file.GetSize());
    if (!file.ReadAll(bytes.data()) || !file.Close())
        throw Exception<std::runtime_error>("failed to read file");
    return bytes;
}

}  // namespace ZQ
