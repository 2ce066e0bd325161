// The qualified name of the enclosing function, for exception texts.
#pragma once

#include <string>

namespace ZQ {

// Reduces a compiler signature ("void ZQ::A<T>::F(int) [with T = int]") to the
// qualified name, keeping any template binding ("ZQ::A<T>::F [with T = int]").
std::string QualifiedFunctionName(const char* prettySignature);

}  // namespace ZQ

#define ZQ_FUNCTION_NAME (::ZQ::QualifiedFunctionName(__PRETTY_FUNCTION__))
