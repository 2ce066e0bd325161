// Where the hive files live: fixed defaults, or one folder named by the environment for tests.
#pragma once

#include "Platform/Registry/RegistryTypes.h"

#include <filesystem>
#include <string_view>

namespace Platform::Registry {

// Hive files:
//   HKEY_LOCAL_MACHINE  /etc/orbel-updater/registry/machine.reg
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/orbel-updater/registry/user.reg, where XDG_CONFIG_HOME
//                       defaults to $HOME/.config (an unset or relative value is ignored, as the
//                       XDG rules say)
// When ZQ_REGISTRY_DIR names a folder, both hives are machine.reg and user.reg in that folder
// instead; tests point it at a temporary folder.
class HiveLocation {
public:
    static constexpr std::string_view kOverrideVariable = "ZQ_REGISTRY_DIR";
    static constexpr std::string_view kMachineFolder = "/etc/orbel-updater/registry";
    static constexpr std::string_view kMachineFile = "machine.reg";
    static constexpr std::string_view kUserFile = "user.reg";

    // The file of hive; empty when the user hive has no home to live in.
    static std::filesystem::path PathOf(Hive hive);

    // The section prefix of hive in its file: "HKEY_LOCAL_MACHINE" or "HKEY_CURRENT_USER".
    static std::string_view RootNameOf(Hive hive);
};

}  // namespace Platform::Registry
