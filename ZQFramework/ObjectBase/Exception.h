// Framework exceptions, their one-line texts, and the checks that raise them.
#pragma once

#include <exception>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

#include "ZQFramework/ObjectBase/FunctionName.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ {

struct ExceptionBase {
    virtual ~ExceptionBase() = default;
    // The same text as the standard what() of this object.
    virtual const char* What() const;
};

class FailedResultException : public std::exception {
public:
    explicit FailedResultException(const std::string& text) : mText(text) {}
    const char* what() const noexcept override { return mText.c_str(); }

    // "ZQRESULT = " and the code's 32 bits in lower-case hexadecimal.
    static std::string ResultToString(ZQRESULT result);

private:
    std::string mText;
};

template <class E>
class Exception : public E, public ExceptionBase {
public:
    explicit Exception(const char* text) : E(text) {}
    explicit Exception(const std::string& text) : E(text) {}
};

// std::bad_alloc has no room for a text; this one keeps it so what() names the site.
template <>
class Exception<std::bad_alloc> : public std::bad_alloc, public ExceptionBase {
public:
    explicit Exception(const char* text) : mText(text ? text : "") {}
    explicit Exception(const std::string& text) : mText(text) {}
    const char* what() const noexcept override { return mText.c_str(); }

private:
    std::string mText;
};

// Joins kind, the middle fields (sub-kind, message), function, file and
// "Line N" with " : ".
std::string ErrorText(std::string_view kind, std::initializer_list<std::string_view> middle,
                      std::string_view function, std::string_view file, int line);

[[noreturn]] void ThrowLogicError(const char* text);
[[noreturn]] void ThrowLogicErrorString(const std::string& text);
[[noreturn]] void ThrowRuntimeError(const char* text);
[[noreturn]] void ThrowRuntimeErrorString(const std::string& text);
[[noreturn]] void ThrowOutOfRange(const char* text);
[[noreturn]] void ThrowDomainError(const char* text);
[[noreturn]] void ThrowBadAlloc(const char* text);
[[noreturn]] void ThrowFailedResult(const std::string& text);
[[noreturn]] void ThrowInvalidArgument(const char* text);

}  // namespace ZQ

// The text of a check at this site; the arguments after the kind are the
// optional message fields.
#define ZQ_ERROR_TEXT(kind, ...) ::ZQ::ErrorText(kind, {__VA_ARGS__}, ZQ_FUNCTION_NAME, __FILE__, __LINE__)

#define ZQ_THROW_LOGIC_ERROR(...) ::ZQ::ThrowLogicErrorString(ZQ_ERROR_TEXT("Logic Error", __VA_ARGS__))
#define ZQ_THROW_RUNTIME_ERROR(...) ::ZQ::ThrowRuntimeErrorString(ZQ_ERROR_TEXT("Runtime Error", __VA_ARGS__))
#define ZQ_THROW_OUT_OF_RANGE(...) ::ZQ::ThrowOutOfRange(ZQ_ERROR_TEXT("Out of Range", __VA_ARGS__).c_str())
#define ZQ_THROW_DOMAIN_ERROR(...) ::ZQ::ThrowDomainError(ZQ_ERROR_TEXT("Domain Error", __VA_ARGS__).c_str())
#define ZQ_THROW_INVALID_ARGUMENT(...) \
    ::ZQ::ThrowInvalidArgument(ZQ_ERROR_TEXT("Invalid Argument", __VA_ARGS__).c_str())
#define ZQ_THROW_BAD_ALLOC(...) ::ZQ::ThrowBadAlloc(ZQ_ERROR_TEXT("Bad Alloc", __VA_ARGS__).c_str())

// Raises "Runtime Error : Null Pointer : message ..." when the expression is null.
#define THROW_IF_NULL(expression, message)                                                          \
    do {                                                                                            \
        if (!(expression))                                                                          \
            ::ZQ::ThrowRuntimeErrorString(ZQ_ERROR_TEXT("Runtime Error", "Null Pointer", message)); \
    } while (0)

// Raises "Failed Result : ZQRESULT = ..." when the expression's result is negative.
#define VERIFY_SUCCEEDED(expression)                                                             \
    do {                                                                                         \
        const ZQRESULT zqVerifyResult_ = (expression);                                           \
        if (zqVerifyResult_ < 0)                                                                 \
            ::ZQ::ThrowFailedResult(ZQ_ERROR_TEXT(                                               \
                "Failed Result", ::ZQ::FailedResultException::ResultToString(zqVerifyResult_))); \
    } while (0)
