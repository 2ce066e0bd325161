// Reporting a failure that a drawing scope meets while an exception already passes through it.
#pragma once

#include <exception>
#include <string_view>

namespace ZQ {

// Writes the failure's text to the debug log, naming the scope and the step; a second exception
// cannot leave a destructor while the first one unwinds.
void LogFailureDuringUnwinding(std::string_view scope, std::string_view step,
                               const std::exception_ptr& failure);

}  // namespace ZQ
