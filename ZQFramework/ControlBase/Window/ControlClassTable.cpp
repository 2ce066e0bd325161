// The process-wide list of control class tables the program installs before start-up.
#include "ZQFramework/ControlBase/Window/ControlClassTable.h"

namespace ZQ {

namespace {

// Immortal, so a table installed during static initialisation or read late at exit stays safe.
std::vector<ControlClassTable>& InstalledTables()
{
    static auto* tables = new std::vector<ControlClassTable>();
    return *tables;
}

}  // namespace

void AddControlClassTable(std::span<const ControlClassEntry> rows)
{
    InstalledTables().push_back(ControlClassTable{rows, false});
}

std::vector<ControlClassTable> GetInstalledControlClassTables()
{
    return InstalledTables();
}

void ClearInstalledControlClassTables()
{
    InstalledTables().clear();
}

}  // namespace ZQ
