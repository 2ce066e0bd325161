// Readable run-time type names.
#pragma once

#include <string>
#include <typeinfo>

namespace ZQ {

// The demangled name of a type ("ZQ::LFont"); the mangled name if demangling fails.
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName()
{
    return TypeName(typeid(T));
}

}  // namespace ZQ
