// ZQ::GetFrameworkControlClassTable: the control library's registered class names with their create functions, in registration order.
#pragma once

#include <cstdint>
#include <vector>

#include "ZQFramework/ControlBase/Skin/ControlDescriptor.h"

namespace ZQ {

class LControlFactory;

// One registered name: the factory's class name, the create function it calls and the C++ class it makes.
struct ControlClassRow {
    const char16_t* name;
    ControlCreateFunction create;
    const char* className;
};

// The library's names in registration order (the first name of each class in the order of its class).
const std::vector<ControlClassRow>& GetFrameworkControlClassTable();

// Registers every row with the factory, in order (the factory keeps the first registration of a
// name); the first failing result, else 0.
ZQRESULT RegisterFrameworkControlClasses(LControlFactory& factory);

}  // namespace ZQ
