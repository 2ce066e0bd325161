// ZQ::CommandLine: the program's one command line, rebuilt from argv so that every argument reads back as given.
#pragma once

#include <string_view>
#include <vector>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ {

// The rule the option finder reads: arguments are separated by spaces; a '"' opens or closes a quoted
// stretch, in which a space is part of the argument and '""' stands for one '"'. An argument with a
// space or a '"' in it, or an empty one, is quoted; an option "-NAME=value" keeps its name outside
// the quotes so it is still found by name. Each argument's bytes are decoded losslessly (see
// ZQ::PathBytes), so a file name that is no UTF-8 comes back to the file system unchanged.
class CommandLine {
public:
    static WString Build(int argc, const char* const* argv);
    // One argument as it is written on the line.
    static WString Quote(const WString& argument);
    // The arguments of a line, by the same rule.
    static std::vector<WString> Split(const WString& line);
};

}  // namespace ZQ
