// Raising functions and exception texts.
#include "ZQFramework/ObjectBase/Exception.h"

#include <cstdint>
#include <sstream>

namespace ZQ {

// Exception<E> derives from both E and ExceptionBase, so this cross-cast reaches the standard side
// of the same object and returns its what(). An object with no std::exception base gets the empty
// text.
const char* ExceptionBase::What() const
{
    const auto* standard = dynamic_cast<const std::exception*>(this);
    return standard ? standard->what() : "";
}

// The code is cast to unsigned before it is printed in hexadecimal, so a negative result shows its
// full 32-bit pattern: E_FAIL prints "ZQRESULT = 80004005" instead of a negative decimal.
std::string FailedResultException::ResultToString(ZQRESULT result)
{
    std::ostringstream text;
    text << "ZQRESULT = " << std::hex << static_cast<uint32_t>(result);
    return text.str();
}

std::string ErrorText(std::string_view kind, std::initializer_list<std::string_view> middle,
                      std::string_view function, std::string_view file, int line)
{
    std::string text(kind);
    for (std::string_view field : middle) {
        text += " : ";
        text += field;
    }
    text += " : ";
    text += function;
    text += " : ";
    text += file;
    text += " : Line ";
    text += std::to_string(line);
    return text;
}

// Each of these throws Exception<E>, so a handler can catch either the standard type E or
// ExceptionBase.
void ThrowLogicError(const char* text)
{
    throw Exception<std::logic_error>(text);
}
void ThrowLogicErrorString(const std::string& text)
{
    throw Exception<std::logic_error>(text);
}
void ThrowRuntimeError(const char* text)
{
    throw Exception<std::runtime_error>(text);
}
void ThrowRuntimeErrorString(const std::string& text)
{
    throw Exception<std::runtime_error>(text);
}
void ThrowOutOfRange(const char* text)
{
    throw Exception<std::out_of_range>(text);
}
void ThrowDomainError(const char* text)
{
    throw Exception<std::domain_error>(text);
}
// Uses the bad_alloc specialization, which keeps the text; a null text becomes an empty one.
void ThrowBadAlloc(const char* text)
{
    throw Exception<std::bad_alloc>(text);
}
void ThrowFailedResult(const std::string& text)
{
    throw Exception<FailedResultException>(text);
}
void ThrowInvalidArgument(const char* text)
{
    throw Exception<std::invalid_argument>(text);
}

}  // namespace ZQ
