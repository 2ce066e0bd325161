// Where the hive files live: fixed defaults, or one folder named by the environment for tests.
#include "Platform/Registry/HiveLocation.h"

#include <cstdlib>
#include <string>

namespace Platform::Registry {

namespace {

// The variable's value when it is set and not empty.
const char* Variable(std::string_view name)
{
    const char* value = std::getenv(std::string(name).c_str());
    return value && *value ? value : nullptr;
}

}  // namespace

std::filesystem::path HiveLocation::PathOf(Hive hive)
{
    if (const char* folder = Variable(kOverrideVariable))
        return std::filesystem::path(folder) / (hive == Hive::Machine ? kMachineFile : kUserFile);
    if (hive == Hive::Machine)
        return std::filesystem::path(kMachineFolder) / kMachineFile;
    std::filesystem::path config;
    if (const char* xdg = Variable("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        config = xdg;
    else if (const char* home = Variable("HOME"))
        config = std::filesystem::path(home) / ".config";
    else
        return {};
    return config / "orbel-updater" / "registry" / kUserFile;
}

std::string_view HiveLocation::RootNameOf(Hive hive)
{
    return hive == Hive::Machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

}  // namespace Platform::Registry
