// ZQ::SkinUtils control classes: the classes file "Application.classes", its order, and class-name derivation.
#pragma once

#include <string>
#include <string_view>

#include "ZQFramework/ControlBase/Storage/ControlClassInfo.h"
#include "ZQFramework/ObjectBase/Result.h"

namespace ZQ::SkinUtils {

// "Application.classes", in the AppSkins folder.
const WString& GetControlClassesFileName();

// Empties classes and appends one record per entry of the classes file. S_OK when the file was
// read; E_FAIL when there is no skin project root or the file is missing or no regular file (the
// list stays empty). A file over 1 MiB, bad JSON and bad entries raise the JSON library's errors
// (entries before a bad one stay in the list).
ZQRESULT ReadControlClassesJson(ControlClassInfoArray& classes);
// The reader's parsing of the file's bytes, with the same errors.
void ParseControlClassesJson(std::string_view bytes, ControlClassInfoArray& classes);
// The classes file's text for these records.
std::string FormatControlClassesJson(const ControlClassInfoArray& classes);
// Rewrites the classes file from the class names of every live control descriptor, keeping the
// records (and hand-edited values) of classes still in use. S_OK when written; E_FAIL without a
// skin project root or when the file cannot be replaced (it stays as it was). A classes file that
// cannot be read raises before anything is written.
ZQRESULT WriteControlClassesJson();
// Moves the names that have a record to the front, in record order; the others keep their order.
void OrderControlClassNames(const ControlClassInfoArray& classes, WStringArray& names);

// Fills result for a registered class name: from the first record of that name when it names a
// class, else "L" + the name made an identifier and a base class chosen by the name's words.
void FindControlBaseClasses(const WString& controlClassName, const ControlClassInfoArray& knownClasses,
                            ControlClassInfo& result);
// Every byte outside [A-Za-z0-9_] becomes "_"; "_" goes in front of an empty text or a leading digit.
NString MakeValidCppIdentifier(const NString& text);

}  // namespace ZQ::SkinUtils
