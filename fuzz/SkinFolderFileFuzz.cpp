// Fuzz target: arbitrary bytes as a skin folder's part, look or non-client list file (the first byte chooses).
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

#include "ZQFramework/ControlBase/Storage/JsonSkinStorageBackend.h"
#include "ZQFramework/ControlBase/Storage/SkinUtils.h"

namespace {

namespace fs = std::filesystem;

// One skin folder for the whole run, with the three shared folders.
const fs::path& SkinFolder()
{
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "zq-skin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        for (const char* sub : {"Parts", "Looks", "NonClientLists"})
            fs::create_directories(fs::path(pattern) / "SharedComponents" / sub);
        return fs::path(pattern);
    }();
    return folder;
}

void WriteFile(const fs::path& path, const uint8_t* data, size_t size)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const fs::path& root = SkinFolder();
    ZQ::SkinUtils::SetSkinFolderForTesting(ZQ::WString(root.string().c_str()));
    const int kind = data[0] % 3;
    const char* folders[] = {"Parts", "Looks", "NonClientLists"};
    const char* extensions[] = {".vpt", ".lkd", ".ncl"};
    const fs::path file = root / "SharedComponents" / folders[kind] / (std::string("f") + extensions[kind]);
    WriteFile(file, data + 1, size - 1);
    // A part that the look and list files may name.
    static const char part[] =
        R"({"width":2,"height":2,"resize":"tile","colorizer":{"type":"solid","color":"#FF0000FF"}})";
    WriteFile(root / "SharedComponents" / "Parts" / "p.vpt", reinterpret_cast<const uint8_t*>(part),
              sizeof part - 1);

    ZQ::JsonSkinStorageBackend backend;
    backend.SetBasePath(ZQ::WString(root.string().c_str()));
    try {
        if (kind == 0) {
            ZQ::RCPtr<ZQ::LVisualPartDescriptor> out;
            backend.LoadPart(out, ZQ::WString(u"f"));
        } else if (kind == 1) {
            ZQ::ConstRCPtr<ZQ::LLookDescriptorBase> out;
            backend.LoadLook(out, ZQ::WString(u"f"));
        } else {
            ZQ::RCPtr<ZQ::LNonClientList> out;
            backend.LoadNonClientList(out, ZQ::WString(u"f"));
        }
    } catch (const std::exception&) {
        // Bad files raise the JSON library's or a runtime error: that is their answer.
    }
    fs::remove(file);
    ZQ::SkinUtils::SetSkinFolderForTesting(ZQ::WString());
    return 0;
}
