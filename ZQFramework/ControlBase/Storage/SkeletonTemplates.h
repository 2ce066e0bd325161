// ZQ::SkinUtils skeleton templates: loading "HeaderTemplate.h" and "SourceTemplate.cpp", and placeholder substitution.
#pragma once

#include <string>

#include "ZQFramework/Utilities/Storage/StringT.h"

namespace ZQ::SkinUtils {

// The root, "/SharedComponents/SkeletonTemplates"; "" without a skin project root.
WString GetSkeletonTemplatesFolder();

// The template's bytes as they stand, up to the first NUL byte; "" when there is no root or the
// file is missing, no regular file or larger than 1 MiB.
NString LoadHeaderTemplate();
NString LoadSourceTemplate();

// Replaces every occurrence of placeholder from left to right; a replacement is never searched
// again. An empty placeholder changes nothing.
void ReplaceAll(NString& text, const NString& placeholder, const NString& replacement);
void ReplaceAll(std::string& text, const std::string& placeholder, const std::string& replacement);

}  // namespace ZQ::SkinUtils
