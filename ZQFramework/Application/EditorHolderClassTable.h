// The framework classes registered under the skin editor's names, resolved against the control library's table.
#pragma once

#include <span>
#include <vector>

#include "ZQFramework/ControlBase/Window/ControlClassTable.h"

namespace ZQ {

// A name of the skin editor's skins and the framework class ("ZQ::LPanel") it creates.
struct EditorHolderName {
    const char16_t* name;
    const char* className;
};

// The 55 names, in registration order.
std::span<const EditorHolderName> GetEditorHolderNames();

// The rows to register right after the control library's own: each name whose class the library's
// table has, with that class's create function. A class the library does not have yet leaves its
// names out, and they join by themselves once its rows are in the library's table. These rows list
// nothing in the framework's class-name list.
std::vector<ControlClassEntry> ResolveEditorHolderClassTable(
    std::span<const ControlClassEntry> frameworkTable);

}  // namespace ZQ
