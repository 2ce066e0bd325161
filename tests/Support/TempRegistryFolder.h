// A temporary folder holding the hive files, named by ZQ_REGISTRY_DIR for the life of the object.
#pragma once

#include <unistd.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace ZQTest {

// Creates a fresh folder, points ZQ_REGISTRY_DIR at it, and on destruction restores the variable's
// earlier state before removing the folder. Copying is deleted because two copies would restore
// the variable twice and delete one folder twice.
class TempRegistryFolder {
public:
    TempRegistryFolder()
    {
        // The counter is shared by every object in the process, so two objects made within one
        // clock tick still get different names.
        static std::atomic<unsigned> counter{0};
        // The process id, the clock count and the counter together give each folder its own name,
        // even when several test processes run at once.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        mPath = std::filesystem::temp_directory_path() /
                ("zq-registry-" + std::to_string(::getpid()) + "-" + std::to_string(stamp) + "-" +
                 std::to_string(counter++));
        // Has no error code, so a failure here throws out of the constructor before the variable
        // is touched.
        std::filesystem::create_directories(mPath);
        // The old value is copied into a string because the pointer from getenv may not survive
        // the setenv that follows.
        if (const char* old = std::getenv(kVariable))
            mOld = old;
        ::setenv(kVariable, mPath.c_str(), 1);
    }

    ~TempRegistryFolder()
    {
        // The variable is put back before the folder is removed. An empty mOld means the variable
        // was unset, so it is unset again rather than set to an empty string.
        if (mOld)
            ::setenv(kVariable, mOld->c_str(), 1);
        else
            ::unsetenv(kVariable);
        std::error_code ignored;
        // Adds owner rights to the folder itself only, so a folder a test locked can still be
        // emptied. Entries inside are not adjusted.
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(mPath, ignored);
    }

    TempRegistryFolder(const TempRegistryFolder&) = delete;
    TempRegistryFolder& operator=(const TempRegistryFolder&) = delete;

    const std::filesystem::path& Path() const { return mPath; }
    // Only a path; the file exists only once something writes it.
    std::filesystem::path MachineFile() const { return mPath / "machine.reg"; }
    std::filesystem::path UserFile() const { return mPath / "user.reg"; }

    static void Write(const std::filesystem::path& file, const std::string& text)
    {
        // Binary mode with truncation: the file holds exactly the given text.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << text;
    }

    // A file that cannot be opened gives an empty string.
    static std::string Read(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Writes the machine.reg file of this folder.
    void WriteMachine(const std::string& text) const { Write(MachineFile(), text); }
    void WriteUser(const std::string& text) const { Write(UserFile(), text); }

private:
    static constexpr const char* kVariable = "ZQ_REGISTRY_DIR";
    std::filesystem::path mPath;
    // Tells an unset variable apart from one that was set to an empty string.
    std::optional<std::string> mOld;
};

}  // namespace ZQTest
