// A temporary folder for one test, removed with everything in it (unreadable entries included).
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ZQTest {

// Creates a uniquely named folder under the system temporary directory and deletes it with all its
// contents when destroyed. Copying is deleted because two copies would both delete the same
// folder.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs the writable buffer that
        // pattern.data() gives.
        std::string pattern = (std::filesystem::temp_directory_path() / "zq-scratch-XXXXXX").string();
        // When mkdtemp fails, mPath stays empty, and IsValid reports that.
        if (::mkdtemp(pattern.data()))
            mPath = pattern;
    }
    ~ScratchFolder()
    {
        // Every filesystem error is sent to this code and then dropped, so the destructor never
        // throws and never stops part way.
        std::error_code ignored;
        // The loop body runs before the iterator descends into an entry. A subfolder a test made
        // unreadable therefore gets owner rights before the iterator tries to open it.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(mPath, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    bool IsValid() const { return !mPath.empty(); }
    const std::filesystem::path& Path() const { return mPath; }
    // Only joins the paths; nothing is created on disk.
    std::filesystem::path operator/(const std::string& name) const { return mPath / name; }

    // Writes in binary mode with truncation, so the file holds exactly these bytes with no newline
    // translation. A failed open is silent.
    static void Write(const std::filesystem::path& file, const std::string& bytes)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened gives an empty string.
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The names in the folder, sorted.
    std::string Listing() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        // Lists only the top level, without recursion. A failed iteration lists nothing.
        for (const auto& entry : std::filesystem::directory_iterator(mPath, ignored))
            names.push_back(entry.path().filename().string());
        // Sorting removes the dependence on directory order. For entries b and a, the text is
        // "a\nb\n", and an empty folder gives "".
        std::sort(names.begin(), names.end());
        std::string text;
        for (const std::string& name : names)
            text += name + "\n";
        return text;
    }

private:
    // Empty when mkdtemp failed.
    std::filesystem::path mPath;
};

}  // namespace ZQTest
