// ZQ::SkinUtils code files: bounded reads of the skin project's inputs and whole-file replacement of generated text.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZQFramework/ObjectBase/Result.h"
#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::SkinUtils {

// The classes file and the skeleton templates come from outside: larger files are refused.
constexpr size_t kMaxCodeInputSize = 1024 * 1024;

// The steps of a replacement at which a test may make it fail.
enum class CodeFileStep { kCreate, kWrite, kCommit };
// Returns true to make that step fail for that path (UTF-8 bytes). Tests only; null removes it.
using CodeFileFault = std::function<bool(const std::string& path, CodeFileStep step)>;
void SetCodeFileFaultForTesting(CodeFileFault fault);

// The file-system bytes of folder "/" name.
std::string CodeFilePath(const WString& folder, const WString& name);

enum class CodeInput { kRead, kMissing, kTooLarge };
// Reads a whole regular file of at most limit bytes into bytes (left empty otherwise). A folder, a
// FIFO or a device counts as missing and is never opened for reading.
CodeInput ReadCodeInput(const std::string& path, size_t limit, std::string& bytes);

// True when the file's content up to its first NUL byte (all of it when it has none) is text.
// Reads at most one byte more than text holds.
bool CodeFileHolds(const std::string& path, const std::string& text);

// Writes text into a new file beside path and renames it over path, so a reader sees the old file
// or the new one and a failure keeps the old one. S_OK when replaced; E_FAIL when the new file
// cannot be made there or a folder stands in the file's place (nothing is changed); a failing write
// or rename raises a runtime error naming the step and the path, and the old file stays.
ZQRESULT ReplaceCodeFile(const std::string& path, const std::string& text);
// S_FALSE (1) when the file already holds text (as CodeFileHolds); else ReplaceCodeFile.
ZQRESULT WriteCodeFileIfChanged(const std::string& path, const std::string& text);

// One line of the generator's debug log.
void LogCodeGeneration(const std::string& text);

// Text between the quotes of a C string literal: backslash and quote escaped, bytes below 0x20 and
// 0x7F as three-digit octal escapes (never read on into a following digit); other bytes unchanged.
std::string EscapeCString(std::string_view text);
// Text between the quotes of a JSON string: quote, backslash and bytes below 0x20 escaped.
std::string EscapeJsonString(std::string_view text);

// An ASCII letter, digit or "_".
bool IsIdentifierByte(char c);
// "L" followed by identifier bytes only: a class that may name a skeleton file and an include.
bool IsSkeletonClassName(std::string_view name);
// A type name for a template argument: identifier bytes, "::", "<", ">", ",", blanks and tabs, at
// least one identifier byte, and nothing that could end the generated line or open a comment.
bool IsTypeName(std::string_view name);

}  // namespace ZQ::SkinUtils
