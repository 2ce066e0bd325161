// Control class tables: rows of (class name, create function, C++ class), and the tables the program installs.
#pragma once

#include <span>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

// One registration: the name a skin writes as "class", the create function of the class, and the
// class's C++ name ("ZQ::LButton"), which the code generator reads.
struct ControlClassEntry {
    const char16_t* name;
    ControlCreateFunction create;
    const char* className;
};

// Rows registered together at start-up. A listed table puts each of its classes into the framework's
// class-name list, right after the registration of the class's last name.
struct ControlClassTable {
    std::span<const ControlClassEntry> rows;
    bool listClasses = false;
};

// Installs a further table (the skin editor's classes), registered at start-up after the built-in
// tables and listing nothing. Tables are kept in installation order; user-interface thread only.
void AddControlClassTable(std::span<const ControlClassEntry> rows);
// The installed tables, in installation order.
std::vector<ControlClassTable> GetInstalledControlClassTables();
// Forgets every installed table (tests).
void ClearInstalledControlClassTables();

}  // namespace ZQ
