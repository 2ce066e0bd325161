// ZQ::JsonRead: the skin readers' checked access to JSON values and the errors they raise.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "ZQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::JsonRead {

using Json = nlohmann::json;

// The id of the readers' own errors, and of the one colour-length error.
constexpr int kReaderErrorId = 1000;
constexpr int kColorLengthErrorId = 399;

// Raises the library's type error with the id and the text (no JSON context, so what() is
// "[json.exception.type_error.<id>] " and the text).
[[noreturn]] void ThrowError(const std::string& text, int id = kReaderErrorId);

// The value of a required key; the library's errors for a missing key or a value that is no object.
const Json& Required(const Json& object, const char* key);
// The value of an optional key, or null when the key is absent (or the value is no object).
const Json* Optional(const Json& object, const char* key);
// The value must be an array ("array expected" otherwise).
const Json& ExpectArray(const Json& value);
// A two-element array of a look text record: the library's errors for another type and for fewer
// elements; further elements are ignored.
const Json& ExpectPair(const Json& value);
// Where a look's label text goes: the alignments and the relative and absolute offset pairs of a
// look text record.
LLookTextDescriptor::TextPlacement ReadTextPlacement(const Json& record);

// Any number, or a bool as 0 or 1; fractions are cut toward zero and values beyond the 32-bit range
// saturate. Anything else raises the library's "type must be number" error.
int32_t ToInt32(const Json& value);
// Any number (or a bool) as a float; values beyond the float range saturate.
float ToFloat(const Json& value);
// JSON true or false only.
bool ToBool(const Json& value);
// A JSON string (UTF-8) as the framework's wide text; another type raises "type must be string".
WString ToWString(const Json& value);
// A JSON string's bytes.
const std::string& ToText(const Json& value);

}  // namespace ZQ::JsonRead
