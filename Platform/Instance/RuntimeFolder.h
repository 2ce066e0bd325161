// Platform::Instance::RuntimeFolder: the private folder that holds the single-instance lock and socket.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform::Instance {

// The folder chosen, or why none could be.
struct RuntimeFolderChoice {
    std::filesystem::path folder;  // empty when refused
    std::string problem;           // set when refused
};

class RuntimeFolder {
public:
    static constexpr std::string_view kRuntimeVariable = "XDG_RUNTIME_DIR";
    static constexpr std::string_view kTemporaryBase = "/tmp";

    // runtimeDir (the value of $XDG_RUNTIME_DIR, empty when unset) when it is an absolute path to an
    // existing folder; otherwise <temporaryBase>/<className>-<userId>, made with mode 0700 when missing.
    // That folder is refused when it is not a real folder (a link, a file), is not owned by userId, or
    // is open to anyone else (mode not 0700): another user could then swap or read our socket.
    static RuntimeFolderChoice Choose(std::string_view className, std::string_view runtimeDir,
                                      const std::filesystem::path& temporaryBase, uid_t userId);

    // Choose with the process's environment, /tmp and the real user id.
    static RuntimeFolderChoice ChooseForThisProcess(std::string_view className);
};

}  // namespace Platform::Instance
