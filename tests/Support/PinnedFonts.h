// The project's own fontconfig file for text tests: linking zq_pinned_fonts sets FONTCONFIG_FILE to it.
#pragma once

namespace ZQTest {

// The generated fontconfig file (Liberation, DejaVu core, the aliases, a cache in the build tree).
const char* PinnedFontconfigFile();

}  // namespace ZQTest
