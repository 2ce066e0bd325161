// Platform::Instance::RuntimeFolder: $XDG_RUNTIME_DIR, else a checked 0700 folder of our own under /tmp.
#include "Platform/Instance/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Platform/Diagnostics/Diagnostics.h"

namespace Platform::Instance {

namespace {

// A refusal carries an empty folder, which Claim treats as "no folder", and a problem text naming
// the path and the reason.
RuntimeFolderChoice Refused(const std::filesystem::path& folder, const std::string& reason)
{
    return {{}, "single instance: refusing folder " + folder.string() + ": " + reason};
}

}  // namespace

RuntimeFolderChoice RuntimeFolder::Choose(std::string_view className, std::string_view runtimeDir,
                                          const std::filesystem::path& temporaryBase, uid_t userId)
{
    // An empty runtimeDir, whether the variable is unset or set to nothing, goes straight to the
    // folder under temporaryBase without a warning.
    if (!runtimeDir.empty()) {
        const std::filesystem::path runtime(runtimeDir);
        std::error_code error;
        // Passing error keeps is_directory from throwing. A relative path, a missing path or one
        // that cannot be inspected falls through to the temporary folder after the warning.
        if (runtime.is_absolute() && std::filesystem::is_directory(runtime, error))
            return {runtime, {}};
        // The XDG rules ask for a fallback with a warning when the variable is unusable.
        Diagnostics::ReportProblemFormatted(
            "single instance: %s=\"%.*s\" is not an absolute existing folder; "
            "using %s instead",
            std::string(kRuntimeVariable).c_str(), static_cast<int>(runtimeDir.size()), runtimeDir.data(),
            temporaryBase.c_str());
    }
    // For example, className "Editor" and userId 1000 under /tmp give /tmp/Editor-1000.
    const std::filesystem::path folder = temporaryBase / (std::string(className) + "-" +
                                                          std::to_string(static_cast<unsigned long>(userId)));
    // EEXIST is accepted so that the folder of an earlier run is reused. mkdir leaves an existing
    // entry as it is, so the checks below decide whether that entry can be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return Refused(folder, std::string("cannot create it: ") + std::strerror(errno));
    struct stat info {};
    // lstat does not follow a symbolic link, so a link at this path is seen as a link and refused
    // by the S_ISDIR test.
    if (::lstat(folder.c_str(), &info) != 0)
        return Refused(folder, std::string("cannot inspect it: ") + std::strerror(errno));
    if (!S_ISDIR(info.st_mode))
        return Refused(folder, "it is not a folder");
    if (info.st_uid != userId)
        return Refused(folder, "it belongs to user " +
                                   std::to_string(static_cast<unsigned long>(info.st_uid)) +
                                   ", not to user " + std::to_string(static_cast<unsigned long>(userId)));
    // All permission bits are compared, setuid, setgid and sticky included. A folder at 0755 is
    // refused with "its mode is 0755, not 0700". mkdir applies the umask, so an unusual umask that
    // removes owner bits also leads here.
    if ((info.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(info.st_mode & 07777));
        return Refused(folder, std::string("its mode is ") + mode + ", not 0700");
    }
    return {folder, {}};
}

RuntimeFolderChoice RuntimeFolder::ChooseForThisProcess(std::string_view className)
{
    const char* runtime = std::getenv(std::string(kRuntimeVariable).c_str());
    // A null result from getenv becomes an empty view, which selects the temporary folder without
    // a warning.
    return Choose(className, runtime ? runtime : "", std::filesystem::path(kTemporaryBase), ::getuid());
}

}  // namespace Platform::Instance
